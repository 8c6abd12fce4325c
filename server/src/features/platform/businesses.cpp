// The tenant businesses, for platform users holding "sa_manage_businesses".
//   GET    /super-admin/businesses ?page&limit&search&type&status   {data, pagination}
//   GET    /super-admin/businesses?parentId={id}                    the business's branches
//   POST   /super-admin/businesses                                  business, main branch and owner
//   GET    /super-admin/businesses/{id}                             with branches and code sets
//   PATCH  /super-admin/businesses/{id}                             details, types, country, status
//   DELETE /super-admin/businesses/{id}                             the business and all it holds
//   GET    /super-admin/businesses/{id}/stats, /staff   (ordersCount: the orders the revenue sums)
//   PATCH  /super-admin/businesses/{id}/extra-permissions {permissionCodes}
//
// Every {id} route also takes the id of a (non-main) branch and then acts on that branch: its details,
// figures, staff, status and removal; extra codes always belong to the whole business.
//
// A business's stored code set (businesses.permission_codes) is the union of its types' codes and its
// extra codes. "Blocked" refuses its people's sign-in (accounts::signInRefusal) and ends their own open
// sessions; a platform user's session acting as the business is kept.
#include <filesystem>

#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/platform/businesses.hpp"
#include "features/platform/common.hpp"
#include "features/platform/settings.hpp"
#include "features/platform/platform.hpp"
#include "features/rows.hpp"
#include "features/support/push.hpp"
#include "http/validate.hpp"
#include "seed/seed.hpp"
#include "standins/rates.hpp"

