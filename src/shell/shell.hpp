// The desktop web-view shell: a builder that turns the configuration into an
// application, and the application's run loop. One back end exists here
// (GTK 3 with WebKitGTK 4.1); the interface leaves room for others.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "config/context.hpp"

namespace tolvaro::shell {

// The application origin the embedded files are served under.
inline constexpr std::string_view kScheme = "tolvaro";
inline constexpr std::string_view kOrigin = "tolvaro://localhost";

class Shell {
 public:
  Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  virtual ~Shell() = default;

  // Opens the window and pumps the event loop until the main window is closed.
  virtual Result<void> run() = 0;
};

class Builder {
 public:
  static Builder with_defaults() { return Builder{}; }

  // Prepares the window and web view of the configuration.
  Result<std::unique_ptr<Shell>> build(config::Context context) &&;
};

// URL of a window's page: the application page "index.html" is the origin's root.
std::string page_url(const config::WindowConfig& window);

// Whether `uri` belongs to the application origin.
bool is_app_origin(std::string_view uri);

}  // namespace tolvaro::shell
