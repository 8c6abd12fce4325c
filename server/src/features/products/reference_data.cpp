// Reference data endpoints: product categories (a tree), taxes, misc charges, manufacturers with their
// devices, device conditions and suppliers. Each list belongs to the caller's business.
#include "features/products/reference_data.hpp"

#include <cmath>
#include <cstdlib>
#include <set>
#include <unordered_map>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/products/catalogue.hpp"
#include "features/registry.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;
using Codes = std::vector<std::string>;

// Caps a list at 5000 rows. There is no paging: the reply's total counts the rows sent, so it tops
// out at the same figure.
constexpr int kMaxRows = 5000;

// Picks the branch of readFields that checks and cleans the value. Id is handled just like Text,
// with the same length limit; whether the id names a real record is left to the family's check.
enum class Kind { Text, LongText, Decimal, Flag, Choice, Id };

// Plain aggregate filled from brace lists, so {"model"} alone means an optional Text field.
// `choices` is read for Kind::Choice only.
struct FieldSpec {
  const char* name;
  Kind kind = Kind::Text;
  bool required = false;
  std::vector<std::string> choices = {};
};

// One record family: where it lives, who may read and change it, and its fields.
struct Family {
  // Bound as the `collection` column of the shared `records` table, which holds every family side
  // by side; together with the business id it selects this family's rows.
  std::string collection;
  std::string path;   // under /api/v1
  std::string label;  // "Category": "Category created", "Category not found"
  std::vector<FieldSpec> fields;
  std::vector<std::string> searchFields;  // ?search= matches any of them; empty: no search
  // readCodes guard GET, createCodes guard POST, and writeCodes guard both PATCH and DELETE.
  Codes readCodes, createCodes, writeCodes;
  // The body is merged over these, so a value sent wins, and a null sent removes the default
  // rather than falling back to it.
  json defaults = json::object();  // applied to a new record for fields the body leaves out
  // Further rules on the record about to be saved (id empty on create).
  std::function<void(Ctx&, const json& doc, const std::string& id)> check;
  // Runs inside the delete's transaction, after the record went.
  std::function<void(Ctx&, const std::string& id)> afterDelete;
  // Runs inside the change's transaction, with the record as saved.
  std::function<void(Ctx&, const json& saved, const std::string& id)> afterUpdate;
};

// The body's known fields, checked and cleaned. A field sent as null or blank text is cleared (null in the
// result, which a merge removes); unknown fields are dropped.
json readFields(const Family& f, const json& body) {
  // Three cases must stay apart for PATCH. A field left out is missing here and keeps its stored
  // value, a cleared one is null and gets removed, and anything else replaces. For example
  // {"phone": " "} gives {"phone": null}, while {} gives {}.
  json out = json::object();
  for (const auto& field : f.fields) {
    auto it = body.find(field.name);
    if (it == body.end()) continue;
    const std::string name = field.name;
    const json& v = *it;
    // Null is accepted for every kind before the type checks. Clearing a required field is caught
    // later by requireFields, once the merge has removed it.
    if (v.is_null()) {
      out[name] = nullptr;
      continue;
    }
    switch (field.kind) {
      case Kind::Text:
      case Kind::LongText:
      case Kind::Id: {
        const size_t max = field.kind == Kind::LongText ? http::kMaxLongText : http::kMaxText;
        std::string t = http::trim(http::textValue(v, name, max));
        out[name] = t.empty() ? json(nullptr) : json(t);
        break;
      }
      case Kind::Decimal: {
        // An emptied form field arrives as "" and means cleared, as it does for text, so it is
        // caught before amountValue would have to read it as a number.
        if (v.is_string() && http::trim(v.get<std::string>()).empty()) {
          out[name] = nullptr;
          break;
        }
        // Negative values are the family's check to refuse, with its own message.
        out[name] = http::amountValue(v, name, {.negativeAllowed = true, .fromText = true});
        break;
      }
      case Kind::Flag:
        // A value of the wrong type answers 400, while a well-formed one outside the offered list
        // answers 422 below. The texts "true" and "false" are refused too.
        if (!v.is_boolean()) fail(400, name + " must be true or false");
        out[name] = v;
        break;
      case Kind::Choice: {
        const std::string& t = http::textValue(v, name);
        bool known = false;
        // The comparison is exact and case-sensitive: with the choices fixed and percentage,
        // "Fixed" is refused.
        for (const auto& c : field.choices) known = known || c == t;
        if (!known) fail(422, name + " must be one of the offered values");
        out[name] = t;
        break;
      }
    }
  }
  return out;
}

