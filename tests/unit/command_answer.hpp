#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "core/command.hpp"

namespace vantrel::testing {

// What a command answers to these arguments, for commands that answer before they return.
inline Result<Json> answer_of(const Command& command, const Json& args = Json::object()) {
  std::optional<Result<Json>> answer;
  command.handler(args, [&](Result<Json> result) { answer = std::move(result); });
  EXPECT_TRUE(answer.has_value()) << command.name << " did not answer";
  return answer.value_or(Result<Json>{Error{"no answer"}});
}

}  // namespace vantrel::testing
