/*
 * Keeps the settings in force in memory and their saved copy in a file. Construction reads the
 * file once and falls back to the defaults; change() checks the new record, writes it and only
 * then replaces current_, so a failure at either step leaves the old record in force.
 */
#include "outputs/output_settings_store.hpp"

#include <string_view>

#include "core/diagnostics.hpp"
#include "package/identity.hpp"
#include "storage/user_folders.hpp"

namespace vantrel::outputs {
namespace {

constexpr std::string_view tag = "[outputs] ";
constexpr std::string_view file_name = "outputs.json";
constexpr std::string_view text_file_name = "heart-rate.txt";

// The defaults apply as a whole: one bad field discards the entire stored record.
OutputSettings read_or_defaults(const Result<storage::SettingsFile>& file, OutputSettings defaults) {
  if (!file) return defaults;
  const auto stored = file->read();
  if (stored.set_aside) write_diagnostic_line(std::string{tag} + *stored.set_aside + "; outputs off");
  if (!stored.object) return defaults;
  auto settings = output_settings_from_json(*stored.object);
  if (settings) return std::move(*settings);
  write_diagnostic_line(std::string{tag} + file->path().string() + " not used (" +
                        settings.error().message + "); outputs off");
  return defaults;
}

}  // namespace

// file_ must be declared before current_, whose initialiser reads it.
OutputSettingsStore::OutputSettingsStore(Result<storage::SettingsFile> file, OutputSettings defaults)
    : file_(std::move(file)), current_(read_or_defaults(file_, std::move(defaults))) {}

OutputSettingsStore OutputSettingsStore::for_this_user() {
  const auto data = storage::users_data_folder();
  // Without a data folder the path stays empty, which is valid while the text file is off.
  const auto text_file = data ? *data / package::application_id / text_file_name : std::filesystem::path{};
  return {storage::SettingsFile::for_this_user(file_name), default_output_settings(text_file)};
}

OutputSettingsStore settings_kept_nowhere() {
  // Holding an error in place of a file makes change() refuse even a valid record.
  return {Error{"this system keeps no settings file"}, default_output_settings({})};
}

Result<OutputSettings> OutputSettingsStore::change(const Json& value) {
  auto settings = output_settings_from_json(value);
  if (!settings) return settings;
  if (!file_) return Error{"输出设置保存失败: " + file_.error().message};
  if (auto written = file_->write(to_json(*settings)); !written) {
    return Error{"输出设置保存失败: " + written.error().message};
  }
  current_ = std::move(*settings);
  return current_;
}

}  // namespace vantrel::outputs
