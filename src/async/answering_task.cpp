/*
 * Turns the outcome of a command's awaitable, returned or thrown, into a single reply, run as a
 * spawned task.
 */
#include "async/answering_task.hpp"

#include <exception>
#include <optional>
#include <utility>

namespace vantrel::async {
namespace {

asio::awaitable<void> answer(asio::awaitable<Result<Json>> work, Reply reply) {
  std::optional<Result<Json>> outcome;
  try {
    auto returned = co_await std::move(work);
    outcome.emplace(std::move(returned));
  } catch (const std::exception& failure) {
    outcome.emplace(Error{failure.what()});
  }
  // Called outside the try block, so an exception from reply itself cannot lead to a second call.
  reply(std::move(*outcome));
}

}  // namespace

TaskHandle spawn_answering_task(const asio::any_io_executor& executor,
                                asio::awaitable<Result<Json>> work, Reply reply) {
  return spawn_task(executor, answer(std::move(work), std::move(reply)));
}

}  // namespace vantrel::async
