// Business types and business categories.
//   GET/POST /super-admin/business-types, PATCH/DELETE /super-admin/business-types/{id}
//   GET/POST /super-admin/business-categories, PATCH/DELETE /super-admin/business-categories/{id}
//   GET /user/business-types (active types, for sign-up), GET /user/business-categories (public)
//
// A type: {id, name, description, active, primaryDashboard, category {id, name} | null, categoryId,
// permissions [permission records], businessCount}; saved with permissionIds. Every business keeps one
// stored code set (businesses.permission_codes): a change of a type's codes is applied to each business
// holding the type (as its type or an additional one) in the same transaction, keeping the codes the
// business holds apart from its types; a change of vertical, category or name reaches the businesses of
// that type. The category texts of types and businesses follow their category's name.
#include "accounts/accounts.hpp"
#include "core/clock.hpp"
#include "features/platform/catalogue.hpp"
#include "features/platform/common.hpp"
#include "features/platform/platform.hpp"
#include "features/support/push.hpp"
#include "http/validate.hpp"

namespace tolvaro::platform {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

// The values accepted for primaryDashboard, compared exactly after trimming: " hrms " passes,
// "HRMS" answers 422. The empty string is in the list so that a type can go without a dashboard,
// which is also what a null in the body becomes.
const char* const kDashboards[] = {"",        "hrms",   "medical", "restaurant",  "factory", "pharmacy",
                                   "finance", "snooker", "arcade", "real_estate", "leads",   "vendor"};

// Puts the count before the matching noun: 1 gives "1 business", 3 gives "3 businesses".
std::string plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

json recordJson(const std::string& code) { return permissionRecordJson(code); }

// typeJson reads these columns by position, 0 to 8, so a change of order here must be made there
// too. The LEFT JOIN keeps types without a category, whose id and name arrive as empty strings.
// The business count covers only businesses with this as their main type; holders also finds those
// that have it as an additional one.
const std::string kTypeSelect =
    "SELECT t.id, t.name, t.description, t.active, t.primary_dashboard, COALESCE(c.id, ''), COALESCE(c.name, ''), "
    "t.permission_codes, (SELECT COUNT(*) FROM businesses b WHERE b.business_type_id = t.id) "
    "FROM business_types t LEFT JOIN business_categories c ON c.id = t.category_id";

// Reads the row the statement stands on, so step() must have returned true before. An empty
// category id becomes null in both "category" and "categoryId", which updateType relies on when it
// tests categoryId for null.
json typeJson(const store::Stmt& s) {
  json permissions = json::array();
  for (const auto& code : accounts::parseCodes(s.text(7))) permissions.push_back(recordJson(code));
  std::string categoryId = s.text(5);
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"description", s.text(2)},
          {"active", s.i64(3) != 0},
          {"primaryDashboard", s.text(4)},
          {"category", categoryId.empty() ? json(nullptr) : json{{"id", categoryId}, {"name", s.text(6)}}},
          {"categoryId", categoryId.empty() ? json(nullptr) : json(categoryId)},
          {"permissions", permissions},
          {"businessCount", s.i64(8)}};
}

// Returns nullopt when no row has the id, which the handlers turn into a 404. They also use it to
// read a row back after writing it, so that the answer shows what was stored.
std::optional<json> findType(store::Connection& db, const std::string& id) {
  auto s = db.query(kTypeSelect + " WHERE t.id = ?", id);
  if (!s.step()) return std::nullopt;
  return typeJson(s);
}

// Takes the plain codes back out of the permission records that typeJson built, in stored order.
std::vector<std::string> codesOf(const json& type) {
  std::vector<std::string> out;
  for (const auto& p : type["permissions"]) out.push_back(p["code"]);
  return out;
}

