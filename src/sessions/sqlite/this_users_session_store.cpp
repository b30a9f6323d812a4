#include "sessions/sqlite/this_users_session_store.hpp"

#include <filesystem>
#include <system_error>

#include "package/identity.hpp"
#include "sessions/session_ports.hpp"
#include "sessions/sqlite/sqlite_session_store.hpp"
#include "storage/user_folders.hpp"

namespace vantrel::sessions::sqlite {

std::unique_ptr<SessionStore> open_this_users_session_store() {
  const auto data = storage::users_data_folder();
  if (!data) return no_session_store();
  const auto folder = *data / package::application_id;
  std::error_code ignored;  // A folder that cannot be made fails the open, which says why.
  std::filesystem::create_directories(folder, ignored);
  return SqliteSessionStore::open(folder / "sessions.sqlite3");
}

}  // namespace vantrel::sessions::sqlite
