// /admin/google-sheets/*: the sheet account link with its consent page, spreadsheets, tabs, preview,
// module connections and their sync (see sheets.hpp), over the local spreadsheet folders.
#include "features/imports/sheets.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/imports/import_batches.hpp"
#include "features/imports/products_import.hpp"
#include "features/imports/sheet_cells.hpp"
#include "features/imports/text.hpp"
#include "features/finance/finance.hpp"
#include "features/products/catalogue.hpp"
#include "features/projects/bulk.hpp"
#include "features/projects/sheet_rows.hpp"
#include "features/registry.hpp"
#include "features/rows.hpp"
#include "http/consent.hpp"
#include "http/validate.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

namespace imports {

namespace {

// This caps what the preview sends back, not what is read: the provider still hands over the whole
// tab before the cut.
constexpr size_t kPreviewRows = 20;
const char* kManage = "manage_google_sheet_connections";
const char* kCustomers = "customers";

// The field list does two jobs: it is the whitelist for a saved columnMapping, and its order is
// the order in which a row's values are gathered. That order goes into the hash of a row without a
// SKU or customer number, so swapping two mapped fields here gives such rows new keys and the next
// sync no longer recognises them.
struct ModuleSpec {
  const char* module;
  const char* code;  // the module's own code
  std::vector<std::string> fields;
};

// The list is a function-local static, built on first use and kept until the program ends, so the
// pointers moduleOf gives out stay valid.
const std::vector<ModuleSpec>& modules() {
  static const std::vector<ModuleSpec> list = {
      {"products",
       "manage_products",
       {"name", "sku", "barcode", "category", "price", "minSellingPrice", "cost", "stock", "lowStockThreshold",
        "supplier", "manufacturer", "condition", "description", "physicalLocation", "warrantyDays"}},
      {"customers", "manage_customers", {"name", "phone", "email", "address", "notes", "joinedDate", "customerId"}},
  };
  return list;
}

// An unknown name gives nullptr, and so does the empty string, which is what a project connection
// has for a module. syncSheetConnection relies on that to tell the two kinds apart.
const ModuleSpec* moduleOf(const std::string& name) {
  for (const auto& m : modules())
    if (name == m.module) return &m;
  return nullptr;
}

std::string businessOf(const Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  return u.businessId;
}

// A user without a branch works under the business id itself. Module connections are stored and
// looked up by this value, so saveConnection and moduleConnection must both take it from here or
// they would miss each other's rows.
std::string branchOf(const Ctx& ctx) {
  const auto& u = ctx.user();
  return u.branchId.empty() ? u.businessId : u.branchId;
}

// There is at most one link per business, because consentAnswer writes it as an upsert on
// business_id.
std::optional<std::string> linkedAccount(store::Connection& db, const std::string& businessId) {
  auto s = db.query("SELECT email FROM sheet_links WHERE business_id = ?", businessId);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

std::string requireAccount(store::Connection& db, const std::string& businessId) {
  auto account = linkedAccount(db, businessId);
  if (!account) fail(409, "Google account is not connected");
  return *account;
}

// The columns are read by position: presentConnection uses 0 to 8 and connectionById uses 9 for
// created_by. Add new columns at the end, or renumber both readers.
const char* kConnectionColumns =
    "id, module, project_id, spreadsheet_id, spreadsheet_name, sheet_name, column_mapping, last_sync_at, "
    "branch_id, created_by";

json presentConnection(store::Stmt& s) {
  // Parsing runs with exceptions off, so a mapping text that is not JSON gives a discarded value
  // instead of a throw. The sync code tests is_object() first and then treats such a connection as
  // having no mapped columns.
  json c = {{"id", s.text(0)},
            {"spreadsheetId", s.text(3)},
            {"spreadsheetName", s.text(4)},
            {"sheetName", s.text(5)},
            {"columnMapping", json::parse(s.text(6), nullptr, false)},
            {"branchId", s.text(8)}};
  if (!s.text(1).empty()) c["module"] = s.text(1);
  // The key is left out, not set to an empty string, when there is no project. syncSheetConnection
  // picks the project path by contains("projectId"), so an empty value here would send module
  // connections the wrong way.
  if (!s.text(2).empty()) c["projectId"] = s.text(2);
  if (!s.isNull(7)) c["lastSyncAt"] = s.text(7);
  return c;
}

// The lookup needs both the id and the business, so another business's connection reads as
// missing. The result also carries createdBy, which the import batch needs and which
// saveConnection removes before it answers.
std::optional<json> connectionById(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(std::string("SELECT ") + kConnectionColumns +
                        " FROM sheet_connections WHERE id = ? AND business_id = ?",
                    id, businessId);
  if (!s.step()) return std::nullopt;
  json c = presentConnection(s);
  c["createdBy"] = s.text(9);
  return c;
}

// Column letter "A".."Z" -> 0..25.
int columnIndex(const json& letter) {
  if (!letter.is_string()) return -1;
  const std::string& l = letter.get_ref<const std::string&>();
  // Exactly one capital letter counts: "C" gives 2, while "c", "AA" and "" give -1. Columns beyond
  // the 26th therefore cannot be mapped, and callers treat -1 as not mapped or refuse it.
  if (l.size() != 1 || l[0] < 'A' || l[0] > 'Z') return -1;
  return l[0] - 'A';
}

std::string cellAt(const std::vector<std::string>& row, int index) {
  // Rows may differ in length, so a column past the end of a short row reads as an empty cell. A
  // negative index does the same.
  if (index < 0 || static_cast<size_t>(index) >= row.size()) return {};
  return http::trim(row[static_cast<size_t>(index)]);
}

// A field's name in a row's report: "price" is "Price", as the sheet template heads its column.
std::string fieldLabel(const std::string& field) {
  std::string label = field;
  if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  return label;
}

// Synchronisations under way, by connection id.
std::mutex runningMutex;
// The set lives in this process's memory, so it keeps apart syncs within one running server and
// starts empty after a restart. Touch it only with runningMutex held.
std::set<std::string> running;

// Marks a connection as being synchronised for as long as the object lives. The mutex is held just
// for the change to the set, not for the sync itself, so different connections can run side by
// side.
class RunGuard {
public:
  explicit RunGuard(std::string id) : id_(std::move(id)) {
    std::lock_guard lock(runningMutex);
    // When the id is there already, the constructor throws. An object whose constructor threw gets
    // no destructor call, so the entry of the sync that is still running stays in place.
    if (!running.insert(id_).second) fail(409, "This sheet is being synchronised already");
  }
  ~RunGuard() {
    std::lock_guard lock(runningMutex);
    running.erase(id_);
  }

private:
  std::string id_;
};

bool keyKnown(store::Connection& db, const std::string& connectionId, const std::string& key) {
  auto s = db.query("SELECT 1 FROM sheet_synced_rows WHERE connection_id = ? AND row_key = ?", connectionId, key);
  return s.step();
}

void rememberKey(store::Connection& db, const std::string& connectionId, const std::string& key) {
  // OR IGNORE matters because syncProject stores both keys of a row when it may have found just
  // one of them; the one already there must not raise an error.
  db.query("INSERT OR IGNORE INTO sheet_synced_rows(connection_id, row_key) VALUES (?, ?)", connectionId, key).run();
}

// The row's identity for this connection: its SKU (or customer number), else its mapped values.
std::string rowKey(const std::string& code, const std::vector<std::pair<std::string, std::string>>& values) {
  // With a code, the rest of the row does not count: "code:SHT-0001" stays the same when the price
  // is edited, so the row stays known. Without one, an edit to any mapped value gives another key.
  if (!code.empty()) return "code:" + code;
  std::string joined;
  // The values are joined in the order given, for example "name=Cable\nprice=8.99\n", and then
  // hashed. The same values in another order would be another key.
  for (const auto& [k, v] : values) joined += k + '=' + v + '\n';
  return "values:" + crypto::sha256Hex(joined);
}

// A project row's identity whatever columns are mapped: all its cells, trimmed, without the empty ones at
// its end (so that a column added to the sheet leaves the rows above it as they were).
std::string rowCellsKey(const std::vector<std::string>& cells) {
  size_t n = cells.size();
  while (n > 0 && http::trim(cells[n - 1]).empty()) --n;
  std::string joined;
  for (size_t i = 0; i < n; ++i) {
    const std::string cell = http::trim(cells[i]);
    // The length in front of each cell keeps the borders between cells in the hash: "ab", "c"
    // becomes "2:ab1:c", while "a", "bc" becomes "1:a2:bc". Joined bare, both would be "abc".
    joined += std::to_string(cell.size()) + ':' + cell;
  }
  return "cells:" + crypto::sha256Hex(joined);
}

// A SKU for a row that has none, derived from its values, not held by the branch.
std::string generatedSku(store::Connection& db, const resources::Owner& owner, const std::string& key,
                         std::unordered_set<std::string>& taken) {
  std::string base = "GS-";
  std::string hex = crypto::sha256Hex(key);
  // The first eight hex digits of the hash, in capitals, make a SKU such as GS-1A2B3C4D. The same
  // key leads to the same base on every run.
  for (size_t i = 0; i < 8; ++i) base += static_cast<char>(std::toupper(static_cast<unsigned char>(hex[i])));
  std::string sku = base;
  // If the base is in use, a number is added, starting at 2: GS-1A2B3C4D-2, then -3. The taken set
  // is needed beside the database check because the rows of this run are stored only after all of
  // them have been prepared.
  for (int n = 2; taken.count(sku) || products::branchHoldsSku(db, owner, sku); ++n) sku = base + "-" + std::to_string(n);
  taken.insert(sku);
  return sku;
}

// One data row of a module's tab. sheetRow counts from 1, as a spreadsheet shows it, and is used
// in the reported problems. cells keeps the whole row because the status column is read from it
// without being a mapped field.
struct Mapped {
  int sheetRow = 0;
  std::vector<std::pair<std::string, std::string>> values;  // field -> cell text, mapped fields only
  std::vector<std::string> cells;
  std::string get(const std::string& field) const {
    for (const auto& [k, v] : values)
      if (k == field) return v;
    // An unmapped field and a blank cell both come back as an empty string, so callers cannot tell
    // them apart.
    return {};
  }
};

// Works in two stages: the loop turns the rows into import rows and leaves out the ones that are
// known, nameless, unreadable or already held, and then importProducts takes the rest in one call.
// It only adds products; a known row is passed over even if its cells have changed. The caller
// owns the transaction.
int syncProducts(store::Connection& db, resources::Engine& engine, const json& conn,
                 const std::vector<Mapped>& rows, std::vector<std::string>& ids, int statusColumn, int64_t nowMs,
                 NumberConvention convention, std::vector<std::string>& problems) {
  resources::Owner owner{"", conn.value("branchId", "")};
  // businessId is not part of what presentConnection builds; syncSheetConnection adds it to the
  // connection before calling.
  owner.businessId = conn.value("businessId", "");
  const std::string connectionId = conn["id"];
  json importRows = json::array();
  std::vector<std::string> keys;
  std::unordered_set<std::string> generated;
  for (const auto& r : rows) {
    std::string key = rowKey(r.get("sku"), r.values);
    if (keyKnown(db, connectionId, key)) continue;
    // A row without a name is dropped without a problem being reported and without its key being
    // stored, so it is looked at again on the next sync and comes in once it has a name.
    if (r.get("name").empty()) continue;
    json row = {{"row", r.sheetRow}};
    std::vector<std::string> unreadable;
    for (const auto& [field, value] : r.values) {
      // A blank cell leaves its field out of the import row altogether, which is different from
      // sending zero or an empty text.
      if (value.empty()) continue;
      // These two fields are cut to whole numbers towards zero, so a value of 5.9 becomes 5.
      // Prices, cost and stock keep their fraction: a stock of 12.5 stays 12.5.
      const bool whole = field == "lowStockThreshold" || field == "warrantyDays";
      if (whole || field == "price" || field == "minSellingPrice" || field == "cost" || field == "stock") {
        // Reading has three outcomes: a problem, a value, or neither. In the last case the field
        // is simply left out, just as a blank cell is.
        auto cell = readNumberCell(value, convention);
        if (cell.unreadable()) unreadable.push_back(fieldLabel(field) + " " + cell.problem);
        else if (cell.value) row[field] = whole ? json(static_cast<int64_t>(std::trunc(*cell.value))) : json(*cell.value);
      } else if (field == "sku" || field == "barcode") {
        auto cell = readCodeCell(value);
        // The barcode check runs only when the cell gave a value, and its verdict is looked at
        // only after the cell itself proved readable. A SKU is not put through it.
        std::string refused = cell.value && field == "barcode" ? barcodeProblem(*cell.value) : std::string();
        if (cell.unreadable()) unreadable.push_back(fieldLabel(field) + " " + cell.problem);
        else if (!refused.empty()) unreadable.push_back("Barcode \"" + *cell.value + "\" " + refused);
        else if (cell.value) row[field] = *cell.value;
      } else {
        row[field] = value;
      }
    }
    // A row with a cell that cannot be read waits, named, until it is mended.
    if (!unreadable.empty()) {
      for (const auto& p : unreadable) problems.push_back("Row " + std::to_string(r.sheetRow) + ": " + p);
      continue;
    }
    // A missing or blank SKU is filled in from the row's key. This comes after the check for
    // unreadable cells, so a row that is held back does not use up a generated SKU.
    if (!row.contains("sku")) row["sku"] = generatedSku(db, owner, key, generated);
    // A status in the template's 16th column when no field is mapped there.
    if (statusColumn >= 0) {
      std::string status = lower(cellAt(r.cells, statusColumn));
      // Only "pending" and "inactive" are taken over, in any letter case. Everything else, a blank
      // cell included, becomes "active".
      row["status"] = status == "pending" || status == "inactive" ? status : "active";
    }
    // A row whose SKU or barcode the branch holds is no new row.
    if (products::branchHoldsSku(db, owner, row["sku"]) ||
        (row.contains("barcode") && products::branchHoldsBarcode(db, owner, row["barcode"]))) {
      // The key is not stored here, so the row is checked against the branch again on every sync.
      // If the branch no longer holds that SKU or barcode, the row is then imported.
      continue;
    }
    importRows.push_back(std::move(row));
    // keys runs parallel to importRows: the two must grow together, because the import result
    // points back to rows by their index.
    keys.push_back(key);
  }
  if (importRows.empty()) return 0;
  ProductImport result = importProducts(db, engine, owner, importRows, nowMs);
  // storedRows holds indexes into importRows. If rows 0 and 2 of three were stored, keys[0] and
  // keys[2] are remembered, and the row that was refused is tried again next time.
  for (size_t i = 0; i < result.storedRows.size(); ++i) rememberKey(db, connectionId, keys[result.storedRows[i]]);
  ids = result.ids;
  return result.success;
}

// Customers by the customer import's rules: a name is required, the joined date must be a date, and a
// customer whose number, phone or e-mail (or, with none of them, name) the business knows is no new one.
std::string phoneKey(const std::string& phone) {
  // Keeps the digits and one plus sign in front of them, so "+1 (20) 30-40" and "+1203040" give
  // the same key. The same digits without the plus give a different one, and a text without digits
  // or plus gives an empty key.
  std::string out;
  for (char ch : phone) {
    if (std::isdigit(static_cast<unsigned char>(ch))) out += ch;
    else if (ch == '+' && out.empty()) out += ch;
  }
  return out;
}

// The set of customers already known, held as prefixed keys so that a number cannot match a phone.
// One shared key is enough for a match, even if the other details differ.
struct CustomerKeys {
  std::unordered_set<std::string> keys;
  static std::vector<std::string> of(const std::string& number, const std::string& phone, const std::string& email,
                                     const std::string& name) {
    std::vector<std::string> out;
    if (!number.empty()) out.push_back("n:" + lower(number));
    if (!phoneKey(phone).empty()) out.push_back("p:" + phoneKey(phone));
    if (!email.empty()) out.push_back("e:" + lower(email));
    // The name counts only when the row gives no other key. A customer with number GS-C-001 and a
    // phone yields "n:gs-c-001" and "p:" plus the phone, but no name key, so two people of the
    // same name stay two customers.
    if (out.empty()) out.push_back("name:" + lower(name));
    return out;
  }
  bool knows(const std::vector<std::string>& ks) const {
    for (const auto& k : ks)
      if (keys.count(k)) return true;
    return false;
  }
  void add(const std::vector<std::string>& ks) { keys.insert(ks.begin(), ks.end()); }
};

// Unlike the products, customers are checked and stored one at a time, with each key remembered
// right after its insert. The return value counts the inserted rows, and ids gets their record ids
// for the import batch.
int syncCustomers(store::Connection& db, resources::Engine& engine, const json& conn, const std::vector<Mapped>& rows,
                  std::vector<std::string>& ids, int64_t nowMs, std::vector<std::string>& problems) {
  const std::string businessId = conn["businessId"];
  const std::string connectionId = conn["id"];
  resources::Owner owner{businessId, conn.value("branchId", "")};
  CustomerKeys known;
  {
    // Loads the customers of the whole business and not just of the connection's branch, so
    // somebody known in another branch is not added twice. COALESCE turns a missing field into an
    // empty string, which gives no key.
    auto s = db.query("SELECT COALESCE(json_extract(data, '$.customerId'), ''), COALESCE(json_extract(data, '$.phone'), ''), "
                      "COALESCE(json_extract(data, '$.email'), ''), COALESCE(json_extract(data, '$.name'), '') "
                      "FROM records WHERE collection = ? AND business_id = ?",
                      kCustomers, businessId);
    while (s.step()) known.add(CustomerKeys::of(s.text(0), s.text(1), s.text(2), s.text(3)));
  }
  int imported = 0;
  for (const auto& r : rows) {
    std::string key = rowKey(r.get("customerId"), r.values);
    if (keyKnown(db, connectionId, key)) continue;
    json doc = json::object();
    for (const char* field : {"name", "phone", "email", "address", "notes", "customerId"}) {
      std::string v = r.get(field);
      // A text over its limit is emptied, not cut. For the name this means that the row is then
      // skipped as nameless; for the other fields the customer is stored with that field blank.
      if (http::utf8Length(v) > (std::string(field) == "notes" ? http::kMaxLongText : http::kMaxText)) v.clear();
      doc[field] = v;
    }
    if (doc["name"].get<std::string>().empty()) continue;
    // A phone or customer number the spreadsheet wrote in exponent form has lost its digits: named, not stored.
    bool lost = false;
    for (const char* field : {"phone", "customerId"}) {
      // readCodeCell is used here just as a test. The stored text stays the cell's own, and a
      // blank phone or number was set to an empty string above.
      auto code = readCodeCell(doc[field].get<std::string>());
      if (!code.unreadable()) continue;
      problems.push_back("Row " + std::to_string(r.sheetRow) + ": " + fieldLabel(field) + " " + code.problem);
      lost = true;
    }
    if (lost) continue;
    auto ks = CustomerKeys::of(doc["customerId"], doc["phone"], doc["email"], doc["name"]);
    if (known.knows(ks)) continue;
    // Added straight away, so a second row of the same tab with the same number, phone or e-mail
    // is recognised too. Rows that are passed over this way do not get their key stored.
    known.add(ks);
    auto date = http::leadingDate(r.get("joinedDate"));
    // A missing or unreadable joined date does not stop the row; the time of the sync takes its
    // place.
    doc["joinedDate"] = date ? *date : isoTime(nowMs);
    doc["totalOrders"] = 0;
    doc["totalTickets"] = 0;
    doc["totalSpent"] = 0;
    doc["totalSpentUSD"] = 0;
    ids.push_back(engine.insert(db, kCustomers, owner, std::move(doc), nowMs)["id"]);
    rememberKey(db, connectionId, key);
    ++imported;
  }
  return imported;
}

// A project's tab: every row (title and header rows included) that reads as an entry of the project's
// kind and that this connection never imported becomes one; sales record a "sales" batch. A row is known
// by its cells (rowCellsKey), so a changed mapping takes none again, or by its mapped values, so a cell
// edited outside them leaves it known; a row whose mapped cells change comes in as a new entry.
int syncProject(store::Connection& db, resources::Engine& engine, const json& conn, const SheetRows& rows,
                std::vector<std::string>& ids, int64_t nowMs, NumberConvention convention,
                std::vector<std::string>& problems) {
  const std::string businessId = conn["businessId"];
  const std::string connectionId = conn["id"];
  const json project = projects::loadProject(db, businessId, conn["projectId"]);
  // syncSheetConnection made the same check before it read the sheet. This one runs inside the
  // transaction that writes the entries.
  if (projects::isClosed(project)) fail(409, "Project is closed");
  auto fields = projects::sheetFieldsOf(project);
  if (!fields) fail(422, "This project takes no sheet entries");
  const json& mapping = conn["columnMapping"];
  std::vector<std::pair<std::string, int>> columns, extraColumns;
  if (mapping.is_object()) {
    // The loop follows the project's own field order and not the order in the stored mapping, so
    // the values key does not depend on how the mapping was written. Mapped names that the project
    // does not have are ignored.
    for (const auto& f : fields->fields)
      if (auto it = mapping.find(f); it != mapping.end() && columnIndex(*it) >= 0) columns.emplace_back(f, columnIndex(*it));
    if (auto ex = mapping.find("extra"); ex != mapping.end() && ex->is_object())
      for (const auto& f : fields->extra)
        if (auto it = ex->find(f); it != ex->end() && columnIndex(*it) >= 0) extraColumns.emplace_back(f, columnIndex(*it));
  }
  const std::string currency = finance::businessCurrency(db, businessId);
  const std::string today = finance::localToday(db, businessId, nowMs);
  int imported = 0;
  for (size_t at = 0; at < rows.size(); ++at) {
    const auto& row = rows[at];
    std::map<std::string, std::string> cells, extra;
    std::vector<std::pair<std::string, std::string>> values;
    bool any = false;
    for (const auto& [field, index] : columns) {
      cells[field] = cellAt(row, index);
      any = any || !cells[field].empty();
      values.emplace_back(field, cells[field]);
    }
    for (const auto& [field, index] : extraColumns) {
      extra[field] = cellAt(row, index);
      any = any || !extra[field].empty();
      // The prefix keeps an extra field apart from a main field of the same name inside the values
      // key.
      values.emplace_back("extra." + field, extra[field]);
    }
    // A row with nothing in its mapped columns is passed over without storing a key, even if other
    // cells hold text. After a change of mapping it is therefore looked at afresh.
    if (!any) continue;
    // The empty code makes rowKey always hash the mapped values. Both keys are needed: after a new
    // mapping the cells key still matches, and after an edit to an unmapped cell the values key
    // does. If a mapped cell is edited, neither matches and the row makes a new entry.
    const std::string key = rowKey("", values), cellsKey = rowCellsKey(row);
    // Keys are stored as the rows are taken, so of two rows in one tab with equal mapped values
    // only the first becomes an entry.
    if (keyKnown(db, connectionId, cellsKey) || keyKnown(db, connectionId, key)) {
      // Known by either key: both kept, so that a later mapping or an edited cell finds it by the other.
      rememberKey(db, connectionId, cellsKey);
      rememberKey(db, connectionId, key);
      continue;
    }
    std::vector<std::string> unreadable;
    auto body = projects::sheetRowEntry(*fields, project, cells, extra, currency, today, convention, &unreadable);
    // at counts from 0 and the sheet from 1, hence the added one. Problems are passed on whether
    // or not the row gave an entry.
    for (const auto& p : unreadable) problems.push_back("Row " + std::to_string(at + 1) + ": " + p);
    // Titles, headers and other rows that give no entry leave no key behind, so they are read
    // again on every sync.
    if (!body) continue;
    try {
      // Only ApiError is caught below. Any other exception leaves the loop and ends the sync
      // before its commit.
      ids.push_back(projects::addEntry(db, businessId, conn["projectId"], fields->kind, *body, nowMs).at("id"));
    } catch (const http::ApiError&) {
      continue;  // a row the entry rules refuse is skipped, as a title row is
    }
    rememberKey(db, connectionId, key);
    rememberKey(db, connectionId, cellsKey);
    ++imported;
  }
  // Only entries of the income kind are recorded as an import batch, and only when this run added
  // some. The batch belongs to the business, with the branch left empty.
  if (!ids.empty() && fields->kind == projects::EntryKind::Income) {
    recordImportBatch(db, engine, {businessId, ""},
                      {"sales", projects::kImportedEntries,
                       project.value("name", "") + " — " + conn.value("sheetName", "") + " (Google Sheet)",
                       conn.value("createdBy", ""), ids},
                      nowMs);
  }
  return imported;
}

}  // namespace

// Brings one connection up to date and returns how many records were added. The checks and the
// reading of the sheet come first; then one transaction covers the new records, their row keys,
// the import batch and last_sync_at, so they are committed together. The problems list is filled
// only after that commit.
int syncSheetConnection(store::Connection& db, resources::Engine& engine, const SheetProvider& provider,
                        const std::string& businessId, const std::string& connectionId, int64_t nowMs,
                        std::vector<std::string>* problems) {
  auto conn = connectionById(db, businessId, connectionId);
  if (!conn) fail(404, "Sheet connection not found");
  // Declared before either transaction, so it is destroyed after them. The connection is thus
  // released only once the transaction has ended, and the next sync finds the keys this one
  // stored.
  RunGuard guard(connectionId);
  const bool ofProject = conn->contains("projectId");
  const ModuleSpec* spec = moduleOf(conn->value("module", ""));
  // From here on a connection that is not a project's has a spec, which the code below uses
  // without checking again.
  if (!spec && !ofProject) fail(422, "This connection is not synchronised here");
  if (ofProject) {
    const json project = projects::loadProject(db, businessId, (*conn)["projectId"]);
    // Stops before the sheet is read. syncDueSheetConnections compares this exact text to pass
    // over closed projects quietly, so both must change together.
    if (projects::isClosed(project)) fail(409, "Project is closed");
  }
  const std::string account = requireAccount(db, businessId);
  // An empty sheetName is passed on as it is and stands for the first tab.
  auto rows = provider.rows(account, (*conn)["spreadsheetId"], (*conn)["sheetName"]);
  if (!rows) fail(422, "The spreadsheet or tab of this connection no longer exists");
  const NumberConvention convention = provider.numberConvention(account, (*conn)["spreadsheetId"], (*conn)["sheetName"]);
  std::vector<std::string> unreadable;
  (*conn)["businessId"] = businessId;
  if (ofProject) {
    store::Transaction tx(db);
    std::vector<std::string> ids;
    const int count = syncProject(db, engine, *conn, *rows, ids, nowMs, convention, unreadable);
    // The time is set even when nothing new was found, so the connection is not due again until
    // the interval has passed. A sync that throws does not get here, and its connection stays due.
    db.query("UPDATE sheet_connections SET last_sync_at = ?, updated_at = ? WHERE id = ? AND business_id = ?",
             isoTime(nowMs), isoTime(nowMs), connectionId, businessId)
        .run();
    tx.commit();
    if (problems) *problems = std::move(unreadable);
    return count;
  }

  // Column letters of the mapped fields; the template's status column P unless a field is mapped there.
  std::vector<std::pair<std::string, int>> columns;
  std::set<int> used;
  const json& mapping = (*conn)["columnMapping"];
  for (const auto& field : spec->fields) {
    if (!mapping.is_object() || !mapping.contains(field)) continue;
    int index = columnIndex(mapping[field]);
    // Fields without a usable letter are left out, so cells under them are neither read nor part
    // of the row's key.
    if (index < 0) continue;
    columns.emplace_back(field, index);
    used.insert(index);
  }
  // 'P' - 'A' is 15, the 16th column. It is read as a status for products only; if any field is
  // mapped to P, the value is -1 and no status is sent to the import.
  const int statusColumn = std::string(spec->module) == "products" && !used.count('P' - 'A') ? 'P' - 'A' : -1;

  std::vector<Mapped> mapped;
  for (size_t i = 1; i < rows->size(); ++i) {  // row 1 holds the headers
    Mapped m;
    // Index 1 is the sheet's second row, so the number shown to users is the index plus one.
    m.sheetRow = static_cast<int>(i) + 1;
    m.cells = (*rows)[i];
    bool any = false;
    for (const auto& [field, index] : columns) {
      std::string v = cellAt(m.cells, index);
      any = any || !v.empty();
      m.values.emplace_back(field, std::move(v));
    }
    // Rows blank in all mapped columns are dropped here, so the module code does not see them.
    if (any) mapped.push_back(std::move(m));
  }

  store::Transaction tx(db);
  std::vector<std::string> ids;
  // Everything that is not products goes to the customer import. A third module in modules() needs
  // its own branch here.
  int count = std::string(spec->module) == "products"
                  ? syncProducts(db, engine, *conn, mapped, ids, statusColumn, nowMs, convention, unreadable)
                  : syncCustomers(db, engine, *conn, mapped, ids, nowMs, unreadable);
  if (!ids.empty()) {
    resources::Owner owner{businessId, conn->value("branchId", "")};
    std::string filename = conn->value("spreadsheetName", "") + " (Google Sheet)";
    recordImportBatch(db, engine, owner, {spec->module, spec->module, filename, conn->value("createdBy", ""), ids},
                      nowMs);
  }
  db.query("UPDATE sheet_connections SET last_sync_at = ?, updated_at = ? WHERE id = ? AND business_id = ?",
           isoTime(nowMs), isoTime(nowMs), connectionId, businessId)
      .run();
  tx.commit();
  if (problems) *problems = std::move(unreadable);
  return count;
}

// Synchronises the connections that have never run or whose last run is at least kSheetSyncEveryMs
// old, oldest connection first, and returns how many went through.
int syncDueSheetConnections(Services& svc, resources::Engine& engine) {
  const int64_t now = svc.clock.nowMs();
  // The query compares this text with last_sync_at, which the syncs write with the same isoTime.
  // The two formats must stay alike for the comparison to hold.
  const std::string before = isoTime(now - kSheetSyncEveryMs);
  std::vector<std::pair<std::string, std::string>> due;
  {
    // The block ends the query and its lease before the first sync starts. The syncs take leases
    // of their own and update the very table this query reads.
    auto lease = svc.db.acquire();
    auto s = lease->query(
        "SELECT business_id, id FROM sheet_connections WHERE last_sync_at IS NULL OR last_sync_at <= ? "
        "ORDER BY created_at",
        before);
    while (s.step()) due.emplace_back(s.text(0), s.text(1));
  }
  LocalSheetProvider provider(svc.settings.sheetsDir);
  int synced = 0;
  for (const auto& [businessId, id] : due) {
    // The try sits inside the loop so that one failing connection is logged and the others still
    // get their turn.
    try {
      auto lease = svc.db.acquire();
      // No problems list is passed, so the notes about unreadable rows are not kept in a scheduled
      // run; they are reported when a user saves or syncs.
      syncSheetConnection(*lease, engine, provider, businessId, id, now);
      ++synced;
    } catch (const http::ApiError& e) {
      // Both the status and the text are compared because other failures use 409 too, such as a
      // missing account link or a sync already under way, and those are logged.
      if (e.status == 409 && e.message == "Project is closed") continue;  // closed projects wait
      svc.log("sheet sync " + id + ": " + e.message);
    } catch (const std::exception& e) {
      svc.log("sheet sync " + id + ": " + e.what());
    }
  }
  return synced;
}

}  // namespace imports

namespace {

using namespace imports;

// A provider holds nothing but the root folder's path, so making a new one for each call is cheap
// and leaves no state shared between requests.
LocalSheetProvider providerOf(const Ctx& ctx) { return LocalSheetProvider(ctx.svc.settings.sheetsDir); }

// ------------------------------------------------------------------------------------------ the link

using http::askingOrigin;
using http::escapeHtml;
using http::invalidStatePage;
using http::isAppPath;
using http::redirectBack;

// Consent states are issued and looked up under this purpose, so authUrl, consentPage and
// consentAnswer must use the same one.
const char* const kPurpose = "sheets";

Reply authUrl(Ctx& ctx) {
  const std::string businessId = businessOf(ctx);
  std::string returnTo = ctx.query("returnTo");
  // Checked before it is stored, because consentAnswer sends the browser to the stored path
  // without looking at it again.
  if (!isAppPath(returnTo)) fail(422, "returnTo must be a path of the app");
  // The state carries the business and the return path through the consent pages. Those are public
  // routes, and they take both from the stored state and not from the request.
  std::string state = http::issueConsentState(ctx, kPurpose, businessId, returnTo);
  return http::ok(json{{"url", ctx.svc.publicUrl + "/api/v1/google-sheets/consent?state=" + state}});
}

Reply consentPage(Ctx& ctx) {
  const std::string state = ctx.query("state");
  auto row = http::findConsentState(ctx.db, state, kPurpose);
  // Showing the page does not spend the state, so it can be reloaded until it is answered or runs
  // out.
  if (!row || row->used || row->expiresAt < ctx.now()) return invalidStatePage();
  auto accounts = providerOf(ctx).accounts();
  std::string body = "<h1>Connect a sheet account</h1><p>Tolvaro POS asks to read your spreadsheets.</p>"
                     "<form method=\"post\" action=\"/api/v1/google-sheets/consent\">"
                     "<input type=\"hidden\" name=\"state\" value=\"" + escapeHtml(state) + "\">";
  // The form and its buttons are still shown in this case. Pressing Allow then sends no account
  // and ends with unknown_account.
  if (accounts.empty()) body += "<p>No accounts are available.</p>";
  for (size_t i = 0; i < accounts.size(); ++i) {
    // The first account is preselected, so pressing Allow right away still sends a choice. The
    // names come from the provider and are escaped both in the attribute and in the visible text.
    body += "<label><input type=\"radio\" name=\"account\" value=\"" + escapeHtml(accounts[i]) + "\"" +
            (i == 0 ? " checked" : "") + "> " + escapeHtml(accounts[i]) + "</label>";
  }
  body += "<p><button type=\"submit\" name=\"decision\" value=\"allow\">Allow</button>"
          "<button type=\"submit\" name=\"decision\" value=\"deny\">Deny</button></p></form>";
  return http::consentPage(200, "Connect a sheet account", body, row->origin);
}

Reply consentAnswer(Ctx& ctx) {
  const std::string state = ctx.req.get_param_value("state");
  auto row = http::findConsentState(ctx.db, state, kPurpose);
  // Without a stored state there is no address to go back to, so this case gets an error page. The
  // failures after it return to the app with a googleError in the address.
  if (!row) return invalidStatePage();
  // Single use: whatever the answer, the state is spent.
  bool fresh = http::spendConsentState(ctx.db, state);
  // Spending comes before the checks for expiry and decision, so a denied or late answer uses up
  // the state as well, and a second answer ends here.
  if (!fresh) return redirectBack(row->origin, row->returnTo, "googleError=invalid_state");
  if (row->expiresAt < ctx.now()) return redirectBack(row->origin, row->returnTo, "googleError=expired_state");
  if (ctx.req.get_param_value("decision") != "allow") {
    return redirectBack(row->origin, row->returnTo, "googleError=access_denied");
  }
  const std::string account = ctx.req.get_param_value("account");
  auto accounts = providerOf(ctx).accounts();
  // The account is checked against the provider's present list, since the form field may hold any
  // text and the folders may have changed after the page was shown.
  if (std::find(accounts.begin(), accounts.end(), account) == accounts.end()) {
    return redirectBack(row->origin, row->returnTo, "googleError=unknown_account");
  }
  // The asking user must still work in that business.
  auto s = ctx.db.query("SELECT 1 FROM users WHERE id = ? AND business_id = ?", row->userId, row->businessId);
  if (!s.step()) return redirectBack(row->origin, row->returnTo, "googleError=access_denied");
  ctx.db
      .query("INSERT INTO sheet_links(business_id, email, linked_by, linked_at) VALUES (?, ?, ?, ?) "
             "ON CONFLICT(business_id) DO UPDATE SET email = excluded.email, linked_by = excluded.linked_by, "
             "linked_at = excluded.linked_at",
             row->businessId, account, row->userId, isoTime(ctx.now()))
      .run();
  return redirectBack(row->origin, row->returnTo, "googleConnected=1");
}

Reply status(Ctx& ctx) {
  auto account = linkedAccount(ctx.db, businessOf(ctx));
  json data = {{"connected", account.has_value()}};
  if (account) data["email"] = *account;
  return http::ok(data);
}

Reply disconnect(Ctx& ctx) {
  // Only the link goes. The connections and their row history stay, and their syncs fail with 409
  // until an account is linked again.
  ctx.db.query("DELETE FROM sheet_links WHERE business_id = ?", businessOf(ctx)).run();
  return http::ok(json{{"connected", false}}, "Google account disconnected");
}

Reply spreadsheets(Ctx& ctx) {
  std::string account = requireAccount(ctx.db, businessOf(ctx));
  json out = json::array();
  for (const auto& f : providerOf(ctx).spreadsheets(account)) out.push_back({{"id", f.id}, {"name", f.name}});
  return http::ok(out);
}

std::vector<imports::SheetTab> tabsOrFail(Ctx& ctx, const std::string& account, const std::string& spreadsheetId) {
  auto tabs = providerOf(ctx).tabs(account, spreadsheetId);
  if (!tabs) fail(422, "Unknown spreadsheet");
  return *tabs;
}

Reply tabs(Ctx& ctx) {
  std::string account = requireAccount(ctx.db, businessOf(ctx));
  json out = json::array();
  for (const auto& t : tabsOrFail(ctx, account, ctx.param("id"))) out.push_back({{"id", t.id}, {"title", t.title}});
  return http::ok(out);
}

Reply preview(Ctx& ctx) {
  std::string account = requireAccount(ctx.db, businessOf(ctx));
  // The result is not used; the call is here to answer "Unknown spreadsheet". rows() gives nullopt
  // for a missing spreadsheet and a missing tab alike, so after this check a nullopt can be
  // reported as the tab.
  tabsOrFail(ctx, account, ctx.param("id"));
  auto rows = providerOf(ctx).rows(account, ctx.param("id"), ctx.query("tab"));
  if (!rows) fail(422, "Unknown tab");
  json out = json::array();
  for (size_t i = 0; i < rows->size() && i < kPreviewRows; ++i) out.push_back((*rows)[i]);
  return http::ok(out);
}

Reply moduleConnection(Ctx& ctx) {
  const std::string module = ctx.param("module");
  const imports::ModuleSpec* spec = imports::moduleOf(module);
  if (!spec) fail(404, "Unknown module: " + module.substr(0, 40));
  // The route admits holders of any of the module codes, so the code of the requested module is
  // checked again here.
  if (!ctx.user().holds(spec->code)) fail(403, "You do not have permission to do this");
  auto s = ctx.db.query(std::string("SELECT ") + imports::kConnectionColumns +
                            " FROM sheet_connections WHERE business_id = ? AND branch_id = ? AND module = ?",
                        businessOf(ctx), branchOf(ctx), module);
  // No connection is a normal answer with null data, not an error.
  if (!s.step()) return http::ok(nullptr);
  return http::ok(imports::presentConnection(s));
}

json connectionsOfProject(store::Connection& db, const std::string& businessId, const std::string& projectId) {
  // Tabs saved in one request share their created_at, so the tab name settles the order among
  // them.
  auto s = db.query(std::string("SELECT ") + imports::kConnectionColumns +
                        " FROM sheet_connections WHERE business_id = ? AND project_id = ? ORDER BY created_at, sheet_name",
                    businessId, projectId);
  json out = json::array();
  while (s.step()) out.push_back(imports::presentConnection(s));
  return out;
}

Reply projectConnections(Ctx& ctx) {
  const std::string businessId = businessOf(ctx);
  projects::loadProject(ctx.db, businessId, ctx.param("projectId"));
  return http::ok(connectionsOfProject(ctx.db, businessId, ctx.param("projectId")));
}

// The order of the two deletes matters: the first finds the connection through its business, which
// would give nothing once the connection itself is gone. The caller wraps both in a transaction.
void dropConnection(store::Connection& db, const std::string& businessId, const std::string& id) {
  db.query("DELETE FROM sheet_synced_rows WHERE connection_id = (SELECT id FROM sheet_connections WHERE id = ? AND "
           "business_id = ?)",
           id, businessId)
      .run();
  db.query("DELETE FROM sheet_connections WHERE id = ? AND business_id = ?", id, businessId).run();
}

// The message for a list that is too long spells out 50, so change it along with this value.
constexpr size_t kMaxProjectTabs = 50;

// A project's tabs: one connection per tab; the project's connections of other tabs go, those of tabs it
// keeps hold their history (and take the new mapping), new ones are synchronised at once.
Reply saveProjectConnections(Ctx& ctx, resources::Engine& engine) {
  const std::string businessId = businessOf(ctx);
  const json& body = ctx.object();
  const std::string projectId = http::needString(body, "projectId");
  const json project = projects::loadProject(ctx.db, businessId, projectId);
  auto fields = projects::sheetFieldsOf(project);
  if (!fields) fail(422, "This project's category takes no sheet entries");
  const std::string spreadsheetId = http::needString(body, "spreadsheetId");

  auto namesIt = body.find("sheetNames");
  if (namesIt == body.end() || !namesIt->is_array()) fail(422, "sheetNames must be a list");
  if (namesIt->empty()) fail(422, "sheetNames must name at least one tab");
  if (namesIt->size() > kMaxProjectTabs) fail(422, "sheetNames may name at most 50 tabs");
  std::vector<std::string> names;
  for (const json& n : *namesIt) {
    if (!n.is_string() || http::trim(n.get<std::string>()).empty()) fail(422, "sheetNames must be a list of tab names");
    const std::string name = n.get<std::string>();
    // Repeated names are dropped and the first order is kept: Jan, Feb, Jan becomes Jan, Feb.
    // Names are compared and stored untrimmed, because they must equal the tab titles exactly.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }

  auto mappingIt = body.find("columnMapping");
  if (mappingIt == body.end() || !mappingIt->is_object()) fail(422, "columnMapping must be an object");
  // The mapping is built anew from the checked entries and not stored as it was sent, so only
  // known fields with a valid column letter reach the database.
  json mapping = json::object();
  auto letter = [](const std::string& key, const json& v) {
    if (imports::columnIndex(v) < 0) fail(422, "The column of " + key.substr(0, 40) + " must be a letter from A to Z");
  };
  // Null and an empty string both mean that the field has no column. Such fields are left out, so
  // a required field sent blank fails the check further down just as a missing one does.
  auto blank = [](const json& v) { return v.is_null() || (v.is_string() && v.get<std::string>().empty()); };
  for (auto it = mappingIt->begin(); it != mappingIt->end(); ++it) {
    if (it.key() == "extra") {
      if (it->is_null()) continue;
      if (!it->is_object()) fail(422, "columnMapping.extra must be an object");
      json extra = json::object();
      for (auto e = it->begin(); e != it->end(); ++e) {
        if (std::find(fields->extra.begin(), fields->extra.end(), e.key()) == fields->extra.end())
          fail(422, "Unknown field in columnMapping: " + e.key().substr(0, 40));
        if (blank(*e)) continue;
        letter(e.key(), *e);
        extra[e.key()] = *e;
      }
      if (!extra.empty()) mapping["extra"] = std::move(extra);
      continue;
    }
    if (std::find(fields->fields.begin(), fields->fields.end(), it.key()) == fields->fields.end())
      fail(422, "Unknown field in columnMapping: " + it.key().substr(0, 40));
    if (blank(*it)) continue;
    letter(it.key(), *it);
    mapping[it.key()] = *it;
  }
  for (const auto& r : fields->required)
    if (!mapping.contains(r)) fail(422, r + " must be mapped to a column");

  const std::string account = requireAccount(ctx.db, businessId);
  LocalSheetProvider provider = providerOf(ctx);
  std::string spreadsheetName;
  for (const auto& f : provider.spreadsheets(account))
    if (f.id == spreadsheetId) spreadsheetName = f.name;
  // An empty name doubles as "not found", since the loop fills it only when an id matches.
  if (spreadsheetName.empty()) fail(422, "Unknown spreadsheet");
  const auto tabs = tabsOrFail(ctx, account, spreadsheetId);
  for (const auto& name : names)
    if (std::none_of(tabs.begin(), tabs.end(), [&](const auto& t) { return t.title == name; }))
      fail(422, "Unknown tab: " + name.substr(0, 60));

  std::vector<std::string> fresh;
  {
    store::Transaction tx(ctx.db);
    const std::string at = isoTime(ctx.now());
    std::set<std::string> kept;
    auto old = ctx.db.query("SELECT id, spreadsheet_id, sheet_name FROM sheet_connections WHERE business_id = ? AND project_id = ?",
                            businessId, projectId);
    std::vector<std::tuple<std::string, std::string, std::string>> existing;
    while (old.step()) existing.emplace_back(old.text(0), old.text(1), old.text(2));
    // Existing connections were copied into a list first, because this loop changes the table they
    // come from. With tabs Jan and Feb saved and Feb and Mar asked for, Jan is dropped, Feb takes
    // the new mapping and Mar is added below.
    for (const auto& [id, sheetId, name] : existing) {
      // The spreadsheet must match as well as the tab, so a tab of the same name in another
      // spreadsheet starts afresh. If one tab has two connections, the kept check lets the first
      // stay and drops the other.
      if (sheetId == spreadsheetId && std::find(names.begin(), names.end(), name) != names.end() && !kept.count(name)) {
        kept.insert(name);
        // Only the mapping changes; the row keys stay, so rows already taken are not imported
        // again. Kept tabs are not in the fresh list, so the new mapping is first used by their
        // next sync.
        ctx.db.query("UPDATE sheet_connections SET column_mapping = ?, updated_at = ? WHERE id = ? AND business_id = "
                     "?",
                     mapping.dump(), at, id, businessId)
            .run();
      } else {
        dropConnection(ctx.db, businessId, id);
      }
    }
    for (const auto& name : names) {
      if (kept.count(name)) continue;
      const std::string id = resources::newId(ctx.now());
      ctx.db
          .query("INSERT INTO sheet_connections(id, business_id, branch_id, project_id, spreadsheet_id, spreadsheet_name, "
                 "sheet_name, column_mapping, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id, businessId, branchOf(ctx), projectId, spreadsheetId, spreadsheetName, name, mapping.dump(),
                 ctx.user().userId, at, at)
          .run();
      fresh.push_back(id);
    }
    // Committed before any sync begins, because syncSheetConnection opens a transaction of its own
    // and a failure there must not undo the saved connections.
    tx.commit();
  }
  // New tabs are synchronised at once; a failure leaves the connection for the next try.
  std::map<std::string, json> outcome;
  for (const auto& id : fresh) {
    try {
      std::vector<std::string> problems;
      outcome[id] = {{"imported", imports::syncSheetConnection(ctx.db, engine, provider, businessId, id, ctx.now(), &problems)}};
      if (!problems.empty()) outcome[id]["errors"] = problems;
    } catch (const http::ApiError& e) {
      outcome[id] = {{"syncError", e.message}};
    }
  }
  // Read again after the syncs so that lastSyncAt is up to date. The counts, row problems or sync
  // error are then merged in by id, and tabs that were kept have none of these.
  json out = connectionsOfProject(ctx.db, businessId, projectId);
  for (auto& c : out)
    if (auto it = outcome.find(c["id"]); it != outcome.end()) c.update(it->second);
  return http::created(out, names.size() == 1 ? "Sheet connected" : std::to_string(names.size()) + " tabs connected");
}

Reply saveConnection(Ctx& ctx, resources::Engine& engine) {
  const std::string businessId = businessOf(ctx);
  const json& body = ctx.object();
  // Requests that carry a projectId are handled by the project variant, with several tabs and the
  // project's own fields; what follows is for modules only.
  if (body.contains("projectId")) return saveProjectConnections(ctx, engine);
  const imports::ModuleSpec* spec = imports::moduleOf(body.value("module", ""));
  if (!spec) fail(422, "module must be products or customers");
  if (!ctx.user().holds(spec->code)) fail(403, "You do not have permission to do this");
  const std::string spreadsheetId = http::needString(body, "spreadsheetId");
  std::string sheetName;
  // Left out or null, the name stays empty and means the first tab; the tab check below is then
  // skipped.
  if (auto it = body.find("sheetName"); it != body.end() && !it->is_null()) sheetName = http::textValue(*it, "sheetName");
  auto mappingIt = body.find("columnMapping");
  if (mappingIt == body.end() || !mappingIt->is_object()) fail(422, "columnMapping must be an object");
  json mapping = json::object();
  for (auto it = mappingIt->begin(); it != mappingIt->end(); ++it) {
    if (std::find(spec->fields.begin(), spec->fields.end(), it.key()) == spec->fields.end()) {
      fail(422, "Unknown field in columnMapping: " + it.key().substr(0, 40));
    }
    if (it->is_null() || (it->is_string() && it->get<std::string>().empty())) continue;
    if (imports::columnIndex(*it) < 0) fail(422, "The column of " + it.key() + " must be a letter from A to Z");
    mapping[it.key()] = *it;
  }
  // Both module imports skip rows without a name, so without this column nothing could ever come
  // in.
  if (!mapping.contains("name")) fail(422, "Name must be mapped to a column");

  const std::string account = requireAccount(ctx.db, businessId);
  LocalSheetProvider provider = providerOf(ctx);
  std::string spreadsheetName;
  for (const auto& f : provider.spreadsheets(account))
    if (f.id == spreadsheetId) spreadsheetName = f.name;
  if (spreadsheetName.empty()) fail(422, "Unknown spreadsheet");
  if (!sheetName.empty()) {
    auto tabs = tabsOrFail(ctx, account, spreadsheetId);
    if (std::none_of(tabs.begin(), tabs.end(), [&](const auto& t) { return t.title == sheetName; })) {
      fail(422, "Unknown tab");
    }
  }

  const std::string branchId = branchOf(ctx);
  std::string id = resources::newId(ctx.now());
  std::string at = isoTime(ctx.now());
  {
    store::Transaction tx(ctx.db);
    // One connection per module and branch: a new sheet replaces the old one and its history.
    auto old = ctx.db.query("SELECT id FROM sheet_connections WHERE business_id = ? AND branch_id = ? AND module = ?",
                            businessId, branchId, spec->module);
    // The ids are gathered first, so the query is finished before the deletes touch its table.
    std::vector<std::string> oldIds;
    while (old.step()) oldIds.push_back(old.text(0));
    for (const auto& o : oldIds) {
      ctx.db.query("DELETE FROM sheet_synced_rows WHERE connection_id = (SELECT id FROM sheet_connections WHERE id = "
                   "? AND business_id = ?)",
                   o, businessId)
          .run();
      ctx.db.query("DELETE FROM sheet_connections WHERE id = ? AND business_id = ?", o, businessId).run();
    }
    ctx.db
        .query("INSERT INTO sheet_connections(id, business_id, branch_id, module, spreadsheet_id, spreadsheet_name, "
               "sheet_name, column_mapping, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               id, businessId, branchId, spec->module, spreadsheetId, spreadsheetName, sheetName, mapping.dump(),
               ctx.user().userId, at, at)
        .run();
    // The connection must be committed first: the sync below runs its own transaction, and if it
    // fails the connection should remain.
    tx.commit();
  }
  // The first sync follows at once; a failure leaves the connection for the next try.
  json answer;
  try {
    std::vector<std::string> problems;
    int count = imports::syncSheetConnection(ctx.db, engine, provider, businessId, id, ctx.now(), &problems);
    // Read again after the sync, so the answer includes the lastSyncAt that was just set.
    answer = *imports::connectionById(ctx.db, businessId, id);
    answer["imported"] = count;
    if (!problems.empty()) answer["errors"] = problems;
  } catch (const http::ApiError& e) {
    answer = *imports::connectionById(ctx.db, businessId, id);
    answer["syncError"] = e.message;
  }
  answer.erase("createdBy");
  return http::created(answer, "Sheet connected");
}

Reply removeConnection(Ctx& ctx) {
  const std::string businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  // Covers both deletes: if the connection turns out not to exist, the failure comes before the
  // commit. Records that were imported through the connection are not touched.
  store::Transaction tx(ctx.db);
  ctx.db
      .query("DELETE FROM sheet_synced_rows WHERE connection_id = "
             "(SELECT id FROM sheet_connections WHERE id = ? AND business_id = ?)",
             id, businessId)
      .run();
  // The delete returns the names of the removed row, and no returned row means that there was no
  // such connection in this business. It must follow the delete of the row keys, which finds them
  // through the connection.
  if (!keepRemovedLabels(ctx,
                         ctx.db.query("DELETE FROM sheet_connections WHERE id = ? AND business_id = ? "
                                      "RETURNING spreadsheet_name, sheet_name",
                                      id, businessId),
                         {"name", "title"})) {
    fail(404, "Sheet connection not found");
  }
  tx.commit();
  return http::ok(json{{"id", id}}, "Sheet disconnected");
}

Reply syncNow(Ctx& ctx, resources::Engine& engine) {
  std::vector<std::string> problems;
  // The sync runs within the request. Its errors go to the caller as they are, unlike after a
  // save, where they are put into the answer as syncError.
  int count =
      imports::syncSheetConnection(ctx.db, engine, providerOf(ctx), businessOf(ctx), ctx.param("id"), ctx.now(), &problems);
  json data = {{"count", count}};
  if (!problems.empty()) data["errors"] = problems;
  return http::ok(data, std::to_string(count) + (count == 1 ? " record" : " records") + " imported");
}

// ------------------------------------------------------------------------------------------ seed

void writeFile(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& rows) {
  // Binary mode keeps the line breaks as "\n" on every platform.
  std::ofstream out(path, std::ios::binary);
  for (const auto& r : rows) out << imports::csvLine(r) << "\n";
}

// The demo owner's sheet account: a products spreadsheet with two tabs and a customers one. Folders that
// exist already are left as they are.
void seedSheets(SeedContext& s) {
  if (s.businessType != "Retail Store") return;
  auto q = s.db.query("SELECT email FROM users WHERE id = ?", s.userIds["admin"]);
  if (!q.step()) return;
  namespace fs = std::filesystem;
  // The folder bears the admin's e-mail because that is how the local provider names accounts.
  const fs::path account = fs::path(s.svc.settings.sheetsDir) / q.text(0);
  std::error_code ec;
  if (fs::exists(account, ec)) return;
  // Status stands 16th, in column P, which is where the product sync looks when no field is mapped
  // to it.
  const std::vector<std::string> header = {"Name", "SKU", "Barcode", "Category", "Price", "MinSellingPrice", "Cost",
                                           "Stock", "LowStockThreshold", "Supplier", "Manufacturer", "Condition",
                                           "Description", "PhysicalLocation", "WarrantyDays", "Status"};
  fs::create_directories(account / "Product Catalogue", ec);
  fs::create_directories(account / "Customer List", ec);
  if (ec) return;
  // The rows cover different cases: a complete one, one with a fractional stock and a pending
  // status, and one without SKU or status, which a sync gives a generated SKU and "active".
  writeFile(account / "Product Catalogue" / "Catalogue.csv",
            {header,
             {"Voltix Braided USB-C Cable 3m", "SHT-0001", "4006381999017", "Accessories > Cables", "8.99", "7.50",
              "4.10", "40", "8", "Prime Parts Wholesale", "Voltix", "New", "Braided, 60W", "Shelf D2", "90", "active"},
             {"Ampere Magnetic Car Mount", "SHT-0002", "4006381999024", "Accessories", "14.50", "", "7.25", "12.5",
              "4", "Metro Electronics Supply", "Ampere", "New", "Dashboard or vent", "Shelf D3", "", "pending"},
             {"Lumera A3 Lite Back Cover", "", "", "Cases", "6.00", "", "2.40", "25", "5", "", "Lumera", "New", "",
              "Shelf C2", "", ""}});
  // Tabs are ordered by name, so this one comes after Catalogue, which remains the first tab and
  // the one an empty tab name stands for.
  writeFile(account / "Product Catalogue" / "Discontinued.csv",
            {header,
             {"Kestrel Nova 7 64GB Black", "SHT-0901", "", "Android", "129", "", "90", "1", "", "", "Kestrel Devices",
              "Used", "", "Back Room", "90", "inactive"}});
  writeFile(account / "Customer List" / "Customers.csv",
            {{"Name", "Phone", "Email", "Address", "Notes", "Joined Date", "Customer ID"},
             {"Hana Sheetwell", "+14155550191", "hana.sheetwell@example.test", "12 Harbour Road", "", "2025-03-02", "GS-C-001"},
             {"Omar Rowland", "+14155550192", "omar.rowland@example.test", "", "Prefers e-mail", "2025-06-14", "GS-C-002"}});
}

}  // namespace

void registerSheets(Registry& reg) {
  // The handlers below that take the engine hold a reference to it, so it must live as long as the
  // routes.
  resources::Engine& engine = reg.engine;
  const std::vector<std::string> manage = {imports::kManage};
  // The account status and a module's connection are read by the pages of those modules.
  std::vector<std::string> readers = {imports::kManage};
  for (const auto& m : imports::modules()) readers.push_back(m.code);
  // Registered before manage_projects joins the list, so that permission alone does not open this
  // route, while the status route further down does accept it.
  reg.route("GET", "/admin/google-sheets/module-connections/{module}", {Access::Business, readers}, moduleConnection);
  // Every viewer of a project sees its connection.
  readers.push_back("manage_projects");
  const std::vector<std::string> projectReaders = {imports::kManage, "manage_projects"};
  reg.route("GET", "/admin/google-sheets/status", {Access::Business, readers}, status);
  reg.route("GET", "/admin/google-sheets/auth-url", {Access::Business, manage}, authUrl);
  reg.route("GET", "/google-sheets/consent", {Access::Public}, consentPage);
  reg.route("POST", "/google-sheets/consent", {Access::Public}, consentAnswer);
  reg.route("DELETE", "/admin/google-sheets/disconnect", {Access::Business, manage}, disconnect);
  reg.route("GET", "/admin/google-sheets/spreadsheets", {Access::Business, manage}, spreadsheets);
  reg.route("GET", "/admin/google-sheets/spreadsheets/{id}/tabs", {Access::Business, manage}, tabs);
  reg.route("GET", "/admin/google-sheets/spreadsheets/{id}/preview", {Access::Business, manage}, preview);
  reg.route("GET", "/admin/google-sheets/connections/{projectId}", {Access::Business, projectReaders},
            projectConnections);
  reg.route("POST", "/admin/google-sheets/connections", {Access::Business, manage},
            [&engine](Ctx& ctx) { return saveConnection(ctx, engine); });
  reg.route("DELETE", "/admin/google-sheets/connections/{id}", {Access::Business, manage}, removeConnection);
  reg.route("POST", "/admin/google-sheets/connections/{id}/sync", {Access::Business, manage},
            [&engine](Ctx& ctx) { return syncNow(ctx, engine); });
  reg.seed(seedSheets);
}

}  // namespace tolvaro