namespace tolvaro::platform {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

// The list is built once, on the first call, and the returned reference stays valid for the life
// of the program. readCountry accepts a country only if this list has it, so removing or
// respelling a name makes later creates and updates that send the old spelling fail with 422.
const std::vector<std::string>& businessCountries() {
  static const std::vector<std::string> list = {
      "Afghanistan", "Albania", "Algeria", "Angola", "Argentina", "Armenia", "Australia", "Austria", "Azerbaijan",
      "Bahrain", "Bangladesh", "Belarus", "Belgium", "Bolivia", "Bosnia and Herzegovina", "Brazil", "Bulgaria",
      "Cambodia", "Cameroon", "Canada", "Chile", "China", "Colombia", "Croatia", "Cuba", "Cyprus", "Czech Republic",
      "Denmark", "Ecuador", "Egypt", "Estonia", "Ethiopia", "Finland", "France", "Georgia", "Germany", "Ghana",
      "Greece", "Guatemala", "Honduras", "Hong Kong", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq",
      "Ireland", "Israel", "Italy", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kuwait", "Kyrgyzstan",
      "Latvia", "Lebanon", "Libya", "Lithuania", "Luxembourg", "Malaysia", "Malta", "Mexico", "Moldova", "Morocco",
      "Mozambique", "Myanmar", "Nepal", "Netherlands", "New Zealand", "Nicaragua", "Nigeria", "Norway", "Oman",
      "Pakistan", "Panama", "Paraguay", "Peru", "Philippines", "Poland", "Portugal", "Qatar", "Romania", "Russia",
      "Saudi Arabia", "Serbia", "Singapore", "Slovakia", "Slovenia", "South Africa", "South Korea", "Spain",
      "Sri Lanka", "Sudan", "Sweden", "Switzerland", "Syria", "Taiwan", "Tajikistan", "Tanzania", "Thailand",
      "Tunisia", "Turkey", "Turkmenistan", "Uganda", "Ukraine", "United Arab Emirates", "United Kingdom",
      "United States", "Uruguay", "Uzbekistan", "Venezuela", "Vietnam", "Yemen", "Zimbabwe"};
  return list;
}

// Adds up amounts held per currency as one figure in US dollars, rounded to cents only at the end
// so that the rounding of single currencies does not pile up. A sum of 10.126 becomes 1012.6, is
// rounded to 1013 and returned as 10.13.
double usdTotal(const std::map<std::string, double>& byCurrency) {
  double usd = 0;
  // An amount for which toUsd gives no value counts as 0, so one currency without a rate lowers
  // the total instead of failing the whole request.
  for (const auto& [currency, amount] : byCurrency) usd += rates::toUsd(amount, currency).value_or(0);
  return std::round(usd * 100) / 100;
}

// Collects sales and restaurant orders in one map keyed by currency and converts at the end. Sales
// of 100 EUR and orders of 20 EUR meet under the same key and are converted once, as 120 EUR. An
// empty branchId means the whole business, its main branch included; otherwise both queries are
// narrowed to that branch.
double revenueOf(store::Connection& db, const std::string& businessId, const std::string& branchId) {
  std::map<std::string, double> sums;
  auto s = branchId.empty()
               ? db.query("SELECT currency, TOTAL(amount) FROM sales_totals WHERE business_id = ? GROUP BY currency",
                          businessId)
               : db.query("SELECT currency, TOTAL(amount) FROM sales_totals WHERE business_id = ? AND branch_id = ? "
                          "GROUP BY currency",
                          businessId, branchId);
  while (s.step()) sums[s.text(0)] += s.dbl(1);
  // The restaurant's orders (all but the cancelled) are sales too, in the business's currency.
  auto r = branchId.empty()
               ? db.query("SELECT b.currency, TOTAL(o.total) FROM restaurant_orders o JOIN businesses b ON b.id = o.business_id"
                          " WHERE o.business_id = ? AND o.status <> 'Cancelled'",
                          businessId)
               : db.query("SELECT b.currency, TOTAL(o.total) FROM restaurant_orders o JOIN businesses b ON b.id = o.business_id"
                          " WHERE o.business_id = ? AND o.branch_id = ? AND o.status <> 'Cancelled'",
                          businessId, branchId);
  // An aggregate without GROUP BY yields a row even when no order matches, and the currency column
  // is then NULL. The isNull test keeps that row from adding an entry with an empty currency.
  if (r.step() && !r.isNull(0)) sums[r.text(0)] += r.dbl(1);
  // TOTAL gives 0.0 rather than NULL for an empty set, so a business that has sold nothing ends up
  // here with a revenue of 0.
  return usdTotal(sums);
}

// Callers with another role still get the businesses, but with revenue as null. Null therefore
// means "not shown to you", while 0 means that nothing was sold.
bool seesRevenue(const http::Caller& caller) { return caller.role == "super-admin"; }

namespace {

// The accepted status values, matched exactly. Both readStatus and the status filter of
// listBusinesses check against this array, so a new status has to be added here before it can be
// stored or searched for.
const char* const kBusinessStatuses[] = {"Active", "Blocked"};
// Builds the display id from the last eight characters of the id in upper case: "0a1b2c3d4e5f"
// gives "ST-2C3D4E5F", and a shorter id is used whole. The search in listBusinesses builds the
// same text in SQL, so the two must change together or a store id copied from the page is no
// longer found.
std::string storeId(const std::string& id) {
  std::string tail = id.size() > 8 ? id.substr(id.size() - 8) : id;
  for (char& ch : tail) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return "ST-" + tail;
}

// What an {id} names: a business, or one of its other branches.
struct Target {
  std::string businessId;
  std::string branchId;  // empty for the business itself
  bool isBranch() const { return !branchId.empty(); }
};

// Looks only in branches, which works for businesses too because insertBusiness gives the main
// branch the id of its business. With a main row B1 and a second branch B2 under it, "B1" gives
// {B1, ""} and "B2" gives {B1, "B2"}. A business without its main branch row would answer 404
// here, so that row must live as long as the business.
Target findTarget(store::Connection& db, const std::string& id) {
  auto s = db.query("SELECT business_id, is_main FROM branches WHERE id = ?", id);
  if (!s.step()) fail(404, "Business not found");
  Target t{s.text(0), s.i64(1) != 0 ? std::string() : id};
  return t;
}

// The codes a business holds through its primary and additional types, in that order.
std::vector<std::string> typeCodes(store::Connection& db, const std::string& primaryId, const std::vector<std::string>& addonIds) {
  // Codes keep the order in which they are first met, and a code shared by two types is kept once.
  // The order matters because callers compare the result with the stored list element by element.
  std::vector<std::string> out;
  std::vector<std::string> ids = addonIds;
  ids.insert(ids.begin(), primaryId);
  for (const auto& id : ids) {
    auto s = db.query("SELECT permission_codes FROM business_types WHERE id = ?", id);
    // An id without a row adds no codes. This also covers a business with no primary type, whose
    // type id is read as an empty string.
    if (!s.step()) continue;
    for (auto& code : accounts::parseCodes(s.text(0)))
      if (!has(out, code)) out.push_back(std::move(code));
  }
  return out;
}

// Keeps a in its order and appends what only b has: {x, y} united with {y, z} gives {x, y, z}.
// Callers pass the types' codes first and the extra codes second, so equal inputs give an equally
// ordered list.
std::vector<std::string> unite(std::vector<std::string> a, const std::vector<std::string>& b) {
  for (const auto& code : b)
    if (!has(a, code)) a.push_back(code);
  return a;
}

// One business as the pages read it. Columns of kBusinessSelect.
const std::string kBusinessSelect =
    "SELECT b.id, b.name, COALESCE(o.name, ''), COALESCE(o.email, ''), COALESCE(NULLIF(o.phone, ''), b.phone), "
    "b.country, b.business_type, COALESCE(b.business_type_id, ''), b.addon_type_ids, b.status, b.permission_codes, "
    "b.created_at, b.extra_permission_codes, b.currency, COALESCE(o.id, '') "
    "FROM businesses b LEFT JOIN users o ON o.id = (SELECT u.id FROM users u WHERE u.business_id = b.id "
    "AND u.role = 'admin' ORDER BY u.created_at, u.rowid LIMIT 1)";

// The owner fields come from the business's earliest admin user and are empty when it has none, so
// ownerId has to be checked before it is used to update a user. The phone is the owner's, or the
// business's own when the owner's is empty.
struct BusinessRow {
  std::string id, name, owner, email, phone, country, type, typeId, status, createdAt, currency, ownerId;
  std::vector<std::string> addonIds, codes, extraCodes;
};

// Reads by position, so the indexes must follow the column order of kBusinessSelect. A column
// added in the middle there shifts every field after it here; adding at the end avoids that.
BusinessRow readRow(const store::Stmt& s) {
  BusinessRow r;
  r.id = s.text(0);
  r.name = s.text(1);
  r.owner = s.text(2);
  r.email = s.text(3);
  r.phone = s.text(4);
  r.country = s.text(5);
  r.type = s.text(6);
  r.typeId = s.text(7);
  r.addonIds = accounts::parseCodes(s.text(8));
  r.status = s.text(9);
  r.codes = accounts::parseCodes(s.text(10));
  r.createdAt = s.text(11);
  r.extraCodes = accounts::parseCodes(s.text(12));
  r.currency = s.text(13);
  r.ownerId = s.text(14);
  return r;
}

// Returns nothing when there is no such business and leaves the answer to the caller. Called
// inside a transaction after the updates, as detailJson does, it reads the new values.
std::optional<BusinessRow> loadBusiness(store::Connection& db, const std::string& id) {
  auto s = db.query(kBusinessSelect + " WHERE b.id = ?", id);
  if (!s.step()) return std::nullopt;
  return readRow(s);
}

// Revenue costs two more queries for each business, so it is computed only when asked for. The
// permissions come from the stored code set, not from a fresh union of the types' codes.
json businessJson(store::Connection& db, const BusinessRow& r, bool revenue) {
  json permissions = json::array();
  for (const auto& code : r.codes) permissions.push_back(permissionRecordJson(code));
  return {{"id", r.id},
          {"name", r.name},
          {"owner", r.owner},
          {"email", r.email},
          {"phone", textOrNull(r.phone)},
          {"country", textOrNull(r.country)},
          {"storeId", storeId(r.id)},
          {"parentName", nullptr},
          {"type", r.type},
          {"businessTypeId", textOrNull(r.typeId)},
          {"addonTypeIds", r.addonIds},
          {"status", r.status},
          {"revenue", revenue ? json(revenueOf(db, r.id)) : json(nullptr)},
          {"permissions", permissions},
          {"currency", r.currency},
          {"signupDate", r.createdAt}};
}

struct BranchRow {
  std::string id, name, phone, country, status, createdAt;
};

// Lists the branches other than the main one, oldest first. The main branch stands for the
// business itself and would otherwise appear as its own child. With onlyId set, the result holds
// at most that one branch, and an id belonging to another business gives an empty list.
std::vector<BranchRow> branchesOf(store::Connection& db, const std::string& businessId, const std::string& onlyId = {}) {
  std::vector<BranchRow> out;
  auto s = db.query(
      "SELECT id, name, phone, country, status, created_at FROM branches WHERE business_id = ? AND is_main = 0 "
      "AND (? = '' OR id = ?) ORDER BY created_at, rowid",
      businessId, onlyId, onlyId);
  while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5)});
  return out;
}

