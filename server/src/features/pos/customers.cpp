// Customers of a business: GET/POST /admin/customers, GET/PATCH/DELETE /admin/customers/{id},
// DELETE /admin/customers/bulk {ids}, POST /admin/customers/import {rows, filename?, batchId?}.
//
// Customers belong to the business as a whole (every branch sees them). The figures totalOrders,
// totalTickets, totalSpent, totalSpentUSD, joinedDate and lastVisit are the server's: clients cannot
// write them; sales and tickets move them through recordCustomerSale / recordCustomerTicket.
//
// Access: the list, a lookup and creating a customer are open to every page that picks or adds customers
// inline (sale screen, tickets, gaming, projects, real estate); changing, deleting and importing need
// "manage_customers", and importing also "access_bulk_operations".
#include "features/pos/customers.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "features/imports/import_batches.hpp"
#include "core/clock.hpp"
#include "features/registry.hpp"
#include "http/validate.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;
using pos::kCustomersCollection;

namespace {

const std::vector<std::string> kPickerCodes = {
    "manage_customers",      "pos_sales",       "create_tickets",   "update_tickets",
    "manage_gaming_sessions", "manage_gaming_tickets", "manage_projects", "manage_project_sales",
    "manage_re_leads",       "manage_re_deals", "manage_re_leases", "manage_re_viewings",
    "manage_re_properties",  "manage_re_maintenance"};

// Fields a client may write, all text.
const std::vector<std::string> kTextFields = {"name", "phone", "email", "address", "notes", "customerId"};
const std::vector<std::string> kServerFields = {"totalOrders", "totalTickets", "totalSpent", "totalSpentUSD",
                                                "joinedDate",  "lastVisit"};

const std::string kSelectDoc =
    "json_set(data, '$.id', id, '$.branchId', branch_id, '$.createdAt', created_at, '$.updatedAt', updated_at)";

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// The text of a field in a request: absent -> nullopt; null -> ""; numbers (spreadsheet cells) as text.
std::optional<std::string> textField(const json& body, const std::string& key, bool numbersAllowed) {
  auto it = body.find(key);
  if (it == body.end()) return std::nullopt;
  if (it->is_null()) return std::string();
  if (it->is_string()) return http::trim(http::textValue(*it, key, key == "notes" ? http::kMaxLongText : http::kMaxText));
  if (numbersAllowed && it->is_number_integer()) return std::to_string(it->get<int64_t>());
  if (numbersAllowed && it->is_number()) return it->dump();
  fail(400, key + " must be text");
}

// The editable fields of a create or change request; name must not end up blank.
json editableFields(const json& body, bool creating) {
  json out = json::object();
  for (const auto& key : kTextFields) {
    if (auto v = textField(body, key, false)) out[key] = *v;
  }
  if (creating && out.value("name", "").empty()) fail(422, "name is required");
  if (!creating && out.contains("name") && out["name"].get<std::string>().empty()) fail(422, "name is required");
  return out;
}

json freshCustomer(json fields, int64_t nowMs) {
  for (const auto& key : kTextFields)
    if (!fields.contains(key)) fields[key] = "";
  fields["totalOrders"] = 0;
  fields["totalTickets"] = 0;
  fields["totalSpent"] = 0;
  fields["totalSpentUSD"] = 0;
  if (!fields.contains("joinedDate")) fields["joinedDate"] = isoTime(nowMs);
  return fields;
}

resources::Owner ownerOf(const Ctx& ctx) {
  const http::Caller& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  return {u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
}

// Whole business, any branch.
resources::Owner businessOwnerOf(const Ctx& ctx) { return {ownerOf(ctx).businessId, ""}; }

// A phone as digits with its leading "+", so "+1 (415) 555-0101" and "+14155550101" compare equal.
std::string phoneKey(const std::string& phone) {
  std::string out;
  for (char ch : phone) {
    if (std::isdigit(static_cast<unsigned char>(ch))) out += ch;
    else if (ch == '+' && out.empty()) out += ch;
  }
  return out;
}

// The SQL that strips the usual phone separators from the stored phone.
const std::string kBarePhone =
    "replace(replace(replace(replace(replace(coalesce(json_extract(data, '$.phone'), ''), ' ', ''), '-', ''), "
    "'(', ''), ')', ''), '.', '')";

http::Reply listCustomers(Ctx& ctx) {
  resources::Owner owner = businessOwnerOf(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, 2000);
  std::string search = http::trim(ctx.query("search"));

  std::string where = " FROM records WHERE collection = ? AND business_id = ?";
  std::vector<std::string> binds = {kCustomersCollection, owner.businessId};
  if (!search.empty()) {
    std::string pattern = store::likePattern(search);
    where +=
        " AND (json_extract(data, '$.name') LIKE ? ESCAPE '\\' OR json_extract(data, '$.phone') LIKE ? ESCAPE '\\'"
        " OR json_extract(data, '$.email') LIKE ? ESCAPE '\\'";
    binds.insert(binds.end(), {pattern, pattern, pattern});
    // Typed with spaces or dashes, a phone still finds the stored number.
    std::string bare;
    for (char ch : search)
      if (!std::strchr(" -().", ch)) bare += ch;
    bool phoneLike = bare.size() >= 3 &&
                     std::all_of(bare.begin(), bare.end(), [](char ch) { return std::isdigit((unsigned char)ch) || ch == '+'; });
    if (phoneLike) {
      where += " OR " + kBarePhone + " LIKE ? ESCAPE '\\'";
      binds.push_back(store::likePattern(bare));
    }
    where += ")";
  }

  int64_t total = 0;
  {
    auto s = ctx.db.prepare("SELECT COUNT(*)" + where);
    for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
    if (s.step()) total = s.i64(0);
  }
  std::string body = "{\"data\":[";
  {
    auto s = ctx.db.prepare("SELECT " + kSelectDoc + where + " ORDER BY created_at DESC, seq DESC LIMIT ? OFFSET ?");
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    s.bind(++i, paging.limit);
    s.bind(++i, paging.offset);
    bool first = true;
    while (s.step()) {
      if (!first) body += ',';
      first = false;
      body += s.text(0);
    }
  }
  body += "],\"total\":" + std::to_string(total) + "}";
  return http::Reply{200, std::move(body)};
}

http::Reply getCustomer(Ctx& ctx, resources::Engine& engine) {
  auto doc = engine.find(ctx.db, kCustomersCollection, businessOwnerOf(ctx), ctx.param("id"));
  if (!doc) fail(404, "Customer not found");
  return http::ok(*doc);
}

http::Reply createCustomer(Ctx& ctx, resources::Engine& engine) {
  json saved = pos::insertCustomer(ctx.db, engine, ownerOf(ctx), ctx.object(), ctx.now());
  return http::created(saved, "Customer created");
}

http::Reply updateCustomer(Ctx& ctx, resources::Engine& engine) {
  resources::Owner owner = businessOwnerOf(ctx);
  json changes = editableFields(ctx.object(), false);
  store::Transaction tx(ctx.db);
  auto before = engine.find(ctx.db, kCustomersCollection, owner, ctx.param("id"));
  if (!before) fail(404, "Customer not found");
  json doc = *before;
  for (auto& [key, value] : changes.items()) doc[key] = value;
  engine.replace(ctx.db, kCustomersCollection, owner, ctx.param("id"), doc, ctx.now());
  auto saved = engine.find(ctx.db, kCustomersCollection, owner, ctx.param("id"));
  tx.commit();
  return http::ok(*saved, "Customer updated");
}

http::Reply deleteCustomer(Ctx& ctx, resources::Engine& engine) {
  if (!engine.removeWithLabel(ctx, kCustomersCollection, businessOwnerOf(ctx), ctx.param("id")))
    fail(404, "Customer not found");
  return http::ok(json{{"id", ctx.param("id")}}, "Customer deleted");
}

http::Reply bulkDeleteCustomers(Ctx& ctx, resources::Engine& engine) {
  const json& b = ctx.object();
  const std::vector<std::string> ids = http::idList(b, "customer");
  resources::Owner owner = businessOwnerOf(ctx);
  int deleted = 0;
  store::Transaction tx(ctx.db);
  for (const auto& id : ids) deleted += engine.remove(ctx.db, kCustomersCollection, owner, id) ? 1 : 0;
  tx.commit();
  return http::ok(json{{"deleted", deleted}, {"requested", ids.size()}},
                  std::to_string(deleted) + (deleted == 1 ? " customer" : " customers") + " deleted");
}

// "2024-01-15" or an ISO time starting with a real calendar date -> that date; anything else -> nullopt.
std::optional<std::string> importDate(const std::string& text) { return http::leadingDate(text); }

// What makes two customers the same person: the external number, the phone or the e-mail; a customer with
// none of them is matched by name.
struct Identity {
  std::unordered_set<std::string> numbers, phones, emails, bareNames;

  // The compared forms of a customer's fields; the name only when the others are all empty.
  struct Key {
    std::string number, phone, email, name;
  };
  static Key keyOf(const std::string& number, const std::string& phone, const std::string& email,
                   const std::string& name) {
    Key k{lower(number), phoneKey(phone), lower(email), {}};
    if (k.number.empty() && k.phone.empty() && k.email.empty()) k.name = lower(http::trim(name));
    return k;
  }
  static Key keyOf(const json& c) {
    return keyOf(c.value("customerId", ""), c.value("phone", ""), c.value("email", ""), c.value("name", ""));
  }

  bool knows(const Key& k) const {
    if (!k.number.empty() && numbers.count(k.number)) return true;
    if (!k.phone.empty() && phones.count(k.phone)) return true;
    if (!k.email.empty() && emails.count(k.email)) return true;
    return k.number.empty() && k.phone.empty() && k.email.empty() && bareNames.count(k.name);
  }
  void add(const Key& k) {
    if (!k.number.empty()) numbers.insert(k.number);
    if (!k.phone.empty()) phones.insert(k.phone);
    if (!k.email.empty()) emails.insert(k.email);
    if (k.number.empty() && k.phone.empty() && k.email.empty()) bareNames.insert(k.name);
  }
};

// A spreadsheet row as an editable customer, or nullopt for a row that cannot be one (not an object, no
// name, a field that is neither text nor a number).
std::optional<json> importRow(const json& row, int64_t nowMs) {
  if (!row.is_object()) return std::nullopt;
  json fields = json::object();
  try {
    for (const auto& key : kTextFields) {
      if (auto v = textField(row, key, true); v && !v->empty()) fields[key] = *v;
    }
    if (auto v = textField(row, "joinedDate", true); v && !v->empty()) {
      if (auto date = importDate(*v)) fields["joinedDate"] = *date;
    }
  } catch (const http::ApiError&) {
    return std::nullopt;
  }
  if (fields.value("name", "").empty()) return std::nullopt;
  return freshCustomer(std::move(fields), nowMs);
}

http::Reply importCustomers(Ctx& ctx, resources::Engine& engine) {
  const http::Caller& u = ctx.user();
  if (!u.holds("access_bulk_operations")) fail(403, "You do not have permission to import customers");
  const json& body = ctx.object();
  auto rowsIt = body.find("rows");
  if (rowsIt == body.end() || !rowsIt->is_array()) fail(400, "rows must be a list");
  if (rowsIt->empty()) fail(422, "The file is empty or has no data rows.");
  std::string filename = textField(body, "filename", false).value_or("");
  // A large file comes in several requests: the first answers the batchId, the following ones name it.
  std::string batchId = textField(body, "batchId", false).value_or("");
  resources::Owner owner = ownerOf(ctx);

  store::Transaction tx(ctx.db);
  if (!batchId.empty()) imports::requireImportBatch(ctx.db, engine, owner.businessId, batchId, "customers");
  // Every customer of the business, the earlier requests of this import among them.
  Identity known;
  {
    auto s = ctx.db.query("SELECT json_extract(data, '$.customerId'), json_extract(data, '$.phone'), "
                          "json_extract(data, '$.email'), json_extract(data, '$.name') FROM records "
                          "WHERE collection = ? AND business_id = ?",
                          kCustomersCollection, owner.businessId);
    while (s.step()) known.add(Identity::keyOf(s.text(0), s.text(1), s.text(2), s.text(3)));
  }
  std::vector<std::string> ids;
  int unusable = 0, duplicates = 0;
  for (const auto& row : *rowsIt) {
    auto doc = importRow(row, ctx.now());
    if (!doc) {
      ++unusable;
      continue;
    }
    const Identity::Key key = Identity::keyOf(*doc);
    if (known.knows(key)) {
      ++duplicates;
      continue;
    }
    known.add(key);
    ids.push_back(engine.insert(ctx.db, kCustomersCollection, owner, std::move(*doc), ctx.now())["id"]);
  }
  json result = {{"imported", ids.size()}, {"skipped", unusable + duplicates}, {"duplicates", duplicates}};
  if (!batchId.empty()) {
    imports::extendImportBatch(ctx.db, engine, owner.businessId, batchId, ids, ctx.now());
    result["batchId"] = batchId;
  } else if (!ids.empty()) {
    result["batchId"] = imports::recordImportBatch(
        ctx.db, engine, owner, {"customers", kCustomersCollection, filename, u.userId, ids}, ctx.now());
  }
  tx.commit();

  std::string text = std::to_string(ids.size()) + (ids.size() == 1 ? " customer" : " customers") + " imported";
  if (unusable) text += ", " + std::to_string(unusable) + " without a usable name skipped";
  if (duplicates) text += ", " + std::to_string(duplicates) + (duplicates == 1 ? " duplicate" : " duplicates") + " skipped";
  // The counts also at the top level, where import answers elsewhere carry them.
  json answer = {{"data", result}, {"message", text}, {"imported", result["imported"]}, {"skipped", result["skipped"]}};
  return http::jsonReply(200, answer);
}

}  // namespace

namespace pos {

json insertCustomer(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                    const json& fields, int64_t nowMs) {
  return engine.insert(db, kCustomersCollection, owner, freshCustomer(editableFields(fields, true), nowMs), nowMs);
}

namespace {

// Moves a customer's order count by `orders` and the spent figure by `amount` (both kept at 0 or above);
// sets lastVisit to now when `visit`.
bool moveCustomerFigures(store::Connection& db, const resources::Owner& owner, const std::string& customerId,
                         int orders, double amount, int64_t nowMs, bool inUsd, bool visit) {
  if (!std::isfinite(amount)) return false;
  // The paths are fixed texts, never outside input.
  const std::string spent = inUsd ? "'$.totalSpentUSD'" : "'$.totalSpent'";
  const std::string lastVisit = visit ? ", '$.lastVisit', ?" : "";
  std::string at = isoTime(nowMs);
  auto s = db.prepare("UPDATE records SET data = json_set(data, '$.totalOrders', "
                      "max(0, coalesce(json_extract(data, '$.totalOrders'), 0) + ?), " + spent +
                      ", max(0, round(coalesce(CAST(json_extract(data, " + spent + ") AS REAL), 0) + ?, 2))" +
                      lastVisit + "), updated_at = ? WHERE collection = ? AND business_id = ? AND id = ?");
  if (visit) s.bindAll(orders, amount, at, at, kCustomersCollection, owner.businessId, customerId);
  else s.bindAll(orders, amount, at, kCustomersCollection, owner.businessId, customerId);
  return s.run() > 0;
}

}  // namespace

bool recordCustomerSale(store::Connection& db, const resources::Owner& owner, const std::string& customerId,
                        double amount, int64_t nowMs, bool inUsd) {
  return moveCustomerFigures(db, owner, customerId, 1, amount, nowMs, inUsd, true);
}

bool undoCustomerSale(store::Connection& db, const resources::Owner& owner, const std::string& customerId,
                      double amount, int64_t nowMs, bool inUsd) {
  return moveCustomerFigures(db, owner, customerId, -1, -amount, nowMs, inUsd, false);
}

bool recordCustomerTicket(store::Connection& db, const resources::Owner& owner, const std::string& customerId,
                          int64_t nowMs) {
  std::string at = isoTime(nowMs);
  return db.query("UPDATE records SET data = json_set(data, '$.totalTickets', "
                  "coalesce(json_extract(data, '$.totalTickets'), 0) + 1, '$.lastVisit', ?), updated_at = ? "
                  "WHERE collection = ? AND business_id = ? AND id = ?",
                  at, at, kCustomersCollection, owner.businessId, customerId)
             .run() > 0;
}

}  // namespace pos

void registerCustomers(Registry& reg) {
  resources::Engine& engine = reg.engine;
  http::Guard pick{Access::Business, kPickerCodes};
  http::Guard manage{Access::Business, {"manage_customers"}};
  reg.route("GET", "/admin/customers", pick, listCustomers);
  reg.route("POST", "/admin/customers", pick, [&engine](Ctx& ctx) { return createCustomer(ctx, engine); });
  reg.route("POST", "/admin/customers/import", manage, [&engine](Ctx& ctx) { return importCustomers(ctx, engine); });
  reg.route("DELETE", "/admin/customers/bulk", manage,
            [&engine](Ctx& ctx) { return bulkDeleteCustomers(ctx, engine); });
  reg.route("GET", "/admin/customers/{id}", pick, [&engine](Ctx& ctx) { return getCustomer(ctx, engine); });
  reg.route("PATCH", "/admin/customers/{id}", manage, [&engine](Ctx& ctx) { return updateCustomer(ctx, engine); });
  reg.route("DELETE", "/admin/customers/{id}", manage, [&engine](Ctx& ctx) { return deleteCustomer(ctx, engine); });

  reg.seed([](SeedContext& s) {
    if (s.businessType != "Retail Store") return;  // retail demo data only
    const std::vector<json> customers = {
        {{"name", "Ayesha Khan"}, {"phone", "+923001234567"}, {"email", "ayesha.khan@example.com"},
         {"address", "12 Mall Road, Lahore"}},
        {{"name", "John Carter"}, {"phone", "+14155550101"}, {"email", "john.carter@example.com"},
         {"address", "400 Market St, San Francisco"}},
        {{"name", "Maria Lopez"}, {"phone", "+12025550143"}, {"email", "maria.lopez@example.com"},
         {"notes", "Prefers e-mail receipts"}},
        {{"name", "Omar Farouk"}, {"phone", "+971501234567"}, {"address", "Deira, Dubai"}},
        {{"name", "Li Wei"}, {"email", "li.wei@example.com"}},
        {{"name", "Walk-in Regular"}, {"notes", "Pays cash, no contact details"}},
    };
    int64_t day = 24LL * 3600 * 1000;
    int64_t joined = s.now - static_cast<int64_t>(customers.size()) * 7 * day;
    for (const auto& c : customers) {
      json doc = c;
      doc["joinedDate"] = isoTime(joined);
      joined += 7 * day;
      s.insert(kCustomersCollection, s.mainBranchId, freshCustomer(std::move(doc), s.now));
    }
  });
}

}  // namespace tolvaro