// Meant for the merged document, not the raw body. A PATCH with only a phone passes because the
// name comes from the stored record, while {"name": ""} fails because the merge took the name out.
void requireFields(const Family& f, const json& doc) {
  for (const auto& field : f.fields) {
    // The contains test has to come first: operator[] on a const json must not be given a missing
    // key.
    if (field.required && (!doc.contains(field.name) || doc[field.name].is_null())) {
      fail(422, std::string(field.name) + " is required");
    }
  }
}

// The record queries below bind this as business_id, which is what keeps one business's lists
// apart from another's. A user without a business is stopped with 403, so an empty id never
// reaches a query.
std::string businessOf(const Ctx& ctx) {
  const std::string& b = ctx.user().businessId;
  if (b.empty()) fail(403, "A business account is required");
  return b;
}

// Owner for finding a record anywhere in the caller's business.
resources::Owner anyBranch(const Ctx& ctx) { return {businessOf(ctx), ""}; }

// Owner for storing a new record: the caller's business and branch.
resources::Owner here(const Ctx& ctx) {
  const auto& u = ctx.user();
  // A user without a branch stores under the business id, because an empty branchId in an Owner
  // means any branch and names no place to store. User {businessId "b1", branchId ""} gives {"b1",
  // "b1"}.
  return {businessOf(ctx), u.branchId.empty() ? u.businessId : u.branchId};
}

// json_set overwrites keys of the same name, so id, branchId and the two times come from the row's
// columns whatever `data` holds.
const std::string kDoc =
    "json_set(data, '$.id', id, '$.branchId', branch_id, '$.createdAt', created_at, '$.updatedAt', updated_at)";

// The business's records of a collection, by name; `match` (field, value) limits them to one field value,
// `search` to records whose search fields contain the text.
Reply listReply(Ctx& ctx, const std::string& collection, const std::vector<std::string>& searchFields,
                const std::string& rawSearch, const std::pair<std::string, std::string>& match = {}) {
  // No branch condition: a list shows the records of all branches of the business. Each "?" added
  // from here on needs its value pushed to `binds` in the same order.
  std::string sql = "SELECT " + kDoc + " FROM records WHERE collection = ? AND business_id = ?";
  std::vector<std::string> binds = {collection, businessOf(ctx)};
  if (!match.first.empty()) {
    // The JSON path is a bound value as well, so the field name never becomes part of the SQL
    // text.
    sql += " AND json_extract(data, ?) = ?";
    binds.push_back("$." + match.first);
    binds.push_back(match.second);
  }
  std::string search = http::trim(rawSearch);
  // A blank search lists everything. Families without searchFields (categories, taxes and misc
  // charges) ignore ?search= altogether.
  if (!search.empty() && !searchFields.empty()) {
    sql += " AND (";
    for (size_t i = 0; i < searchFields.size(); ++i) {
      if (i) sql += " OR ";
      // The ESCAPE clause makes backslash the escape character, so a pattern can carry a literal %
      // or _. A record lacking the field gives NULL, which does not match, but it can still match
      // through another field of the OR.
      sql += "CAST(json_extract(data, ?) AS TEXT) LIKE ? ESCAPE '\\'";
      binds.push_back("$." + searchFields[i]);
      binds.push_back(store::likePattern(search));
    }
    sql += ")";
  }
  // NOCASE sorts "android" next to "Android" (it folds ASCII letters only), and seq settles equal
  // names so that the order stays the same between calls.
  sql += " ORDER BY json_extract(data, '$.name') COLLATE NOCASE, seq LIMIT " + std::to_string(kMaxRows);
  auto s = ctx.db.prepare(sql);
  // SQLite numbers parameters from 1, the vector from 0. A manufacturer search over three fields
  // binds 2 + 3 * 2 = 8 values.
  for (size_t i = 0; i < binds.size(); ++i) s.bind(static_cast<int>(i + 1), binds[i]);
  // Each row already comes back from SQLite as JSON text, so the reply is joined as text without
  // parsing and dumping every document. With no rows it reads {"data":[],"total":0}.
  std::string body = "{\"data\":[";
  int n = 0;
  while (s.step()) {
    if (n++) body += ',';
    body += s.text(0);
  }
  body += "],\"total\":" + std::to_string(n) + "}";
  return Reply{200, std::move(body)};
}

