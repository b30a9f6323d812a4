/*
 * Reads the calling coroutine's own cancellation state and turns a stop already recorded there
 * into an operation_aborted exception.
 */
#include "async/waiters.hpp"

#include <asio/cancellation_type.hpp>
#include <system_error>

namespace vantrel::async::detail {

asio::awaitable<void> throw_if_stopped() {
  const auto state = co_await asio::this_coro::cancellation_state;
  if (state.cancelled() != asio::cancellation_type::none) {
    throw std::system_error(asio::error::operation_aborted);
  }
}

}  // namespace vantrel::async::detail
