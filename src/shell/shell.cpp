/*
 * Passes the configuration to the GTK back end, and handles URLs under the application origin,
 * where several spellings of the start page share one URL.
 */
#include "shell/shell.hpp"

#include "shell/gtk_shell.hpp"

namespace tolvaro::shell {

Result<std::unique_ptr<Shell>> Builder::build(config::Context context) && {
  return build_gtk_shell(std::move(context));
}

std::string page_url(const config::WindowConfig& window) {
  std::string_view page = window.page;
  while (page.starts_with('/')) page.remove_prefix(1);
  if (page.empty() || page == "index.html") return std::string(kOrigin) + "/";
  return std::string(kOrigin) + "/" + std::string(page);
}

bool is_app_origin(std::string_view uri) {
  if (!uri.starts_with(kOrigin)) return false;
  const auto rest = uri.substr(kOrigin.size());
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

}  // namespace tolvaro::shell