// JSON merge patch on a copy: a null removes its key, other values replace.
// {"name":"A","phone":"1"} with {"phone":null} gives {"name":"A"}. Merging onto an empty object
// therefore simply drops the nulls.
json merged(const json& before, const json& changes) {
  json doc = before;
  doc.merge_patch(changes);
  return doc;
}

// Registers list, create, change and delete for one family. The handlers hold the shared_ptr, so
// the family lives as long as its routes; the engine is held by reference and must outlive them.
// `f` is a shorthand for use during registration only, so no handler may capture it.
void addFamily(Registry& reg, std::shared_ptr<const Family> fam) {
  resources::Engine& engine = reg.engine;
  const Family& f = *fam;
  reg.route("GET", f.path, {Access::Business, f.readCodes}, [fam](Ctx& ctx) {
    return listReply(ctx, fam->collection, fam->searchFields, ctx.query("search"));
  });
  reg.route("POST", f.path, {Access::Business, f.createCodes}, [fam, &engine](Ctx& ctx) {
    // Merging onto the defaults also drops cleared fields, so a new record is stored without
    // nulls.
    json doc = merged(fam->defaults, readFields(*fam, ctx.object()));
    requireFields(*fam, doc);
    // The check reads other records, such as a parent category, so it shares a transaction with
    // the insert that relies on what it found. A fail() leaves before the commit.
    store::Transaction tx(ctx.db);
    if (fam->check) fam->check(ctx, doc, "");
    json saved = engine.insert(ctx.db, fam->collection, here(ctx), doc, ctx.now());
    tx.commit();
    return http::created(saved, fam->label + " created");
  });
  reg.route("PATCH", f.path + "/{id}", {Access::Business, f.writeCodes}, [fam, &engine](Ctx& ctx) {
    // The body is read before the transaction opens, so malformed input is turned away without
    // one.
    json changes = readFields(*fam, ctx.object());
    const std::string& id = ctx.param("id");
    store::Transaction tx(ctx.db);
    // Any branch of the business will do: a user may change a shared list's record that was
    // created at another branch.
    auto before = engine.find(ctx.db, fam->collection, anyBranch(ctx), id);
    if (!before) fail(404, fam->label + " not found");
    json doc = merged(*before, changes);
    requireFields(*fam, doc);
    // Passing the id tells the check that this is a change, which lets checkCategory look for
    // loops.
    if (fam->check) fam->check(ctx, doc, id);
    engine.replace(ctx.db, fam->collection, anyBranch(ctx), id, doc, ctx.now());
    // Read back so that the hook and the reply get the record as stored rather than the document
    // sent to the engine.
    auto saved = engine.find(ctx.db, fam->collection, anyBranch(ctx), id);
    // Runs on every change, even when the name stayed the same, and before the commit, so that
    // copies of the name held elsewhere change together with the record or not at all.
    if (fam->afterUpdate && saved) fam->afterUpdate(ctx, *saved, id);
    tx.commit();
    return http::ok(*saved, fam->label + " updated");
  });
  reg.route("DELETE", f.path + "/{id}", {Access::Business, f.writeCodes}, [fam, &engine](Ctx& ctx) {
    const std::string& id = ctx.param("id");
    store::Transaction tx(ctx.db);
    if (!engine.removeWithLabel(ctx, fam->collection, anyBranch(ctx), id)) fail(404, fam->label + " not found");
    // The record is already gone here, so the hook has only the id to find what pointed to it.
    // Doing this before the commit keeps others from being left pointing at a deleted record.
    if (fam->afterDelete) fam->afterDelete(ctx, id);
    tx.commit();
    return http::ok(json{{"id", id}}, fam->label + " deleted");
  });
}