http::Reply listTypes(Ctx& ctx) {
  const http::Paging paging = http::readPaging(ctx, 100, 200);
  std::string search = http::trim(ctx.query("search"));
  http::checkLength("search", search);
  std::string active = ctx.query("active");
  // The numbered ?1 lets one bound pattern serve both the name and the description. The same
  // clause goes into the count and the page query, which adds its limit and offset as ?2 and ?3.
  std::string where = " WHERE (t.name LIKE ?1 ESCAPE '\\' OR t.description LIKE ?1 ESCAPE '\\')";
  if (active == "true") where += " AND t.active = 1";
  else if (active == "false") where += " AND t.active = 0";
  else if (!active.empty() && active != "all") fail(400, "active must be true or false");
  const std::string pattern = store::likePattern(search);
  int64_t total = 0;
  {
    // Counts with the same filter but without the limit, so the total covers all matches and not
    // just this page. The table needs the alias t because the filter names its columns through it.
    auto s = ctx.db.query("SELECT COUNT(*) FROM business_types t" + where, pattern);
    if (s.step()) total = s.i64(0);
  }
  json out = json::array();
  {
    auto s = ctx.db.query(kTypeSelect + where + " ORDER BY t.sort, t.name LIMIT ?2 OFFSET ?3", pattern, paging.limit,
                          paging.offset);
    while (s.step()) out.push_back(typeJson(s));
  }
  // The page count rounds up: 101 matches at 50 a page give (101 + 49) / 50 = 3, and no matches
  // give 0.
  json body = {{"data", out},
               {"total", total},
               {"pagination",
                {{"page", paging.page},
                 {"limit", paging.limit},
                 {"total", total},
                 {"totalPages", (total + paging.limit - 1) / paging.limit}}}};
  return http::jsonReply(200, body);
}

// What a request body asks to change. An empty optional means the field was not sent, so an update
// keeps the stored value and a create takes its default; an empty name plays the same part on an
// update.
struct TypeFields {
  std::string name;
  std::optional<std::string> description, dashboard, categoryId;  // categoryId "" clears
  std::optional<bool> active;
  std::optional<std::vector<std::string>> codes;
};

// Reads and checks the fields for both create and update, failing before anything is written. For
// description, primaryDashboard and categoryId an explicit null clears the value, while a missing
// key leaves it alone. Both callers open their transaction first, so the category lookup and the
// later write belong together.
TypeFields readTypeFields(store::Connection& db, const json& b, bool creating) {
  TypeFields f;
  f.name = readName(b, creating);
  if (auto v = b.find("description"); v != b.end()) {
    f.description = v->is_null() ? std::string() : http::trim(http::textValue(*v, "description", http::kMaxLongText));
  }
  if (auto v = b.find("primaryDashboard"); v != b.end()) {
    std::string d = v->is_null() ? std::string() : http::trim(http::textValue(*v, "primaryDashboard"));
    if (std::find(std::begin(kDashboards), std::end(kDashboards), d) == std::end(kDashboards)) {
      fail(422, "Unknown primary dashboard: " + d);
    }
    f.dashboard = d;
  }
  if (auto v = b.find("categoryId"); v != b.end()) {
    std::string id = v->is_null() ? std::string() : http::trim(http::textValue(*v, "categoryId"));
    if (!id.empty()) {
      // The id must exist at this point because categoryName gives an empty text for an unknown id
      // instead of failing.
      auto s = db.query("SELECT 1 FROM business_categories WHERE id = ?", id);
      if (!s.step()) fail(422, "Unknown category id: " + id);
    }
    f.categoryId = id;
  }
  // Null counts as not sent here, since a flag has no cleared state.
  if (b.contains("active") && !b["active"].is_null()) f.active = http::optBool(b, "active", true);
  f.codes = readTextList(b, "permissionIds");
  // Codes are checked only when a list was sent; an empty list is still a list and takes all codes
  // from the type.
  if (f.codes) checkBusinessCodes(*f.codes, "permission id");
  return f;
}

// Answers 409 when another type has the name. exceptId leaves out the type being updated, so
// sending its own unchanged name passes; a create passes an empty id.
void checkTypeNameFree(store::Connection& db, const std::string& name, const std::string& exceptId) {
  auto s = db.query("SELECT 1 FROM business_types WHERE name = ? AND id <> ?", name, exceptId);
  if (s.step()) fail(409, "A business type named \"" + name + "\" already exists");
}

// Gives the text that is copied into the category columns of types and businesses; it is empty
// when there is no category.
std::string categoryName(store::Connection& db, const std::string& id) {
  if (id.empty()) return {};
  auto s = db.query("SELECT name FROM business_categories WHERE id = ?", id);
  return s.step() ? s.text(0) : std::string();
}

