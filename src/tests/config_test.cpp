/*
 * Pins the values of the generated application context and the rules of the parsers and helpers
 * around it. The context tests each build their own Context over the fixture's file tables, then
 * check its identity, window settings, icon and permission catalogue. The catalogue lists what
 * could be permitted and the grants say what is, so one test checks the catalogue's shape and
 * another that no command in it is allowed. The remaining tests call the version, URL, icon and
 * origin functions directly with good and bad input.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "config/context.hpp"
#include "shell/shell.hpp"

namespace tolvaro::testing {
// StaticTables has to come in through config/context.hpp, as no assets header is included
// directly.
assets::StaticTables fixture_tables();
}

namespace {

using namespace tolvaro::config;

// Returns a fresh Context by value, so no test depends on what another did with its own.
Context make_context() {
  return build_generated_context(tolvaro::assets::EmbeddedAssets(tolvaro::testing::fixture_tables()));
}

TEST(GeneratedContext, IdentityPackageAndBuildValues) {
  const Context c = make_context();
  EXPECT_EQ(c.config.product_name, "Tolvaro POS");
  EXPECT_EQ(c.config.version, "0.1.0");
  EXPECT_EQ(c.config.identifier, "com.tolvaro.pos");

  // The fields are scheme, host, port, path, query and fragment, in that order.
  EXPECT_EQ(c.config.build.dev_url, (Url{"http", "localhost", 5173, "/", "", ""}));
  EXPECT_EQ(c.config.build.dev_url.text(), "http://localhost:5173/");
  EXPECT_EQ(c.config.build.dist_dir, "../../dist");
  EXPECT_EQ(c.config.bundle.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                      "icons/128x128@2x.png", "icons/icon.icns",
                                      "icons/icon.ico"}));
  EXPECT_FALSE(c.config.bundle.fixed_web_view_runtime);
  const ExecutableResources& res = c.config.bundle.windows_resources;
  EXPECT_EQ(res.version.language, "neutral");
  EXPECT_EQ(res.version.code_page, 1200);
  EXPECT_EQ(res.version.strings,
            (std::vector<std::pair<std::string, std::string>>{{"CompanyName", "tolvaro"},
                                                              {"FileDescription", "Tolvaro POS"},
                                                              {"FileVersion", "0.1.0"},
                                                              {"ProductName", "Tolvaro POS"},
                                                              {"ProductVersion", "0.1.0"}}));
  // The resource version has four parts, so "0.1.0" is padded with a final zero.
  EXPECT_EQ(res.version.file_version, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(res.version.product_version, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(res.version.file_type, "application");
  EXPECT_EQ(res.version.flags, 0u);
  EXPECT_EQ(res.icon_group.id, 32512);
  EXPECT_EQ(res.icon_group.sizes, (std::vector<int>{16, 24, 32, 48, 64, 256}));
  EXPECT_EQ(res.icon_group.bits_per_pixel, 32);
  ASSERT_EQ(res.manifest_dependencies.size(), 1u);
  EXPECT_EQ(res.manifest_dependencies[0].name, "Microsoft.Windows.Common-Controls");
  EXPECT_EQ(res.manifest_dependencies[0].version, "6.0.0.0");
  EXPECT_EQ(res.manifest_dependencies[0].public_key_token, "6595b64144ccf1df");
  EXPECT_FALSE(c.config.security.content_security_policy);
  EXPECT_TRUE(c.config.security.capabilities.empty());
  EXPECT_TRUE(c.config.plugins.empty());

  EXPECT_EQ(c.package_info.name, "Tolvaro POS");
  // The package version is held as parsed numbers with empty pre-release and build parts, whereas
  // the configuration above keeps it as text.
  EXPECT_EQ(c.package_info.version, (SemVer{0, 1, 0, "", ""}));
  EXPECT_TRUE(c.package_info.authors.empty());
  EXPECT_EQ(c.package_info.description, "Tolvaro POS desktop app");
  EXPECT_EQ(c.package_info.package_name, "tolvaro-desktop");
}

TEST(GeneratedContext, BoxesTheAssetsAndLoadsTheIcon) {
  // This is a separate call from the one inside make_context(). The pointer comparison below
  // therefore holds only if both results view the same static entries and the context has not
  // copied them.
  const auto tables = tolvaro::testing::fixture_tables();
  const Context c = make_context();
  // Must stop the test on null, since the following lines go through the pointer.
  ASSERT_NE(c.assets, nullptr);
  EXPECT_EQ(c.assets->entries().data(), tables.entries.data());
  EXPECT_NE(c.assets->find("/index.html"), nullptr);
  ASSERT_TRUE(c.default_window_icon.has_value());
  EXPECT_EQ(c.default_window_icon->width, 32u);
  EXPECT_EQ(c.default_window_icon->height, 32u);
  // Equal addresses, not just equal bytes: the icon refers to the built-in PNG data and holds no
  // copy of it.
  EXPECT_EQ(c.default_window_icon->png.data(), window_icon_png().data());
}

TEST(GeneratedContext, TheOneWindow) {
  const Context c = make_context();
  // Also protects the index on the next line; an empty window list would make windows[0]
  // undefined.
  ASSERT_EQ(c.config.windows.size(), 1u);
  const WindowConfig& w = c.config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.title, "Tolvaro POS");
  EXPECT_EQ(w.size, (Size{1280, 800}));
  EXPECT_EQ(w.min_size, (Size{1024, 700}));
  EXPECT_FALSE(w.max_size);
  EXPECT_FALSE(w.x || w.y);

  // The settings are put in named maps so that a failure prints which one is wrong. A setting
  // belongs in this map if it should be on, in the next if it should be off, and in the third if
  // it should have no value at all.
  const std::map<std::string, bool> on = {
      {"create_at_startup", w.create_at_startup}, {"file_drop_to_web_view", w.file_drop_to_web_view},
      {"resizable", w.resizable},   {"maximizable", w.maximizable},
      {"minimizable", w.minimizable}, {"closable", w.closable},
      {"focused", w.focused},       {"focusable", w.focusable},
      {"visible", w.visible},       {"decorations", w.decorations},
      {"shadow", w.shadow},         {"link_previews", w.link_previews},
      {"form_autofill", w.form_autofill},
  };
  for (const auto& [name, value] : on) EXPECT_TRUE(value) << name;

  const std::map<std::string, bool> off = {
      {"centred", w.centred},
      {"fullscreen", w.fullscreen},
      {"transparent", w.transparent},
      {"maximized", w.maximized},
      {"always_on_bottom", w.always_on_bottom},
      {"always_on_top", w.always_on_top},
      {"visible_on_all_workspaces", w.visible_on_all_workspaces},
      {"content_protected", w.content_protected},
      {"skip_taskbar", w.skip_taskbar},
      {"no_redirection_bitmap", w.no_redirection_bitmap},
      {"hidden_title", w.hidden_title},
      {"accept_first_mouse", w.accept_first_mouse},
      {"private_browsing", w.private_browsing},
      {"zoom_hotkeys", w.zoom_hotkeys},
      {"browser_extensions", w.browser_extensions},
      {"https_scheme", w.https_scheme},
      {"scripts_disabled", w.scripts_disabled},
      {"input_accessory_view_disabled", w.input_accessory_view_disabled},
      {"app_bound_domains_only", w.app_bound_domains_only},
  };
  for (const auto& [name, value] : off) EXPECT_FALSE(value) << name;

  // has_value() is stored instead of the value, because an option explicitly set to false or zero
  // would still count as set and must fail here.
  const std::map<std::string, bool> unset = {
      {"prevent_overflow", w.prevent_overflow.has_value()},
      {"user_agent", w.user_agent.has_value()},
      {"window_class", w.window_class.has_value()},
      {"theme", w.theme.has_value()},
      {"title_bar_style", w.title_bar_style.has_value()},
      {"window_buttons_position", w.window_buttons_position.has_value()},
      {"tabbing_identifier", w.tabbing_identifier.has_value()},
      {"extra_browser_arguments", w.extra_browser_arguments.has_value()},
      {"window_effects", w.window_effects.has_value()},
      {"parent", w.parent.has_value()},
      {"proxy", w.proxy.has_value()},
      {"devtools", w.devtools.has_value()},
      {"background_colour", w.background_colour.has_value()},
      {"background_throttling", w.background_throttling.has_value()},
      {"data_directory", w.data_directory.has_value()},
      {"data_store_identifier", w.data_store_identifier.has_value()},
      {"scroll_bar_style", w.scroll_bar_style.has_value()},
      {"activity_name", w.activity_name.has_value()},
      {"scene_identifier", w.scene_identifier.has_value()},
  };
  for (const auto& [name, set] : unset) EXPECT_FALSE(set) << name;

  // Ties the configuration to the shell: the configured page "index.html" must open at the root of
  // the application origin.
  EXPECT_EQ(tolvaro::shell::page_url(w), "tolvaro://localhost/");
}

TEST(PermissionCatalogue, PluginsCountsAndPairs) {
  const Context c = make_context();
  const auto& catalogue = c.authority.catalogue;
  // One expected catalogue entry: the plugin name, how many permissions it defines and how many
  // entries its default set lists. The permission counts are even because each command has an
  // allow and a deny form; "core:app" with 32 covers 16 commands.
  struct Row {
    const char* plugin;
    size_t permissions;
    size_t defaults;
  };
  const Row rows[] = {
      {"core", 0, 9},          {"core:app", 32, 8},   {"core:event", 8, 4},
      {"core:image", 10, 5},   {"core:menu", 44, 22}, {"core:path", 16, 8},
      {"core:resources", 2, 1}, {"core:tray", 24, 12}, {"core:webview", 36, 4},
      {"core:window", 158, 28},
  };
  // The loop indexes `rows` by catalogue position, so the sizes must agree first, and the order of
  // the catalogue is checked along with its contents.
  ASSERT_EQ(catalogue.size(), std::size(rows));
  size_t total = 0, defaults = 0;
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const auto& [name, manifest] = catalogue[i];
    EXPECT_EQ(name, rows[i].plugin);
    EXPECT_EQ(manifest.permissions.size(), rows[i].permissions) << name;
    EXPECT_EQ(manifest.default_set.identifier, "default");
    EXPECT_EQ(manifest.default_set.permissions.size(), rows[i].defaults) << name;
    // The "core" set is left out of the sum because its nine entries name the default sets of
    // other plugins, not permissions.
    if (name != "core") defaults += manifest.default_set.permissions.size();
    total += manifest.permissions.size();

    for (const auto& [id, permission] : manifest.permissions) {
      // The map key repeats the permission's own identifier, and the two must not drift apart.
      EXPECT_EQ(id, permission.identifier);
      EXPECT_FALSE(permission.description);
      const bool allow = id.starts_with("allow-");
      ASSERT_TRUE(allow || id.starts_with("deny-")) << id;
      // Drops the prefix, 6 characters for "allow-" or 5 for "deny-", so "deny-set-title" leaves
      // "set-title".
      const std::string rest = id.substr(allow ? 6 : 5);
      // Looks up the opposite form of the same name. As the loop visits both forms, a missing
      // partner is found whichever side it is on.
      EXPECT_TRUE(manifest.permissions.count((allow ? "deny-" : "allow-") + rest)) << id;
      // An allow permission keeps its command in the allow list and a deny permission in the deny
      // list; the list for the other side must be empty.
      const auto& commands = allow ? permission.allow : permission.deny;
      // commands[0] is read below, so an empty list has to stop the test here.
      ASSERT_EQ(commands.size(), 1u) << id;
      EXPECT_TRUE((allow ? permission.deny : permission.allow).empty()) << id;
      std::string dashed = commands[0];
      // Commands use underscores and identifiers use dashes, so the command is converted before
      // comparing: "set_title" becomes "set-title".
      for (char& ch : dashed) ch = ch == '_' ? '-' : ch;
      EXPECT_EQ(dashed, rest) << id;
    }
    for (const auto& entry : manifest.default_set.permissions) {
      // "core" has no permissions of its own, and its entries, such as "core:path:default", would
      // fail the prefix check.
      if (name == "core") continue;
      EXPECT_TRUE(entry.starts_with("allow-") && manifest.permissions.count(entry))
          << name << " " << entry;
    }
  }
  // The totals are the sums of the table's columns: 330 permissions, that is 165 allow and deny
  // pairs, and 92 default entries without the nine of "core". When a command is added, its row and
  // these totals must change together.
  EXPECT_EQ(total, 330u);
  EXPECT_EQ(defaults, 92u);
  // Compared as a vector, so the order of the nine names matters too.
  EXPECT_EQ(catalogue[0].second.default_set.permissions,
            (std::vector<std::string>{"core:path:default", "core:event:default",
                                      "core:window:default", "core:webview:default",
                                      "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default",
                                      "core:tray:default"}));
}

// A default set in the catalogue grants nothing by itself. With all four grant collections empty,
// allows() has to refuse each command, including those the default sets list.
TEST(PermissionCatalogue, NothingIsGranted) {
  const Context c = make_context();
  EXPECT_TRUE(c.authority.grants.allowed_commands.empty());
  EXPECT_TRUE(c.authority.grants.denied_commands.empty());
  EXPECT_TRUE(c.authority.grants.command_scopes.empty());
  EXPECT_TRUE(c.authority.grants.global_scopes.empty());
  for (const auto& [plugin, manifest] : c.authority.catalogue) {
    for (const auto& [id, permission] : manifest.permissions) {
      // Deny permissions have an empty allow list and add nothing here; their allow partners
      // already supply the same commands.
      for (const auto& command : permission.allow) {
        EXPECT_FALSE(c.authority.allows(plugin, command)) << plugin << " " << command;
      }
    }
  }
  // A fixed command, so that a refusal is still checked if the loops above had nothing to visit.
  EXPECT_FALSE(c.authority.allows("core:window", "set_title"));
}

TEST(SemVerParse, AcceptsAndRejects) {
  EXPECT_EQ(parse_semver("0.1.0"), (SemVer{0, 1, 0, "", ""}));
  EXPECT_EQ(parse_semver("10.20.30-rc.1+build.5"), (SemVer{10, 20, 30, "rc.1", "build.5"}));
  // Only the first dash starts the pre-release part; later ones belong to it.
  EXPECT_EQ(parse_semver("1.0.0-alpha-1").pre_release, "alpha-1");
  EXPECT_EQ(parse_semver("1.2.3+007").build, "007");
  EXPECT_EQ(parse_semver("1.2.3-rc.1+b").text(), "1.2.3-rc.1+b");
  // The list covers too few or too many parts, leading zeros, empty or malformed suffixes, stray
  // characters and a number too large for 64 bits. A leading zero is wrong in the numeric
  // pre-release "01" but was accepted in the build part "007" above.
  for (const char* bad : {"", "0.1", "0.1.0.0", "01.1.0", "1.01.0", "a.b.c", "1.2.3-", "1.2.3+",
                          "1.2.3-01", "1.2.3-a..b", " 1.2.3", "1.2.-3", "1.2.3-a$",
                          "99999999999999999999.0.0"}) {
    // The exception type matters: an overflow that surfaced as std::out_of_range would fail this
    // check.
    EXPECT_THROW(parse_semver(bad), std::invalid_argument) << bad;
  }
}

TEST(UrlParse, AcceptsAndRejects) {
  // Scheme and host are lowered to small letters, and a missing path becomes "/".
  EXPECT_EQ(parse_url("HTTP://LocalHost:5173"), (Url{"http", "localhost", 5173, "/", "", ""}));
  EXPECT_EQ(parse_url("https://a.example/x/y?q=1#f"),
            (Url{"https", "a.example", std::nullopt, "/x/y", "q=1", "f"}));
  // A URL without a port is written back without one, with no default filled in.
  EXPECT_EQ(parse_url("tolvaro://localhost/").text(), "tolvaro://localhost/");
  // Each entry breaks one part: the scheme or its "://", an empty host, a port that is empty, not
  // a number or above 65535, or a space in the host or path.
  for (const char* bad : {"", "localhost:5173", "http//localhost", "://x", "1http://x",
                          "http://", "http://:80/", "http://host:/", "http://host:65536/",
                          "http://host:80x/", "http://ho st/", "http://host/a b"}) {
    EXPECT_THROW(parse_url(bad), std::invalid_argument) << bad;
  }
}

TEST(WindowIcon, OnlyAPngHeaderGivesAnIcon) {
  const auto png = window_icon_png();
  const auto icon = load_window_icon(png);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 32u);
  // A PNG stores its width in bytes 16 to 19 and its height in bytes 20 to 23, so the first 20
  // bytes end just before the height.
  EXPECT_FALSE(load_window_icon(png.first(20)));
  std::vector<unsigned char> damaged(png.begin(), png.end());
  // Changes the "P" of the PNG signature in a copy, leaving the size fields intact, so only the
  // signature check can reject it.
  damaged[1] = 'X';
  EXPECT_FALSE(load_window_icon(damaged));
  EXPECT_FALSE(load_window_icon({}));
}

TEST(Origin, AppPagesAndOrigins) {
  WindowConfig w;
  // Leading slashes are removed before the comparison, and only the top-level "index.html" or an
  // empty page maps to the root; "reports/index.html" keeps its full path.
  for (const auto& [page, url] : std::map<std::string, std::string>{
           {"index.html", "tolvaro://localhost/"},
           {"/index.html", "tolvaro://localhost/"},
           {"", "tolvaro://localhost/"},
           {"reports/index.html", "tolvaro://localhost/reports/index.html"}}) {
    w.page = page;
    EXPECT_EQ(tolvaro::shell::page_url(w), url) << page;
  }
  // A bare origin and one followed by a path are accepted. Another port, a longer host name or a
  // different scheme is not, even where the text starts like the origin.
  for (const auto& [uri, ours] : std::map<std::string, bool>{
           {"tolvaro://localhost", true},
           {"tolvaro://localhost/", true},
           {"tolvaro://localhost/admin/pos?x=1", true},
           {"tolvaro://localhost.evil/", false},
           {"tolvaro://localhost:8080/", false},
           {"http://localhost/", false},
           {"about:blank", false},
           {"", false}}) {
    EXPECT_EQ(tolvaro::shell::is_app_origin(uri), ours) << uri;
  }
}

}  // namespace