// ------------------------------------------------------------------------------------------ categories

// Parent ids of every category of the business.
std::unordered_map<std::string, std::string> categoryParents(Ctx& ctx) {
  // Roots map to an empty string, because COALESCE turns a missing or null parentId into ''.
  // Loading all pairs in one query lets checkCategory climb the tree without a query per level.
  std::unordered_map<std::string, std::string> parents;
  auto s = ctx.db.query(
      "SELECT id, COALESCE(json_extract(data, '$.parentId'), '') FROM records WHERE collection = ? AND business_id = ?",
      products::kCategories, businessOf(ctx));
  while (s.step()) parents[s.text(0)] = s.text(1);
  return parents;
}

// A parent must be another category of the same business, and not one below the category itself.
void checkCategory(Ctx& ctx, const json& doc, const std::string& id) {
  // No parent, or a cleared one, makes a root category and needs no further check.
  auto it = doc.find("parentId");
  if (it == doc.end() || it->is_null()) return;
  std::string parent = it->get<std::string>();
  auto parents = categoryParents(ctx);
  if (!parents.count(parent)) fail(422, "The parent category does not exist");
  // A category being created has no children yet, so it cannot close a loop.
  if (id.empty()) return;
  // Remembers the categories visited, so that the climb ends even if the stored data already holds
  // a loop that does not pass through `id`.
  std::set<std::string> seen;
  // Climbs from the new parent to the root. Moving Phones under its child Android visits Android,
  // then Phones, which equals `id` and is refused. Choosing the category itself as parent is
  // caught on the first pass.
  for (std::string at = parent; !at.empty() && seen.insert(at).second; at = parents[at]) {
    if (at == id) fail(422, "A category cannot be placed under itself or one of its sub-categories");
  }
}

// The direct children of a deleted category become root categories.
void unparentChildren(Ctx& ctx, const std::string& id) {
  // Removing the key, not setting it to another value, is what makes a root. Only direct children
  // match; deeper categories keep their own parent and move along with it.
  ctx.db
      .query("UPDATE records SET data = json_remove(data, '$.parentId'), updated_at = ? "
             "WHERE collection = ? AND business_id = ? AND json_extract(data, '$.parentId') = ?",
             isoTime(ctx.now()), products::kCategories, businessOf(ctx), id)
      .run();
}

// Products name their category and supplier by id; the catalogue's filters read a copy of the name.
std::function<void(Ctx&, const json&, const std::string&)> productsFollowRename(const char* collection) {
  // The lambda keeps the pointer, not a copy of the text, so `collection` must be a constant that
  // lives as long as the routes.
  return [collection](Ctx& ctx, const json& saved, const std::string& id) {
    products::followRename(ctx.db, businessOf(ctx), collection, id, saved.value("name", ""));
  };
}

// ------------------------------------------------------------------------------------------- devices

const std::vector<FieldSpec> kDeviceFields = {{"name", Kind::Text, true}, {"model"}, {"deviceType"}};

