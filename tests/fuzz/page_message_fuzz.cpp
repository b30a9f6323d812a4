// A page's bridge message, as hostile as a page can make it, through the whole path the UI
// thread takes: parse, route to a command or a shell operation, reply. The first byte picks the
// window it comes from; the rest is the message. Every message is answered exactly once, and the
// answer can be written back to the page.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatcher.hpp"
#include "app/page_requests.hpp"
#include "core/reply_envelope.hpp"
#include "displays/floating_windows.hpp"
#include "displays/tray_indicator.hpp"
#include "displays/tray_setup.hpp"
#include "displays/tray_visibility_command.hpp"
#include "fakes/fake_shell.hpp"
#include "fuzz/fuzz_check.hpp"
#include "package/window_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  if (size == 0) return 0;
  static const std::string windows[] = {"main", "floating", "floating-settings", "elsewhere"};
  const std::string& window = windows[data[0] % std::size(windows)];

  testing::FakeShell shell;
  shell.add_window("main");
  const auto icon = package::default_window_icon();
  displays::TrayIndicator tray{shell, shell, icon};
  displays::FloatingWindows floating{shell, shell};
  (void)displays::create_heart_rate_tray(shell, icon);
  (void)floating.create_floating_window(false);
  (void)floating.create_floating_settings_window(false);

  std::vector<Command> commands = displays::floating_window_commands(floating);
  commands.push_back(displays::set_heart_rate_tray_visible_command(tray));
  const app::Dispatcher dispatcher{std::move(commands)};
  const app::PageRequests requests{shell, dispatcher};

  int answers = 0;
  std::optional<Result<Json>> answer;
  const std::string text{reinterpret_cast<const char*>(data + 1), size - 1};
  requests.handle(shell::PageMessage{window, data[0] % 5 != 4, text},
                  [&](Result<Json> result) {
                    ++answers;
                    answer.emplace(std::move(result));
                  });
  FUZZ_CHECK(answers == 1);
  FUZZ_CHECK(!reply_envelope(*answer).empty());
  return 0;
}
