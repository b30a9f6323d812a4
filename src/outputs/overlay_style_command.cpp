#include "outputs/overlay_style_command.hpp"

#include "core/command_names.hpp"

namespace vantrel::outputs {
namespace {

// A card's look is some twenty short fields; anything far larger is not one.
constexpr std::size_t longest_style = 4096;

}  // namespace

Command overlay_style_command(Outputs& outputs) {
  return {command_name::set_overlay_style, [&outputs](const Json& style, Reply reply) {
            if (!style.is_object() || compact(style).size() > longest_style) {
              return reply(Error{"悬浮窗样式无效: 须为不超过 4096 字节的对象"});
            }
            outputs.show_card_style(style);
            reply(Json(nullptr));
          }};
}

}  // namespace vantrel::outputs