// Devices have their own routes because their manufacturer comes from the path. The Family here
// serves only readFields and requireFields and is never passed to addFamily, so its hooks and code
// lists would have no effect.
void addDeviceRoutes(Registry& reg, const Codes& readCodes, const Codes& writeCodes) {
  resources::Engine& engine = reg.engine;
  auto family = std::make_shared<Family>();
  family->collection = products::kDevices;
  family->label = "Device";
  family->fields = kDeviceFields;
  std::shared_ptr<const Family> fam = family;

  // Lets an unknown manufacturer, or one of another business, answer 404 instead of an empty list
  // or a device attached to nothing.
  auto requireManufacturer = [&engine](Ctx& ctx, const std::string& id) {
    if (!engine.find(ctx.db, products::kManufacturers, anyBranch(ctx), id)) fail(404, "Manufacturer not found");
  };
  reg.route("GET", "/admin/manufacturers/{id}/devices", {Access::Business, readCodes},
            [requireManufacturer](Ctx& ctx) {
              requireManufacturer(ctx, ctx.param("id"));
              // Empty search fields and text switch searching off; the pair limits the list to
              // this manufacturer's devices.
              return listReply(ctx, products::kDevices, {}, "", {"manufacturerId", ctx.param("id")});
            });
  reg.route("POST", "/admin/manufacturers/{id}/devices", {Access::Business, writeCodes},
            [fam, requireManufacturer, &engine](Ctx& ctx) {
              json doc = merged(json::object(), readFields(*fam, ctx.object()));  // cleared fields dropped
              requireFields(*fam, doc);
              store::Transaction tx(ctx.db);
              requireManufacturer(ctx, ctx.param("id"));
              // Taken from the path after the manufacturer was found. manufacturerId is not among
              // kDeviceFields, so one sent in the body has already been dropped.
              doc["manufacturerId"] = ctx.param("id");
              json saved = engine.insert(ctx.db, products::kDevices, here(ctx), doc, ctx.now());
              tx.commit();
              return http::created(saved, "Device created");
            });
  reg.route("PATCH", "/admin/manufacturers/devices/{id}", {Access::Business, writeCodes}, [fam, &engine](Ctx& ctx) {
    json changes = readFields(*fam, ctx.object());
    const std::string& id = ctx.param("id");
    store::Transaction tx(ctx.db);
    auto before = engine.find(ctx.db, products::kDevices, anyBranch(ctx), id);
    if (!before) fail(404, "Device not found");
    // Merging onto the stored record keeps its manufacturerId, which the body cannot change: a
    // device stays with its manufacturer.
    json doc = merged(*before, changes);
    requireFields(*fam, doc);
    engine.replace(ctx.db, products::kDevices, anyBranch(ctx), id, doc, ctx.now());
    auto saved = engine.find(ctx.db, products::kDevices, anyBranch(ctx), id);
    tx.commit();
    return http::ok(*saved, "Device updated");
  });
  reg.route("DELETE", "/admin/manufacturers/devices/{id}", {Access::Business, writeCodes}, [&engine](Ctx& ctx) {
    if (!engine.removeWithLabel(ctx, products::kDevices, anyBranch(ctx), ctx.param("id")))
      fail(404, "Device not found");
    return http::ok(json{{"id", ctx.param("id")}}, "Device deleted");
  });
}

// Runs as the manufacturers' afterDelete, in the same transaction. Without it the devices would
// stay in the table but could no longer be listed, since the list first asks for the manufacturer.
void removeDevicesOf(Ctx& ctx, const std::string& manufacturerId) {
  ctx.db
      .query("DELETE FROM records WHERE collection = ? AND business_id = ? AND json_extract(data, '$.manufacturerId') = ?",
             products::kDevices, businessOf(ctx), manufacturerId)
      .run();
}

// ------------------------------------------------------------------------------------------ suppliers

