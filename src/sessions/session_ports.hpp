#pragma once

#include <functional>
#include <memory>

#include "core/result.hpp"
#include "sessions/session_store.hpp"
#include "storage/settings_file.hpp"

namespace vantrel::sessions {

// A store that records nothing: what a system without a session store runs with.
std::unique_ptr<SessionStore> no_session_store();

// What the platform gives the session record: its store, opened once at start, and where its
// settings are kept. Without them nothing is recorded and the settings cannot be changed.
struct SessionPorts {
  std::function<std::unique_ptr<SessionStore>()> open_store = &no_session_store;
  std::function<Result<storage::SettingsFile>()> settings_file = [] {
    return Result<storage::SettingsFile>{Error{"记录设置无处保存"}};
  };
};

}  // namespace vantrel::sessions
