#pragma once

#include <memory>

#include "sessions/session_store.hpp"

namespace vantrel::sessions::sqlite {

// "<data folder>/com.vantrel.desktop/sessions.sqlite3" for this user, its folder made when
// missing; unavailable, with the reason, without a data folder.
std::unique_ptr<SessionStore> open_this_users_session_store();

}  // namespace vantrel::sessions::sqlite
