// The product catalogue: /admin/products (list with filters, one product, create in the active branch,
// change, delete, bulk delete) over the `products` table, and the demo catalogue.
#include "features/products/catalogue.hpp"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <variant>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/products/reference_data.hpp"
#include "features/registry.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro {

namespace products {

using nlohmann::json;
using resources::Owner;

namespace {

// Counts only body keys that knownFields does not list, so the 61st such key is refused while the
// named product fields stay outside the limit.
constexpr size_t kMaxExtraFields = 60;
// Upper bound handed to readPaging for ?limit, whose default is 20. It is far above an ordinary
// page because the same list also serves the sale screen.
constexpr int64_t kMaxLimit = 2000;

// present reads these columns by position: 0 id, 1 branch_id, 2 data, 3 created_at, 4 updated_at.
// A column added or moved here must be matched there, or the answer mixes up its fields without an
// error.
const std::string kColumns = "id, branch_id, data, created_at, updated_at";

// Absent, null and non-text values all come back as "", so callers need a single emptiness test
// and a document with an odd type in a field does not throw.
std::string textOf(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double numberOf(const json& doc, const char* key, double fallback = 0) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : fallback;
}

// The name (and for taxes the percentage) of a reference record of the business.
std::optional<json> referenceRecord(store::Connection& db, const char* collection, const std::string& businessId,
                                    const std::string& id) {
  // An empty id means that the product names no such record, which is answered without a query.
  if (id.empty()) return std::nullopt;
  auto s = db.query("SELECT data FROM records WHERE collection = ? AND business_id = ? AND id = ?", collection,
                    businessId, id);
  if (!s.step()) return std::nullopt;
  // Parsing without exceptions gives a discarded value for broken text. That is not an object, so
  // the next test treats an unreadable record just like a missing one.
  json doc = json::parse(s.text(0), nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  return doc;
}

// Joined records of one answer, looked up once each.
class Joiner {
public:
  Joiner(store::Connection& db, std::string businessId) : db_(db), businessId_(std::move(businessId)) {}

  // Misses are cached too, as an empty optional, so a page of 200 products pointing at one deleted
  // supplier asks for it once. The returned reference stays valid while later lookups add entries,
  // because std::map does not move its nodes; present relies on that. Create a Joiner for one
  // answer only, since nothing refreshes the cache.
  const std::optional<json>& get(const char* collection, const std::string& id) {
    auto key = std::make_pair(std::string(collection), id);
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(key, referenceRecord(db_, collection, businessId_, id)).first;
    return it->second;
  }

private:
  store::Connection& db_;
  std::string businessId_;
  std::map<std::pair<std::string, std::string>, std::optional<json>> cache_;
};

// The answer's form of a stored row.
json present(store::Stmt& s, Joiner& joins, const std::string& publicUrl) {
  json doc = json::parse(s.text(2), nullptr, false);
  if (!doc.is_object()) doc = json::object();
  doc["id"] = s.text(0);
  doc["branchId"] = s.text(1);
  doc["createdAt"] = s.text(3);
  doc["updatedAt"] = s.text(4);
  if (textOf(doc, "status").empty()) doc["status"] = "active";
  std::string image = textOf(doc, "imageUrl");
  // Only a bare upload key is turned into a full URL. Any other image text passes through
  // unchanged, and without a configured public URL the key itself is answered.
  if (!publicUrl.empty() && http::isUploadKey(image)) doc["imageUrl"] = publicUrl + "/api/v1/uploads/" + image;
  std::string categoryId = textOf(doc, "categoryId");
  if (const auto& c = joins.get(kCategories, categoryId)) {
    doc["categoryRef"] = {{"id", categoryId}, {"name", c->value("name", "")}};
  }
  if (const auto& sup = joins.get(kSuppliers, textOf(doc, "supplierId"))) {
    doc["supplierRef"] = {{"name", sup->value("name", "")}};
  }
  if (const auto& tax = joins.get(kTaxes, textOf(doc, "taxId"))) {
    // A tax record without a percentage is answered as 0, so taxRef has both of its fields
    // whenever the tax exists.
    doc["taxRef"] = {{"name", tax->value("name", "")}, {"percentage", tax->value("percentage", json(0))}};
  }
  return doc;
}

// ------------------------------------------------------------------------------------------ fields

enum class Kind { Text, LongText, Id, Amount, OptionalAmount, Days, Flag, Status };

// One known body field: `kind` selects the check and conversion in readBody, and `label` is the
// wording used in refusals.
struct FieldSpec {
  const char* name;
  Kind kind;
  const char* label;  // as the product form names the field, for the refusals
};

// Referenced records: the body's id must name a record of the business.
struct Reference {
  const char* field;
  const char* collection;
  const char* missing;
};
// Drives checkReferences. A new field holding the id of a reference record needs an entry here as
// well as in knownFields: without this one its id would be stored unchecked.
const Reference kReferences[] = {
    {"categoryId", kCategories, "The category does not exist"},
    {"supplierId", kSuppliers, "The supplier does not exist"},
    {"manufacturerId", kManufacturers, "The manufacturer does not exist"},
    {"taxId", kTaxes, "The tax does not exist"},
};

// A field missing from this table is still accepted by readBody, but as an extra: it is kept
// untrimmed and uncoerced, and it counts towards kMaxExtraFields. Adding a field here is what
// gives it a type.
const std::vector<FieldSpec>& knownFields() {
  static const std::vector<FieldSpec> fields = {
      {"name", Kind::Text, "Product Name"},
      {"productId", Kind::Text, "Product ID"},
      {"sku", Kind::Text, "SKU"},
      {"barcode", Kind::Text, "Barcode"},
      {"category", Kind::Text, "Category"},
      {"categoryId", Kind::Id, "Category"},
      {"supplier", Kind::Text, "Supplier"},
      {"supplierId", Kind::Id, "Supplier"},
      {"manufacturer", Kind::Text, "Manufacturer"},
      {"manufacturerId", Kind::Id, "Manufacturer"},
      {"condition", Kind::Text, "Condition"},
      {"physicalLocation", Kind::Text, "Physical Location"},
      {"description", Kind::LongText, "Description"},
      {"imageUrl", Kind::Text, "Image"},
      {"taxId", Kind::Id, "Tax"},
      {"deliveryPaymentMethods", Kind::Text, "Delivery Payment Methods"},
      {"price", Kind::Amount, "Price"},
      {"minSellingPrice", Kind::Amount, "Min Selling Price"},
      {"cost", Kind::Amount, "Cost"},
      {"stock", Kind::Amount, "Stock Quantity"},
      {"lowStockThreshold", Kind::OptionalAmount, "Low Stock Threshold"},
      {"deliveryCharge", Kind::OptionalAmount, "Delivery Charge"},
      {"warrantyDays", Kind::Days, "Warranty (Days)"},
      {"isTaxExcluded", Kind::Flag, "Exclude Tax"},
      {"status", Kind::Status, "Status"},
  };
  return fields;
}

// Names that present adds to an answer or that the row itself owns. Skipping them silently lets a
// client send back a product as it received it, without the joined objects being refused as
// non-plain extras or the ids and times entering the document.
const std::set<std::string>& ignoredFields() {
  static const std::set<std::string> names = {"id",          "businessId",  "branchId", "createdAt",
                                              "updatedAt",   "categoryRef", "supplierRef", "taxRef"};
  return names;
}

// The returned pointer leads into the static table of knownFields, so it stays valid for the life
// of the program. nullptr marks the key as an extra.
const FieldSpec* specOf(const std::string& key) {
  for (const auto& f : knownFields())
    if (key == f.name) return &f;
  return nullptr;
}

bool blankText(const json& v) { return v.is_string() && http::trim(v.get<std::string>()).empty(); }

// The body's fields, checked and cleaned. null (or blank text) clears a field: it comes back as null, which
// a merge removes. Business-type fields and other extras travel as they are, when they are plain values.
json readBody(const json& body) {
  json out = json::object();
  size_t extras = 0;
  for (auto it = body.begin(); it != body.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (ignoredFields().count(key)) continue;
    const FieldSpec* spec = specOf(key);
    if (!spec) {
      // The name is checked before it can become a key of the stored document, and the refusal
      // echoes at most 64 bytes of it.
      if (!http::isPlainName(key)) http::fail(400, "Unknown field name: " + key.substr(0, 64));
      // Pre-increment makes the limit inclusive: the 60th extra passes and the 61st is refused. An
      // extra sent as null counts as well.
      if (++extras > kMaxExtraFields) http::fail(400, "Too many fields");
      if (!(v.is_null() || v.is_string() || v.is_number() || v.is_boolean())) {
        http::fail(400, key + " must be text, a number or true/false");
      }
      if (v.is_string()) http::checkLength(key, v.get_ref<const std::string&>());
      if (v.is_number() && !std::isfinite(v.get<double>())) http::fail(400, key + " must be a number");
      out[key] = v;
      continue;
    }
    // Flags are left out of the blank-text rule, so "" for isTaxExcluded reaches the boolean check
    // and is refused, while null still clears it. A cleared status does not stay empty: derive
    // puts "active" back when the row is written.
    if (v.is_null() || (spec->kind != Kind::Flag && blankText(v))) {
      out[key] = nullptr;
      continue;
    }
    switch (spec->kind) {
      case Kind::Text:
      case Kind::LongText:
      case Kind::Id: {
        const size_t max = spec->kind == Kind::LongText ? http::kMaxLongText : http::kMaxText;
        out[key] = http::trim(http::textValue(v, spec->label, max));
        break;
      }
      case Kind::Amount:
      case Kind::OptionalAmount:
        out[key] = http::amountValue(v, spec->label, {.fromText = true});
        break;
      case Kind::Days: {
        const std::string label = spec->label;
        // Negative numbers are let through here so that the sign can be judged after wholeness:
        // -1.5 fails as not whole with 400, and -3 then fails as negative with 422.
        double d = http::amountValue(v, label, {.negativeAllowed = true, .fromText = true});
        // The 1e9 bound also keeps the later cast to int64_t well within range, where converting
        // an oversized double would be undefined.
        if (std::floor(d) != d || std::fabs(d) > 1e9) http::fail(400, label + " must be a whole number");
        if (d < 0) http::fail(422, label + " must not be negative");
        out[key] = static_cast<int64_t>(d);
        break;
      }
      case Kind::Flag:
        if (!v.is_boolean()) http::fail(400, std::string(spec->label) + " must be true or false");
        out[key] = v;
        break;
      case Kind::Status: {
        if (!v.is_string()) http::fail(400, "status must be text");
        std::string s = v.get<std::string>();
        if (s != "active" && s != "pending" && s != "inactive") {
          http::fail(422, "status must be active, pending or inactive");
        }
        out[key] = s;
        break;
      }
    }
  }
  return out;
}

// Every reference the change names must be a record of the business.
void checkReferences(store::Connection& db, const std::string& businessId, const json& changes) {
  for (const auto& r : kReferences) {
    auto it = changes.find(r.field);
    // An absent field is not being changed and a null one is being cleared, so neither needs a
    // record. On an update only the changed references are looked up, so a supplier deleted
    // earlier does not block an edit of the price. The get<std::string> below relies on readBody
    // having turned the ids into text.
    if (it == changes.end() || it->is_null()) continue;
    if (!referenceRecord(db, r.collection, businessId, it->get<std::string>())) http::fail(422, r.missing);
  }
}

// ------------------------------------------------------------------------------------------- storage

struct Derived {
  std::string name, sku, barcode, category, supplier, condition, status;
  double stock = 0;
  std::optional<double> threshold;
};

// The indexed copies of a document's fields. The category and supplier are the joined record's names,
// else the document's own text; a document naming a category by id alone gets its name as `category`.
Derived derive(store::Connection& db, const std::string& businessId, json& doc) {
  Derived d;
  d.name = textOf(doc, "name");
  d.sku = textOf(doc, "sku");
  d.barcode = textOf(doc, "barcode");
  d.category = textOf(doc, "category");
  if (auto c = referenceRecord(db, kCategories, businessId, textOf(doc, "categoryId"))) {
    // The record's name wins over the document's text for the column, with the text as fallback if
    // the record has no name. The document's own `category` is filled only when blank, so text
    // sent by the client is kept there.
    d.category = c->value("name", d.category);
    if (textOf(doc, "category").empty()) doc["category"] = d.category;
  }
  d.supplier = textOf(doc, "supplier");
  if (auto s = referenceRecord(db, kSuppliers, businessId, textOf(doc, "supplierId"))) {
    d.supplier = s->value("name", d.supplier);
  }
  d.condition = textOf(doc, "condition");
  d.status = textOf(doc, "status");
  if (d.status.empty()) {
    d.status = "active";
    doc["status"] = d.status;
  }
  d.stock = numberOf(doc, "stock");
  auto t = doc.find("lowStockThreshold");
  // A missing threshold stays unset and is stored as NULL, which the low-stock filter reads as 0.
  // Such a product counts as low only once its stock is 0 or less.
  if (t != doc.end() && t->is_number()) d.threshold = t->get<double>();
  return d;
}

// `doc` is taken by value because derive edits it, leaving the caller's copy as it was. No
// reference or name is checked here, so that is up to the callers.
std::string insertRow(store::Connection& db, const Owner& owner, json doc, int64_t nowMs) {
  Derived d = derive(db, owner.businessId, doc);
  std::string id = resources::newId(nowMs);
  std::string at = isoTime(nowMs);
  auto s = db.prepare(
      "INSERT INTO products(id, business_id, branch_id, name, sku, barcode, category_name, supplier_name, "
      "condition, status, stock, low_stock_threshold, data, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // Fills placeholders 1 to 11 in column order; 12 is the optional threshold and 13 to 15 are the
  // document and its two times. A new column shifts these fixed numbers, so the SQL and every bind
  // after it have to change together.
  s.bindAll(id, owner.businessId, owner.branchId, d.name, d.sku, d.barcode, d.category, d.supplier, d.condition,
            d.status, d.stock);
  if (d.threshold) s.bind(12, *d.threshold);
  else s.bind(12, nullptr);
  s.bind(13, http::dumpJson(doc)).bind(14, at).bind(15, at);
  s.run();
  return id;
}

// Overwrites the whole document rather than merging, so the caller passes the complete new state.
// The branch and created_at are not in the SET list: a change through here cannot move a product
// to another branch.
void replaceRow(store::Connection& db, const std::string& businessId, const std::string& id, json doc,
                int64_t nowMs) {
  Derived d = derive(db, businessId, doc);
  auto s = db.prepare(
      "UPDATE products SET name = ?, sku = ?, barcode = ?, category_name = ?, supplier_name = ?, condition = ?, "
      "status = ?, stock = ?, low_stock_threshold = ?, data = ?, updated_at = ? WHERE id = ? AND business_id = ?");
  // Placeholders 1 to 8, followed by the threshold at 9, the document at 10, the time at 11 and
  // the two keys of the WHERE clause at 12 and 13.
  s.bindAll(d.name, d.sku, d.barcode, d.category, d.supplier, d.condition, d.status, d.stock);
  if (d.threshold) s.bind(9, *d.threshold);
  else s.bind(9, nullptr);
  s.bind(10, http::dumpJson(doc)).bind(11, isoTime(nowMs)).bind(12, id).bind(13, businessId);
  s.run();
}

// The stored document of a product (no joins), with its branch.
std::optional<std::pair<json, std::string>> storedDoc(store::Connection& db, const Owner& owner,
                                                      const std::string& id) {
  // An empty branch id switches the branch test off, so an owner with only a business reaches the
  // product in whichever branch holds it. The branch is therefore bound twice.
  auto s = db.query("SELECT data, branch_id FROM products WHERE id = ? AND business_id = ? AND (? = '' OR branch_id = ?)",
                    id, owner.businessId, owner.branchId, owner.branchId);
  if (!s.step()) return std::nullopt;
  json doc = json::parse(s.text(0), nullptr, false);
  // An unreadable document is replaced by an empty one, so an update can still write the row, from
  // the changed fields alone.
  if (!doc.is_object()) doc = json::object();
  return std::make_pair(std::move(doc), s.text(1));
}

// ------------------------------------------------------------------------------------------ handlers

using http::Ctx;
using http::fail;
using http::Reply;
using Bind = std::variant<std::string, int64_t, double>;

using resources::requestOwner;

// A query value that filters: empty and "all" do not.
std::string filterValue(const Ctx& ctx, const char* name) {
  // The comparison with "all" ignores case, but the value goes back as typed, since it is compared
  // with names stored in their own case. The cast to unsigned char is needed because tolower is
  // undefined for negative char values.
  std::string v = http::trim(ctx.query(name));
  std::string lower = v;
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower == "all" ? std::string() : v;
}

void bindAll(store::Stmt& s, const std::vector<Bind>& binds) {
  // SQLite numbers its placeholders from 1, so the counter is raised before each bind. The vector
  // must hold the values in the order in which their question marks appear in the SQL.
  int i = 0;
  for (const auto& b : binds) {
    ++i;
    std::visit([&](const auto& v) { s.bind(i, v); }, b);
  }
}

// Builds one WHERE text with its values in step, uses it for the total and then for the page.
// Every condition added to `where` must push its values at the same moment, because placeholders
// are matched by position alone.
Reply listProducts(Ctx& ctx) {
  Owner owner = requestOwner(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, kMaxLimit);

  std::string where = " WHERE business_id = ? AND branch_id = ?";
  std::vector<Bind> binds = {owner.businessId, owner.branchId};
  // The list walks one index: the first filter set in this order, which is roughly the order of how few
  // products each one leaves (SQLite alone would pick among them blindly and may walk most of the branch).
  const char* index = nullptr;
  std::string low = ctx.query("lowStock");
  // Only the exact words "true" and "false" or an empty value are accepted, so a misspelt filter
  // is refused instead of quietly listing everything.
  if (low == "true") {
    where += " AND stock <= COALESCE(low_stock_threshold, 0)";  // the condition of the partial index
    index = "products_low";
  } else if (!low.empty() && low != "false") {
    fail(400, "lowStock must be true or false");
  }
  struct Equal {
    const char* param;
    const char* column;
    const char* index;
    bool kept;  // a column of product_counts
  };
  // The order of the rows matters: the first filter in use names the index, unless lowStock has
  // already done so. With ?category=Cases&status=active the list walks products_category and tests
  // the status on each row.
  const Equal equals[] = {{"category", "category_name", "products_category", true},
                          {"supplier", "supplier_name", "products_supplier", false},
                          {"condition", "condition", "products_condition", false},
                          {"status", "status", "products_status", true}};
  // The total comes from the kept counts when nothing but a category or a status narrows the list.
  bool counted = low != "true";
  std::string countWhere = " WHERE business_id = ? AND branch_id = ?";
  // Copied while `binds` holds just the business and the branch. From here the two lists grow
  // apart, since countBinds takes only the filters that product_counts has a column for.
  std::vector<Bind> countBinds = binds;
  for (const auto& e : equals) {
    std::string v = filterValue(ctx, e.param);
    if (v.empty()) continue;
    std::string test = std::string(" AND ") + e.column + " = ?";
    where += test;
    binds.emplace_back(v);
    if (!index) index = e.index;
    // Category and status go into both queries. Supplier or condition cannot be answered from the
    // kept counts, so a single one of them sends the total back to a real COUNT(*).
    if (e.kept) {
      countWhere += test;
      countBinds.emplace_back(v);
    } else {
      counted = false;
    }
  }
  std::string search = http::trim(ctx.query("search"));
  if (search.size() > 200) fail(400, "search is too long");
  // Counts characters, not bytes, because a trigram index holds nothing shorter than three
  // characters. "usb" goes to the search index, while "x5" falls through to the LIKE patterns
  // below.
  if (http::utf8Length(search) >= 3) {
    // A trigram phrase matches wherever the text occurs in the name, SKU or category, in any case.
    std::string phrase = "\"";
    // Inside an FTS5 phrase a double quote is written twice, so the search 15" case becomes "15""
    // case". Quoting the whole text also keeps words such as OR and characters such as - or * from
    // being read as query syntax.
    for (char ch : search) phrase += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    phrase += "\"";
    where += " AND seq IN (SELECT rowid FROM products_search WHERE products_search MATCH ?)";
    counted = false;
    binds.emplace_back(phrase);
    index = nullptr;  // the search index leads
  } else if (!search.empty()) {
    where += " AND (name LIKE ? ESCAPE '\\' OR sku LIKE ? ESCAPE '\\' OR category_name LIKE ? ESCAPE '\\')";
    counted = false;
    for (int i = 0; i < 3; ++i) binds.emplace_back(store::likePattern(search));
  }

  where = std::string(" FROM products") + (index ? std::string(" INDEXED BY ") + index : std::string()) + where;
  int64_t total = 0;
  if (counted) {
    // SUM joins the rows that the given filters leave open, for example all statuses of one
    // category. COALESCE turns the NULL of an empty sum into 0.
    auto s = ctx.db.prepare("SELECT COALESCE(SUM(n), 0) FROM product_counts" + countWhere);
    bindAll(s, countBinds);
    if (s.step()) total = s.i64(0);
  } else {
    auto s = ctx.db.prepare("SELECT COUNT(*)" + where);
    bindAll(s, binds);
    if (s.step()) total = s.i64(0);
  }
  std::vector<Bind> rowBinds = binds;
  // Limit and offset are added to a copy, after all the filter values, because their placeholders
  // come last in the row query and do not occur in the count.
  rowBinds.emplace_back(paging.limit);
  rowBinds.emplace_back(paging.offset);
  // seq grows with insertion, so the newest products come first and rows sharing a created_at
  // still have a fixed order from page to page.
  auto s = ctx.db.prepare("SELECT " + kColumns + where + " ORDER BY seq DESC LIMIT ? OFFSET ?");
  bindAll(s, rowBinds);
  Joiner joins(ctx.db, owner.businessId);
  std::string body = "{\"data\":[";
  bool first = true;
  while (s.step()) {
    if (!first) body += ',';
    first = false;
    body += http::dumpJson(present(s, joins, ctx.svc.publicUrl));
  }
  body += "],\"total\":" + std::to_string(total) + "}";
  return Reply{200, std::move(body)};
}

// Reads the product back from the table, so create, update and get all answer the same form, with
// joins and defaults applied.
json answerFor(Ctx& ctx, const Owner& owner, const std::string& id) {
  auto doc = findProduct(ctx.db, owner, id, ctx.svc.publicUrl);
  if (!doc) fail(404, "Product not found");
  return *doc;
}

Reply getProduct(Ctx& ctx) { return http::ok(answerFor(ctx, requestOwner(ctx), ctx.param("id"))); }

Reply createProduct(Ctx& ctx) {
  Owner owner = requestOwner(ctx);  // X-Branch-Id, when sent, was checked to be a branch of the caller's business
  json doc = readBody(ctx.object());
  // Both an absent name and one sent blank are refused, since readBody turns blank text into null.
  // An update refuses only the second: leaving the name out there means keeping it.
  if (!doc.contains("name") || doc["name"].is_null()) fail(422, "name is required");
  json clean = json::object();
  clean.merge_patch(doc);  // drops the cleared fields
  store::Transaction tx(ctx.db);
  checkReferences(ctx.db, owner.businessId, clean);
  std::string id = insertRow(ctx.db, owner, clean, ctx.now());
  json saved = answerFor(ctx, owner, id);
  tx.commit();
  return http::created(saved, "Product created");
}

Reply updateProduct(Ctx& ctx) {
  Owner owner = requestOwner(ctx);
  const std::string& id = ctx.param("id");
  json changes = readBody(ctx.object());
  if (changes.contains("name") && changes["name"].is_null()) fail(422, "name is required");
  // Opened before the stored document is read, so the read, the merge and the write form one unit,
  // and a change of stock cannot slip in between and be overwritten by the older document.
  store::Transaction tx(ctx.db);
  // The plain document is used rather than findProduct's answer, which would bring the joined
  // names and the full image URL into the stored JSON.
  auto before = storedDoc(ctx.db, owner, id);
  if (!before) fail(404, "Product not found");
  checkReferences(ctx.db, owner.businessId, changes);
  json doc = before->first;
  // A JSON merge patch: {"sku": null, "price": 5} removes the SKU, sets the price and leaves every
  // other field alone.
  doc.merge_patch(changes);
  replaceRow(ctx.db, owner.businessId, id, doc, ctx.now());
  json saved = answerFor(ctx, owner, id);
  tx.commit();
  return http::ok(saved, "Product updated");
}

// The branch must match exactly here: an empty one is no wildcard, unlike in storedDoc and
// findProduct. The result tells whether a row was really deleted.
bool removeRow(store::Connection& db, const Owner& owner, const std::string& id) {
  return db.query("DELETE FROM products WHERE id = ? AND business_id = ? AND branch_id = ?", id, owner.businessId,
                  owner.branchId)
             .run() > 0;
}

Reply deleteProduct(Ctx& ctx) {
  Owner owner = requestOwner(ctx);
  // The product has to be read before the row goes, as nothing could be read for ctx.removed
  // afterwards.
  if (auto doc = findProduct(ctx.db, owner, ctx.param("id"), ctx.svc.publicUrl)) ctx.removed = *doc;
  if (!removeRow(ctx.db, owner, ctx.param("id"))) fail(404, "Product not found");
  return http::ok(json{{"id", ctx.param("id")}}, "Product deleted");
}

Reply bulkDelete(Ctx& ctx) {
  Owner owner = requestOwner(ctx);
  const json& b = ctx.object();
  const std::vector<std::string> ids = http::idList(b, "product");
  int deleted = 0;
  store::Transaction tx(ctx.db);
  // Ids that match nothing in this branch are passed over. Three ids with one unknown give deleted
  // 2 and requested 3; only a request that hits nothing at all is answered with 404.
  for (const auto& id : ids) deleted += removeRow(ctx.db, owner, id) ? 1 : 0;
  if (deleted == 0) fail(404, "None of these products was found");
  tx.commit();
  return http::ok(json{{"deleted", deleted}, {"requested", ids.size()}},
                  std::to_string(deleted) + (deleted == 1 ? " product deleted" : " products deleted"));
}

// ---------------------------------------------------------------------------------------------- seed

// EAN-13 digits for a 12-digit body: weights 1, 3, 1, 3... from the left.
std::string ean13(uint64_t body) {
  // Twelve digits and the terminating zero; the modulo below keeps a larger body from needing
  // more.
  char digits[13];
  std::snprintf(digits, sizeof digits, "%012llu", static_cast<unsigned long long>(body % 1'000'000'000'000ULL));
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
  // For the first seeded product the body is 400638100007: the weighted sum is 4 + 18 + 3 + 24 + 1
  // + 21 = 71, so the check digit is 9. The outer modulo covers sums ending in 0, which need the
  // digit 0 and not 10.
  return std::string(digits, 12) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A record id of the demo business by name, or "".
std::string idByName(SeedContext& s, const char* collection, const std::string& name) {
  // An unknown name gives "", and the seed then leaves the reference out. The reference records
  // must therefore be seeded before the catalogue, or the demo products have no category, supplier
  // or tax ids.
  auto q = s.db.query("SELECT id FROM records WHERE collection = ? AND business_id = ? AND json_extract(data, '$.name') = ?",
                      collection, s.businessId, name);
  return q.step() ? q.text(0) : std::string();
}

void seedCatalogue(SeedContext& s) {
  if (s.businessType != "Retail Store") return;  // retail demo data only
  // A fixed start makes every run produce the same catalogue. It must not be zero, since xorshift
  // never leaves zero. Each call of next advances the one sequence, so adding, removing or
  // reordering a draw changes all values after it.
  uint64_t rng = 0x2545F4914F6CDD1DULL;
  auto next = [&](int n) {  // deterministic, 0 .. n-1
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return static_cast<int>(rng % static_cast<uint64_t>(n));
  };
  const std::string salesTax = idByName(s, kTaxes, "Sales Tax");
  const std::string primeParts = idByName(s, kSuppliers, "Prime Parts Wholesale");
  const std::string metro = idByName(s, kSuppliers, "Metro Electronics Supply");
  const std::string lumera = idByName(s, kManufacturers, "Lumera Mobile");
  const std::string kestrel = idByName(s, kManufacturers, "Kestrel Devices");

  struct Line {
    const char* category;
    const char* skuPrefix;
    std::vector<std::string> names;
    double basePrice;
    double priceStep;
    const char* location;
    int warranty;
  };
  std::vector<std::string> phonesAndroid, phonesIos, chargers, cases, accessories, laptops;
  for (const char* model : {"Lumera X5", "Lumera X5 Pro", "Lumera A3", "Lumera A3 Lite", "Kestrel Nova 8", "Kestrel Nova 8 Max",
                            "Orbit One", "Orbit One Plus"})
    for (const char* storage : {"64GB", "128GB", "256GB"})
      for (const char* colour : {"Black", "Silver", "Green"}) phonesAndroid.push_back(std::string(model) + " " + storage + " " + colour);
  for (const char* model : {"Pearl 13", "Pearl 13 Mini", "Pearl 14", "Pearl 14 Pro"})
    for (const char* storage : {"128GB", "256GB", "512GB"})
      for (const char* colour : {"Graphite", "Blue", "Starlight"}) phonesIos.push_back(std::string(model) + " " + storage + " " + colour);
  for (const char* brand : {"Voltix", "Ampere", "Lumera", "Kestrel"})
    for (const char* kind : {"USB-C Wall Charger 20W", "USB-C Wall Charger 30W", "GaN Charger 65W", "Dual USB Car Charger",
                             "Wireless Charging Pad 15W", "Magnetic Wireless Charger", "Travel Charger Kit",
                             "Power Bank 10000mAh", "Power Bank 20000mAh"})
      chargers.push_back(std::string(brand) + " " + kind);
  for (const char* device : {"Lumera X5", "Lumera A3", "Kestrel Nova 8", "Orbit One", "Pearl 13", "Pearl 14", "Pearl 14 Pro"})
    for (const char* kind : {"Silicone Case", "Clear Case", "Leather Flip Cover", "Rugged Armor Case", "Tempered Glass Screen Guard"})
      for (const char* colour : {"Black", "Navy", "Red"}) cases.push_back(std::string(kind) + " for " + device + " " + colour);
  for (const char* item : {"USB-C to USB-C Cable 1m", "USB-C to USB-C Cable 2m", "USB-A to USB-C Cable 1m",
                           "Lightning Cable 1m", "Micro USB Cable 1m", "Wired Earphones", "Bluetooth Earbuds",
                           "Over-Ear Headphones", "Phone Stand", "Car Phone Holder", "Selfie Stick", "Smart Watch Strap",
                           "MicroSD Card 64GB", "MicroSD Card 128GB", "USB Flash Drive 64GB", "SIM Ejector Tool"})
    for (const char* brand : {"Voltix", "Ampere", "Lumera"}) accessories.push_back(std::string(brand) + " " + item);
  for (const char* model : {"Kestrel Book 14", "Kestrel Book 16", "Kestrel Air 13", "Orbit Studio 15", "Orbit Slim 14"})
    for (const char* spec : {"i5 8GB 256GB", "i5 16GB 512GB", "i7 16GB 1TB"}) laptops.push_back(std::string(model) + " " + spec);

  const std::vector<Line> lines = {
      {"Android", "PHN-AND", phonesAndroid, 159, 40, "Display Cabinet A", 365},
      {"iOS", "PHN-IOS", phonesIos, 599, 100, "Display Cabinet B", 365},
      {"Chargers", "ACC-CHG", chargers, 9.99, 3, "Shelf C1", 180},
      {"Cases", "ACC-CAS", cases, 7.49, 1.5, "Shelf C2", 0},
      {"Accessories", "ACC-GEN", accessories, 4.99, 2.5, "Shelf D1", 90},
      {"Laptops", "LAP", laptops, 549, 150, "Back Room Rack 2", 730},
  };
  const char* conditions[] = {"New", "New", "New", "New", "Refurbished", "Used"};
  int n = 0;
  for (const auto& line : lines) {
    const std::string categoryId = idByName(s, kCategories, line.category);
    int i = 0;
    for (const auto& name : line.names) {
      ++n;
      ++i;
      // Eight evenly spaced prices per line, rounded to cents: Android runs from 159 to 159 + 40 *
      // 7 = 439. The cost is then 55 to 70 percent of the price.
      double price = std::round((line.basePrice + line.priceStep * next(8)) * 100) / 100;
      double cost = std::round(price * (0.55 + 0.05 * next(4)) * 100) / 100;
      double threshold = line.basePrice > 100 ? 3 : 10;
      // About one product in twelve is at or below its threshold; a few have none left.
      double stock = next(12) == 0 ? next(static_cast<int>(threshold) + 1) : threshold + 2 + next(60);
      char sku[32];
      std::snprintf(sku, sizeof sku, "%s-%04d", line.skuPrefix, i);
      json doc = {{"name", name},
                  {"sku", sku},
                  {"barcode", ean13(400638100000ULL + static_cast<uint64_t>(n) * 7)},
                  {"category", line.category},
                  {"price", price},
                  {"cost", cost},
                  {"stock", stock},
                  {"lowStockThreshold", threshold},
                  {"physicalLocation", line.location},
                  {"status", "active"},
                  {"isTaxExcluded", false},
                  {"deliveryCharge", nullptr},
                  {"deliveryPaymentMethods", nullptr}};
      if (!categoryId.empty()) doc["categoryId"] = categoryId;
      // Every third product comes from the second supplier; the rest come from the first.
      const std::string& supplier = n % 3 ? primeParts : metro;
      if (!supplier.empty()) doc["supplierId"] = supplier;
      if (line.warranty) doc["warrantyDays"] = line.warranty;
      bool device = line.basePrice > 100;
      if (device) {
        doc["condition"] = conditions[next(6)];
        doc["minSellingPrice"] = std::round(price * 0.9 * 100) / 100;
        const std::string& maker = name.rfind("Kestrel", 0) == 0 ? kestrel : lumera;
        // The choice above falls back to Lumera for any name that is not Kestrel, so the prefix is
        // tested again: "Pearl 13" and "Orbit One" get no manufacturer.
        if (!maker.empty() && (name.rfind("Kestrel", 0) == 0 || name.rfind("Lumera", 0) == 0)) {
          doc["manufacturerId"] = maker;
        }
      } else {
        doc["condition"] = "New";
        if (next(5) == 0) doc["minSellingPrice"] = std::round(price * 0.85 * 100) / 100;
      }
      // Accessories and chargers carry sales tax on top; devices are priced with tax included.
      if (!device && !salesTax.empty() && next(2) == 0) {
        doc["isTaxExcluded"] = true;
        doc["taxId"] = salesTax;
      }
      // A handful are hidden from the sale screen or wait for their setup.
      if (n % 47 == 0) doc["status"] = "inactive";
      if (n % 61 == 0) doc["status"] = "pending";
      // Adding n gives each product its own creation time, one millisecond apart. The lists make
      // 312 products, so the second branch's offsets from 1001 on come later than all of these.
      insertRow(s.db, {s.businessId, s.mainBranchId}, doc, s.now + n);
    }
  }
  // The second branch keeps a small counter of its own.
  const std::string chargersId = idByName(s, kCategories, "Chargers");
  // Starts at 1, so the first charger is skipped. With k = 1 the stock is 5 at a threshold of 5,
  // which gives this branch one product in the low-stock list; from k = 2 on the stock is above
  // it.
  for (int k = 1; k <= 12; ++k) {
    json doc = {{"name", chargers[static_cast<size_t>(k)]},
                {"sku", "BR2-" + std::to_string(1000 + k)},
                {"barcode", ean13(400638900000ULL + static_cast<uint64_t>(k) * 11)},
                {"category", "Chargers"},
                {"price", 12.5 + k},
                {"cost", 7.25 + k / 2.0},
                {"stock", 4 + k},
                {"lowStockThreshold", 5},
                {"status", "active"},
                {"isTaxExcluded", false}};
    if (!chargersId.empty()) doc["categoryId"] = chargersId;
    insertRow(s.db, {s.businessId, s.secondBranchId}, doc, s.now + 1000 + k);
  }
}

}  // namespace

std::optional<json> findProduct(store::Connection& db, const Owner& owner, const std::string& id,
                                const std::string& publicUrl) {
  auto s = db.query("SELECT " + kColumns +
                        " FROM products WHERE id = ? AND business_id = ? AND (? = '' OR branch_id = ?)",
                    id, owner.businessId, owner.branchId, owner.branchId);
  // The business is tested before the first step, so an owner without one gets no product whatever
  // the id. An empty branch, by contrast, means any branch of the business.
  if (owner.businessId.empty() || !s.step()) return std::nullopt;
  Joiner joins(db, owner.businessId);
  return present(s, joins, publicUrl);
}

std::optional<StockChange> changeStock(store::Connection& db, const Owner& owner, const std::string& id,
                                       double delta, int64_t nowMs) {
  if (!std::isfinite(delta) || owner.businessId.empty()) return std::nullopt;
  // SQLite evaluates both expressions against the old row, so column and document receive the same
  // new figure: stock 5 with delta -2 stores 3 in each. Doing the sum inside the statement avoids
  // a separate read that another sale could outdate.
  auto s = db.query(
      "UPDATE products SET stock = stock + ?, data = json_set(data, '$.stock', stock + ?), updated_at = ? "
      "WHERE id = ? AND business_id = ? AND (? = '' OR branch_id = ?) RETURNING stock",
      delta, delta, isoTime(nowMs), id, owner.businessId, owner.branchId, owner.branchId);
  if (!s.step()) return std::nullopt;
  double after = s.dbl(0);
  // Steps the RETURNING statement to its end so that it is finished and not left open on the
  // connection.
  while (s.step()) {
  }
  // The earlier stock is worked out from the returned one, as RETURNING gives values after the
  // update: 3 - (-2) = 5.
  return StockChange{after - delta, after};
}

// Skips the checks of createProduct: `doc` must already be clean, with references known to exist,
// and the owner must name the branch.
std::string addProduct(store::Connection& db, const Owner& owner, const json& doc, int64_t nowMs) {
  return insertRow(db, owner, doc, nowMs);
}

bool branchHoldsSku(store::Connection& db, const Owner& owner, const std::string& sku) {
  // Products without an SKU do not clash with one another, so a blank one is never reported as
  // taken.
  if (sku.empty()) return false;
  // Named, or the planner may walk the whole branch (two indexes lead with the same two columns).
  auto s = db.query("SELECT 1 FROM products INDEXED BY products_sku WHERE business_id = ? AND branch_id = ? AND sku = ? LIMIT 1",
                    owner.businessId, owner.branchId, sku);
  return s.step();
}

bool branchHoldsBarcode(store::Connection& db, const Owner& owner, const std::string& barcode) {
  if (barcode.empty()) return false;
  auto s = db.query("SELECT 1 FROM products INDEXED BY products_barcode WHERE business_id = ? AND barcode = ? AND branch_id = ? LIMIT 1",
                    owner.businessId, barcode, owner.branchId);
  return s.step();
}

int archiveProducts(store::Connection& db, const std::string& businessId, const std::vector<std::string>& ids,
                    int64_t nowMs) {
  if (ids.empty()) return 0;
  const std::string at = isoTime(nowMs);
  // All ids travel as one bound JSON array that json_each unpacks, so the SQL text stays the same
  // for any number of ids and SQLite's limit on bound values does not matter.
  const std::string list = http::dumpJson(ids);
  // Copies the rows into records under a collection name of their own, keeping id, branch and
  // creation time and adding deletedAt. The unary plus on business_id stops SQLite from using an
  // index on that column, so the lookup goes by id. The copy must come before the delete, and as
  // no transaction is opened here, the caller has to hold one for the two to succeed or fail
  // together.
  const int kept = db.query("INSERT INTO records(collection, business_id, branch_id, id, data, created_at, updated_at) "
                            "SELECT 'deleted:products', business_id, branch_id, id, json_set(data, '$.deletedAt', ?), "
                            "created_at, ? FROM products WHERE id IN (SELECT value FROM json_each(?)) AND +business_id = ?",
                            at, at, list, businessId)
                       .run();
  if (kept > 0) {
    db.query("DELETE FROM products WHERE id IN (SELECT value FROM json_each(?)) AND +business_id = ?", list, businessId)
        .run();
  }
  return kept;
}

// Refreshes the copied name in the column that the list filters on. categoryRef and supplierRef
// need nothing, since present looks their names up for each answer.
void followRename(store::Connection& db, const std::string& businessId, const std::string& collection,
                  const std::string& id, const std::string& name) {
  const char* sql = nullptr;
  if (collection == kCategories) {
    sql = "UPDATE products SET category_name = ? WHERE business_id = ? AND json_extract(data, '$.categoryId') = ?";
  } else if (collection == kSuppliers) {
    sql = "UPDATE products SET supplier_name = ? WHERE business_id = ? AND json_extract(data, '$.supplierId') = ?";
  } else {
    // Other collections, such as taxes and manufacturers, have no name column in products, so
    // their renames need no work here.
    return;
  }
  db.prepare(sql).bindAll(name, businessId, id).run();
}

}  // namespace products

void registerCatalogue(Registry& reg) {
  using http::Access;
  // The sale screen reads the active products too, and the snooker floor adds them to sessions.
  const std::vector<std::string> read = {"manage_products", "view_products", "pos_sales", "manage_gaming_sessions"};
  // None of the codes that open reading to the sale screen or the gaming floor appears here, so
  // each route that changes products names manage_products alone.
  const std::vector<std::string> write = {"manage_products"};
  reg.route("GET", "/admin/products", {Access::Business, read}, products::listProducts);
  reg.route("POST", "/admin/products", {Access::Business, write}, products::createProduct);
  reg.route("DELETE", "/admin/products/bulk", {Access::Business, write}, products::bulkDelete);
  reg.route("GET", "/admin/products/{id}", {Access::Business, read}, products::getProduct);
  reg.route("PATCH", "/admin/products/{id}", {Access::Business, write}, products::updateProduct);
  reg.route("DELETE", "/admin/products/{id}", {Access::Business, write}, products::deleteProduct);
  reg.seed(products::seedCatalogue);
}

}  // namespace tolvaro
