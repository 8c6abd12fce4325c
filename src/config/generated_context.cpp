/*
 * Fills the desktop shell's configuration from literals and returns it as one Context. The window,
 * build and bundle records are completed first and moved into the Context, which then takes
 * ownership of the embedded files and gains the icon, package information and permission
 * catalogue. The URL and version literals go through the throwing parsers, so a bad one ends the
 * build with an exception and no Context.
 */
#include "config/context.hpp"

namespace tolvaro::config {

Context build_generated_context(assets::EmbeddedAssets assets) {
  AppConfig config;
  config.product_name = "Tolvaro POS";
  config.version = "0.1.0";
  config.identifier = "com.tolvaro.pos";

  WindowConfig window;
  window.label = "main";
  window.create_at_startup = true;
  window.page = "index.html";
  window.title = "Tolvaro POS";
  // The GTK shell opens the window at this size and passes min_size on as a geometry hint.
  window.size = {1280, 800};
  window.min_size = {1024, 700};
  window.file_drop_to_web_view = true;
  window.resizable = true;
  window.maximizable = true;
  window.minimizable = true;
  window.closable = true;
  window.focused = true;
  window.focusable = true;
  window.visible = true;
  window.decorations = true;
  window.shadow = true;
  window.link_previews = true;
  window.form_autofill = true;
  // Fields not set above keep their defaults from WindowConfig: private_browsing stays false, for
  // example, so the GTK shell stores its data on disk.
  config.windows.push_back(std::move(window));

  config.build.dev_url = parse_url("http://localhost:5173/");
  config.build.dist_dir = "../../dist";

  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
  ExecutableResources& resources = config.bundle.windows_resources;
  resources.version.language = "neutral";
  resources.version.code_page = 1200;
  resources.version.strings = {{"CompanyName", "tolvaro"},
                               {"FileDescription", "Tolvaro POS"},
                               {"FileVersion", "0.1.0"},
                               {"ProductName", "Tolvaro POS"},
                               {"ProductVersion", "0.1.0"}};
  resources.version.file_version = {0, 1, 0, 0};
  resources.version.product_version = {0, 1, 0, 0};
  resources.version.operating_system = "NT, 32-bit Windows interface";
  resources.version.file_type = "application";
  resources.icon_group = {32512, {16, 24, 32, 48, 64, 256}, 32, "PNG"};
  resources.manifest_dependencies = {{"Microsoft.Windows.Common-Controls", "6.0.0.0", "win32",
                                      "*", "*", "6595b64144ccf1df"}};

  Context context;
  context.config = std::move(config);
  // Held through a pointer, the files keep their address when the Context is moved, and the shell
  // registers that address with WebKit.
  context.assets = std::make_unique<const assets::EmbeddedAssets>(std::move(assets));
  // Empty when the bytes lack a PNG header; the shell then sets no icon.
  context.default_window_icon = load_window_icon(window_icon_png());
  context.package_info.name = "Tolvaro POS";
  context.package_info.version = parse_semver("0.1.0");
  context.package_info.description = "Tolvaro POS desktop app";
  context.package_info.package_name = "tolvaro-desktop";
  context.authority.catalogue = build_permission_catalogue();
  return context;
}

}  // namespace tolvaro::config