// A branch row: the branch's own id, name, status and revenue; the rest from its business.
json branchJson(store::Connection& db, const BusinessRow& parent, const BranchRow& b, bool revenue) {
  // Starts from the parent's object, so owner, type, permissions and currency are the business's.
  // Revenue is turned off in this call because the parent's total would be computed only to be
  // overwritten below.
  json out = businessJson(db, parent, false);
  out["id"] = b.id;
  out["name"] = b.name;
  out["storeId"] = storeId(b.id);
  out["parentId"] = parent.id;
  out["parentName"] = parent.name;
  out["status"] = b.status;
  out["signupDate"] = b.createdAt;
  // A branch without a phone or country of its own keeps the business's value already in the
  // object, so clearing a branch's phone makes the business's phone show again.
  if (!b.phone.empty()) out["phone"] = b.phone;
  if (!b.country.empty()) out["country"] = b.country;
  out["revenue"] = revenue ? json(revenueOf(db, parent.id, b.id)) : json(nullptr);
  return out;
}

// Builds the answer to a single read and also the body returned after a create or an update. The
// writing handlers call it before their commit, on the same connection, so it shows the saved
// state and a failure in it still prevents the commit.
json detailJson(store::Connection& db, const Target& t, bool revenue) {
  auto row = loadBusiness(db, t.businessId);
  if (!row) fail(404, "Business not found");
  json out;
  json branches = json::array();
  // For a branch the branches list stays empty, since branches have none of their own. The type
  // codes and extra codes set below come from the business in both cases.
  if (t.isBranch()) {
    auto only = branchesOf(db, t.businessId, t.branchId);
    if (only.empty()) fail(404, "Business not found");
    out = branchJson(db, *row, only.front(), revenue);
  } else {
    out = businessJson(db, *row, revenue);
    for (const auto& b : branchesOf(db, t.businessId)) {
      branches.push_back({{"id", b.id}, {"name", b.name}, {"type", row->type}, {"status", b.status}, {"signupDate", b.createdAt}});
    }
  }
  out["branches"] = branches;
  out["businessTypePermissionCodes"] = typeCodes(db, row->typeId, row->addonIds);
  out["extraPermissionCodes"] = row->extraCodes;
  return out;
}

// ------------------------------------------------------------------------------------------ reading

std::optional<std::string> readText(const json& b, const char* key) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return std::nullopt;
  return http::trim(http::textValue(*it, key));
}

// A present field must not be blank; a required one must be present too.
std::optional<std::string> readFilled(const json& b, const char* key, bool required, const char* blank) {
  auto v = readText(b, key);
  if ((!v && required) || (v && v->empty())) fail(422, blank);
  return v;
}

