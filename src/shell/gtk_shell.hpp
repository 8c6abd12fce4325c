// GTK 3 + WebKitGTK 4.1 back end of the shell.
#pragma once

#include <memory>

#include "common/result.hpp"
#include "config/context.hpp"
#include "shell/shell.hpp"

namespace tolvaro::shell {

Result<std::unique_ptr<Shell>> build_gtk_shell(config::Context context);

}  // namespace tolvaro::shell
