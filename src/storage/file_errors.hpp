#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/result.hpp"

namespace vantrel::storage {

// A failed file operation as the user is told it: what, where, and why.
inline Error failure(std::string_view what, const std::filesystem::path& path,
                     const std::error_code& error) {
  return Error{std::string{what} + " " + path.string() + ": " + error.message()};
}

// What the last failed stream or system call left in errno: streams keep no reason of their own.
inline std::error_code last_error() { return std::error_code{errno, std::generic_category()}; }

}  // namespace vantrel::storage