void addSupplierBulkDelete(Registry& reg, const Codes& writeCodes) {
  resources::Engine& engine = reg.engine;
  // The path also fits the suppliers' DELETE /{id} route with "bulk" as the id, so this relies on
  // the router choosing the literal path.
  reg.route("DELETE", "/admin/suppliers/bulk", {Access::Business, writeCodes}, [&engine](Ctx& ctx) {
    const json& b = ctx.object();
    const std::vector<std::string> ids = http::idList(b, "supplier");
    int deleted = 0;
    store::Transaction tx(ctx.db);
    for (const auto& id : ids) {
      // Ids that are unknown or belong to another business are skipped without failing the rest.
      // With one known id out of two, the reply says deleted 1, requested 2.
      if (!engine.remove(ctx.db, products::kSuppliers, anyBranch(ctx), id)) continue;
      // This route bypasses addFamily's delete handler, so it must make the same call as the
      // suppliers' afterDelete hook. Keep the two in step.
      finance::billsReleaseSupplier(ctx.db, businessOf(ctx), id);
      ++deleted;
    }
    // Only a request that deleted nothing is an error. Otherwise all the removals and bill updates
    // are committed together.
    if (deleted == 0) fail(404, "None of these suppliers was found");
    tx.commit();
    return http::ok(json{{"deleted", deleted}, {"requested", ids.size()}},
                    std::to_string(deleted) + (deleted == 1 ? " supplier deleted" : " suppliers deleted"));
  });
}

// ----------------------------------------------------------------------------------------------- seed

void seedReferenceData(SeedContext& s) {
  if (s.businessType != "Retail Store") return;  // retail demo data only
  const std::string& branch = s.mainBranchId;
  // Returns the new id, so a parent has to be inserted before the children that name it.
  auto category = [&](const char* name, const char* description, const std::string& parent = {}) {
    json doc = {{"name", name}};
    // An empty description is left out of the document, matching how the routes store a blank
    // field.
    if (*description) doc["description"] = description;
    if (!parent.empty()) doc["parentId"] = parent;
    return s.insert(products::kCategories, branch, doc)["id"].get<std::string>();
  };
  std::string phones = category("Phones", "Smartphones and feature phones");
  category("Android", "", phones);
  category("iOS", "", phones);
  std::string accessories = category("Accessories", "Chargers, cases and cables");
  category("Chargers", "", accessories);
  category("Cases", "", accessories);
  category("Laptops", "Notebooks and ultrabooks");

  // Sales Tax is meant to come on top of a price, VAT to be part of it; Service Tax is switched off.
  s.insert(products::kTaxes, branch, {{"name", "Sales Tax"}, {"percentage", 8}, {"isActive", true}});
  s.insert(products::kTaxes, branch, {{"name", "VAT"}, {"percentage", 17}, {"isActive", true}});
  s.insert(products::kTaxes, branch, {{"name", "Service Tax"}, {"percentage", 5}, {"isActive", false}});

  // Seed documents go in through s.insert, not through the route handlers, so readFields and the
  // family checks do not see them. Values here must fit the field lists below by themselves, for
  // instance a type that is one of the offered choices.
  s.insert(products::kMiscCharges, branch,
           {{"name", "Labour Charge"}, {"amount", 15}, {"type", "fixed"}, {"isActive", true},
            {"description", "Fitting and repair work"}});
  s.insert(products::kMiscCharges, branch,
           {{"name", "Service Fee"}, {"amount", 5}, {"type", "percentage"}, {"isActive", true}});
  s.insert(products::kMiscCharges, branch,
           {{"name", "Express Handling"}, {"amount", 10}, {"type", "fixed"}, {"isActive", false}});

  // Hands back the id because devices refer to their manufacturer by it.
  auto maker = [&](const char* name, const char* phone, const char* email) {
    return s.insert(products::kManufacturers, branch, {{"name", name}, {"phone", phone}, {"email", email}})["id"]
        .get<std::string>();
  };
  auto device = [&](const std::string& maker, const char* name, const char* model, const char* type) {
    s.insert(products::kDevices, branch,
             {{"manufacturerId", maker}, {"name", name}, {"model", model}, {"deviceType", type}});
  };
  std::string lumera = maker("Lumera Mobile", "+12025550140", "trade@lumera.example");
  device(lumera, "Lumera X5", "LX5-2025", "Smartphone");
  device(lumera, "Lumera Tab 10", "LT10", "Tablet");
  std::string kestrel = maker("Kestrel Devices", "+12025550141", "sales@kestrel.example");
  device(kestrel, "Kestrel Book 14", "KB14-A", "Laptop");

  for (const char* c : {"New", "Used", "Refurbished"}) s.insert(products::kDeviceConditions, branch, {{"name", c}});
  s.insert(products::kDeviceConditions, branch,
           {{"name", "For Parts"}, {"description", "Not working; sold for spare parts"}});

  s.insert(products::kSuppliers, branch,
           {{"name", "Prime Parts Wholesale"}, {"email", "orders@primeparts.example"}, {"phone", "+12025550150"},
            {"address", "12 Harbour Road, Springfield"}});
  s.insert(products::kSuppliers, branch,
           {{"name", "Metro Electronics Supply"}, {"email", "hello@metro-supply.example"},
            {"phone", "+12025550151"}, {"notes", "Delivers on Tuesdays"}});
}

}  // namespace

