// /admin/tickets: the repair desk's tickets. The list pages, searches and filters on the server (a
// technician sees the tickets assigned to them); a create numbers the ticket, takes its parts off stock
// and counts it for the customer in one transaction; a change moves the advance, the assignee or the
// status under the rules below; a delete gives the parts and the customer's count back.
//
// The device's unlock code is kept only for the desk: the list never carries it, and the detail only to
// callers holding "create_tickets". Messages never repeat it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/clock.hpp"
#include "features/pos/customers.hpp"
#include "features/products/catalogue.hpp"
#include "features/products/reference_data.hpp"
#include "features/repairs/repairs.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::repairs {

namespace {

using http::Caller;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;
using resources::Owner;

// The limits are repeated as plain numbers in the error messages below (200 parts, 50 charges, 50
// details, 32 characters), so a change here needs the matching text changed too.
constexpr size_t kMaxParts = 200;
constexpr size_t kMaxCharges = 50;
constexpr size_t kMaxSpecs = 50;
constexpr size_t kMaxPasscode = 32;
constexpr size_t kMaxSearch = 200;
// Matched exactly, so "high" is refused where "High" is accepted.
const std::set<std::string> kPriorities = {"Urgent", "High", "Normal", "Low"};

// Rounds to two decimals, halves away from zero: 19.999 becomes 20 and 12.344 becomes 12.34.
double cents(double v) { return std::round(v * 100) / 100; }

std::string money(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

using resources::docNumber;
using resources::docText;
using resources::requestOwner;

// The role decides, not a permission. It narrows the list, makes loadTicket hide other people's
// tickets and bars deletion.
bool isTechnician(const Caller& u) { return u.role == "technician"; }

// A non-negative amount; text that is not a number is refused as invalid (422) like a negative one.
double amount(const json& v, const std::string& key) {
  try {
    return http::amountValue(v, key, {.fromText = true});
  } catch (const http::ApiError& e) {
    // Only the 400 is turned into a 422 that names the field; other errors go on unchanged through
    // the bare throw.
    if (e.status == 400) fail(422, key + " must be a number");
    throw;
  }
}

// Trimmed optional text of a body; "" when absent or null.
std::string optText(const json& b, const char* key, size_t max = http::kMaxText) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return {};
  // Trimming happens here, so text made of spaces comes back as "" and callers treat it like a
  // missing field.
  return http::trim(http::textValue(*it, key, max));
}

// Looks a record up by business with no branch given. It serves the records a ticket refers to,
// such as customers, devices and taxes; products are looked up by branch instead.
std::optional<json> findIn(store::Connection& db, resources::Engine& engine, const char* collection,
                           const std::string& businessId, const std::string& id) {
  return engine.find(db, collection, {businessId, ""}, id);
}

// The user's name when the user belongs to the business.
std::optional<std::string> memberName(store::Connection& db, const std::string& businessId, const std::string& id) {
  // The business is part of the condition, so the id of another business's user finds no row and
  // counts as unknown.
  auto s = db.query("SELECT name FROM users WHERE id = ? AND business_id = ?", id, businessId);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

// The assignee as sent: null (or "") unassigns, anything else must be a user of the business.
json readAssignee(store::Connection& db, const std::string& businessId, const json& v) {
  // Returns JSON null rather than leaving the field out, so storing the result overwrites an
  // earlier assignee.
  if (v.is_null()) return nullptr;
  std::string id = http::trim(http::textValue(v, "assignedUserId"));
  if (id.empty()) return nullptr;
  if (!memberName(db, businessId, id)) fail(422, "assignedUserId is not a staff member of this business");
  return id;
}

// lockType and lockCode come together: a passcode of 1 to 32 characters, or a pattern of dots 0 to 8,
// each at most once, joined by "-". The code itself never appears in a message.
void readLock(const json& b, json& doc) {
  std::string type = optText(b, "lockType");
  auto codeIt = b.find("lockCode");
  std::string code;
  if (codeIt != b.end() && !codeIt->is_null()) {
    if (!codeIt->is_string()) fail(400, "lockCode must be text");
    // Unlike lockType, the code is taken without trimming, because spaces can be part of a
    // passcode.
    code = codeIt->get<std::string>();
  }
  // Neither field sent means no lock, and the document is left untouched. With only one of them
  // the request is refused, so a stored ticket has both or none.
  if (type.empty() && code.empty()) return;
  if (type.empty() || code.empty()) fail(422, "lockType and lockCode must be sent together");
  if (type == "passcode") {
    // Counts characters, not bytes, so a passcode in accented or non-Latin letters gets the same
    // 32.
    if (http::utf8Length(code) > kMaxPasscode) fail(422, "A passcode may have at most 32 characters");
  } else if (type == "pattern") {
    bool seen[9] = {};
    size_t start = 0;
    // Cuts the code at each dash: "0-3-6" gives "0", "3" and "6", and the last piece, with no dash
    // after it, ends the loop. Since a dot may not repeat, a valid pattern has at most nine.
    while (true) {
      size_t dash = code.find('-', start);
      std::string dot = code.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
      // The order of the tests matters: the length is checked before dot[0] is read, and the range
      // before it indexes seen. An empty piece, as in "0--3" or "0-", fails the length test.
      if (dot.size() != 1 || dot[0] < '0' || dot[0] > '8' || seen[dot[0] - '0']) {
        fail(422, "A pattern is dots 0 to 8, each at most once, joined by -");
      }
      seen[dot[0] - '0'] = true;
      if (dash == std::string::npos) break;
      start = dash + 1;
    }
  } else {
    fail(422, "lockType must be passcode or pattern");
  }
  doc["lockType"] = type;
  doc["lockCode"] = code;
}

// One stock movement to make, with a positive quantity; createTicket turns the sign when it takes
// the stock.
struct Part {
  std::string productId;
  double quantity;
};

// The ticket a create asks for, checked against the business's records; `parts` gets the stock to take.
json readTicket(Ctx& ctx, resources::Engine& engine, const Owner& owner, const json& b, std::vector<Part>& parts) {
  auto& db = ctx.db;
  const std::string& biz = owner.businessId;
  // The document starts empty and is filled field by field, so keys of the body that are not
  // handled here never reach the record.
  json doc = json::object();

  std::string customerName = optText(b, "customerName");
  if (customerName.empty()) fail(422, "customerName is required");
  doc["customerName"] = customerName;
  std::string issue = optText(b, "issue", http::kMaxLongText);
  if (issue.empty()) fail(422, "issue is required");
  doc["issue"] = issue;

  std::string phone = optText(b, "customerPhone");
  if (!phone.empty()) {
    if (!http::isE164Phone(phone)) fail(422, "customerPhone must be an international number such as +12025550123");
    doc["customerPhone"] = phone;
  }
  // The id only links the ticket to the customer. The name and phone on the ticket stay as typed
  // in the request and are not copied from the customer's record.
  if (std::string id = optText(b, "customerId"); !id.empty()) {
    if (!findIn(db, engine, pos::kCustomersCollection, biz, id)) fail(422, "customerId is not a customer of this business");
    doc["customerId"] = id;
  }

  std::string priority = optText(b, "priority");
  if (priority.empty()) priority = "Normal";
  if (!kPriorities.count(priority)) fail(422, "priority must be Urgent, High, Normal or Low");
  doc["priority"] = priority;

  // Loaded once for both uses: supplying the default when no status is sent, and checking the one
  // that was sent. The match is exact, including case.
  const StatusSet statuses = statusSet(db, biz);
  std::string status = optText(b, "status");
  if (status.empty()) {
    status = statuses.defaultName.empty() ? "New" : statuses.defaultName;
  } else if (std::find(statuses.names.begin(), statuses.names.end(), status) == statuses.names.end()) {
    fail(422, "status must be one of the business's ticket statuses");
  }
  doc["status"] = status;

  // Presence is tested, not value: an explicit null is stored as null, and a missing key leaves
  // the field out. present() shows both as unassigned.
  if (auto it = b.find("assignedUserId"); it != b.end()) doc["assignedUserId"] = readAssignee(db, biz, *it);

  std::string manufacturerId = optText(b, "manufacturerId");
  if (!manufacturerId.empty()) {
    auto m = findIn(db, engine, products::kManufacturers, biz, manufacturerId);
    if (!m) fail(422, "manufacturerId is not a manufacturer of this business");
    doc["manufacturerId"] = manufacturerId;
    // The ref keeps a copy of the name beside the id, so a reader of the ticket needs no second
    // lookup. The device and tax refs further down work the same way.
    doc["manufacturerRef"] = {{"id", manufacturerId}, {"name", docText(*m, "name")}};
  }
  std::string deviceId = optText(b, "deviceId");
  std::string deviceType = optText(b, "deviceType");
  if (!deviceId.empty()) {
    auto d = findIn(db, engine, products::kDevices, biz, deviceId);
    if (!d) fail(422, "deviceId is not a device of this business");
    // Checked only when both ids are sent; a device alone is accepted and adds no manufacturer to
    // the ticket.
    if (!manufacturerId.empty() && docText(*d, "manufacturerId") != manufacturerId) {
      fail(422, "deviceId is not a device of that manufacturer");
    }
    doc["deviceId"] = deviceId;
    doc["deviceRef"] = {{"id", deviceId}, {"name", docText(*d, "name")}, {"model", docText(*d, "model")}};
    // The device type is settled in steps: the text sent, then the device's own deviceType, then
    // the device's name. The field is left out if all three are empty.
    if (deviceType.empty()) deviceType = docText(*d, "deviceType");
    if (deviceType.empty()) deviceType = docText(*d, "name");
  }
  if (!deviceType.empty()) doc["deviceType"] = deviceType;

  for (const char* key : {"brand", "model", "serialNumber", "physicalLocation", "accessories"}) {
    if (std::string v = optText(b, key); !v.empty()) doc[key] = v;
  }
  if (std::string v = optText(b, "notes", http::kMaxLongText); !v.empty()) doc["notes"] = v;

  double estimate = 0, advance = 0;
  if (auto it = b.find("estimatedCost"); it != b.end() && !it->is_null()) estimate = cents(amount(*it, "Estimated Cost"));
  if (auto it = b.find("advancePayment"); it != b.end() && !it->is_null()) advance = cents(amount(*it, "Advance Payment"));
  // Both amounts are already rounded to cents, so half a cent of slack absorbs floating-point
  // noise without letting a real excess through: 120.01 against 120 is refused.
  if (advance > estimate + 0.005) {
    fail(422, "The advance (" + money(advance) + ") is more than the estimated cost of " + money(estimate));
  }
  doc["estimatedCost"] = estimate;
  doc["advancePayment"] = advance;

  if (std::string v = optText(b, "expectedCompletion"); !v.empty()) {
    auto date = http::leadingDate(v);
    if (!date) fail(422, "expectedCompletion must be a date (YYYY-MM-DD)");
    doc["expectedCompletion"] = *date;
  }

  json lines = json::array();
  if (auto it = b.find("products"); it != b.end() && !it->is_null()) {
    if (!it->is_array()) fail(400, "products must be a list");
    if (it->size() > kMaxParts) fail(422, "A ticket may have at most 200 parts");
    for (const auto& p : *it) {
      if (!p.is_object()) fail(400, "Each part must be an object");
      std::string pid = optText(p, "productId");
      if (pid.empty()) fail(422, "productId is required for each part");
      // A missing quantity means 1. Fractions and zero are refused next, since the amount goes
      // straight into a stock change.
      double q = p.contains("quantity") ? amount(p["quantity"], "quantity") : 1;
      if (q < 1 || q != std::floor(q)) fail(422, "quantity must be a whole number of at least 1");
      // The price is the one sent, or 0 when absent or null; the product's own price is not looked
      // up.
      double price = p.contains("unitPrice") && !p["unitPrice"].is_null() ? amount(p["unitPrice"], "unitPrice") : 0;
      // Uses the full owner, branch included, because the stock is taken from this branch.
      auto product = products::findProduct(db, owner, pid);
      if (!product) fail(422, "productId is not a product of this branch");
      lines.push_back({{"id", resources::newId(ctx.now())},
                       {"productId", pid},
                       {"product", {{"id", pid}, {"name", docText(*product, "name")}}},
                       {"quantity", q},
                       {"unitPrice", cents(price)}});
      // The same product may appear on several lines. Each line adds its own entry, so quantities
      // of 2 and 3 take 5 in total.
      parts.push_back({pid, q});
    }
  }
  doc["products"] = lines;

  json charges = json::array();
  if (auto it = b.find("miscCharges"); it != b.end() && !it->is_null()) {
    if (!it->is_array()) fail(400, "miscCharges must be a list");
    if (it->size() > kMaxCharges) fail(422, "A ticket may have at most 50 charges");
    for (const auto& c : *it) {
      if (!c.is_object()) fail(400, "Each charge must be an object");
      std::string name = optText(c, "name");
      if (name.empty()) fail(422, "Each charge needs a name");
      // A missing or null amount counts as 0. The value is not rounded to cents, as it may be a
      // percentage and not money.
      double a = amount(c.value("amount", json(nullptr)).is_null() ? json(0) : c["amount"], "Charge amount");
      std::string type = optText(c, "type");
      if (type.empty()) type = "fixed";
      if (type != "fixed" && type != "percentage") fail(422, "Charge type must be fixed or percentage");
      charges.push_back({{"name", name}, {"amount", a}, {"type", type}});
    }
  }
  doc["miscCharges"] = charges;

  if (std::string id = optText(b, "categoryId"); !id.empty()) {
    if (!findIn(db, engine, products::kCategories, biz, id)) fail(422, "categoryId is not a category of this business");
    doc["categoryId"] = id;
  }
  if (std::string id = optText(b, "taxId"); !id.empty()) {
    auto tax = findIn(db, engine, products::kTaxes, biz, id);
    if (!tax) fail(422, "taxId is not a tax of this business");
    doc["taxId"] = id;
    doc["taxRef"] = {{"id", id}, {"name", docText(*tax, "name")}, {"percentage", docNumber(*tax, "percentage")}};
  }
  doc["isTaxExcluded"] = http::optBool(b, "isTaxExcluded", false);

  readLock(b, doc);

  if (auto it = b.find("warrantyDays"); it != b.end() && !it->is_null()) {
    double days = amount(*it, "warrantyDays");
    // 36500 days is about a hundred years. The bound and the whole-number test make the cast to
    // int64_t exact.
    if (days != std::floor(days) || days > 36500) fail(422, "warrantyDays must be a whole number of days");
    doc["warrantyDays"] = static_cast<int64_t>(days);
  }

  json specs = json::array();
  if (auto it = b.find("specifications"); it != b.end() && !it->is_null()) {
    if (!it->is_array()) fail(400, "Device details must be a list");
    // The limit applies to the entries as sent, including those with a blank key that the loop
    // then skips without an error.
    if (it->size() > kMaxSpecs) fail(422, "A ticket may have at most 50 device details");
    for (const auto& s : *it) {
      if (!s.is_object()) fail(400, "Each device detail must be a key and a value");
      std::string key = optText(s, "key");
      if (key.empty()) continue;
      specs.push_back({{"key", key}, {"value", optText(s, "value")}});
    }
  }
  doc["specifications"] = specs;
  return doc;
}

// Numbers run per business, not per branch, so two branches of one business draw from the same
// series.
std::string nextTicketNumber(store::Connection& db, const std::string& businessId) {
  return resources::nextRecordNumber(db, kTickets, businessId, "TKT-");
}

// The ticket as the detail dialog reads it: the assignee by name, and the lock code for the desk only.
json present(store::Connection& db, const Caller& u, json doc) {
  std::string assignee = doc.contains("assignedUserId") && doc["assignedUserId"].is_string()
                             ? doc["assignedUserId"].get<std::string>()
                             : std::string();
  // The name is looked up at read time. If the user is no longer in the business, assignedUser is
  // null although assignedUserId is still in the document.
  if (auto name = assignee.empty() ? std::nullopt : memberName(db, u.businessId, assignee)) {
    doc["assignedUser"] = {{"id", assignee}, {"name", *name}};
  } else {
    doc["assignedUser"] = nullptr;
  }
  // Works on a by-value copy, so only the reply loses the code and the stored ticket keeps it.
  // lockType stays, so the reader can still see that there is a lock.
  if (!u.holds("create_tickets")) doc.erase("lockCode");
  return doc;
}

// A ticket of the caller's branch that the caller may work on (a technician: one assigned to them).
json loadTicket(Ctx& ctx, resources::Engine& engine, const Owner& owner, const std::string& id) {
  auto doc = engine.find(ctx.db, kTickets, owner, id);
  if (!doc) fail(404, "Ticket not found");
  // Answers just as for a missing ticket, so a technician cannot tell that a ticket assigned to
  // someone else exists.
  if (isTechnician(ctx.user()) && docText(*doc, "assignedUserId") != ctx.user().userId) fail(404, "Ticket not found");
  return *doc;
}

// ------------------------------------------------------------------------------------------ list

Reply listTickets(Ctx& ctx) {
  const Owner owner = requestOwner(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  std::string status = ctx.query("status");
  if (status == "all") status.clear();
  std::string search = http::trim(ctx.query("search"));
  if (search.size() > kMaxSearch) fail(400, "search is too long");

  // The literal collection lets the partial status index serve the query.
  std::string from = " FROM records";
  std::string where = " WHERE collection = 'tickets' AND business_id = ? AND branch_id = ?";
  // The values are bound by position, so each clause added to where must push its values in the
  // same order. Both the count and the page query reuse this list.
  std::vector<std::string> binds = {owner.businessId, owner.branchId};
  // True while the filters are only business, branch and perhaps status, which are the columns
  // ticket_counts can answer for. A technician filter or a search clears it, and the matching rows
  // are then counted.
  bool counted = true;
  if (!status.empty()) {
    where += " AND json_extract(data, '$.status') = ?";
    binds.push_back(status);
  }
  if (isTechnician(ctx.user())) {
    where += " AND json_extract(data, '$.assignedUserId') = ?";
    binds.push_back(ctx.user().userId);
    counted = false;
  }
  if (http::utf8Length(search) >= 3) {
    // The search index leads: the tickets it matches are read by row id, however many the branch has.
    std::string phrase = "\"";
    // The term becomes one quoted phrase, so characters that are operators in SQLite's full-text
    // syntax are read as text. A quote inside it is doubled: 5" turns into "5""".
    for (char ch : search) phrase += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    phrase += "\"";
    // SQLite does not reorder a CROSS JOIN, so the search table stays the outer loop and records
    // is reached through its row number.
    from = " FROM tickets_search CROSS JOIN records ON records.seq = tickets_search.rowid";
    where += " AND tickets_search MATCH ?";
    binds.push_back(phrase);
    counted = false;
  } else if (!search.empty()) {
    where += " AND (";
    // Shorter terms are compared with LIKE against these fields. The pattern is bound once per
    // field, since each has its own placeholder.
    const char* fields[] = {"ticketNumber", "customerName", "customerPhone", "deviceType", "brand", "model"};
    for (size_t i = 0; i < std::size(fields); ++i) {
      if (i) where += " OR ";
      where += std::string("json_extract(data, '$.") + fields[i] + "') LIKE ? ESCAPE '\\'";
      binds.push_back(store::likePattern(search));
    }
    where += ")";
    counted = false;
  }
  where = from + where;

  int64_t total = 0;
  {
    // In the counted case binds holds just the business, the branch and perhaps the status, which
    // matches these placeholders one for one. SUM over no rows is NULL, hence the COALESCE to 0;
    // without a status it adds up the counts of every status.
    store::Stmt s = counted ? ctx.db.prepare("SELECT COALESCE(SUM(n), 0) FROM ticket_counts WHERE business_id = ?"
                                             " AND branch_id = ?" +
                                             std::string(status.empty() ? "" : " AND status = ?"))
                            : ctx.db.prepare("SELECT COUNT(*)" + where);
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    if (s.step()) total = s.i64(0);
    // Stepping on until no row is left lets SQLite finish the statement; the total has already
    // been read.
    while (s.step()) {
    }
  }
  std::string body = "{\"data\":[";
  {
    // The lock code is cut out inside SQLite, so it never enters the reply text. Ordering by seq
    // after the creation time keeps paging steady when tickets share a timestamp.
    auto s = ctx.db.prepare("SELECT json_set(json_remove(records.data, '$.lockCode'), '$.id', records.id,"
                            " '$.branchId', records.branch_id, '$.createdAt', records.created_at,"
                            " '$.updatedAt', records.updated_at)" +
                            where + " ORDER BY records.created_at DESC, records.seq DESC LIMIT ? OFFSET ?");
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    // Limit and offset come last in the SQL, so they are bound after the filter values.
    s.bind(++i, paging.limit);
    s.bind(++i, paging.offset);
    bool first = true;
    while (s.step()) {
      if (!first) body += ',';
      first = false;
      // Each row is already JSON text and is appended without being parsed; only the commas and
      // the frame around the list are added here.
      body += s.text(0);
    }
  }
  body += "],\"total\":" + std::to_string(total) + "}";
  return Reply{200, std::move(body)};
}

// ---------------------------------------------------------------------------------------- writes

Reply getTicket(Ctx& ctx, resources::Engine& engine) {
  const Owner owner = requestOwner(ctx);
  return http::ok(present(ctx.db, ctx.user(), loadTicket(ctx, engine, owner, ctx.param("id"))));
}

Reply createTicket(Ctx& ctx, resources::Engine& engine) {
  const Owner owner = requestOwner(ctx);
  const json& body = ctx.object();
  // No Transaction is opened here, unlike in updateStatus and deleteTicket; reads, checks and
  // writes all sit in the callback so that idempotentWrite covers them as one unit.
  return http::idempotentWrite(ctx, [&] {
    std::vector<Part> parts;
    json doc = readTicket(ctx, engine, owner, body, parts);
    const int64_t now = ctx.now();
    // Runs only after readTicket has accepted the whole request. A refused stock change ends the
    // create here, before the customer count, the number and the ticket are written.
    for (const auto& p : parts) {
      if (!products::changeStock(ctx.db, owner, p.productId, -p.quantity, now)) {
        fail(422, "productId is not a product of this branch");
      }
    }
    if (doc.contains("customerId")) {
      pos::recordCustomerTicket(ctx.db, {owner.businessId, ""}, doc["customerId"].get<std::string>(), now);
    }
    // The number is drawn last, after the checks and the stock changes have passed, and just
    // before the insert that uses it.
    doc["ticketNumber"] = nextTicketNumber(ctx.db, owner.businessId);
    json saved = engine.insert(ctx.db, kTickets, owner, std::move(doc), now);
    return http::created(present(ctx.db, ctx.user(), std::move(saved)), "Ticket created");
  });
}

// Applies a status to the ticket: one of the business's, and "Completed" only once it is paid.
void applyStatus(store::Connection& db, const std::string& businessId, json& doc, const json& v) {
  std::string status = http::trim(http::textValue(v, "status"));
  const StatusSet statuses = statusSet(db, businessId);
  if (std::find(statuses.names.begin(), statuses.names.end(), status) == statuses.names.end()) {
    fail(422, "status must be one of the business's ticket statuses");
  }
  // Uses the advance in the document passed in, saved or not. With an estimate of 95 and 40 paid,
  // 55 is outstanding and Completed is refused; an overpayment counts as 0. Other statuses are not
  // held to the balance.
  double outstanding = std::max(0.0, docNumber(doc, "estimatedCost") - docNumber(doc, "advancePayment"));
  if (status == "Completed" && outstanding > kSettled) {
    fail(409, "Cannot mark as Completed — outstanding balance of " + money(outstanding) +
                  " must be collected first.");
  }
  doc["status"] = status;
}

// Writes the document and reads it back, so the reply shows the stored record. The lookup goes by
// business alone, so a technician who has just handed the ticket to someone else still gets the
// reply; callers must have gone through loadTicket first.
Reply saveChange(Ctx& ctx, resources::Engine& engine, const Owner& owner, const std::string& id, json doc,
                 const std::string& message) {
  engine.replace(ctx.db, kTickets, {owner.businessId, ""}, id, doc, ctx.now());
  auto saved = engine.find(ctx.db, kTickets, {owner.businessId, ""}, id);
  return http::ok(present(ctx.db, ctx.user(), *saved), message);
}

Reply updateTicket(Ctx& ctx, resources::Engine& engine) {
  const Owner owner = requestOwner(ctx);
  const std::string id = ctx.param("id");
  const json& body = ctx.object();
  // Every key is checked before anything is read or written, so one foreign key such as "issue"
  // refuses the whole request.
  for (const auto& [key, value] : body.items()) {
    if (key != "advancePayment" && key != "assignedUserId" && key != "status") {
      fail(422, "Only advancePayment, assignedUserId and status can be changed");
    }
  }
  return http::idempotentWrite(ctx, [&] {
    json doc = loadTicket(ctx, engine, owner, id);
    if (auto it = body.find("advancePayment"); it != body.end()) {
      // The advance is the new total paid: never less than what is recorded (another collector got
      // there first) and never more than the estimate.
      double advance = cents(amount(*it, "advancePayment"));
      double recorded = docNumber(doc, "advancePayment");
      double estimate = docNumber(doc, "estimatedCost");
      if (advance < recorded - 0.005) {
        fail(409, "The ticket already records " + money(recorded) + " paid; reload it and collect again");
      }
      if (advance > estimate + 0.005) {
        fail(422, "The advance (" + money(advance) + ") is more than the estimated cost of " + money(estimate));
      }
      doc["advancePayment"] = advance;
    }
    if (auto it = body.find("assignedUserId"); it != body.end()) {
      doc["assignedUserId"] = readAssignee(ctx.db, owner.businessId, *it);
    }
    // Must come after the advance has been put into doc: a request that pays the rest and sets
    // Completed then passes in one go, because applyStatus sees the new amount.
    if (auto it = body.find("status"); it != body.end()) applyStatus(ctx.db, owner.businessId, doc, *it);
    return saveChange(ctx, engine, owner, id, std::move(doc), "Ticket updated");
  });
}

Reply updateStatus(Ctx& ctx, resources::Engine& engine) {
  const Owner owner = requestOwner(ctx);
  const std::string id = ctx.param("id");
  const json& body = ctx.object();
  auto it = body.find("status");
  // Refused before the transaction is opened. The general PATCH may leave the status out, but this
  // route has nothing else to do.
  if (it == body.end() || it->is_null()) fail(422, "status is required");
  // Loading, the balance check and the save share one transaction, so the advance that was checked
  // is the one saved with the new status.
  store::Transaction tx(ctx.db);
  json doc = loadTicket(ctx, engine, owner, id);
  applyStatus(ctx.db, owner.businessId, doc, *it);
  Reply r = saveChange(ctx, engine, owner, id, std::move(doc), "Status updated");
  tx.commit();
  return r;
}

Reply deleteTicket(Ctx& ctx, resources::Engine& engine) {
  // Applies even to a technician who holds create_tickets, the permission this route asks for, and
  // even to a ticket assigned to them.
  if (isTechnician(ctx.user())) fail(403, "Technicians cannot delete tickets");
  const Owner owner = requestOwner(ctx);
  const std::string id = ctx.param("id");
  store::Transaction tx(ctx.db);
  json doc = loadTicket(ctx, engine, owner, id);
  const int64_t now = ctx.now();
  // Stock goes back to the branch recorded on the ticket itself, since that is where createTicket
  // took it from.
  const Owner branch{owner.businessId, docText(doc, "branchId")};
  if (auto lines = doc.find("products"); lines != doc.end() && lines->is_array()) {
    for (const auto& line : *lines) {
      // A part whose product has gone since has no stock to go back to.
      products::changeStock(ctx.db, branch, docText(line, "productId"), docNumber(line, "quantity"), now);
    }
  }
  // Undoes the count made at creation. The MAX in the SQL stops at 0, so a customer whose count is
  // missing or already 0 does not go negative. A ticket without a customerId skips this step.
  if (std::string customer = docText(doc, "customerId"); !customer.empty()) {
    ctx.db
        .query("UPDATE records SET data = json_set(data, '$.totalTickets', "
               "MAX(COALESCE(json_extract(data, '$.totalTickets'), 0) - 1, 0)), updated_at = ? "
               "WHERE collection = ? AND business_id = ? AND id = ?",
               isoTime(now), pos::kCustomersCollection, owner.businessId, customer)
        .run();
  }
  // Only the ticket number is passed on, not the whole document as for a status, so the lock code
  // does not travel with it.
  ctx.removed = {{"title", docText(doc, "ticketNumber")}};
  engine.remove(ctx.db, kTickets, {owner.businessId, ""}, id);
  tx.commit();
  return http::ok(nullptr, "Ticket deleted");
}

}  // namespace

void registerTicketRoutes(Registry& reg) {
  using http::Access;
  resources::Engine& engine = reg.engine;
  // Creating and deleting need create_tickets, while changing a ticket needs update_tickets;
  // holding the first does not by itself open the PATCH routes.
  const http::Guard desk{Access::Business, {"create_tickets"}};
  const http::Guard updaters{Access::Business, {"update_tickets"}};
  reg.route("GET", "/admin/tickets", {Access::Business, {"create_tickets", "update_tickets"}}, listTickets);
  reg.route("POST", "/admin/tickets", desk, [&engine](Ctx& ctx) { return createTicket(ctx, engine); });
  // The invoices list prints repair rows from the detail.
  reg.route("GET", "/admin/tickets/{id}", {Access::Business, {"create_tickets", "update_tickets", "view_orders"}},
            [&engine](Ctx& ctx) { return getTicket(ctx, engine); });
  reg.route("PATCH", "/admin/tickets/{id}", updaters, [&engine](Ctx& ctx) { return updateTicket(ctx, engine); });
  reg.route("PATCH", "/admin/tickets/{id}/status", updaters,
            [&engine](Ctx& ctx) { return updateStatus(ctx, engine); });
  reg.route("DELETE", "/admin/tickets/{id}", desk, [&engine](Ctx& ctx) { return deleteTicket(ctx, engine); });
}

}  // namespace tolvaro::repairs
