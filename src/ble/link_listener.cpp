/*
 * Gives links that have no listeners one shared, empty fan-out group.
 */
#include "ble/link_listener.hpp"

namespace vantrel::ble {

LinkListener& no_link_listeners() {
  static LinkListeners nobody;
  return nobody;
}

}  // namespace vantrel::ble
