/*
 * Turns a fixed table of plugin commands into a catalogue of permission manifests, and answers
 * whether a given command is granted. The catalogue builder walks the table once, giving each
 * command an allow and a deny permission and each plugin a default set. The grant check is
 * separate: it reads just the allowed and denied command lists in the authority's grants and never
 * looks at the catalogue, so being catalogued, even in a default set, does not make a command
 * allowed.
 */
#include "config/permissions.hpp"

#include <algorithm>

namespace tolvaro::config {

namespace {

// One table row. The views point at string literals, which live as long as the program, so rows
// can be kept without copying text.
struct PluginCommands {
  std::string_view name;
  std::vector<std::string_view> commands;
  // Each name here must also appear in `commands`; nothing checks it, and a stray one would put an
  // identifier in the default set that has no permission behind it.
  std::vector<std::string_view> defaults;  // commands whose "allow-" permission is in the default set
};

// Permission identifiers use dashes where command names use underscores: "set_title" gives
// "set-title", hence "allow-set-title". A name without underscores comes back unchanged.
std::string dashed(std::string_view command) {
  std::string out(command);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// Built on the first call and shared by later ones, so the returned reference stays valid. Row
// order becomes catalogue order, and the order of each defaults list carries over into that
// plugin's default set.
const std::vector<PluginCommands>& plugins() {
  static const std::vector<PluginCommands> list = {
      {"core:app",
       {"app_hide", "app_show", "bundle_type", "default_window_icon", "exit",
        "fetch_data_store_identifiers", "identifier", "name", "register_listener",
        "remove_data_store", "remove_listener", "set_app_theme", "set_dock_visibility",
        "shell_version", "supports_multiple_windows", "version"},
       {"version", "name", "shell_version", "identifier", "bundle_type", "register_listener",
        "remove_listener", "supports_multiple_windows"}},
      {"core:event",
       {"emit", "emit_to", "listen", "unlisten"},
       {"listen", "unlisten", "emit", "emit_to"}},
      {"core:image",
       {"from_bytes", "from_path", "new", "rgba", "size"},
       {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"core:menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
        "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
        "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
        "set_checked", "set_enabled", "set_icon", "set_text", "text"},
       {"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
        "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text",
        "is_enabled", "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp",
        "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"}},
      {"core:path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"},
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
        "is_absolute"}},
      {"core:resources", {"close"}, {"close"}},
      {"core:tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
        "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
        "set_show_menu_on_left_click"}},
      {"core:webview",
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
        "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
        "set_webview_background_color", "set_webview_focus", "set_webview_position",
        "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide",
        "webview_position", "webview_show", "webview_size"},
       {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
      {"core:window",
       {"activity_name", "available_monitors", "center", "close", "create", "current_monitor",
        "cursor_position", "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
        "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
        "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
        "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize", "minimize",
        "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
        "request_user_attention", "scale_factor", "scene_identifier", "set_always_on_bottom",
        "set_always_on_top", "set_background_color", "set_badge_count", "set_badge_label",
        "set_closable", "set_content_protected", "set_cursor_grab", "set_cursor_icon",
        "set_cursor_position", "set_cursor_visible", "set_decorations", "set_effects",
        "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_fullscreen_on_monitor",
        "set_icon", "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
        "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar",
        "set_resizable", "set_shadow", "set_simple_fullscreen", "set_size",
        "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
        "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging",
        "start_resize_dragging", "theme", "title", "toggle_maximize", "unmaximize",
        "unminimize"},
       {"get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size",
        "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused",
        "is_decorated", "is_resizable", "is_maximizable", "is_minimizable", "is_closable",
        "is_visible", "is_enabled", "title", "current_monitor", "primary_monitor",
        "monitor_from_point", "available_monitors", "cursor_position", "theme",
        "is_always_on_top", "activity_name", "scene_identifier", "internal_toggle_maximize"}},
  };
  return list;
}

}  // namespace

PermissionCatalogue build_permission_catalogue() {
  PermissionCatalogue catalogue;
  // The "core" entry has no commands of its own, so its permission map is empty; its default set
  // refers to the default sets of the table's plugins. A plugin added to the table has to be named
  // here by hand to be part of it.
  catalogue.emplace_back(
      "core", PermissionManifest{{"default",
                                  {"core:path:default", "core:event:default",
                                   "core:window:default", "core:webview:default",
                                   "core:app:default", "core:image:default",
                                   "core:resources:default", "core:menu:default",
                                   "core:tray:default"}},
                                 {}});
  for (const auto& plugin : plugins()) {
    PermissionManifest manifest;
    manifest.default_set.identifier = "default";
    for (auto command : plugin.defaults) {
      manifest.default_set.permissions.push_back("allow-" + dashed(command));
    }
    for (auto command : plugin.commands) {
      // The identifiers are dashed, but the permission's allow and deny lists keep the command's
      // own spelling: "allow-app-hide" lists "app_hide".
      const std::string name(command);
      const std::string allow = "allow-" + dashed(command);
      const std::string deny = "deny-" + dashed(command);
      // The map sorts permissions by identifier, whatever the table's order. A command listed
      // twice would be harmless, since emplace keeps the entry already present.
      manifest.permissions.emplace(allow, Permission{allow, std::nullopt, {name}, {}});
      manifest.permissions.emplace(deny, Permission{deny, std::nullopt, {}, {name}});
    }
    catalogue.emplace_back(std::string(plugin.name), std::move(manifest));
  }
  return catalogue;
}

// Default is refusal: with empty grants both searches fail and the answer is false. An unknown
// plugin or command is refused the same way, without an error.
bool PermissionAuthority::allows(std::string_view plugin, std::string_view command) const {
  // Grants are matched as whole strings in the form "core:window|set_title", with underscores; a
  // dashed name or a permission identifier such as "allow-set-title" would not match.
  const std::string key = std::string(plugin) + "|" + std::string(command);
  const bool allowed = std::find(grants.allowed_commands.begin(), grants.allowed_commands.end(),
                                 key) != grants.allowed_commands.end();
  const bool denied = std::find(grants.denied_commands.begin(), grants.denied_commands.end(),
                                key) != grants.denied_commands.end();
  // A denial wins over a grant, so a key present in both lists is refused, whatever its position
  // in either.
  return allowed && !denied;
}

}  // namespace tolvaro::config
