#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/strand.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace vantrel::testing {

namespace detail {

template <typename T>
asio::awaitable<void> deliver(asio::awaitable<T> work, std::shared_ptr<std::promise<T>> promise) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(work);
      promise->set_value();
    } else {
      auto value = co_await std::move(work);
      promise->set_value(std::move(value));
    }
  } catch (...) {
    promise->set_exception(std::current_exception());
  }
}

}  // namespace detail

// Runs one coroutine on the runtime and blocks the test until it ends; its exception, if any,
// is rethrown here. A coroutine still running after `limit` fails the test loudly.
template <typename T>
T run_to_end(const asio::any_io_executor& executor, asio::awaitable<T> work,
             std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto promise = std::make_shared<std::promise<T>>();
  auto future = promise->get_future();
  asio::co_spawn(asio::make_strand(executor), detail::deliver(std::move(work), promise),
                 asio::detached);
  if (future.wait_for(limit) != std::future_status::ready) {
    throw std::runtime_error("the coroutine did not end in time");
  }
  return future.get();
}

// Polls `condition` until it holds; false when `limit` passes first.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(3)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace vantrel::testing
