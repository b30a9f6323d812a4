#pragma once

#include <asio/awaitable.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <chrono>
#include <optional>

namespace vantrel::async {

using Duration = std::chrono::steady_clock::duration;

// Suspends the calling task for `duration`; a stop ends the wait early (operation_aborted).
asio::awaitable<void> sleep_for(Duration duration);

// Runs `work` against a time limit: its result, or none when the limit passed first. The loser
// is cancelled and waited for, so `work` must honour cancellation.
template <typename T>
asio::awaitable<std::optional<T>> within(Duration limit, asio::awaitable<T> work) {
  using namespace asio::experimental::awaitable_operators;
  auto first = co_await (std::move(work) || sleep_for(limit));
  if (first.index() == 1) co_return std::nullopt;
  co_return std::get<0>(std::move(first));
}

}  // namespace vantrel::async