http::Reply createType(Ctx& ctx) {
  const json& b = ctx.object();
  // The name check, the sort number and the insert share one transaction; a failure in between
  // leaves before the commit.
  store::Transaction tx(ctx.db);
  TypeFields f = readTypeFields(ctx.db, b, true);
  checkTypeNameFree(ctx.db, f.name, "");
  int64_t sort = 0;
  {
    // Places the new type after the existing ones in the lists, which order by sort: with a
    // highest value of 7 it gets 8, and in an empty table 1.
    auto s = ctx.db.query("SELECT COALESCE(MAX(sort), 0) + 1 FROM business_types");
    if (s.step()) sort = s.i64(0);
  }
  std::string id = resources::newId(ctx.now());
  // An empty id means no category. The insert then passes an empty optional for category_id
  // instead of an empty text, and the copied category name is empty as well.
  std::string categoryId = f.categoryId.value_or("");
  ctx.db
      .query("INSERT INTO business_types(id, name, description, active, primary_dashboard, category, category_id, "
             "permission_codes, sort, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, f.name, f.description.value_or(""), f.active.value_or(true), f.dashboard.value_or(""),
             categoryName(ctx.db, categoryId),
             categoryId.empty() ? std::optional<std::string>() : std::optional<std::string>(categoryId),
             json(f.codes.value_or(std::vector<std::string>{})).dump(), sort, isoTime(ctx.now()))
      .run();
  // Dereferenced without a check because the row was inserted just above in the same transaction.
  json saved = *findType(ctx.db, id);
  tx.commit();
  return http::created(saved, "Business type created");
}

// The businesses holding the type, as their type or an additional one.
std::vector<std::string> holders(store::Connection& db, const std::string& typeId) {
  std::vector<std::string> out;
  // addon_type_ids holds a JSON array, which json_each opens into rows to compare. EXISTS keeps it
  // to one row per business, even where the type is both the main and an additional one.
  auto s = db.query(
      "SELECT id FROM businesses WHERE business_type_id = ?1 OR EXISTS (SELECT 1 FROM json_each(businesses.addon_type_ids) "
      "WHERE json_each.value = ?1)",
      typeId);
  while (s.step()) out.push_back(s.text(0));
  return out;
}

// Applies a change of one type's codes to a business: the codes of all its types before and after, and
// the codes it holds apart from them, which stay.
void reapplyCodes(store::Connection& db, const std::string& businessId, const std::string& typeId,
                  const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::string primary, addons, stored, extra;
  {
    auto s = db.query("SELECT COALESCE(business_type_id, ''), addon_type_ids, permission_codes, extra_permission_codes "
                      "FROM businesses WHERE id = ?",
                      businessId);
    // A business that is no longer there has nothing to update.
    if (!s.step()) return;
    primary = s.text(0);
    addons = s.text(1);
    stored = s.text(2);
    extra = s.text(3);
  }
  std::vector<std::string> typeIds = accounts::parseCodes(addons);
  // The main type joins the additional ones so that all are handled alike. For a business without
  // one the id is empty, finds no row below and grants nothing.
  typeIds.insert(typeIds.begin(), primary);
  std::vector<std::string> granted, grantedBefore;
  for (const auto& id : typeIds) {
    std::vector<std::string> codes;
    // The changed type uses the lists passed in, because updateType has already written the new
    // codes to its row and the old ones can't be read there any more. The other types did not
    // change, so their codes count the same before and after.
    if (id == typeId) {
      codes = after;
      grantedBefore.insert(grantedBefore.end(), before.begin(), before.end());
    } else {
      auto s = db.query("SELECT permission_codes FROM business_types WHERE id = ?", id);
      if (s.step()) codes = accounts::parseCodes(s.text(0));
      grantedBefore.insert(grantedBefore.end(), codes.begin(), codes.end());
    }
    granted.insert(granted.end(), codes.begin(), codes.end());
  }
  // The operator's extra codes stay whatever the types do.
  const std::vector<std::string> extras = accounts::parseCodes(extra);
  std::vector<std::string> result;
  // A stored code goes only if a type granted it before, none does now and it is no extra code.
  // Example: stored [a, b, c, x], the type goes from [a, b] to [a, d], another type grants [c].
  // Then b is dropped, a and c are still granted, and x stays because no type ever gave it; the
  // loop below adds d, giving [a, c, x, d]. With b among the extra codes it would stay too.
  for (const auto& code : accounts::parseCodes(stored)) {
    if ((has(granted, code) || !has(grantedBefore, code) || has(extras, code)) && !has(result, code)) result.push_back(code);
  }
  // Adds whatever the types grant now and the business lacks. This covers the codes of all its
  // types, not just the newly added ones.
  for (const auto& code : granted) {
    if (!has(result, code)) result.push_back(code);
  }
  db.query("UPDATE businesses SET permission_codes = ? WHERE id = ?", json(result).dump(), businessId).run();
}

