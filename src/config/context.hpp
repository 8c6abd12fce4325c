// The one value that configures the desktop shell. Plain data only: it is built
// on the configuration thread, before any toolkit exists, and moved to the main thread.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "assets/embedded_assets.hpp"
#include "config/permissions.hpp"
#include "config/values.hpp"

namespace tolvaro::config {

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  BuildConfig build;
  BundleConfig bundle;
  SecurityConfig security;
  std::vector<std::string> plugins;
};

struct Context {
  AppConfig config;
  std::unique_ptr<const assets::EmbeddedAssets> assets;
  std::optional<WindowIcon> default_window_icon;
  PackageInfo package_info;
  PermissionAuthority authority;
};

// Builds the configuration. Throws when a built-in value does not parse.
Context build_generated_context(assets::EmbeddedAssets assets);

// The PNG embedded as the default window icon.
std::span<const unsigned char> window_icon_png();

}  // namespace tolvaro::config
