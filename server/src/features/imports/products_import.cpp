// POST /admin/products/import: the catalogue's spreadsheet import (see products_import.hpp).
#include "features/imports/products_import.hpp"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "app/services.hpp"
#include "features/imports/import_batches.hpp"
#include "features/imports/text.hpp"
#include "features/products/catalogue.hpp"
#include "features/products/reference_data.hpp"
#include "features/registry.hpp"
#include "http/validate.hpp"

namespace tolvaro {

using http::Ctx;
using http::fail;
using nlohmann::json;

namespace imports {

namespace {

// A row's problem: the message goes into the answer's errors.
struct RowError {
  std::string message;
};

// A text cell: text or a number (spreadsheets hand codes over as numbers), trimmed; "" when absent.
std::string textCell(const json& row, const char* key, const char* label, size_t max = http::kMaxText) {
  // Integers become plain digits, so a barcode cell holding the number 4006381333931 gives
  // "4006381333931"; a fraction gives its JSON text, 12.5 as "12.5". The length limit is checked
  // only for cells that came as text, after trimming.
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return {};
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  if (it->is_number()) return it->dump();
  if (!it->is_string()) throw RowError{std::string(label) + " must be text"};
  std::string v = http::trim(it->get<std::string>());
  if (http::utf8Length(v) > max) throw RowError{std::string(label) + " is too long"};
  return v;
}

// A number cell; nullopt when absent or blank.
std::optional<double> numberCell(const json& row, const char* key, const char* label) {
  auto it = row.find(key);
  // A string of blanks counts as absent, so the caller's default applies instead of an error from
  // amountValue.
  if (it == row.end() || it->is_null() || (it->is_string() && http::trim(it->get<std::string>()).empty())) {
    return std::nullopt;
  }
  // The loop in importProducts catches RowError only. An ApiError let through here would end the
  // whole import because of one bad cell.
  try {
    return http::amountValue(*it, label, {.fromText = true});
  } catch (const http::ApiError& e) {
    throw RowError{e.message};
  }
}

// Uses the row's own "row" value when it is an integer from 1 to 10,000,000, which also keeps the
// cast to int in range. Otherwise index 0 gives 2, index 1 gives 3, as if sheet row 1 held the
// headings. It runs before the loop checks that the row is an object, so it must cope with any
// JSON value.
int rowNumber(const json& row, size_t index) {
  if (row.is_object()) {
    auto it = row.find("row");
    if (it != row.end() && it->is_number_integer()) {
      int64_t n = it->get<int64_t>();
      if (n >= 1 && n <= 10'000'000) return static_cast<int>(n);
    }
  }
  return static_cast<int>(index) + 2;
}

// The business's records of one reference list by lower-case name, created on first use.
class Names {
public:
  // The connection, the engine and the collection text are kept by reference or pointer and must
  // outlive this object; the owner is copied.
  Names(store::Connection& db, resources::Engine& engine, const resources::Owner& owner, const char* collection)
      : db_(db), engine_(engine), owner_(owner), collection_(collection) {
    // emplace keeps an entry that is already there, so of several records whose names differ only
    // in letter case the one with the lowest seq is used. The search spans the business, not only
    // the branch.
    auto s = db.query("SELECT id, COALESCE(json_extract(data, '$.name'), '') FROM records "
                      "WHERE collection = ? AND business_id = ? ORDER BY seq",
                      collection, owner.businessId);
    while (s.step()) byName_.emplace(lower(s.text(1)), Entry{s.text(0), s.text(1)});
  }
  struct Entry {
    std::string id, name;
  };
  // Answers the stored spelling, not the cell's: if the first row creates "ACME", a later "acme"
  // finds that entry and gets "ACME" as well. The reference stays valid while more names are
  // added, because unordered_map does not move its elements.
  const Entry& get(const std::string& name) {
    auto key = lower(name);
    auto it = byName_.find(key);
    if (it != byName_.end()) return it->second;
    json saved = engine_.insert(db_, collection_, owner_, json{{"name", name}}, now);
    return byName_.emplace(key, Entry{saved["id"], name}).first->second;
  }
  int64_t now = 0;

private:
  store::Connection& db_;
  resources::Engine& engine_;
  resources::Owner owner_;
  const char* collection_;
  std::unordered_map<std::string, Entry> byName_;
};

// Categories by parent and lower-case name, so "Electronics > Phones" finds Phones under Electronics.
class Categories {
public:
  Categories(store::Connection& db, resources::Engine& engine, const resources::Owner& owner)
      : db_(db), engine_(engine), owner_(owner) {
    // One query fills two indexes: byKey_ finds a name under a given parent, anywhere_ finds it
    // under whatever parent it has.
    auto s = db.query("SELECT id, COALESCE(json_extract(data, '$.name'), ''), "
                      "COALESCE(json_extract(data, '$.parentId'), '') FROM records "
                      "WHERE collection = ? AND business_id = ? ORDER BY seq",
                      products::kCategories, owner.businessId);
    while (s.step()) {
      // The key is the parent's id, a line break and the lower-case name; a top-level category has
      // an empty parent, as in "\nphones".
      byKey_.emplace(s.text(2) + '\n' + lower(s.text(1)), Entry{s.text(0), s.text(1)});
      anywhere_.emplace(lower(s.text(1)), Entry{s.text(0), s.text(1)});
    }
  }
  struct Entry {
    std::string id, name;
  };
  // The leaf of a path; nullopt for a path without names.
  std::optional<Entry> path(const std::string& text) {
    // The category reached so far; its id is the parent for the next name. With no categories
    // stored, "Electronics > Phones" creates Electronics, say with id e1, then looks up
    // "e1\nphones" and creates Phones with parentId e1.
    std::optional<Entry> at;
    size_t start = 0;
    // The last name ends at text.size(), which sets start one past it and ends the loop.
    while (start <= text.size()) {
      size_t end = text.find('>', start);
      if (end == std::string::npos) end = text.size();
      std::string name = http::trim(std::string_view(text).substr(start, end - start));
      start = end + 1;
      // Empty parts are skipped, so "Electronics > > Phones" equals "Electronics > Phones", and
      // ">" alone leaves the result empty.
      if (name.empty()) continue;
      std::string parent = at ? at->id : std::string();
      std::string key = parent + '\n' + lower(name);
      auto it = byKey_.find(key);
      // A path's first name may be a sub-category of its own ("Chargers" under "Accessories").
      if (it == byKey_.end() && !at) {
        // Reached only when no top-level category has the name, so a top-level match wins. Later
        // names of the path are then searched under the category found here.
        if (auto any = anywhere_.find(lower(name)); any != anywhere_.end()) {
          at = any->second;
          continue;
        }
      }
      if (it == byKey_.end()) {
        json doc = {{"name", name}};
        if (!parent.empty()) doc["parentId"] = parent;
        json saved = engine_.insert(db_, products::kCategories, owner_, std::move(doc), now);
        it = byKey_.emplace(key, Entry{saved["id"], name}).first;
      }
      at = it->second;
    }
    return at;
  }
  int64_t now = 0;

private:
  store::Connection& db_;
  resources::Engine& engine_;
  resources::Owner owner_;
  std::unordered_map<std::string, Entry> byKey_;
  std::unordered_map<std::string, Entry> anywhere_;  // by lower-case name, the oldest first
};

// Quantities keep three decimals and money two: round3(1.23456) gives 1.235, round2(12.346) gives
// 12.35.
double round3(double v) { return std::round(v * 1000) / 1000; }
double round2(double v) { return std::round(v * 100) / 100; }

}  // namespace

// Each row has its own try block: a RowError is noted and the next row goes on. A row's cells are
// all checked before its first write, so a refused row leaves no reference records behind. Other
// exceptions leave the function, and the route then never reaches its commit.
ProductImport importProducts(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                             const json& rows, int64_t nowMs) {
  ProductImport out;
  Categories categories(db, engine, owner);
  Names suppliers(db, engine, owner, products::kSuppliers);
  Names manufacturers(db, engine, owner, products::kManufacturers);
  Names conditions(db, engine, owner, products::kDeviceConditions);
  // Must come before the first lookup, since records created by path and get are stamped with this
  // time.
  categories.now = suppliers.now = manufacturers.now = conditions.now = nowMs;
  // Compared exactly as typed, so in these sets "AB-1" and "ab-1" are two different codes.
  std::unordered_set<std::string> skus, barcodes;  // taken by earlier rows of this import

  for (size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    const int number = rowNumber(row, i);
    try {
      if (!row.is_object()) throw RowError{"Row is not a record"};
      json doc = json::object();
      std::string name = textCell(row, "name", "Name");
      if (name.empty()) throw RowError{"Name is required"};
      doc["name"] = name;
      std::string sku = textCell(row, "sku", "SKU");
      std::string barcode = textCell(row, "barcode", "Barcode");
      struct Text {
        const char* key;
        const char* label;
        size_t max;
      };
      // An empty cell leaves its key out of the document instead of storing "".
      for (const Text& t : {Text{"description", "Description", http::kMaxLongText},
                            Text{"physicalLocation", "PhysicalLocation", http::kMaxText},
                            Text{"imageUrl", "ImageUrl", http::kMaxText}}) {
        std::string v = textCell(row, t.key, t.label, t.max);
        if (!v.empty()) doc[t.key] = v;
      }
      // Read here although used much later, so that a cell that is too long or no text refuses the
      // row before anything is created.
      std::string category = textCell(row, "category", "Category");
      std::string supplier = textCell(row, "supplier", "Supplier");
      std::string manufacturer = textCell(row, "manufacturer", "Manufacturer");
      std::string condition = textCell(row, "condition", "Condition");

      struct Number {
        const char* key;
        const char* label;
      };
      for (const Number& n : {Number{"price", "Price"}, Number{"minSellingPrice", "MinSellingPrice"},
                              Number{"cost", "Cost"}}) {
        if (auto v = numberCell(row, n.key, n.label)) doc[n.key] = round2(*v);
      }
      // Price and stock are present in every stored product, 0 when the cell is blank; the other
      // numbers stay unset.
      if (!doc.contains("price")) doc["price"] = 0;
      auto stock = numberCell(row, "stock", "Stock");
      doc["stock"] = stock ? round3(*stock) : 0.0;
      if (auto v = numberCell(row, "lowStockThreshold", "LowStockThreshold")) doc["lowStockThreshold"] = round3(*v);
      if (auto v = numberCell(row, "warrantyDays", "WarrantyDays")) {
        // 30 and 30.0 pass, 30.5 is refused. The upper bound also keeps the cast below within
        // range.
        if (std::floor(*v) != *v || *v > 1e6) throw RowError{"WarrantyDays must be a whole number of days"};
        doc["warrantyDays"] = static_cast<int64_t>(*v);
      }
      if (auto it = row.find("isTaxExcluded"); it != row.end() && !it->is_null()) {
        // Only a JSON boolean passes; the text "true" is a row error.
        if (!it->is_boolean()) throw RowError{"isTaxExcluded must be true or false"};
        doc["isTaxExcluded"] = *it;
      }
      std::string status = lower(textCell(row, "status", "Status"));
      if (status.empty()) status = "active";
      if (status != "active" && status != "pending" && status != "inactive") {
        throw RowError{"Status must be active, pending or inactive"};
      }
      doc["status"] = status;

      if (!sku.empty()) {
        // The set is asked first, so a repeat within the sheet is refused without a query.
        if (skus.count(sku) || products::branchHoldsSku(db, owner, sku)) {
          throw RowError{"SKU \"" + sku + "\" already exists"};
        }
        doc["sku"] = sku;
      }
      if (!barcode.empty()) {
        if (barcodes.count(barcode) || products::branchHoldsBarcode(db, owner, barcode)) {
          throw RowError{"Barcode \"" + barcode + "\" already exists"};
        }
        doc["barcode"] = barcode;
      }
      // Reference records are made only for rows that are stored.
      if (!category.empty()) {
        // A path without names, such as ">", gives nothing; the row is still stored, only without
        // a category.
        if (auto leaf = categories.path(category)) {
          doc["category"] = leaf->name;
          doc["categoryId"] = leaf->id;
        }
      }
      if (!supplier.empty()) {
        const auto& e = suppliers.get(supplier);
        doc["supplier"] = e.name;
        doc["supplierId"] = e.id;
      }
      if (!manufacturer.empty()) {
        const auto& e = manufacturers.get(manufacturer);
        doc["manufacturer"] = e.name;
        doc["manufacturerId"] = e.id;
      }
      // Unlike the other reference lists, the product keeps only the condition's name and no id.
      if (!condition.empty()) doc["condition"] = conditions.get(condition).name;

      // Taken only once all checks have passed: if row 3 is refused for its status, its SKU stays
      // free for row 4.
      if (!sku.empty()) skus.insert(sku);
      if (!barcode.empty()) barcodes.insert(barcode);
      // ids and storedRows grow together, so ids[k] was made from rows[storedRows[k]] and success
      // equals their size. With the second of three rows refused, storedRows is {0, 2}.
      out.ids.push_back(products::addProduct(db, owner, doc, nowMs));
      out.storedRows.push_back(i);
      ++out.success;
    } catch (const RowError& e) {
      out.errors.push_back({{"row", number}, {"message", e.message}});
    }
  }
  return out;
}

}  // namespace imports

namespace {

http::Reply importProductsRoute(Ctx& ctx, resources::Engine& engine) {
  const http::Caller& u = ctx.user();
  // Asked on top of manage_products, which the route's guard names.
  if (!u.holds("access_bulk_operations")) fail(403, "You do not have permission to import products");
  if (u.businessId.empty()) fail(403, "A business account is required");
  const json& body = ctx.object();
  auto rows = body.find("rows");
  if (rows == body.end() || !rows->is_array()) fail(400, "rows must be a list");
  if (rows->empty()) fail(422, "File is empty or has no data rows");
  // The count is checked before the transaction opens, so an oversized list costs no database
  // work.
  if (const size_t most = ctx.svc.settings.maxImportRows; rows->size() > most) {
    fail(413, "At most " + std::to_string(most) + " rows can be imported at once");
  }
  std::string filename;
  // A filename that is not text is ignored, not refused; the batch is then recorded with an empty
  // one.
  if (auto f = body.find("filename"); f != body.end() && f->is_string()) {
    filename = http::trim(http::textValue(*f, "filename"));
  }
  // A caller without a branch works under the business id as branch id.
  resources::Owner owner{u.businessId, u.branchId.empty() ? u.businessId : u.branchId};

  // Covers the products, the reference records they needed and the batch, so that no product is
  // committed without the batch that can undo it.
  store::Transaction tx(ctx.db);
  imports::ProductImport result = imports::importProducts(ctx.db, engine, owner, *rows, ctx.now());
  json data = {{"success", result.success}, {"errors", result.errors}};
  // When every row was refused no batch is recorded and the answer has no batchId; it is still a
  // 200, with success 0 and the errors.
  if (!result.ids.empty()) {
    data["batchId"] = imports::recordImportBatch(ctx.db, engine, owner,
                                                 {"products", "products", filename, u.userId, result.ids}, ctx.now());
  }
  tx.commit();
  std::string text = std::to_string(result.success) + (result.success == 1 ? " product" : " products") + " imported";
  json answer = {{"data", data}, {"message", text}, {"success", result.success}, {"errors", result.errors}};
  return http::jsonReply(200, answer);
}

}  // namespace

void registerProductImport(Registry& reg) {
  // The handler captures this reference, so the engine must outlive the registered route.
  resources::Engine& engine = reg.engine;
  http::Guard guard{http::Access::Business, {"manage_products"}};
  // 8 << 20 is 8,388,608 bytes, about 838 bytes a row at 10,000 rows.
  guard.maxBodyBytes = 8 << 20;  // 10,000 rows
  reg.route("POST", "/admin/products/import", guard,
            [&engine](Ctx& ctx) { return importProductsRoute(ctx, engine); });
}

}  // namespace tolvaro
