// Plain values the host configuration is made of: versions, URLs, the window
// record, package information and the default window icon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvaro::config {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  std::string text() const;
  bool operator==(const SemVer&) const = default;
};

// Throws std::invalid_argument when `text` is not a semantic version.
SemVer parse_semver(std::string_view text);

struct Url {
  std::string scheme;
  std::string host;
  std::optional<std::uint16_t> port;
  std::string path;  // always begins with "/"
  std::string query;
  std::string fragment;

  std::string text() const;
  bool operator==(const Url&) const = default;
};

// Parses an absolute "scheme://host[:port][/path][?query][#fragment]" URL.
// Throws std::invalid_argument on anything else.
Url parse_url(std::string_view text);

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct WindowConfig {
  std::string label;
  bool create_at_startup = false;
  std::string page;  // an application page served from the embedded files
  std::string title;
  Size size;
  Size min_size;
  std::optional<Size> max_size;
  std::optional<int> x, y;

  // switched on
  bool file_drop_to_web_view = false;
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = false;
  bool closable = false;
  bool focused = false;
  bool focusable = false;
  bool visible = false;
  bool decorations = false;
  bool shadow = false;
  bool link_previews = false;
  bool form_autofill = false;

  // switched off
  bool centred = false;
  bool fullscreen = false;
  bool transparent = false;
  bool maximized = false;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool no_redirection_bitmap = false;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  bool private_browsing = false;
  bool zoom_hotkeys = false;
  bool browser_extensions = false;
  bool https_scheme = false;
  bool scripts_disabled = false;
  bool input_accessory_view_disabled = false;
  bool app_bound_domains_only = false;

  // left to the shell
  std::optional<bool> prevent_overflow;
  std::optional<std::string> user_agent;
  std::optional<std::string> window_class;
  std::optional<std::string> theme;
  std::optional<std::string> title_bar_style;
  std::optional<std::string> window_buttons_position;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> extra_browser_arguments;
  std::optional<std::string> window_effects;
  std::optional<std::string> parent;
  std::optional<std::string> proxy;
  std::optional<bool> devtools;
  std::optional<std::string> background_colour;
  std::optional<std::string> background_throttling;
  std::optional<std::string> data_directory;
  std::optional<std::string> data_store_identifier;
  std::optional<std::string> scroll_bar_style;
  std::optional<std::string> activity_name;
  std::optional<std::string> scene_identifier;
};

struct BuildConfig {
  Url dev_url;
  std::string dist_dir;
};

// Resources a Windows build writes into the executable. Carried as data: a Linux
// executable has no resource section.
struct VersionResource {
  std::string language;  // "neutral"
  int code_page = 0;
  std::vector<std::pair<std::string, std::string>> strings;
  std::vector<int> file_version;
  std::vector<int> product_version;
  std::string operating_system;
  std::string file_type;
  unsigned flags = 0;
};

struct IconGroupResource {
  int id = 0;
  std::vector<int> sizes;  // square images, in pixels
  int bits_per_pixel = 0;
  std::string image_format;
};

struct ManifestDependency {
  std::string name;
  std::string version;
  std::string type;
  std::string processor_architecture;
  std::string language;
  std::string public_key_token;
};

struct ExecutableResources {
  VersionResource version;
  IconGroupResource icon_group;
  std::vector<ManifestDependency> manifest_dependencies;
};

struct BundleConfig {
  std::vector<std::string> icons;
  std::optional<std::string> fixed_web_view_runtime;
  ExecutableResources windows_resources;
};

struct SecurityConfig {
  std::optional<std::string> content_security_policy;
  std::vector<std::string> capabilities;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::vector<std::string> authors;
  std::string description;
  std::string package_name;
};

// A PNG image for the window icon; the bytes live in the executable.
struct WindowIcon {
  std::span<const unsigned char> png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Reads the PNG header of `png`; no icon when the bytes are not a PNG image.
std::optional<WindowIcon> load_window_icon(std::span<const unsigned char> png);

}  // namespace tolvaro::config
