/*
 * Link events and new settings update the noted value or settings under the mutex and post at most
 * one pending write; the write copies both under the same mutex and does its disk work outside it.
 * The result goes into a separately locked state, so asking for it never waits for the disk.
 */
#include "outputs/text_file_output.hpp"

#include <asio/post.hpp>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "storage/durable_file.hpp"

namespace vantrel::outputs {

TextFileOutput::TextFileOutput(asio::any_io_executor executor) : executor_(std::move(executor)) {}

void TextFileOutput::apply(const TextFileSettings& settings) {
  std::lock_guard lock{mutex_};
  settings_ = settings;
  // Requested even when the output is off, since the write is also what resets the reported state.
  request_write();
}

void TextFileOutput::measured(const HeartRateSample& sample, const HeartRateDetail& detail) {
  std::lock_guard lock{mutex_};
  // A sample without RR intervals keeps the last known one, until a disconnection clears the whole
  // value.
  auto rr = value_ ? value_->rr_interval_ms : std::nullopt;
  if (!detail.detail.rr_intervals_1024.empty()) {
    rr = static_cast<std::uint32_t>(std::lround(rr_interval_ms(detail.detail.rr_intervals_1024.back())));
  }
  value_ = LiveValue{sample.bpm, rr};
  if (settings_.enabled) request_write();
}

void TextFileOutput::status_changed(const ConnectionStatus& status) {
  if (status.state != connection_state::disconnected) return;
  std::lock_guard lock{mutex_};
  value_.reset();
  if (settings_.enabled) request_write();
}

void TextFileOutput::request_write() {
  if (write_waiting_) return;
  write_waiting_ = true;
  asio::post(executor_, [this] { write(); });
}

void TextFileOutput::write() {
  TextFileSettings settings;
  std::string text;
  {
    std::lock_guard lock{mutex_};
    // Cleared in the same locked section that copies the value: a sample noted earlier is in this
    // write, and one noted later posts another.
    write_waiting_ = false;
    settings = settings_;
    text = heart_rate_text(value_);
  }
  // Switched off, the file keeps its last text; only the state goes back to not running, without
  // an error.
  if (!settings.enabled) return state_.set({});
  std::error_code error;
  // This error is not read: what the state reports is the outcome of the replacement below.
  std::filesystem::create_directories(settings.path.parent_path(), error);
  // Atomic but not flushed: a reader never sees half a value, and the disk is not asked to
  // wait for one that the next sample replaces within a second.
  auto written = storage::replace_file_atomically(settings.path, text);
  state_.set({written.ok(), written ? std::nullopt : std::optional{written.error().message}});
}

}  // namespace vantrel::outputs