http::Reply updateType(Ctx& ctx) {
  const json& b = ctx.object();
  store::Transaction tx(ctx.db);
  // Must be read before the UPDATE: it supplies the old codes for reapplyCodes, the old dashboard
  // for the comparison below and the values of fields that were not sent.
  auto stored = findType(ctx.db, ctx.param("id"));
  if (!stored) fail(404, "Business type not found");
  const std::string id = (*stored)["id"];
  TypeFields f = readTypeFields(ctx.db, b, false);
  if (!f.name.empty()) checkTypeNameFree(ctx.db, f.name, id);

  const std::vector<std::string> before = codesOf(*stored);
  const std::string name = f.name.empty() ? (*stored)["name"].get<std::string>() : f.name;
  const std::string dashboard = f.dashboard.value_or((*stored)["primaryDashboard"].get<std::string>());
  const std::string categoryId =
      f.categoryId.value_or((*stored)["categoryId"].is_null() ? "" : (*stored)["categoryId"].get<std::string>());
  const std::string category = categoryName(ctx.db, categoryId);
  // Without permissionIds in the body the codes equal the old ones, and the businesses' code sets
  // are left untouched.
  const std::vector<std::string> after = f.codes.value_or(before);
  const bool active = f.active.value_or((*stored)["active"].get<bool>());

  // Writes the whole row from merged values, so a field that was not sent gets its stored value
  // again. This has to come before the businesses are updated only in the sense that reapplyCodes
  // takes the changed type's codes from its arguments, not from here.
  ctx.db
      .query("UPDATE business_types SET name = ?, description = ?, active = ?, primary_dashboard = ?, category = ?, "
             "category_id = ?, permission_codes = ? WHERE id = ?",
             name, f.description.value_or((*stored)["description"].get<std::string>()), active, dashboard, category,
             categoryId.empty() ? std::optional<std::string>() : std::optional<std::string>(categoryId),
             json(after).dump(), id)
      .run();

  // Collects the businesses whose people must be told. The lists are compared in order, so the
  // same codes in a new order also run through here, though each business ends up with the same
  // set.
  std::vector<std::string> reached;
  if (after != before) {
    reached = holders(ctx.db, id);
    for (const auto& businessId : reached) reapplyCodes(ctx.db, businessId, id, before, after);
  }
  const bool verticalChanged = dashboard != (*stored)["primaryDashboard"];
  // Reaches only businesses with this as their main type, since an additional type doesn't set a
  // business's type name, dashboard or category.
  ctx.db
      .query("UPDATE businesses SET business_type = ?, primary_dashboard = ?, business_category = ? "
             "WHERE business_type_id = ?",
             name, dashboard, category, id)
      .run();
  // A new dashboard changes what these people see even when the codes stayed the same. Businesses
  // already collected for their codes are skipped, so their users are not gathered twice. A change
  // of name or category alone notifies nobody.
  if (verticalChanged) {
    auto s = ctx.db.query("SELECT id FROM businesses WHERE business_type_id = ?", id);
    while (s.step()) {
      if (!has(reached, s.text(0))) reached.push_back(s.text(0));
    }
  }
  std::vector<std::string> users;
  for (const auto& businessId : reached) {
    auto s = ctx.db.query("SELECT id FROM users WHERE business_id = ?", businessId);
    while (s.step()) users.push_back(s.text(0));
  }
  json saved = *findType(ctx.db, id);
  // Commit comes before the notices, so that a window reading its profile again finds the new
  // state, and a failed update sends none.
  tx.commit();
  // Open windows of the businesses' people re-read their profile and menu.
  for (const auto& user : users) support::permissionsChanged(ctx, user);
  return http::ok(saved, "Business type updated");
}

