#pragma once

#include "package/window_config.hpp"
#include "shell/app_config.hpp"

namespace vantrel::package {

// Everything the shell needs to build the application, with the page served from the
// executable. Only an executable that carries the page files may call it.
shell::AppConfig packaged_app_config(MainWindowAtStart main_window = MainWindowAtStart::shown);

}  // namespace vantrel::package
