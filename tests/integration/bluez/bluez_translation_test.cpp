// The BlueZ central's translations, without a bus: error names, characteristic flags, addresses
// and object paths, Device1 and GattCharacteristic1 property dictionaries, and the devices kept
// from BlueZ's signals.

#include <gtest/gtest.h>

#include <set>

#include "platform/linux/bluez/bluez_error.hpp"
#include "platform/linux/bluez/bluez_names.hpp"
#include "platform/linux/bluez/device1.hpp"
#include "platform/linux/bluez/gatt_characteristic1.hpp"
#include "platform/linux/bluez/known_devices.hpp"
#include "platform/linux/bluez/object_tree.hpp"

namespace vantrel::platform::bluez {
namespace {

using ble::AdapterEventKind;
using ble::Uuid;
using Bytes = std::vector<std::uint8_t>;

// The bytes stand in the order the text is read, so the leftmost pair, C0, is byte 0. strap_path
// and strap_properties spell the same address, and kinds_of compares events with it, so all of
// them have to change together.
constexpr ble::DeviceAddress strap_address{0xC0, 0xFF, 0xEE, 0x00, 0x00, 0x01};

struct ErrorCase {
  std::string name;
  std::string message;
  ErrorKind kind;
};

TEST(BluezErrorTable, EachBluezAndBusErrorNameMapsToItsKind) {
  // For org.bluez.Error.Failed the message picks the kind: "No discovery started" and "Already
  // notifying" have kinds of their own, while the abort text stays failed. The last row shows that
  // names are matched whole: org.bluez.Error.Failed.Extra begins like a known name and still gives
  // other.
  const std::vector<ErrorCase> cases{
      {"org.bluez.Error.Failed", "le-connection-abort-by-local", ErrorKind::failed},
      {"org.bluez.Error.Failed", "No discovery started", ErrorKind::no_discovery_started},
      {"org.bluez.Error.Failed", "Already notifying", ErrorKind::already_notifying},
      {"org.bluez.Error.InProgress", "Operation already in progress", ErrorKind::in_progress},
      {"org.bluez.Error.NotReady", "Resource Not Ready", ErrorKind::not_ready},
      {"org.bluez.Error.NotPermitted", "Read not permitted", ErrorKind::not_permitted},
      {"org.bluez.Error.NotSupported", "Operation is not supported", ErrorKind::not_supported},
      {"org.bluez.Error.NotAuthorized", "", ErrorKind::not_authorized},
      {"org.bluez.Error.InvalidArguments", "", ErrorKind::invalid_arguments},
      {"org.bluez.Error.NotConnected", "Not Connected", ErrorKind::not_connected},
      {"org.bluez.Error.AlreadyConnected", "", ErrorKind::already_connected},
      {"org.bluez.Error.DoesNotExist", "Does Not Exist", ErrorKind::does_not_exist},
      {"org.freedesktop.DBus.Error.ServiceUnknown", "The name org.bluez was not provided",
       ErrorKind::bluetoothd_absent},
      {"org.freedesktop.DBus.Error.NameHasNoOwner", "", ErrorKind::bluetoothd_absent},
      {"org.freedesktop.DBus.Error.UnknownObject", "", ErrorKind::object_gone},
      {"org.freedesktop.DBus.Error.UnknownMethod", "", ErrorKind::object_gone},
      {"org.freedesktop.DBus.Error.UnknownInterface", "", ErrorKind::object_gone},
      {"org.freedesktop.DBus.Error.NoReply", "", ErrorKind::no_reply},
      {"org.freedesktop.DBus.Error.Timeout", "", ErrorKind::no_reply},
      {"org.freedesktop.DBus.Error.TimedOut", "", ErrorKind::no_reply},
      {"org.freedesktop.DBus.Error.Disconnected", "", ErrorKind::no_reply},
      {"org.freedesktop.DBus.Error.FileNotFound", "", ErrorKind::bus_unavailable},
      {"org.freedesktop.DBus.Error.NoServer", "", ErrorKind::bus_unavailable},
      {"System.Error.ECONNREFUSED", "", ErrorKind::bus_unavailable},
      {"org.freedesktop.DBus.Error.AccessDenied", "", ErrorKind::not_permitted},
      {"org.bluez.Error.SomethingNew", "new", ErrorKind::other},
      {"org.bluez.Error.Failed.Extra", "", ErrorKind::other},
  };
  for (const auto& c : cases) {
    // EXPECT_EQ goes on after a mismatch, so one run reports every wrong row; the streamed name
    // and message say which row it was.
    EXPECT_EQ(classify_error(c.name, c.message).kind, c.kind) << c.name << " / " << c.message;
  }
}

TEST(BluezErrorTable, DescriptionIsTheErrorNameAndMessageAsGiven) {
  // Name and message are joined with ": ". With an empty message the separator goes too, so the
  // next case ends at the name, and an error of our own, which has no BlueZ name, reads as its
  // message alone.
  EXPECT_EQ(describe(classify_error("org.bluez.Error.Failed", "le-connection-abort-by-local")),
            "org.bluez.Error.Failed: le-connection-abort-by-local");
  EXPECT_EQ(describe(classify_error("org.bluez.Error.NotAuthorized", "")),
            "org.bluez.Error.NotAuthorized");
  EXPECT_EQ(to_error(own_error(ErrorKind::link_down)).message, "the link went down");
}

TEST(BluezErrorTable, EveryOwnFailureHasItsOwnDescription) {
  const std::vector kinds{ErrorKind::cancelled,           ErrorKind::link_down,
                          ErrorKind::bluez_left,          ErrorKind::characteristic_gone,
                          ErrorKind::unreadable_reply,    ErrorKind::shut_down};
  std::set<std::string> texts;
  for (const auto kind : kinds) {
    const auto error = own_error(kind);
    EXPECT_EQ(error.kind, kind);
    EXPECT_TRUE(error.name.empty());
    texts.insert(describe(error));
  }
  // A set keeps equal texts once, so two kinds sharing a description would leave five entries for
  // the six kinds.
  EXPECT_EQ(texts.size(), kinds.size());
}

TEST(CharacteristicFlags, EachBluezFlagSetsItsGattPropertyBit) {
  // The first eight flags fill the GATT property byte from bit 0 to bit 7. The last two have no
  // bit in that byte, so they must add nothing rather than spoil the result.
  const std::vector<std::pair<std::string, std::uint8_t>> cases{
      {"broadcast", 0x01},       {"read", 0x02},
      {"write-without-response", 0x04}, {"write", 0x08},
      {"notify", 0x10},          {"indicate", 0x20},
      {"authenticated-signed-writes", 0x40}, {"extended-properties", 0x80},
      {"reliable-write", 0x00},  {"encrypt-read", 0x00},
  };
  for (const auto& [flag, bit] : cases) {
    EXPECT_EQ(GattCharacteristic1::property_bits({flag}), bit) << flag;
  }
  // Flags are combined by OR: read 0x02 and notify 0x10 give 0x12, and encrypt-read leaves that
  // unchanged.
  EXPECT_EQ(GattCharacteristic1::property_bits({"read", "notify", "encrypt-read"}), 0x12);
  EXPECT_EQ(GattCharacteristic1::property_bits({}), 0x00);
}

TEST(BluezNames, AddressesAreReadInEitherLetterCaseAndNothingElse) {
  EXPECT_EQ(parse_address("C0:FF:EE:00:00:01"), strap_address);
  EXPECT_EQ(parse_address("c0:ff:ee:00:00:01"), strap_address);
  // One fault each: no text, five bytes, seven bytes, dashes for colons, a letter that is no hex
  // digit, and a last byte of one digit. All must give no address rather than a partly filled one.
  for (const auto* bad : {"", "C0:FF:EE:00:00", "C0:FF:EE:00:00:01:02", "C0-FF-EE-00-00-01",
                          "G0:FF:EE:00:00:01", "C0:FF:EE:00:00:1"}) {
    EXPECT_EQ(parse_address(bad), std::nullopt) << bad;
  }
}

TEST(BluezNames, PathsFollowBluezConventions) {
  const ble::PeripheralHandle strap{{"hci0"}, strap_address};
  EXPECT_EQ(adapter_path({"hci1"}), "/org/bluez/hci1");
  EXPECT_EQ(device_path(strap), "/org/bluez/hci0/dev_C0_FF_EE_00_00_01");
  EXPECT_EQ(adapter_name("/org/bluez/hci1"), "hci1");

  // The first argument is the adapter's path and the second the object's. A path that ends right
  // after the address is the device object itself.
  const auto device = device_of_path("/org/bluez/hci0", "/org/bluez/hci0/dev_C0_FF_EE_00_00_01");
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->is_device_itself);
  EXPECT_EQ(device->address, strap_address);

