#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "async/task.hpp"
#include "core/command.hpp"

namespace vantrel::async {

// Runs a command's work as a task of its own and answers the page exactly once when the task
// ends: with what the work returned, or with the reason it did not return, when it threw or was
// stopped while it waited.
TaskHandle spawn_answering_task(const asio::any_io_executor& executor,
                                asio::awaitable<Result<Json>> work, Reply reply);

}  // namespace vantrel::async
