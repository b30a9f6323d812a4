/*
 * Sends OSC messages through liblo. Opening a sender checks that the host resolves before making
 * the liblo address, and the sender then owns that address until it is destroyed.
 */
#include "platform/linux/osc/liblo_osc_sender.hpp"

#include <lo/lo.h>
#include <netdb.h>
#include <sys/socket.h>

#include <type_traits>

namespace vantrel::platform::linux_osc {
namespace {

// Owns one liblo address; liblo keeps the resolved host in it for every later send.
class LibloOscSender final : public outputs::OscSender {
public:
  explicit LibloOscSender(lo_address address) : address_(address) {}
  ~LibloOscSender() override { lo_address_free(address_); }
  LibloOscSender(const LibloOscSender&) = delete;
  LibloOscSender& operator=(const LibloOscSender&) = delete;

  Result<Done> send(const outputs::OscMessage& message) override {
    lo_message datagram = lo_message_new();
    if (datagram == nullptr) return Error{"out of memory"};
    // The type held by the value picks the OSC type: a bool is carried by its true or false tag
    // alone, a float goes as a float, and anything else as a 32-bit integer.
    std::visit(
        [datagram](auto value) {
          if constexpr (std::is_same_v<decltype(value), bool>) {
            value ? lo_message_add_true(datagram) : lo_message_add_false(datagram);
          } else if constexpr (std::is_same_v<decltype(value), float>) {
            lo_message_add_float(datagram, value);
          } else {
            lo_message_add_int32(datagram, value);
          }
        },
        message.value);
    const int sent = lo_send_message(address_, message.address.c_str(), datagram);
    // Freed before the result is checked, so both outcomes release it; the error text comes from
    // the address, not the message.
    lo_message_free(datagram);
    if (sent < 0) return Error{lo_address_errstr(address_)};
    // With UDP this says that the datagram was sent, not that a receiver got it.
    return Done{};
  }

private:
  lo_address address_;
};

// The resolver's answer for a UDP receiver at host and port.
Result<Done> resolve(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int failed = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (failed != 0) return Error{gai_strerror(failed)};
  // The addresses found are not kept: this lookup serves only to fail early with the resolver's
  // text, and liblo gets the host by name.
  freeaddrinfo(found);
  return Done{};
}

}  // namespace

Result<std::unique_ptr<outputs::OscSender>> open_liblo_osc_sender(const std::string& host,
                                                                   std::uint16_t port) {
  const auto service = std::to_string(port);
  if (auto resolved = resolve(host, service); !resolved) return std::move(resolved).error();
  lo_address address = lo_address_new(host.c_str(), service.c_str());
  if (address == nullptr) return Error{"liblo could not make an address"};
  return std::unique_ptr<outputs::OscSender>{std::make_unique<LibloOscSender>(address)};
}

}  // namespace vantrel::platform::linux_osc