http::Reply deleteType(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  auto stored = findType(ctx.db, ctx.param("id"));
  if (!stored) fail(404, "Business type not found");
  const std::string id = (*stored)["id"];
  // Counts additional holders too, so a type listed with a businessCount of 0 can still be
  // refused. Without this a business could keep the id of a deleted type.
  auto used = static_cast<int64_t>(holders(ctx.db, id).size());
  if (used > 0) {
    fail(409, "This business type is used by " + plural(used, "business", "businesses") + " and cannot be deleted");
  }
  // Keeps the record with the request, because after the DELETE it can't be read from the table.
  ctx.removed = *stored;
  ctx.db.query("DELETE FROM business_types WHERE id = ?", id).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Business type deleted");
}

http::Reply publicTypes(Ctx& ctx) {
  json out = json::array();
  auto s = ctx.db.query(kTypeSelect + " WHERE t.active = 1 ORDER BY t.sort, t.name");
  while (s.step()) {
    // Builds the full record and then copies only part of it: the public answer has bare
    // permission codes and leaves out the business count. "active" can be a fixed true because the
    // query selects active types only.
    json t = typeJson(s);
    out.push_back({{"id", t["id"]},
                   {"name", t["name"]},
                   {"description", t["description"]},
                   {"active", true},
                   {"primaryDashboard", t["primaryDashboard"]},
                   {"category", t["category"]},
                   {"permissionCodes", codesOf(t)}});
  }
  return http::ok(out);
}

// ------------------------------------------------------------------------------------------ categories

const std::string kCategorySelect =
    "SELECT c.id, c.name, c.description, c.is_default, (SELECT COUNT(*) FROM business_types t WHERE t.category_id = "
    "c.id) FROM business_categories c";

// Reads the columns of kCategorySelect by position. typeCount is more than display data:
// updateCategory and deleteCategory decide by it.
json categoryJson(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"description", s.text(2)},
          {"isDefault", s.i64(3) != 0},
          {"typeCount", s.i64(4)}};
}

std::optional<json> findCategory(store::Connection& db, const std::string& id) {
  auto s = db.query(kCategorySelect + " WHERE c.id = ?", id);
  if (!s.step()) return std::nullopt;
  return categoryJson(s);
}

// One page of categories by name; both the admin list and the public list come from here.
json allCategories(store::Connection& db, int64_t limit, int64_t offset) {
  json out = json::array();
  auto s = db.query(kCategorySelect + " ORDER BY c.name LIMIT ? OFFSET ?", limit, offset);
  while (s.step()) out.push_back(categoryJson(s));
  return out;
}

http::Reply listCategories(Ctx& ctx) {
  const http::Paging paging = http::readPaging(ctx, 200, 500);
  int64_t total = 0;
  {
    auto s = ctx.db.query("SELECT COUNT(*) FROM business_categories");
    if (s.step()) total = s.i64(0);
  }
  // The total counts the whole table, so a caller can tell that more categories exist than this
  // page holds.
  return http::jsonReply(200, json{{"data", allCategories(ctx.db, paging.limit, paging.offset)}, {"total", total}});
}

http::Reply publicCategories(Ctx& ctx) {
  json out = json::array();
  // Takes at most the first 500 categories by name. Each is copied, and the number of types is
  // removed before it goes out to the public.
  for (auto c : allCategories(ctx.db, 500, 0)) {
    c.erase("typeCount");
    out.push_back(c);
  }
  return http::ok(out);
}

// The category counterpart of checkTypeNameFree, with the same use of exceptId.
void checkCategoryNameFree(store::Connection& db, const std::string& name, const std::string& exceptId) {
  auto s = db.query("SELECT 1 FROM business_categories WHERE name = ? AND id <> ?", name, exceptId);
  if (s.step()) fail(409, "A category named \"" + name + "\" already exists");
}

// Tells three cases apart: nullopt when the key is missing, an empty text for null, otherwise the
// trimmed text. An update needs the difference between keeping and clearing; a create treats the
// first two alike.
std::optional<std::string> readCategoryDescription(const json& b) {
  auto v = b.find("description");
  if (v == b.end()) return std::nullopt;
  return v->is_null() ? std::string() : http::trim(http::textValue(*v, "description", http::kMaxLongText));
}

