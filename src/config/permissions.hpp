// The shell's permission catalogue for its built-in commands, paired with the
// grants the page receives (none). Carried as data: the host opens no command
// channel to the page, so nothing ever consults it at run time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvaro::config {

struct Permission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct DefaultPermissionSet {
  std::string identifier;
  std::vector<std::string> permissions;
};

struct PermissionManifest {
  DefaultPermissionSet default_set;
  std::map<std::string, Permission> permissions;
};

// Plugin name to manifest, in catalogue order.
using PermissionCatalogue = std::vector<std::pair<std::string, PermissionManifest>>;

struct ResolvedGrants {
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::vector<std::string> command_scopes;
  std::vector<std::string> global_scopes;
};

struct PermissionAuthority {
  PermissionCatalogue catalogue;
  ResolvedGrants grants;

  // Whether a command message from the page for `plugin`'s `command` would be let through.
  bool allows(std::string_view plugin, std::string_view command) const;
};

PermissionCatalogue build_permission_catalogue();

}  // namespace tolvaro::config