std::optional<std::string> readEmail(const json& b, bool required) {
  auto v = readFilled(b, "email", required, "A valid email is required");
  if (!v) return v;
  for (char& ch : *v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (!http::isEmail(*v)) fail(422, "A valid email is required");
  return v;
}

// Unlike a name, an optional phone may be sent empty. The empty string is then returned and
// stored, which lets a PATCH clear the phone; a null or missing one leaves it as it is.
std::optional<std::string> readPhone(const json& b, bool required) {
  auto v = readText(b, "phone");
  if (!v || v->empty()) {
    if (required) fail(422, "A valid phone number is required");
    return v;
  }
  if (!http::isE164Phone(*v)) fail(422, "A valid phone number is required");
  return v;
}

// Checks that the type exists, whether active or not. An inactive type can therefore be given by
// the platform's own create and update; insertBusiness has a separate test for callers that need
// an active one.
void checkType(store::Connection& db, const std::string& id) {
  auto s = db.query("SELECT 1 FROM business_types WHERE id = ?", id);
  if (!s.step()) fail(422, "Unknown business type: " + id);
}

std::optional<std::string> readCountry(const json& b, bool required) {
  auto v = readFilled(b, "country", required, "Country is required");
  if (v && !has(businessCountries(), *v)) fail(422, "Unknown country: " + *v);
  return v;
}

std::optional<std::string> readStatus(const json& b) {
  auto v = readText(b, "status");
  if (v && std::find(std::begin(kBusinessStatuses), std::end(kBusinessStatuses), *v) == std::end(kBusinessStatuses)) {
    fail(422, "Unknown status: " + *v);
  }
  return v;
}

struct TypeInfo {
  std::string name, category, dashboard;
};

// The name, category and dashboard are copied into the businesses row, so they have to be written
// again whenever the primary type changes. An unknown or empty id gives three empty strings rather
// than an error.
TypeInfo typeInfo(store::Connection& db, const std::string& id) {
  auto s = db.query("SELECT name, category, primary_dashboard FROM business_types WHERE id = ?", id);
  if (!s.step()) return {};
  return {s.text(0), s.text(1), s.text(2)};
}

std::vector<std::string> usersOf(store::Connection& db, const std::string& businessId) {
  std::vector<std::string> out;
  auto s = db.query("SELECT id FROM users WHERE business_id = ?", businessId);
  while (s.step()) out.push_back(s.text(0));
  return out;
}

// Ends the people's own sessions of a blocked business or branch; sessions of platform users acting as
// the business stay.
void endSessions(store::Connection& db, const Target& t) {
  // The admin is left out because the owner belongs to the whole business: blocking one branch
  // ends the sessions of its employees, while the owner can go on working with the others.
  if (t.isBranch()) {
    db.query("DELETE FROM tokens WHERE impersonator_id IS NULL AND user_id IN (SELECT id FROM users WHERE "
             "business_id = ? AND branch_id = ? AND role <> 'admin')",
             t.businessId, t.branchId)
        .run();
  } else {
    db.query("DELETE FROM tokens WHERE impersonator_id IS NULL AND user_id IN (SELECT id FROM users WHERE business_id = ?)",
             t.businessId)
        .run();
  }
}

}  // namespace

// Writes the business, its main branch and its owner, and returns the shared id of the first two.
// It opens no transaction itself, so the caller must hold one; otherwise a failure at the owner
// would leave a business nobody can sign in to. The parameter is taken by value because the add-on
// list is edited on the way.
std::string insertBusiness(Ctx& ctx, NewBusiness nb, bool activeTypesOnly) {
  checkType(ctx.db, nb.typeId);
  if (activeTypesOnly) {
    auto s = ctx.db.query("SELECT 1 FROM business_types WHERE id = ? AND active = 1", nb.typeId);
    if (!s.step()) fail(422, "Business type is not active: " + nb.typeId);
  }
  for (const auto& addon : nb.addonTypeIds) checkType(ctx.db, addon);
  auto& addons = nb.addonTypeIds;
  // The primary type is dropped from the add-ons, as typeCodes already counts it first. Type A
  // with add-ons {A, B} is stored as A with {B}. updateBusiness applies the same rule, which keeps
  // its comparison with the stored list meaningful.
  addons.erase(std::remove(addons.begin(), addons.end(), nb.typeId), addons.end());
  // The address is tested before the first insert. The empty last argument means that no existing
  // user is exempt, whereas updateBusiness passes the owner's id there.
  checkEmailFree(ctx.db, nb.email, "");
  const TypeInfo info = typeInfo(ctx.db, nb.typeId);
  const std::string at = isoTime(ctx.now());
  const std::string id = resources::newId(ctx.now());
  ctx.db
      .query("INSERT INTO businesses(id, name, business_type_id, business_type, business_category, primary_dashboard, "
             "permission_codes, addon_type_ids, currency, country, phone, status, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, nb.name, nb.typeId, info.name, info.category, info.dashboard,
             json(typeCodes(ctx.db, nb.typeId, addons)).dump(), json(addons).dump(),
             accounts::currencyForCountry(nb.country), nb.country, nb.phone, nb.status, at)
      .run();
  // The branch takes the business's id as its own id. findTarget, and the updates of the main
  // branch in updateBusiness, depend on the two being equal.
  ctx.db
      .query("INSERT INTO branches(id, business_id, name, is_main, phone, country, created_at) VALUES (?, ?, ?, 1, ?, ?, ?)",
             id, id, nb.name, nb.phone, nb.country, at)
      .run();
  // The id is passed twice because the business and its main branch share it. The role "admin" is
  // what kBusinessSelect looks for, so this user becomes the owner shown on the pages.
  seed::createUser(ctx.db, ctx.svc, id, id, nb.ownerName, nb.email, nb.phone, nb.password, "admin", {}, true);
  return id;
}