http::Reply createCategory(Ctx& ctx) {
  const json& b = ctx.object();
  std::string name = readName(b, true);
  std::string description = readCategoryDescription(b).value_or("");
  store::Transaction tx(ctx.db);
  checkCategoryNameFree(ctx.db, name, "");
  std::string id = resources::newId(ctx.now());
  // is_default is a fixed 0, so a category created here is never a default one and can be renamed
  // even while types use it.
  ctx.db
      .query("INSERT INTO business_categories(id, name, description, is_default, created_at) VALUES (?, ?, ?, 0, ?)", id,
             name, description, isoTime(ctx.now()))
      .run();
  json saved = *findCategory(ctx.db, id);
  tx.commit();
  return http::created(saved, "Category created");
}

http::Reply updateCategory(Ctx& ctx) {
  const json& b = ctx.object();
  std::string name = readName(b, false);
  auto description = readCategoryDescription(b);
  store::Transaction tx(ctx.db);
  auto stored = findCategory(ctx.db, ctx.param("id"));
  if (!stored) fail(404, "Category not found");
  const std::string id = (*stored)["id"];
  // A missing or unchanged name skips this whole block, so the description of a default category
  // in use can still be edited, even if the form sends the old name along.
  if (!name.empty() && name != (*stored)["name"]) {
    const int64_t used = (*stored)["typeCount"];
    if ((*stored)["isDefault"] == true && used > 0) {
      fail(409, "This default category is used by " + plural(used, "business type", "business types") +
                    " and cannot be renamed");
    }
    checkCategoryNameFree(ctx.db, name, id);
    // The name is stored in three places: the category, its types and the businesses whose main
    // type belongs to it. All three change in this transaction, or the copies would disagree with
    // the category.
    ctx.db.query("UPDATE business_categories SET name = ? WHERE id = ?", name, id).run();
    ctx.db.query("UPDATE business_types SET category = ? WHERE category_id = ?", name, id).run();
    ctx.db
        .query("UPDATE businesses SET business_category = ? WHERE business_type_id IN "
               "(SELECT id FROM business_types WHERE category_id = ?)",
               name, id)
        .run();
  }
  if (description) ctx.db.query("UPDATE business_categories SET description = ? WHERE id = ?", *description, id).run();
  json saved = *findCategory(ctx.db, id);
  tx.commit();
  return http::ok(saved, "Category updated");
}

http::Reply deleteCategory(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  auto stored = findCategory(ctx.db, ctx.param("id"));
  if (!stored) fail(404, "Category not found");
  const int64_t used = (*stored)["typeCount"];
  // Refusing while types use the category keeps their category_id from pointing at a deleted row.
  if (used > 0) {
    fail(409, "This category is used by " + plural(used, "business type", "business types") + " and cannot be deleted");
  }
  ctx.removed = *stored;
  ctx.db.query("DELETE FROM business_categories WHERE id = ?", (*stored)["id"].get<std::string>()).run();
  tx.commit();
  return http::ok(json{{"id", (*stored)["id"]}}, "Category deleted");
}

}  // namespace

void registerBusinessTypes(Registry& reg) {
  // Public access with an empty permission list, for pages shown before anyone has signed in.
  const http::Guard open{Access::Public, {}};
  reg.route("GET", "/user/business-types", open, publicTypes);
  reg.route("GET", "/user/business-categories", open, publicCategories);

  // The businesses and log pages read the types for their filters and forms.
  reg.route("GET", "/super-admin/business-types",
            {Access::Platform,
             {"sa_manage_business_types", "sa_manage_businesses", "sa_view_activity_logs", "monitor_error_logs"}},
            listTypes);
  // Changing types names a single permission, narrower than the list for reading them above.
  const http::Guard types{Access::Platform, {"sa_manage_business_types"}};
  reg.route("POST", "/super-admin/business-types", types, createType);
  reg.route("PATCH", "/super-admin/business-types/{id}", types, updateType);
  reg.route("DELETE", "/super-admin/business-types/{id}", types, deleteType);

  // Reading categories also names the permission for managing types, because a type is saved with
  // a category id; the routes that change categories name only their own.
  reg.route("GET", "/super-admin/business-categories",
            {Access::Platform, {"sa_manage_business_categories", "sa_manage_business_types"}}, listCategories);
  const http::Guard categories{Access::Platform, {"sa_manage_business_categories"}};
  reg.route("POST", "/super-admin/business-categories", categories, createCategory);
  reg.route("PATCH", "/super-admin/business-categories/{id}", categories, updateCategory);
  reg.route("DELETE", "/super-admin/business-categories/{id}", categories, deleteCategory);
}

}  // namespace tolvaro::platform
