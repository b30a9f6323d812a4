#pragma once

#include <array>
#include <asio/awaitable.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <cstddef>

namespace vantrel::async {

// Waits on several sources at once and answers the position (from 0) of one that is ready.
// A source has `bool is_ready()` and `asio::awaitable<void> ready()`, which completes once it
// has something to give; neither takes anything, the caller takes from the source it was told.
// Losing waits are cancelled, and since waiting takes nothing, no item of a source that was not
// chosen is lost. When several are ready the turn rotates, so a busy source cannot starve the
// others. One selector per serving loop.
class FirstReady {
public:
  template <typename... Sources>
  requires(sizeof...(Sources) >= 2) asio::awaitable<std::size_t>
  operator()(Sources&... sources) {
    constexpr std::size_t count = sizeof...(Sources);
    const std::array<bool, count> ready_now{sources.is_ready()...};
    for (std::size_t step = 0; step < count; ++step) {
      const std::size_t candidate = (turn_ + step) % count;
      if (ready_now[candidate]) co_return chosen(candidate);
    }
    using namespace asio::experimental::awaitable_operators;
    const auto first = co_await (... || sources.ready());
    co_return chosen(first.index());
  }

private:
  std::size_t chosen(std::size_t index) {
    turn_ = index + 1;
    return index;
  }

  std::size_t turn_ = 0;
};

}  // namespace vantrel::async
