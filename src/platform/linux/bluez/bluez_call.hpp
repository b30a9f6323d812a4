#pragma once

// One BlueZ method call as an awaitable. It is sent from a runtime thread; its reply is read on
// the bus thread, which copies what it needs out of the message and posts the outcome to the
// caller's executor. A cancelled caller stops waiting at once: the pending call is dropped with
// its proxy when the awaiting coroutine resumes.
//
// GCC 12 may destroy a temporary twice when it is built in the same full-expression as a
// co_await. The coroutines of this folder therefore take references and pass only named
// objects (or pointers) into a co_await.

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sdbus-c++/Error.h>
#include <sdbus-c++/IProxy.h>
#include <sdbus-c++/Message.h>
#include <string>
#include <utility>
#include <variant>

#include "platform/linux/bluez/bluez_error.hpp"
#include "platform/linux/bluez/bluez_names.hpp"
#include "platform/linux/bluez/bus_link.hpp"

namespace vantrel::platform::bluez {

// A call's value, or BlueZ's error kept whole so that a caller can tell its kind.
template <typename T>
class Outcome {
public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(BluezError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  bool failed_with(ErrorKind kind) const { return !ok() && error().kind == kind; }
  T& value() { return std::get<0>(state_); }
  const BluezError& error() const { return std::get<1>(state_); }

  // The port's form: the value, or the error described.
  Result<T> result() && {
    if (ok()) return std::move(value());
    return to_error(error());
  }

private:
  std::variant<T, BluezError> state_;
};

struct MethodName {
  std::string path;
  const char* interface;
  const char* method;
};

using ArgumentWriter = std::function<void(sdbus::MethodCall&)>;
template <typename T>
using ReplyReader = std::function<T(sdbus::MethodReply&)>;

inline const ArgumentWriter no_arguments = [](sdbus::MethodCall&) {};
inline const ReplyReader<Done> no_reply_value = [](sdbus::MethodReply&) { return Done{}; };

namespace detail {

template <typename T>
class ReplyHandler {
public:
  virtual ~ReplyHandler() = default;
  virtual void complete(Outcome<T> outcome) = 0;
};

template <typename T, typename Handler>
class PostingReplyHandler final : public ReplyHandler<T> {
public:
  explicit PostingReplyHandler(Handler handler) : handler_(std::move(handler)) {}

  void complete(Outcome<T> outcome) override {
    auto executor = asio::get_associated_executor(handler_);
    asio::post(executor, [handler = std::move(handler_), outcome = std::move(outcome)]() mutable {
      std::move(handler)(std::move(outcome));
    });
  }

private:
  Handler handler_;
};

// Meeting point of the reply (bus thread), a cancellation, the link closing and the waiting
// coroutine; the first outcome wins and later ones are dropped.
template <typename T>
class PendingMethodCall final : public PendingCall {
public:
  void abandon() noexcept override { finish(own_error(ErrorKind::shut_down)); }

  void finish(Outcome<T> outcome) {
    std::unique_lock lock(mutex_);
    if (done_ || outcome_) return;
    if (!handler_) {
      outcome_.emplace(std::move(outcome));
      return;
    }
    done_ = true;
    auto handler = std::move(handler_);
    lock.unlock();
    handler->complete(std::move(outcome));
  }

  void arm(std::unique_ptr<ReplyHandler<T>> handler) {
    std::unique_lock lock(mutex_);
    if (!outcome_) {
      handler_ = std::move(handler);
      return;
    }
    done_ = true;
    auto outcome = std::move(*outcome_);
    outcome_.reset();
    lock.unlock();
    handler->complete(std::move(outcome));
  }

private:
  std::mutex mutex_;
  bool done_ = false;
  std::optional<Outcome<T>> outcome_;
  std::unique_ptr<ReplyHandler<T>> handler_;
};

template <typename T>
asio::awaitable<Outcome<T>> await_reply(std::shared_ptr<PendingMethodCall<T>> pending) {
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(Outcome<T>)>(
      [](auto handler, std::shared_ptr<PendingMethodCall<T>> pending) {
        using Handler = std::decay_t<decltype(handler)>;
        auto slot = asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) {
          slot.assign([weak = std::weak_ptr(pending)](asio::cancellation_type) {
            if (const auto pending = weak.lock()) pending->finish(own_error(ErrorKind::cancelled));
          });
        }
        pending->arm(std::make_unique<PostingReplyHandler<T, Handler>>(std::move(handler)));
      },
      asio::use_awaitable, std::move(pending));
}

inline BluezError error_of(const sdbus::Error& error) {
  return classify_error(error.getName(), error.getMessage());
}

}  // namespace detail

template <typename T>
asio::awaitable<Outcome<T>> call_method(BusConnection& bus, const MethodName& name,
                                        const ArgumentWriter& write, const ReplyReader<T>& read) {
  auto link = bus.link();
  if (!link) co_return BluezError{ErrorKind::bus_unavailable, {}, link.error().message};
  auto pending = std::make_shared<detail::PendingMethodCall<T>>();
  if (!(*link)->track(pending)) co_return own_error(ErrorKind::shut_down);
  std::unique_ptr<sdbus::IProxy> proxy;
  try {
    proxy = sdbus::createProxy((*link)->connection(), service_name, name.path);
    auto call = proxy->createMethodCall(name.interface, name.method);
    write(call);
    proxy->callMethod(call, [pending, read](sdbus::MethodReply& reply, const sdbus::Error* error) {
      if (error != nullptr) return pending->finish(detail::error_of(*error));
      try {
        pending->finish(read(reply));
      } catch (...) {
        pending->finish(own_error(ErrorKind::unreadable_reply));
      }
    });
  } catch (const sdbus::Error& error) {
    co_return detail::error_of(error);
  }
  co_return co_await detail::await_reply(std::move(pending));
}

// Sends a call whose answer nobody waits for.
void send_without_reply(BusConnection& bus, const MethodName& name);

}  // namespace vantrel::platform::bluez
