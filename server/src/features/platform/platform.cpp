// Registration of the platform area, its shared helpers and its reference data.
#include "features/platform/platform.hpp"

#include "core/clock.hpp"
#include "features/platform/activity.hpp"
#include "features/platform/businesses.hpp"
#include "features/platform/settings.hpp"
#include "features/platform/catalogue.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace platform {

using http::fail;
using nlohmann::json;

// Shared input checks for the area's handlers stand beside the start-up seeding of categories and
// system roles and the single entry point that registers the area. The checks either return a
// usable value or end the request through fail with a 4xx status. readName treats an absent or
// null name as an empty text when it is not required, yet a name that is present but blank is
// refused in both cases. Seeding is written to be repeated: it repairs missing links and inserts
// only the roles that are not there.
std::string readName(const json& body, bool required) {
  auto it = body.find("name");
  if (it == body.end() || it->is_null()) {
    if (required) fail(422, "Name is required");
    return {};
  }
  std::string name = http::trim(http::textValue(*it, "name"));
  if (name.empty()) fail(422, "Name is required");
  return name;
}

// Absent and null differ: absent gives nullopt, so a caller can leave the stored list alone, while
// null gives an empty list. Texts are not trimmed, so "a" and " a" count as two; ["b", "a", "b"]
// gives ["b", "a"].
std::optional<std::vector<std::string>> readTextList(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end()) return std::nullopt;
  std::vector<std::string> out;
  if (it->is_null()) return out;
  if (!it->is_array()) fail(400, std::string(key) + " must be a list");
  for (const auto& v : *it) {
    if (!v.is_string()) fail(400, std::string(key) + " must be a list of texts");
    std::string text = v.get<std::string>();
    http::checkLength(key, text, 200);
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
  }
  return out;
}

// The platform test comes first so that such a code gets its own message instead of being called
// unknown. what appears only in the second message.
void checkBusinessCodes(const std::vector<std::string>& codes, const char* what) {
  for (const auto& code : codes) {
    if (isPlatformCode(code)) fail(422, "Not a business permission: " + code);
    if (!findPermission(code)) fail(422, std::string("Unknown ") + what + ": " + code);
  }
}

// The fallback has no category key, so readers of the result can't count on one.
json permissionRecordJson(const std::string& code) {
  if (const PermissionRecord* r = findPermission(code)) {
    return {{"id", r->code}, {"code", r->code}, {"name", r->name}, {"description", r->description},
            {"category", r->category}};
  }
  return {{"id", code}, {"code", code}, {"name", code}, {"description", ""}};
}

namespace {

struct RoleSeed {
  const char* id;
  const char* name;
  const char* description;
};

// Array order sets the sort value: super-admin gets 1, technician 5. Appending keeps the existing
// numbers valid.
const RoleSeed kSystemRoles[] = {
    {"super-admin", "Super Admin", "The platform operator; holds every permission"},
    {"admin", "Admin", "The business owner; holds every permission of the business"},
    {"manager", "Manager", "Runs the shop floor, its staff and its reports"},
    {"cashier", "Cashier", "Sells at the counter and serves customers"},
    {"technician", "Technician", "Works repair tickets"},
};

}  // namespace

void seedReference(store::Connection& db, int64_t nowMs,
                   const std::map<std::string, std::vector<std::string>>& staffRoleCodes) {
  const std::string at = isoTime(nowMs);
  std::vector<std::string> orphanTexts;
  {
    // Finds category texts with no link, or with a link to a record that is gone. They are
    // collected first, so the loop below can update business_types without a read of that table
    // still under way.
    auto s = db.query(
        "SELECT DISTINCT t.category FROM business_types t WHERE t.category <> '' AND (t.category_id IS NULL OR "
        "NOT EXISTS (SELECT 1 FROM business_categories c WHERE c.id = t.category_id)) ORDER BY t.category");
    while (s.step()) orphanTexts.push_back(s.text(0));
  }
  for (const auto& text : orphanTexts) {
    std::string id;
    {
      // A category with exactly this name is reused, so a second run or a second type with the
      // same text adds no duplicate.
      auto s = db.query("SELECT id FROM business_categories WHERE name = ?", text);
      if (s.step()) id = s.text(0);
    }
    if (id.empty()) {
      id = resources::newId(nowMs);
      db.query("INSERT INTO business_categories(id, name, is_default, created_at) VALUES (?, ?, 1, ?)", id, text, at)
          .run();
    }
    // Covers every type with this text, also one linked to a different record; rows already
    // pointing to id are left untouched.
    db.query("UPDATE business_types SET category_id = ? WHERE category = ? AND (category_id IS NULL OR category_id <> ?)",
             id, text, id)
        .run();
  }
  int sort = 0;
  for (const auto& role : kSystemRoles) {
    auto codes = staffRoleCodes.find(role.id);
    // A role without an entry in staffRoleCodes is stored with the empty list "[]".
    json list = codes == staffRoleCodes.end() ? json::array() : json(codes->second);
    // A role already stored is ignored, but ++sort still runs, so new rows get their place in the
    // array whichever others exist.
    db.query("INSERT OR IGNORE INTO role_definitions(id, name, description, permission_codes, is_system, sort, "
             "created_at) VALUES (?, ?, ?, ?, 1, ?, ?)",
             role.id, role.name, role.description, list.dump(), ++sort, at)
        .run();
  }
}

}  // namespace platform

// Each call passes the same Registry to one part of the area, which adds its own routes or seed
// callback: registerDemoRequests adds only routes, registerDemoLogs only a seed.
void registerPlatform(Registry& reg) {
  platform::registerRoles(reg);
  platform::registerTeam(reg);
  platform::registerBusinessTypes(reg);
  platform::registerBusinesses(reg);
  platform::registerOperatorDashboard(reg);
  platform::registerDemoBusinesses(reg);
  platform::registerActivity(reg);
  platform::registerPlatformSettings(reg);
  platform::registerDemoLogs(reg);
  platform::registerVendors(reg);
  platform::registerDemoRequests(reg);
  platform::registerPlatformDocuments(reg);
  platform::registerOperatorDemo(reg);
}

}  // namespace tolvaro