  // An object deeper in the tree still leads to its device: device_path is cut after the address,
  // dropping /service0010/char0012, and is_device_itself tells the two cases apart.
  const auto below = device_of_path(
      "/org/bluez/hci0", "/org/bluez/hci0/dev_C0_FF_EE_00_00_01/service0010/char0012");
  ASSERT_TRUE(below);
  EXPECT_FALSE(below->is_device_itself);
  EXPECT_EQ(below->device_path, "/org/bluez/hci0/dev_C0_FF_EE_00_00_01");

  // Paths that belong to no device of hci0: the adapter itself, a device of hci1, a device of
  // hci00, a child that is not a device, and an address one byte short. The hci00 row matters
  // because its path begins with the text /org/bluez/hci0, so comparing that prefix without the
  // following slash would accept it.
  for (const auto* other : {"/org/bluez/hci0", "/org/bluez/hci1/dev_C0_FF_EE_00_00_01",
                            "/org/bluez/hci00/dev_C0_FF_EE_00_00_01", "/org/bluez/hci0/sink",
                            "/org/bluez/hci0/dev_C0_FF_EE_00_00"}) {
    EXPECT_EQ(device_of_path("/org/bluez/hci0", other), std::nullopt) << other;
  }
}

// A full Device1 dictionary with one bad entry in each collection: a UUID that can't be parsed and
// service data that is a string instead of bytes. The KnownDevices tests start from it as well and
// rely on its names, its RSSI of -57 and its having no Connected property.
PropertyMap strap_properties() {
  return {
      {"Address", sdbus::Variant(std::string("C0:FF:EE:00:00:01"))},
      {"Name", sdbus::Variant(std::string("Chest Strap"))},
      {"Alias", sdbus::Variant(std::string("My Strap"))},
      {"RSSI", sdbus::Variant(std::int16_t{-57})},
      {"UUIDs", sdbus::Variant(std::vector<std::string>{"0000180d-0000-1000-8000-00805f9b34fb",
                                                        "not a uuid"})},
      {"ServiceData",
       sdbus::Variant(std::map<std::string, sdbus::Variant>{
           {"0000180f-0000-1000-8000-00805f9b34fb", sdbus::Variant(Bytes{0x55})},
           {"0000180a-0000-1000-8000-00805f9b34fb", sdbus::Variant(std::string("not bytes"))}})},
  };
}

TEST(Device1Properties, NameAliasSignalServicesAndServiceDataAreRead) {
  const auto properties = Device1::read_properties(strap_properties());
  EXPECT_EQ(properties.local_name, "Chest Strap");
  EXPECT_EQ(properties.alternative_name, "My Strap");
  EXPECT_EQ(properties.rssi, -57);
  // The bad UUID is dropped on its own and the heart rate service beside it is kept. Service data
  // behaves alike: the 0x180F entry stays, and the 0x180A entry goes because its value isn't
  // bytes.
  EXPECT_EQ(properties.services, std::vector{ble::gatt::heart_rate_service});
  EXPECT_EQ(properties.service_data,
            (std::map<Uuid, Bytes>{{Uuid::from_short(0x180F), Bytes{0x55}}}));
}

TEST(Device1Properties, BluezAddressStandInForAMissingNameIsNoName) {
  // The Alias here is the Address with dashes for colons. It tells a user nothing new, so it must
  // not come back as alternative_name; the properties left out altogether read as absent or empty,
  // not as errors.
  const PropertyMap nameless{
      {"Address", sdbus::Variant(std::string("C0:FF:EE:00:00:01"))},
      {"Alias", sdbus::Variant(std::string("C0-FF-EE-00-00-01"))},
  };
  const auto properties = Device1::read_properties(nameless);
  EXPECT_EQ(properties.local_name, std::nullopt);
  EXPECT_EQ(properties.alternative_name, std::nullopt);
  EXPECT_EQ(properties.rssi, std::nullopt);
  EXPECT_TRUE(properties.services.empty());
  EXPECT_TRUE(properties.service_data.empty());
}

TEST(Device1Properties, PropertiesOfUnexpectedTypesCountAsAbsent) {
  // A value counts only in its exact D-Bus type. The RSSI of -50 would fit an int16 but arrives as
  // an int32, and the UUID is well formed but is a single string where a list is expected, so both
  // read as absent.
  const PropertyMap odd{
      {"Name", sdbus::Variant(std::int32_t{7})},
      {"RSSI", sdbus::Variant(std::int32_t{-50})},
      {"UUIDs", sdbus::Variant(std::string("0000180d-0000-1000-8000-00805f9b34fb"))},
  };
  const auto properties = Device1::read_properties(odd);
  EXPECT_EQ(properties.local_name, std::nullopt);
  EXPECT_EQ(properties.rssi, std::nullopt);
  EXPECT_TRUE(properties.services.empty());
}

// Reduces events to their kinds in the order given, and checks on the way that each one names the
// strap. The check is an EXPECT, so a wrong address fails the calling test yet still returns the
// full list.
std::vector<AdapterEventKind> kinds_of(const std::vector<ble::AdapterEvent>& events) {
  std::vector<AdapterEventKind> kinds;
  for (const auto& event : events) {
    EXPECT_EQ(event.peripheral, strap_address);
    kinds.push_back(event.kind);
  }
  return kinds;
}

TEST(Device1Changes, EachAdvertisedPropertyBecomesItsEventKind) {
  struct Case {
    std::string property;
    sdbus::Variant value;
    AdapterEventKind kind;
  };
  // Connected appears twice because its value, not just its name, picks the kind. The last row has
  // an RSSI that isn't a number: no rssi_update can be made from it, but the change is still
  // reported, as a plain update.
  const std::vector<Case> cases{
      {"RSSI", sdbus::Variant(std::int16_t{-60}), AdapterEventKind::rssi_update},
      {"UUIDs", sdbus::Variant(std::vector<std::string>{"180d"}),
       AdapterEventKind::services_advertisement},
      {"ServiceData",
       sdbus::Variant(std::map<std::string, sdbus::Variant>{{"180d", sdbus::Variant(Bytes{1})}}),
       AdapterEventKind::service_data_advertisement},
      {"ManufacturerData",
       sdbus::Variant(std::map<std::uint16_t, sdbus::Variant>{{0x004C, sdbus::Variant(Bytes{2})}}),
       AdapterEventKind::manufacturer_data_advertisement},
      {"Connected", sdbus::Variant(true), AdapterEventKind::connected},
      {"Connected", sdbus::Variant(false), AdapterEventKind::disconnected},
      {"Name", sdbus::Variant(std::string("Strap")), AdapterEventKind::updated},
      {"Alias", sdbus::Variant(std::string("Strap")), AdapterEventKind::updated},
      {"ServicesResolved", sdbus::Variant(true), AdapterEventKind::updated},
      {"RSSI", sdbus::Variant(std::string("loud")), AdapterEventKind::updated},
  };
  for (const auto& c : cases) {
    // Each property is sent alone, so the expected list of one kind also proves that no extra
    // updated event comes with it.
    const auto events = Device1::events_for_changes(strap_address, {{c.property, c.value}}, {});
    EXPECT_EQ(kinds_of(events), std::vector{c.kind}) << c.property;
  }
}

TEST(Device1Changes, EventsCarryWhatWasAdvertised) {
  const auto events = Device1::events_for_changes(
      strap_address,
      {{"RSSI", sdbus::Variant(std::int16_t{-61})},
       {"ServiceData", sdbus::Variant(std::map<std::string, sdbus::Variant>{
                           {"0000180d-0000-1000-8000-00805f9b34fb", sdbus::Variant(Bytes{0})}})},
       {"ManufacturerData", sdbus::Variant(std::map<std::uint16_t, sdbus::Variant>{
                                {0x004C, sdbus::Variant(Bytes{2, 0x15})}})},
       {"UUIDs", sdbus::Variant(std::vector<std::string>{"0000180d-0000-1000-8000-00805f9b34fb"})}},
      {});
  // Four changed properties give four events, with no updated event added. The switch below goes
  // by kind, so the test doesn't depend on the order in which they come.
  ASSERT_EQ(events.size(), 4u);
  for (const auto& event : events) {
    switch (event.kind) {
      case AdapterEventKind::rssi_update: EXPECT_EQ(event.rssi, -61); break;
      case AdapterEventKind::service_data_advertisement:
        EXPECT_EQ(event.service_data.at(ble::gatt::heart_rate_service), Bytes{0});
        break;
      case AdapterEventKind::manufacturer_data_advertisement:
        EXPECT_EQ(event.manufacturer_data.at(0x004C), (Bytes{2, 0x15}));
        break;
      case AdapterEventKind::services_advertisement:
        EXPECT_EQ(event.services, std::vector{ble::gatt::heart_rate_service});
        break;
      default: ADD_FAILURE() << "unexpected kind";
    }
  }
}

TEST(Device1Changes, SeveralOtherChangesAndInvalidationsGiveOneUpdate) {
  const auto events = Device1::events_for_changes(
      strap_address,
      {{"Name", sdbus::Variant(std::string("Strap"))}, {"Paired", sdbus::Variant(true)}},
      {"RSSI"});
  // Name, Paired and the invalidated RSSI have no event kind of their own here, and the three
  // together collapse into one updated event. An invalidation carries no value, so RSSI gives no
  // rssi_update. With nothing changed or invalidated, the next check expects no event at all.
  EXPECT_EQ(kinds_of(events), std::vector{AdapterEventKind::updated});
  EXPECT_TRUE(Device1::events_for_changes(strap_address, {}, {}).empty());
}

// Builds one GATT characteristic as the object tree holds it. Its service is named by object path,
// so the matching service object has to be in the same tree for the service UUID to be found.
InterfaceMap characteristic_object(const std::string& uuid, std::vector<std::string> flags,
                                   const std::string& service, std::optional<std::uint16_t> handle) {
  PropertyMap properties{
      {"UUID", sdbus::Variant(uuid)},
      {"Flags", sdbus::Variant(flags)},
      {"Service", sdbus::Variant(sdbus::ObjectPath(service))},
  };
  // With nullopt the property is left out entirely, rather than sent as zero, so the reader has to
  // get the handle elsewhere.
  if (handle) properties.emplace("Handle", sdbus::Variant(*handle));
  return {{gatt_characteristic_interface, properties}};
}

InterfaceMap service_object(const std::string& uuid) {
  return {{gatt_service_interface, {{"UUID", sdbus::Variant(uuid)}}}};
}

TEST(ObjectTree, AdaptersDevicesAndCharacteristicsAreFoundInPathOrder) {
  const std::string strap = "/org/bluez/hci0/dev_C0_FF_EE_00_00_01";
  const std::string other = "/org/bluez/hci0/dev_C0_FF_EE_00_00_02";
  // The entries stand out of path order, hci1 before hci0 and char0014 before char0012, while the
  // results are expected sorted. Mixed in are an object that is no adapter, a device with a
  // garbled address, a device of another adapter and a characteristic with a garbled UUID.
  ManagedObjects objects{
      {sdbus::ObjectPath("/org/bluez/hci1"), {{adapter_interface, {}}}},
      {sdbus::ObjectPath("/org/bluez/hci0"), {{adapter_interface, {}}}},
      {sdbus::ObjectPath("/org/bluez"), {{"org.bluez.AgentManager1", {}}}},
      {sdbus::ObjectPath(strap),
       {{device_interface, {{"Address", sdbus::Variant(std::string("C0:FF:EE:00:00:01"))}}}}},
      {sdbus::ObjectPath(other),
       {{device_interface, {{"Address", sdbus::Variant(std::string("garbled"))}}}}},
      {sdbus::ObjectPath("/org/bluez/hci1/dev_C0_FF_EE_00_00_03"),
       {{device_interface, {{"Address", sdbus::Variant(std::string("C0:FF:EE:00:00:03"))}}}}},
      {sdbus::ObjectPath(strap + "/service0010"), service_object("0000180d-0000-1000-8000-00805f9b34fb")},
      {sdbus::ObjectPath(strap + "/service0010/char0014"),
       characteristic_object("00002a38-0000-1000-8000-00805f9b34fb", {"read"},
                             strap + "/service0010", std::nullopt)},
      {sdbus::ObjectPath(strap + "/service0010/char0012"),
       characteristic_object("00002a37-0000-1000-8000-00805f9b34fb", {"notify"},
                             strap + "/service0010", 0x0012)},
      {sdbus::ObjectPath(strap + "/service0010/char0016"),
       characteristic_object("garbled", {"read"}, strap + "/service0010", 0x0016)},
      {sdbus::ObjectPath(other + "/service0010/char0012"),
       characteristic_object("00002a37-0000-1000-8000-00805f9b34fb", {"notify"},
                             other + "/service0010", 0x0012)},
  };

  EXPECT_EQ(adapters_in(objects), (std::vector<ble::AdapterHandle>{{"hci0"}, {"hci1"}}));
  KnownDevices devices;
  devices.fill(objects);
  // Three devices are in the tree but one is listed: the second on hci0 has an unreadable Address,
  // and the third belongs to hci1.
  EXPECT_EQ(devices.peripherals({"hci0"}).value(),
            (std::vector<ble::PeripheralHandle>{{{"hci0"}, strap_address}}));

  const auto found = characteristics_in(objects, strap);
  // The strap has three characteristics, and char0016 drops out for its garbled UUID; the one
  // below the other device isn't counted. ASSERT stops the test here if the count is wrong, since
  // indexing found beyond its end would be undefined.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path, strap + "/service0010/char0012");
  EXPECT_EQ(found[0].characteristic,
            (ble::Characteristic{ble::gatt::heart_rate_service, ble::gatt::heart_rate_measurement,
                                 0x0012, ble::characteristic_property::notify}));
  EXPECT_EQ(found[1].characteristic.uuid, ble::gatt::body_sensor_location);
  // This characteristic was built without a Handle property; the expected 0x0014 matches the hex
  // digits at the end of its path, char0014.
  EXPECT_EQ(found[1].characteristic.handle, 0x0014);
}

// The object path of strap_address on hci0, with underscores between the bytes. KnownDevices is
// asked for a device by this path, but lists it by adapter and address.
const std::string strap_path = "/org/bluez/hci0/dev_C0_FF_EE_00_00_01";

InterfaceMap device_object(PropertyMap properties) { return {{device_interface, properties}}; }

TEST(KnownDevices, ADeviceIsResolvedFromItsSignalsPathAndWhatTheyCarry) {
  KnownDevices devices;
  // An empty tree still counts as filled. Without this call the signals below would be ignored and
  // the queries would fail with bluez_left.
  devices.fill({});
  EXPECT_TRUE(devices.peripherals({"hci0"}).value().empty());

  devices.interfaces_added(strap_path, device_object(strap_properties()));
  EXPECT_EQ(devices.peripherals({"hci0"}).value(),
            (std::vector<ble::PeripheralHandle>{{{"hci0"}, strap_address}}));
  EXPECT_EQ(devices.properties(strap_path).value().local_name, "Chest Strap");
  EXPECT_EQ(devices.properties(strap_path).value().rssi, -57);
  // The fixture has no Connected property, and for a known device that means false, not an error.
  EXPECT_FALSE(devices.connected(strap_path).value());

  // A change is merged into what is known: RSSI goes from -57 to -44 and the name is replaced,
  // while the alias and the services, which the signal doesn't mention, keep their values.
  devices.properties_changed(strap_path,
                             {{"RSSI", sdbus::Variant(std::int16_t{-44})},
                              {"Connected", sdbus::Variant(true)},
                              {"Name", sdbus::Variant(std::string("Strap"))}},
                             {});
  auto changed = devices.properties(strap_path).value();
  EXPECT_EQ(changed.rssi, -44);
  EXPECT_EQ(changed.local_name, "Strap");
  EXPECT_EQ(changed.alternative_name, "My Strap");
  EXPECT_EQ(changed.services, std::vector{ble::gatt::heart_rate_service});
  EXPECT_TRUE(devices.connected(strap_path).value());

  // Invalidated properties come as names without values. The old value must be forgotten, or a
  // stale RSSI of -44 would go on being reported.
  devices.properties_changed(strap_path, {}, {"RSSI", "Name"});
  EXPECT_EQ(devices.properties(strap_path).value().rssi, std::nullopt);
  EXPECT_EQ(devices.properties(strap_path).value().local_name, std::nullopt);

  // GATT objects below the device and other interfaces leave it as it is.
  devices.interfaces_removed(strap_path + "/service0010", {gatt_service_interface});
  devices.interfaces_removed(strap_path, {"org.bluez.Battery1"});
  EXPECT_TRUE(devices.properties(strap_path).ok());
  // Only the loss of the device interface on the device's own path removes the device. After that
  // the errors are device_unknown, not bluez_left, because the tree itself is still known.
  devices.interfaces_removed(strap_path, {device_interface});
  EXPECT_TRUE(devices.peripherals({"hci0"}).value().empty());
  EXPECT_EQ(devices.properties(strap_path).error().kind, ErrorKind::device_unknown);
  EXPECT_EQ(devices.connected(strap_path).error().kind, ErrorKind::device_unknown);
}

TEST(KnownDevices, AnOddPropertyCountsAsAbsentAndAGarbledAddressIsNotListed) {
  KnownDevices devices;
  devices.fill({});
  devices.interfaces_added(strap_path, device_object(strap_properties()));
  // A badly typed value replaces the good one instead of being skipped: the RSSI becomes absent
  // rather than staying at -57, and a Connected of integer 1 reads as false.
  devices.properties_changed(strap_path,
                             {{"RSSI", sdbus::Variant(std::string("loud"))},
                              {"Connected", sdbus::Variant(std::int32_t{1})},
                              {"Address", sdbus::Variant(std::string("garbled"))}},
                             {});
  EXPECT_EQ(devices.properties(strap_path).value().rssi, std::nullopt);
  EXPECT_FALSE(devices.connected(strap_path).value());
  // The listing goes by the Address property, so the device disappears from it although its path
  // still spells a valid address. Its properties can still be read by path, as the checks above
  // show.
  EXPECT_TRUE(devices.peripherals({"hci0"}).value().empty());
}

TEST(KnownDevices, KnowsNothingUntilFilledAndAfterForgetting) {
  KnownDevices devices;
  EXPECT_FALSE(devices.filled());
  // Signals before the tree is read are in the tree already.
  devices.interfaces_added(strap_path, device_object(strap_properties()));
  // The signal above left no trace: before filling, even a path that was just announced gives
  // bluez_left, which sets "nothing is known yet" apart from "this device isn't there".
  EXPECT_EQ(devices.peripherals({"hci0"}).error().kind, ErrorKind::bluez_left);
  EXPECT_EQ(devices.properties(strap_path).error().kind, ErrorKind::bluez_left);

  // The device is known now because the tree holds it, not because of the earlier signal.
  devices.fill({{sdbus::ObjectPath(strap_path), device_object(strap_properties())}});
  EXPECT_TRUE(devices.filled());
  EXPECT_EQ(devices.properties(strap_path).value().rssi, -57);
  // Filling again replaces what was known.
  devices.fill({});
  EXPECT_EQ(devices.properties(strap_path).error().kind, ErrorKind::device_unknown);

  // Forgetting goes back to the unfilled state, unlike filling with an empty tree: the same path
  // gave device_unknown a moment ago and gives bluez_left now.
  devices.forget();
  EXPECT_FALSE(devices.filled());
  EXPECT_EQ(devices.connected(strap_path).error().kind, ErrorKind::bluez_left);
  // A late change signal must neither bring the device back nor mark the store as filled; only
  // another fill makes it answer again.
  devices.properties_changed(strap_path, {{"RSSI", sdbus::Variant(std::int16_t{-44})}}, {});
  EXPECT_FALSE(devices.properties(strap_path).ok());
}

}  // namespace
}  // namespace vantrel::platform::bluez