// Sets up each family and hands it to addFamily. Path and codes are read at registration, fields
// and hooks on each request, so a family must be complete before that call.
void registerReferenceData(Registry& reg) {
  // Read by the catalogue, the sale screen, the ticket wizard, vendor listings and supplier bills too.
  const Codes catalogue = {"manage_products", "view_products"};
  // Takes `base` by value and extends the copy, so `catalogue` stays the same for every family
  // that starts from it.
  auto with = [](Codes base, const Codes& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
  };

  auto categories = std::make_shared<Family>();
  categories->collection = products::kCategories;
  categories->path = "/admin/categories";
  categories->label = "Category";
  categories->fields = {{"name", Kind::Text, true}, {"description", Kind::LongText}, {"parentId", Kind::Id}};
  categories->readCodes = with(catalogue, {"manage_categories", "pos_sales", "create_tickets", "access_vendor_seller"});
  // Sets both lists at once. Taxes are the one family whose create list is wider than its write
  // list.
  categories->createCodes = categories->writeCodes = {"manage_products", "manage_categories"};
  // readFields only cleans parentId as text; this check is what makes sure it names a category and
  // closes no loop.
  categories->check = checkCategory;
  categories->afterDelete = unparentChildren;
  categories->afterUpdate = productsFollowRename(products::kCategories);
  addFamily(reg, categories);

  auto taxes = std::make_shared<Family>();
  taxes->collection = products::kTaxes;
  taxes->path = "/admin/taxes";
  taxes->label = "Tax";
  taxes->fields = {{"name", Kind::Text, true}, {"percentage", Kind::Decimal, true}, {"isActive", Kind::Flag}};
  taxes->defaults = {{"isActive", true}};
  taxes->readCodes = with(catalogue, {"manage_taxes", "pos_sales", "create_tickets"});
  // The product form and the ticket wizard add a tax on the spot.
  taxes->createCodes = {"manage_taxes", "manage_products", "create_tickets"};
  taxes->writeCodes = {"manage_taxes"};
  // Relies on both handlers calling requireFields first, so percentage is present and a number.
  // Both ends are allowed: 0 and 100 pass, 100.5 does not.
  taxes->check = [](Ctx&, const json& doc, const std::string&) {
    double p = doc["percentage"].get<double>();
    if (p < 0 || p > 100) fail(422, "percentage must be between 0 and 100");
  };
  addFamily(reg, taxes);

  auto charges = std::make_shared<Family>();
  charges->collection = products::kMiscCharges;
  charges->path = "/admin/misc-charges";
  charges->label = "Charge";
  charges->fields = {{"name", Kind::Text, true},
                     {"amount", Kind::Decimal, true},
                     {"type", Kind::Choice, true, {"fixed", "percentage"}},
                     {"isActive", Kind::Flag},
                     {"description", Kind::LongText}};
  // type is required, yet a body may leave it out because the default fills it in. Sending it as
  // null removes the default and fails with 422.
  charges->defaults = {{"type", "fixed"}, {"isActive", true}};
  charges->readCodes = {"manage_misc", "pos_sales", "create_tickets"};
  charges->createCodes = charges->writeCodes = {"manage_misc"};
  charges->check = [](Ctx&, const json& doc, const std::string&) {
    // Refused here because readFields lets negative amounts through; 0 is accepted.
    if (doc["amount"].get<double>() < 0) fail(422, "amount must not be negative");
  };
  addFamily(reg, charges);

  // Shared by the manufacturer and device routes, so that whoever may read or change one may do
  // the same with the other.
  const Codes makersRead = with(catalogue, {"manage_manufacturers", "create_tickets"});
  const Codes makersWrite = {"manage_manufacturers"};
  auto makers = std::make_shared<Family>();
  makers->collection = products::kManufacturers;
  makers->path = "/admin/manufacturers";
  makers->label = "Manufacturer";
  makers->fields = {{"name", Kind::Text, true}, {"email"}, {"phone"}, {"address"}};
  makers->searchFields = {"name", "phone", "email"};
  makers->readCodes = makersRead;
  makers->createCodes = makers->writeCodes = makersWrite;
  makers->afterDelete = removeDevicesOf;
  addFamily(reg, makers);
  addDeviceRoutes(reg, makersRead, makersWrite);

  auto conditions = std::make_shared<Family>();
  conditions->collection = products::kDeviceConditions;
  conditions->path = "/admin/device-conditions";
  conditions->label = "Condition";
  conditions->fields = {{"name", Kind::Text, true}, {"description", Kind::LongText}};
  conditions->searchFields = {"name", "description"};
  conditions->readCodes = with(catalogue, {"manage_conditions", "create_tickets"});
  conditions->createCodes = conditions->writeCodes = {"manage_conditions"};
  addFamily(reg, conditions);

  const Codes suppliersWrite = {"manage_suppliers"};
  auto suppliers = std::make_shared<Family>();
  suppliers->collection = products::kSuppliers;
  suppliers->path = "/admin/suppliers";
  suppliers->label = "Supplier";
  suppliers->fields = {{"name", Kind::Text, true}, {"email"}, {"phone"}, {"address"}, {"notes", Kind::LongText}};
  suppliers->searchFields = {"name", "email", "phone"};
  // Does not build on `catalogue`: view_products alone is not listed for reading suppliers, unlike
  // the categories and manufacturers.
  suppliers->readCodes = {"manage_suppliers", "manage_products", "manage_supplier_bills"};
  suppliers->createCodes = suppliers->writeCodes = suppliersWrite;
  // Supplier bills keep a copy of the name, which outlives the supplier.
  suppliers->afterUpdate = [productsFollow = productsFollowRename(products::kSuppliers)](Ctx& ctx, const json& saved,
                                                                                      const std::string& id) {
    // A family holds a single afterUpdate, so this one wraps both followers. Products and bills
    // each keep a copy of the name, and both are updated in the rename's transaction.
    productsFollow(ctx, saved, id);
    finance::billsFollowSupplierRename(ctx.db, businessOf(ctx), id, saved.value("name", ""));
  };
  suppliers->afterDelete = [](Ctx& ctx, const std::string& id) { finance::billsReleaseSupplier(ctx.db, businessOf(ctx), id); };
  addFamily(reg, suppliers);
  addSupplierBulkDelete(reg, suppliersWrite);

  reg.seed(seedReferenceData);
}

}  // namespace tolvaro
