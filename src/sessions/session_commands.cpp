/*
 * Answers requests to list, read, export and delete recorded sessions and to read or change their
 * settings. Work on the store is handed over as a job that owns the reply and calls it when done.
 * Commands on one session share a wrapper that decodes the id first, so a bad id is answered
 * without reaching the store. The handlers hold `recording` by reference, so it must outlive them.
 */
#include "sessions/session_commands.hpp"

#include <filesystem>
#include <string>

#include "core/arguments.hpp"
#include "core/command_names.hpp"
#include "sessions/session_csv.hpp"
#include "sessions/session_json.hpp"
#include "storage/durable_file.hpp"

namespace vantrel::sessions {
namespace {

// A command on one session: its id decoded, then `answer` on the store's thread.
template <typename Answer>
CommandHandler on_session(SessionRecording& recording, std::string_view command, Answer answer) {
  // `args` and the reply are carried into the job by value, since it may run after this handler
  // has returned. `command` is only a view, so its text must live as long as the handler.
  return [&recording, command, answer](const Json& args, Reply reply) {
    auto id = integer_argument(args, command, "id");
    if (!id) return reply(std::move(id).error());
    recording.with_store([id = *id, args, answer, reply = std::move(reply)](SessionStore& store) {
      reply(answer(store, id, args));
    });
  };
}

// Only a whole absolute path is written to: a relative one would land wherever the program
// happened to start.
Result<std::filesystem::path> export_path(const Json& args) {
  auto text = string_argument(args, command_name::export_session_csv, "path");
  if (!text) return std::move(text).error();
  std::filesystem::path path{*text};
  // "/tmp/out/" is absolute but ends in a separator, so it has no file name and is refused like
  // "out.csv".
  if (!path.is_absolute() || !path.has_filename()) return Error{"导出路径必须是完整的文件路径: " + *text};
  return path;
}

Result<Json> export_csv(SessionStore& store, std::int64_t id, const Json& args) {
  // The path is checked before the session is loaded, so a bad one costs no read.
  auto path = export_path(args);
  if (!path) return std::move(path).error();
  auto session = store.session(id);
  if (!session) return std::move(session).error();
  // Beside the file, then renamed over it: a failure leaves no half-written export.
  if (auto written = storage::replace_file_durably(*path, session_csv(*session)); !written) {
    return Error{"导出失败: " + written.error().message};
  }
  return Json{{"path", path->string()}, {"rows", session->samples.size()}};
}

Json settings_answer(const SessionSettings& settings, SessionStore& store) {
  auto answer = session_settings_json(settings);
  // The store's state is read here, which is why both settings commands answer through the store's
  // thread.
  answer["database"] = to_json(store.state());
  return answer;
}

}  // namespace

std::vector<Command> session_commands(SessionRecording& recording) {
  return {
      {command_name::list_sessions,
       [&recording](const Json&, Reply reply) {
         recording.with_store([reply = std::move(reply)](SessionStore& store) {
           auto sessions = store.list_sessions();
           if (!sessions) return reply(std::move(sessions).error());
           // Made an array explicitly so that no sessions gives [] and not null.
           Json list = Json::array();
           for (const auto& session : *sessions) list.push_back(to_json(session));
           reply(std::move(list));
         });
       }},
      {command_name::get_session,
       on_session(recording, command_name::get_session,
                  [](SessionStore& store, std::int64_t id, const Json&) -> Result<Json> {
                    auto session = store.session(id);
                    if (!session) return std::move(session).error();
                    return to_json(*session);
                  })},
      {command_name::export_session_csv,
       on_session(recording, command_name::export_session_csv, &export_csv)},
      {command_name::delete_session,
       on_session(recording, command_name::delete_session,
                  [](SessionStore& store, std::int64_t id, const Json&) -> Result<Json> {
                    auto deleted = store.delete_session(id);
                    if (!deleted) return std::move(deleted).error();
                    return Json{{"deleted", *deleted}};
                  })},
      {command_name::get_session_settings,
       [&recording](const Json&, Reply reply) {
         recording.with_store([&recording, reply = std::move(reply)](SessionStore& store) {
           reply(settings_answer(recording.settings().current(), store));
         });
       }},
      {command_name::set_session_settings,
       [&recording](const Json& args, Reply reply) {
         auto wanted = session_settings_from_page(args);
         if (!wanted) return reply(std::move(wanted).error());
         // Saved before anything acts on it: a failed save is answered below, with retention not
         // applied.
         auto kept = recording.settings().change(*wanted);
         if (!kept) return reply(Error{"保存记录设置失败: " + kept.error().message});
         recording.apply_retention();
         // Answers with the value this call saved; reading the settings again inside the job could
         // pick up a later change.
         recording.with_store([settings = *kept, reply = std::move(reply)](SessionStore& store) {
           reply(settings_answer(settings, store));
         });
       }},
  };
}

}  // namespace vantrel::sessions
