#pragma once

#include <string_view>

#include "sessions/kept_settings.hpp"
#include "sessions/link_preferences.hpp"

namespace vantrel::sessions {

struct LinkPreferencesRecord {
  static constexpr std::string_view log_tag = "[link-preferences] ";
  static Json to_json(const LinkPreferences& preferences) { return link_preferences_json(preferences); }
  static LinkPreferences from_stored(const Json& stored) { return stored_link_preferences(stored); }
};

// The link preferences as this user keeps them.
class LinkPreferencesStore : public KeptSettings<LinkPreferences, LinkPreferencesRecord> {
public:
  // The file's name in the user's configuration folder.
  static constexpr std::string_view file_name = "link-preferences.json";

  using KeptSettings::KeptSettings;
};

}  // namespace vantrel::sessions
