// The server's one list of permission codes: every code a business or its staff may hold (the records of
// GET /super-admin/permissions, granted by business types and carried by role definitions), and the
// platform codes that the platform's own staff hold.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tolvaro::platform {

// One grantable business code. The id is the code itself, so it stays the same from one version to the
// next; category is a key such as "sales", "hrms" or "modules".
struct PermissionRecord {
  const char* code;
  const char* name;
  const char* category;
  const char* description;
};

struct PlatformCode {
  const char* code;
  const char* label;
  const char* description;
};

// The business codes, in the order of the web app's catalogue, then the module codes that pages and the
// server check outside it.
const std::vector<PermissionRecord>& permissionRecords();
const PermissionRecord* findPermission(std::string_view code);

// The platform codes a team member may be given, in display order.
const std::vector<PlatformCode>& platformCodes();
bool isPlatformCode(std::string_view code);

}  // namespace tolvaro::platform