namespace {

// ----------------------------------------------------------------------------------------- handlers

http::Reply listBranches(Ctx& ctx, const std::string& parentId) {
  const Target t = findTarget(ctx.db, parentId);
  json out = json::array();
  // A branch has no branches below it, so its id gives an empty list rather than an error.
  if (t.isBranch()) return http::ok(out);
  auto row = loadBusiness(ctx.db, t.businessId);
  if (!row) fail(404, "Business not found");
  const bool revenue = seesRevenue(ctx.user());
  for (const auto& b : branchesOf(ctx.db, t.businessId)) out.push_back(branchJson(ctx.db, *row, b, revenue));
  return http::ok(out);
}

http::Reply listBusinesses(Ctx& ctx) {
  const std::string parentId = ctx.query("parentId");
  // With a parentId the request is answered by listBranches as a plain list; the paging, search,
  // type and status parameters are not read then.
  if (!parentId.empty()) return listBranches(ctx, parentId);
  const http::Paging paging = http::readPaging(ctx, 10, 200);
  const std::string search = http::trim(ctx.query("search"));
  const std::string type = http::trim(ctx.query("type"));
  const std::string status = http::trim(ctx.query("status"));
  if (!status.empty() && std::find(std::begin(kBusinessStatuses), std::end(kBusinessStatuses), status) == std::end(kBusinessStatuses)) {
    fail(422, "Unknown status: " + status);
  }
  // Shared by the count and the page query, so that the total always matches the filter of the
  // list. The numbered parameters let one value serve several places, and an empty value switches
  // its condition off. Both queries must offer the aliases b and o.
  const std::string where =
      " WHERE (?1 = '' OR b.name LIKE ?2 ESCAPE '\\' OR o.name LIKE ?2 ESCAPE '\\' OR o.email LIKE ?2 ESCAPE '\\' "
      "OR ('ST-' || upper(substr(b.id, -8))) LIKE ?2 ESCAPE '\\') AND (?3 = '' OR b.business_type = ?3 COLLATE NOCASE) "
      "AND (?4 = '' OR b.status = ?4)";
  const std::string pattern = store::likePattern(search);
  int64_t total = 0;
  {
    // The owner is joined only when the search needs it.
    const std::string from = search.empty() ? "SELECT COUNT(*) FROM businesses b LEFT JOIN users o ON 0"
                                            : "SELECT COUNT(*) FROM businesses b LEFT JOIN users o ON o.id = (SELECT u.id "
                                              "FROM users u WHERE u.business_id = b.id AND u.role = 'admin' ORDER BY "
                                              "u.created_at, u.rowid LIMIT 1)";
    // Without a search the join condition is 0, so o is all NULL but still a valid name for the
    // shared filter. The LEFT JOIN keeps each business exactly once, and the count is the same as
    // with the real owner join.
    auto s = ctx.db.query(from + where, search, pattern, type, status);
    if (s.step()) total = s.i64(0);
  }
  const bool revenue = seesRevenue(ctx.user());
  json list = json::array();
  {
    // The rowid breaks ties between businesses created at the same time. Without it their order
    // could differ between requests, and a row could show up on two pages or on none.
    auto s = ctx.db.query(kBusinessSelect + where + " ORDER BY b.created_at DESC, b.rowid DESC LIMIT ?5 OFFSET ?6", search,
                          pattern, type, status, paging.limit, paging.offset);
    while (s.step()) list.push_back(businessJson(ctx.db, readRow(s), revenue));
  }
  // The division rounds up: 21 businesses at 10 a page give (21 + 9) / 10 = 3 pages, 20 give 2,
  // and none give 0.
  json pagination = {{"page", paging.page},
                     {"limit", paging.limit},
                     {"total", total},
                     {"totalPages", (total + paging.limit - 1) / paging.limit}};
  return http::jsonReply(200, {{"data", list}, {"pagination", pagination}});
}

http::Reply getBusiness(Ctx& ctx) {
  return http::ok(detailJson(ctx.db, findTarget(ctx.db, ctx.param("id")), seesRevenue(ctx.user())));
}

http::Reply createBusiness(Ctx& ctx) {
  // The whole body is read and checked before the transaction opens, so malformed input is refused
  // without touching the database. Checks that need the database, such as the type and the free
  // email, follow in insertBusiness.
  const json& b = ctx.object();
  const std::string name = *readFilled(b, "name", true, "Business name is required");
  const std::string ownerName = *readFilled(b, "ownerName", true, "Owner name is required");
  const std::string email = *readEmail(b, true);
  const std::string phone = *readPhone(b, true);
  auto passwordIt = b.find("password");
  if (passwordIt == b.end() || passwordIt->is_null()) fail(422, "Password is required");
  // The password is taken as sent, without the trimming that readText does, because spaces at
  // either end are part of it.
  const std::string password = http::textValue(*passwordIt, "password");
  accounts::checkNewPassword(password, "password", "Password must be at least 8 characters long");
  const std::string typeId = *readFilled(b, "businessTypeId", true, "Business type is required");
  std::vector<std::string> addons = readTextList(b, "addonTypeIds").value_or(std::vector<std::string>{});
  const std::string country = *readCountry(b, true);
  const std::string status = readStatus(b).value_or("Active");

  store::Transaction tx(ctx.db);
  const std::string id = insertBusiness(ctx, {name, ownerName, email, phone, password, typeId, country, status, addons}, false);
  json saved = detailJson(ctx.db, {id, ""}, seesRevenue(ctx.user()));
  tx.commit();
  // Sent only after the commit, so nobody is welcomed to a business whose creation failed.
  sendWelcomeMail(ctx, email);
  return http::created(saved, "Business created");
}

// Handles the four fields a branch has of its own; other fields in the body, such as ownerName or
// businessTypeId, are ignored. The status and the end of the sessions are committed together, so a
// blocked branch is never saved with its employees' old sessions left in place.
http::Reply updateBranch(Ctx& ctx, const Target& t, const json& b) {
  auto name = readFilled(b, "name", false, "Business name is required");
  auto phone = readPhone(b, false);
  auto country = readCountry(b, false);
  auto status = readStatus(b);
  store::Transaction tx(ctx.db);
  if (name) ctx.db.query("UPDATE branches SET name = ? WHERE id = ?", *name, t.branchId).run();
  if (phone) ctx.db.query("UPDATE branches SET phone = ? WHERE id = ?", *phone, t.branchId).run();
  if (country) ctx.db.query("UPDATE branches SET country = ? WHERE id = ?", *country, t.branchId).run();
  if (status) {
    ctx.db.query("UPDATE branches SET status = ? WHERE id = ?", *status, t.branchId).run();
    if (*status == "Blocked") endSessions(ctx.db, t);
  }
  json saved = detailJson(ctx.db, t, seesRevenue(ctx.user()));
  tx.commit();
  return http::ok(saved, "Business updated");
}

http::Reply updateBusiness(Ctx& ctx) {
  const json& b = ctx.object();
  const Target t = findTarget(ctx.db, ctx.param("id"));
  if (t.isBranch()) return updateBranch(ctx, t, b);
  auto name = readFilled(b, "name", false, "Business name is required");
  auto ownerName = readFilled(b, "ownerName", false, "Owner name is required");
  auto email = readEmail(b, false);
  auto phone = readPhone(b, false);
  std::optional<std::string> typeId = readText(b, "businessTypeId");
  // An empty type id counts as not sent, so a form without a chosen type keeps the current one.
  // Blank names and countries are refused instead.
  if (typeId && typeId->empty()) typeId.reset();
  auto addons = readTextList(b, "addonTypeIds");
  auto country = readCountry(b, false);
  auto status = readStatus(b);

  store::Transaction tx(ctx.db);
  // This row is the state before the update. Later steps compare against it to find what changed,
  // so it must be loaded before the first write and not refreshed.
  auto row = loadBusiness(ctx.db, t.businessId);
  if (!row) fail(404, "Business not found");
  if (typeId) checkType(ctx.db, *typeId);
  if (addons)
    for (const auto& id : *addons) checkType(ctx.db, id);
  // The owner's id is passed so that sending the unchanged address again does not clash with the
  // owner's own row. A business without an owner has nowhere to store an email, and the field is
  // then ignored.
  if (email && !row->ownerId.empty()) checkEmailFree(ctx.db, *email, row->ownerId);

  const std::string& id = row->id;
  if (name) {
    ctx.db.query("UPDATE businesses SET name = ? WHERE id = ?", *name, id).run();
    // Matching a branch by the business's id hits only the main branch, which carries the same
    // name and country as the business. The other branches keep theirs.
    ctx.db.query("UPDATE branches SET name = ? WHERE id = ?", *name, id).run();
  }
  if (!row->ownerId.empty()) {
    if (ownerName) ctx.db.query("UPDATE users SET name = ? WHERE id = ?", *ownerName, row->ownerId).run();
    if (email) ctx.db.query("UPDATE users SET email = ? WHERE id = ?", *email, row->ownerId).run();
    if (phone) ctx.db.query("UPDATE users SET phone = ? WHERE id = ?", *phone, row->ownerId).run();
  }
  // The phone is stored with the business as well as with the owner, as kBusinessSelect falls back
  // to it when the owner has none.
  if (phone) ctx.db.query("UPDATE businesses SET phone = ? WHERE id = ?", *phone, id).run();
  if (country) {
    ctx.db.query("UPDATE businesses SET country = ? WHERE id = ?", *country, id).run();
    ctx.db.query("UPDATE branches SET country = ? WHERE id = ?", *country, id).run();
  }

  // A change of types recomputes the stored codes and the type's vertical and category.
  const std::string newType = typeId.value_or(row->typeId);
  std::vector<std::string> newAddons = addons.value_or(row->addonIds);
  // Making an add-on the primary type removes it from the add-ons. With type A and add-ons {B, C},
  // sending only businessTypeId B gives type B with {C}, and A is gone unless the request also
  // lists it.
  newAddons.erase(std::remove(newAddons.begin(), newAddons.end(), newType), newAddons.end());
  const std::vector<std::string> codes = unite(typeCodes(ctx.db, newType, newAddons), row->extraCodes);
  // The add-on lists are compared in order, so {B, C} against {C, B} counts as a change and writes
  // the row again.
  const bool typesChanged = newType != row->typeId || newAddons != row->addonIds;
  const bool codesChanged = codes != row->codes;
  if (typesChanged) {
    // A business without a primary type is stored with NULL as its type id, not an empty string;
    // kBusinessSelect turns it back into an empty string on reading.
    const TypeInfo info = typeInfo(ctx.db, newType);
    ctx.db
        .query("UPDATE businesses SET business_type_id = ?, business_type = ?, business_category = ?, "
               "primary_dashboard = ?, addon_type_ids = ?, permission_codes = ? WHERE id = ?",
               newType.empty() ? std::optional<std::string>() : std::optional<std::string>(newType),
               info.name, info.category, info.dashboard, json(newAddons).dump(), json(codes).dump(), id)
        .run();
  }
  // True only for the step from Active to Blocked, so sending "Blocked" again for a blocked
  // business mails nobody a second time.
  const bool blocked = status && *status == "Blocked" && row->status == "Active";
  if (status && *status != row->status) {
    ctx.db.query("UPDATE businesses SET status = ? WHERE id = ?", *status, id).run();
    if (*status == "Blocked") endSessions(ctx.db, t);
  }
  json saved = detailJson(ctx.db, t, seesRevenue(ctx.user()));
  const std::vector<std::string> users = typesChanged || codesChanged ? usersOf(ctx.db, id) : std::vector<std::string>{};
  std::string ownerEmail;
  if (blocked && !row->ownerId.empty()) {
    // Read again from the table because this same request may have changed the owner's address;
    // row still holds the old one.
    auto s = ctx.db.query("SELECT email FROM users WHERE id = ?", row->ownerId);
    if (s.step()) ownerEmail = s.text(0);
  }
  tx.commit();
  if (!ownerEmail.empty()) sendBlockedMail(ctx, ownerEmail);
  for (const auto& user : users) support::permissionsChanged(ctx, user);
  return http::ok(saved, "Business updated");
}

// Names of the tables holding a column, the schema's own tables first.
std::vector<std::string> tablesWithColumn(store::Connection& db, const std::string& column) {
  std::vector<std::string> out;
  auto s = db.query(
      "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' "
      "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) c WHERE c.name = ?) ORDER BY m.rowid",
      column);
  while (s.step()) out.push_back(s.text(0));
  return out;
}

// Makes an SQL identifier from a table name by doubling the quotes inside it: a"b becomes "a""b".
// Identifiers cannot be bound as parameters, so the delete loop has to put them into the statement
// text.
std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

http::Reply deleteBusiness(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  const Target t = findTarget(ctx.db, ctx.param("id"));
  // Has to run before the deletes, while the row that holds the name still exists.
  keepRemovedLabels(ctx,
                    t.isBranch() ? ctx.db.query("SELECT name FROM branches WHERE id = ?", t.branchId)
                                 : ctx.db.query("SELECT name FROM businesses WHERE id = ?", t.businessId),
                    {"name"});
  // Whatever any area stores for the business (or the branch) goes: every table with a business_id (or
  // branch_id) column, the people last, then the branch or business row. Foreign keys are checked at
  // the commit, once everything is gone.
  ctx.db.exec("PRAGMA defer_foreign_keys = ON");
  std::vector<std::string> uploads;
  const char* column = t.isBranch() ? "branch_id" : "business_id";
  const std::string value = t.isBranch() ? t.branchId : t.businessId;
  if (!t.isBranch()) {
    // The upload keys are collected first because the uploads table has a business_id column
    // itself, so the loop below empties it and the file names would be lost.
    auto s = ctx.db.query("SELECT key FROM uploads WHERE business_id = ?", t.businessId);
    while (s.step()) uploads.push_back(s.text(0));
  }
  std::vector<std::string> tables = tablesWithColumn(ctx.db, column);
  // Moves users, branches and businesses behind the other tables; the stable form keeps the rest
  // in schema order. The loop then skips the last two, which are deleted after it by their own
  // statements.
  std::stable_partition(tables.begin(), tables.end(),
                        [](const std::string& n) { return n != "users" && n != "branches" && n != "businesses"; });
  for (const auto& table : tables) {
    if (table == "businesses" || table == "branches") continue;
    if (t.isBranch() && table == "users") {
      // The owner stays with the business; the branch's employees go with it.
      ctx.db.query("DELETE FROM users WHERE business_id = ? AND branch_id = ? AND role <> 'admin'", t.businessId, t.branchId)
          .run();
      continue;
    }
    ctx.db.query("DELETE FROM " + quoted(table) + " WHERE " + column + " = ?", value).run();
  }
  if (t.isBranch()) {
    // findTarget never reports a main branch as a branch, and the is_main condition holds to the
    // same rule in the statement itself: a main branch goes only together with its business.
    ctx.db.query("DELETE FROM branches WHERE id = ? AND is_main = 0", t.branchId).run();
  } else {
    ctx.db.query("DELETE FROM branches WHERE business_id = ?", t.businessId).run();
    ctx.db.query("DELETE FROM businesses WHERE id = ?", t.businessId).run();
  }
  tx.commit();
  // Files are removed only after the commit, since a deleted file cannot be rolled back with the
  // rows. The error_code form of remove does not throw for a filesystem error, so one file that
  // cannot be removed neither stops the others nor turns the finished deletion into an error.
  for (const auto& key : uploads) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(ctx.svc.settings.uploadsDir) / key, ec);
  }
  return http::ok(json{{"id", value}}, "Business deleted");
}

