/*
 * A background thread polls a liblo server, and a catch-all handler turns each message into a
 * value, its type tags and its arrival time. The handler appends under a mutex, and the test
 * thread reads copies under the same mutex, either at once or by polling until a condition holds.
 */
#pragma once

#include <lo/lo.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "outputs/osc_sender.hpp"

namespace vantrel::testing {

// A real OSC receiver: a liblo server on a UDP port the system picks, keeping every message it
// gets with its type tags as they came off the wire.
class LibloReceiver {
public:
  struct Received {
    outputs::OscMessage message;
    std::string types;
    std::chrono::steady_clock::time_point at;
  };

  LibloReceiver() : server_(lo_server_new_with_proto(nullptr, LO_UDP, nullptr)) {
    if (server_ == nullptr) throw std::runtime_error("no liblo server");
    // A null path and null type string match every message, and `this` comes back to keep() as its
    // last argument.
    lo_server_add_method(server_, nullptr, nullptr, &LibloReceiver::keep, this);
    // Started in the body, not the initialiser list, because the handler needs mutex_ and
    // received_, which are declared after thread_. The 10 ms timeout bounds how long a quiet loop
    // takes to notice stop_.
    thread_ = std::thread{[this] {
      while (!stop_) lo_server_recv_noblock(server_, 10);
    }};
  }
  ~LibloReceiver() {
    // The thread uses the server until it is joined, so freeing comes last.
    stop_ = true;
    thread_.join();
    lo_server_free(server_);
  }
  LibloReceiver(const LibloReceiver&) = delete;
  LibloReceiver& operator=(const LibloReceiver&) = delete;

  std::uint16_t port() const { return static_cast<std::uint16_t>(lo_server_get_port(server_)); }

  std::vector<Received> received() const {
    std::lock_guard lock{mutex_};
    return received_;
  }

  // Waits until `done` holds for what was received, for at most `limit`.
  bool wait_for(const std::function<bool(const std::vector<Received>&)>& done,
                std::chrono::seconds limit = std::chrono::seconds{5}) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (done(received())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
    // One last look catches what arrived during the final sleep.
    return done(received());
  }

private:
  static int keep(const char* path, const char* types, lo_arg** argv, int argc, lo_message,
                  void* self) {
    auto& receiver = *static_cast<LibloReceiver*>(self);
    // Stays false for "F", but also for argument types and counts not handled below; only `types`
    // tells those apart.
    outputs::OscValue value = false;
    if (argc == 1 && types[0] == 'i') value = argv[0]->i;
    if (argc == 1 && types[0] == 'f') value = argv[0]->f;
    if (argc == 1 && types[0] == 'T') value = true;
    std::lock_guard lock{receiver.mutex_};
    receiver.received_.push_back({{path, value}, types, std::chrono::steady_clock::now()});
    return 0;
  }

  lo_server server_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Received> received_;
};

}  // namespace vantrel::testing
