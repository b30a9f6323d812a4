#pragma once

#include <vector>

#include "core/command.hpp"
#include "sessions/link_preferences_store.hpp"

namespace vantrel::sessions {

// "get_link_preferences" answers the preferences as they stand; "set_link_preferences" takes
// "autoConnect" and, when given, "rememberedSensor" ({"id", "name"} or null) and answers what is
// now kept; "forget_sensor" turns linking at start off and forgets the sensor. Each change is on
// the disk before it is answered. The store must outlive the commands.
std::vector<Command> link_preference_commands(LinkPreferencesStore& store);

}  // namespace vantrel::sessions