http::Reply businessStats(Ctx& ctx) {
  const Target t = findTarget(ctx.db, ctx.param("id"));
  // The branch condition is appended to the text, so each statement passed in must end in its
  // WHERE clause with the business id as its only and last placeholder, and its table needs a
  // branch_id column. For a business the branch id is empty and the added condition is always
  // true.
  auto count = [&](const std::string& sql) {
    auto s = ctx.db.query(sql + " AND (? = '' OR branch_id = ?)", t.businessId, t.branchId, t.branchId);
    return s.step() ? s.i64(0) : 0;
  };
  return http::ok({{"productsCount", count("SELECT COUNT(*) FROM products WHERE business_id = ?")},
                   {"staffCount", count("SELECT COUNT(*) FROM users WHERE business_id = ?")},
                   {"customersCount", count("SELECT COUNT(*) FROM records WHERE collection = 'customers' AND business_id = ?")},
                   // The orders its revenue sums: sales neither refunded nor cancelled, and kitchen orders
                   // not cancelled.
                   {"ordersCount",
                    count("SELECT COUNT(*) FROM records WHERE collection = 'orders' AND COALESCE(json_extract(data, "
                          "'$.status'), '') NOT IN ('Refunded', 'Cancelled') AND business_id = ?") +
                        count("SELECT COUNT(*) FROM restaurant_orders WHERE status <> 'Cancelled' AND business_id = ?")}});
}

// For a business this lists the users of all its branches, the owner included; for a branch only
// those assigned to it. Inactive people are listed too and marked by isActive.
http::Reply businessStaff(Ctx& ctx) {
  const Target t = findTarget(ctx.db, ctx.param("id"));
  auto s = ctx.db.query(
      "SELECT id, name, role, email, phone, active FROM users WHERE business_id = ? AND (? = '' OR branch_id = ?) "
      "ORDER BY created_at, rowid",
      t.businessId, t.branchId, t.branchId);
  json out = json::array();
  while (s.step()) {
    out.push_back({{"id", s.text(0)},
                   {"name", s.text(1)},
                   {"role", s.text(2)},
                   {"email", s.text(3)},
                   {"phone", textOrNull(s.text(4))},
                   {"isActive", s.i64(5) != 0}});
  }
  return http::ok(out);
}

http::Reply setExtraCodes(Ctx& ctx) {
  const json& b = ctx.object();
  if (!b.contains("permissionCodes")) fail(422, "permissionCodes is required");
  // The list replaces the stored extra codes rather than adding to them, so an empty list removes
  // them all. The key itself must be present, which keeps a body without it from clearing them by
  // accident.
  const std::vector<std::string> extras = readTextList(b, "permissionCodes").value_or(std::vector<std::string>{});
  checkBusinessCodes(extras, "permission");
  store::Transaction tx(ctx.db);
  const Target t = findTarget(ctx.db, ctx.param("id"));
  auto row = loadBusiness(ctx.db, t.businessId);
  if (!row) fail(404, "Business not found");
  // The union is built again from the types instead of from the stored set; otherwise a code
  // dropped from the extras would survive in the stored codes. With type codes {x} and extras
  // going from {y} to {z}, the result is {x, z}.
  const std::vector<std::string> codes = unite(typeCodes(ctx.db, row->typeId, row->addonIds), extras);
  ctx.db
      .query("UPDATE businesses SET extra_permission_codes = ?, permission_codes = ? WHERE id = ?", json(extras).dump(),
             json(codes).dump(), row->id)
      .run();
  json saved = detailJson(ctx.db, t, seesRevenue(ctx.user()));
  // People are notified only when the effective set changed. An extra code that a type already
  // grants is saved among the extras but leaves the union as it was, so nobody is told.
  const std::vector<std::string> users = codes != row->codes ? usersOf(ctx.db, row->id) : std::vector<std::string>{};
  tx.commit();
  for (const auto& user : users) support::permissionsChanged(ctx, user);
  return http::ok(saved, "Extra permissions updated");
}

}  // namespace

void registerBusinesses(Registry& reg) {
  // Shared by every route here except the list, which also admits holders of the two log
  // permissions.
  const http::Guard manage{Access::Platform, {"sa_manage_businesses"}};
  // The activity and error logs read the list for their business filters.
  reg.route("GET", "/super-admin/businesses",
            {Access::Platform, {"sa_manage_businesses", "sa_view_activity_logs", "monitor_error_logs"}}, listBusinesses);
  reg.route("POST", "/super-admin/businesses", manage, createBusiness);
  reg.route("GET", "/super-admin/businesses/{id}", manage, getBusiness);
  reg.route("PATCH", "/super-admin/businesses/{id}", manage, updateBusiness);
  reg.route("DELETE", "/super-admin/businesses/{id}", manage, deleteBusiness);
  reg.route("GET", "/super-admin/businesses/{id}/stats", manage, businessStats);
  reg.route("GET", "/super-admin/businesses/{id}/staff", manage, businessStaff);
  reg.route("PATCH", "/super-admin/businesses/{id}/extra-permissions", manage, setExtraCodes);
}

}  // namespace tolvaro::platform
