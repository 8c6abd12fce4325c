// Arcade sessions on the server's clock (start, end and payment times are stored, so a restarted till or
// server finds a session where it was; answers carry `serverTime`), their items, the close, the checkout
// into one sales order, and the arcade dashboard's figures.
#include "features/gaming/arcade.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/clock.hpp"
#include "features/gaming/common.hpp"
#include "features/gaming/gaming.hpp"
#include "features/pos/checkout.hpp"
#include "features/pos/customers.hpp"
#include "features/products/catalogue.hpp"
#include "features/reports/period.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::gaming {

namespace arcade {

namespace {

using http::fail;
using nlohmann::json;
using resources::Owner;

// Bound as the lounge in the queries for sessions, stations and session types, so that rows of
// another lounge in the same tables are never matched.
constexpr const char* kLounge = "arcade";

// One line of a session, priced and taxed when it was added; a later change to the product does
// not reach it. totalPrice leaves the tax out whichever kind it is, so what the customer pays is
// totalPrice + taxAmount.
struct Item {
  std::string id;
  // Empty for an item typed in by name and price. Such an item never touches the stock, neither
  // when added nor when removed.
  std::optional<std::string> productId;
  std::string name;
  double quantity = 0, unitPrice = 0, totalPrice = 0, taxAmount = 0;
  std::optional<std::string> taxName, taxType;
  // The unit cost is kept for the sales order's line and is left out of toJson.
  double taxPercentage = 0, unitCost = 0;
};

// A stored session with its items. The status goes from Active to Completed at the close and to
// Paid at the checkout, or straight from Active to Paid when there is nothing to collect.
struct Session {
  // The row's number, which the items refer to and the updates select by; id is the text the
  // routes use.
  int64_t seq = 0;
  std::string id, tableId, tableName;
  std::optional<std::string> typeId, typeName, billingMethod, customerId, customerName, notes;
  std::optional<std::string> paymentMethod, orderId, orderNumber;
  double rate = 0;
  int64_t startMs = 0;
  std::optional<int64_t> endMs, duration, paidMs;
  // Empty while the session runs and set from session_fee after the close. Its presence is what
  // stops the charge from growing, so a stored 0 and a missing value must stay distinct.
  std::optional<double> charge;
  std::string status;
  std::vector<Item> items;

  // The charge as billed at the close, or for a running session the charge of the time played so far.
  double chargeAt(int64_t nowMs) const {
    if (charge) return *charge;
    // Worked out afresh at each call from the start to nowMs, so two calls with different times
    // can give different amounts; callers take the time once and pass it along.
    return gameFee(billingMethod, rate, billedMinutes(startMs, endMs.value_or(nowMs)));
  }
  // Sums the lines before tax and rounds the sum once. The dashboard's query rounds in the same
  // places, so a change here has to be made there too.
  double itemsTotal() const {
    double sum = 0;
    for (const auto& i : items) sum += i.totalPrice;
    return cents(sum);
  }
  double taxTotal() const {
    double sum = 0;
    for (const auto& i : items) sum += i.taxAmount;
    return cents(sum);
  }
  // With a charge of 50, items of 100 and tax of 10 this gives 160. Included tax is counted once,
  // as addProduct has already taken it out of the line.
  double totalAt(int64_t nowMs) const { return cents(chargeAt(nowMs) + itemsTotal() + taxTotal()); }
};

// sessionRow reads these by position, so a column added or moved here must be added or moved there
// as well.
const char* kSessionColumns =
    "seq, id, table_id, table_name, session_type_id, game_type_name, billing_method, rate, player1_id, player1_name, "
    "notes, start_ms, end_ms, duration_minutes, session_fee, status, payment_method, paid_ms, order_id, order_number";

Session sessionRow(const store::Stmt& s) {
  Session x;
  x.seq = s.i64(0);
  x.id = s.text(1);
  x.tableId = s.text(2);
  x.tableName = s.text(3);
  x.typeId = optText(s, 4);
  x.typeName = optText(s, 5);
  x.billingMethod = optText(s, 6);
  x.rate = s.dbl(7);
  x.customerId = optText(s, 8);
  x.customerName = optText(s, 9);
  x.notes = optText(s, 10);
  x.startMs = s.i64(11);
  // A null is left as an empty optional instead of being read as 0: a charge of 0 on a running
  // session would make chargeAt bill nothing for the time played.
  if (!s.isNull(12)) x.endMs = s.i64(12);
  if (!s.isNull(13)) x.duration = s.i64(13);
  if (!s.isNull(14)) x.charge = s.dbl(14);
  x.status = s.text(15);
  x.paymentMethod = optText(s, 16);
  if (!s.isNull(17)) x.paidMs = s.i64(17);
  x.orderId = optText(s, 18);
  x.orderNumber = optText(s, 19);
  return x;
}

// Column 0 is the session's seq, which load uses to find the owner of the item; itemRow therefore
// starts at column 1.
const char* kItemColumns =
    "i.session_seq, i.id, i.product_id, i.product_name, i.quantity, i.unit_price, i.total_price, i.tax_amount, "
    "i.tax_name, i.tax_percentage, i.tax_type, i.unit_cost";

Item itemRow(const store::Stmt& s) {
  Item i;
  i.id = s.text(1);
  i.productId = optText(s, 2);
  i.name = s.text(3);
  i.quantity = s.dbl(4);
  i.unitPrice = s.dbl(5);
  i.totalPrice = s.dbl(6);
  i.taxAmount = s.dbl(7);
  i.taxName = optText(s, 8);
  i.taxPercentage = s.dbl(9);
  i.taxType = optText(s, 10);
  i.unitCost = s.dbl(11);
  return i;
}

// The arcade sessions of the branch, newest first (or the one with `id`, or those of one status), with
// their items: two queries whatever the number of sessions.
std::vector<Session> load(store::Connection& db, const Owner& o, const std::string& id = {},
                          const std::string& status = {}) {
  // Only the conditions asked for, so that the indexes serve them; the running sessions by their own
  // (partial) index.
  std::string where = " WHERE s.business_id = ? AND s.branch_id = ? AND s.lounge = ?";
  // The same condition text serves the session query and the item query, so it uses the alias s,
  // which both give to gaming_sessions.
  if (!id.empty()) where += " AND s.id = ?";
  // Written into the SQL instead of bound, because the planner must see the value itself to match
  // it to the condition of a partial index.
  if (status == "Active") where += " AND s.status = 'Active'";
  else if (!status.empty()) where += " AND s.status = ?";
  // Binds in the order the conditions were appended: 1 to 3 are fixed, and the optional ones start
  // at 4. Active has no placeholder, so binding it would shift or overrun the parameters.
  auto bindAll = [&](store::Stmt& q) {
    q.bindAll(o.businessId, o.branchId, kLounge);
    int i = 4;
    if (!id.empty()) q.bind(i++, id);
    if (!status.empty() && status != "Active") q.bind(i++, status);
  };
  std::vector<Session> out;
  // Maps a session's seq to its position in out. A position stays right when the vector grows,
  // where a pointer to the element would not.
  std::map<int64_t, size_t> bySeq;
  {
    auto q = db.query(std::string("SELECT ") + kSessionColumns + " FROM gaming_sessions s" + where +
                      " ORDER BY s.start_ms DESC, s.seq DESC");
    bindAll(q);
    while (q.step()) {
      bySeq[q.i64(0)] = out.size();
      out.push_back(sessionRow(q));
    }
  }
  // Without sessions there can be no items to attach, so the second query is spared.
  if (out.empty()) return out;
  auto q = db.query(std::string("SELECT ") + kItemColumns +
                    " FROM gaming_session_items i JOIN gaming_sessions s ON s.seq = i.session_seq" + where +
                    " ORDER BY i.seq");
  bindAll(q);
  while (q.step()) {
    auto it = bySeq.find(q.i64(0));
    // An item whose session was not in the first result is skipped, as could happen if a session
    // were added between the two queries.
    if (it != bySeq.end()) out[it->second].items.push_back(itemRow(q));
  }
  return out;
}

// Loads one session with its items or answers 404. The empty id has to be refused first: load
// takes an empty id as no condition and would hand back the newest session of the branch.
Session need(store::Connection& db, const Owner& o, const std::string& id) {
  if (id.empty()) fail(404, "Session not found");
  auto list = load(db, o, id);
  if (list.empty()) fail(404, "Session not found");
  return std::move(list.front());
}

// The gate for adding or removing items and for closing: once the close has fixed the amount,
// these answer 409. The check holds only if it runs in the same transaction as the write that
// follows it.
Session needActive(store::Connection& db, const Owner& o, const std::string& id) {
  Session x = need(db, o, id);
  if (x.status != "Active") fail(409, "This session is no longer active");
  return x;
}

// The session as the routes answer it. nowMs matters only while no charge is stored; the charge
// and the total are then those of the time played up to that moment.
json toJson(const Session& x, int64_t nowMs) {
  json items = json::array();
  for (const auto& i : x.items) {
    items.push_back({{"id", i.id},
                     {"productId", textOrNull(i.productId)},
                     {"productName", i.name},
                     {"quantity", i.quantity},
                     {"unitPrice", i.unitPrice},
                     {"totalPrice", i.totalPrice},
                     {"taxAmount", i.taxAmount},
                     {"taxName", textOrNull(i.taxName)},
                     {"taxPercentage", i.taxPercentage},
                     {"taxType", textOrNull(i.taxType)}});
  }
  auto time = [](const std::optional<int64_t>& ms) { return ms ? json(isoTime(*ms)) : json(nullptr); };
  return {{"id", x.id},
          {"tableId", x.tableId},
          {"table", {{"id", x.tableId}, {"name", x.tableName}}},
          {"player1Id", textOrNull(x.customerId)},
          {"customerName", textOrNull(x.customerName)},
          {"sessionTypeId", textOrNull(x.typeId)},
          {"sessionTypeName", textOrNull(x.typeName)},
          {"billingMethod", textOrNull(x.billingMethod)},
          {"rate", x.rate},
          {"notes", textOrNull(x.notes)},
          {"startTime", isoTime(x.startMs)},
          {"endTime", time(x.endMs)},
          {"durationMinutes", x.duration ? json(*x.duration) : json(nullptr)},
          {"sessionCharge", x.chargeAt(nowMs)},
          {"items", items},
          {"itemsTotal", x.itemsTotal()},
          {"taxAmount", x.taxTotal()},
          {"totalAmount", x.totalAt(nowMs)},
          {"status", x.status},
          {"paymentMethod", textOrNull(x.paymentMethod)},
          {"paidAt", time(x.paidMs)},
          {"orderId", textOrNull(x.orderId)},
          {"orderNumber", textOrNull(x.orderNumber)}};
}

// Customers are looked up with the business and an empty branch, not with the session's own
// branch. The name is copied into the session, so an unknown id must end in 404 before anything is
// written.
std::string customerNameOf(store::Connection& db, resources::Engine& engine, const Owner& o, const std::string& id) {
  auto c = engine.find(db, pos::kCustomersCollection, {o.businessId, ""}, id);
  if (!c) fail(404, "Customer not found");
  return resources::docText(*c, "name");
}

// Undoes what start did to the station. The condition on Occupied leaves a station alone when it
// has been given some other status meanwhile; the update then simply changes no row.
void freeStation(store::Connection& db, const Owner& o, const std::string& tableId, int64_t nowMs) {
  db.query(
        "UPDATE gaming_tables SET status = 'Available', updated_at = ? WHERE id = ? AND status = 'Occupied' AND "
        "business_id = ?",
        isoTime(nowMs), tableId, o.businessId)
      .run();
}

// Stores the item under the session's seq with its prices, taxes and cost as computed by the
// caller; nothing is recalculated here.
void insertItem(store::Connection& db, const Session& x, const Item& i, int64_t nowMs) {
  db.query("INSERT INTO gaming_session_items(id, session_seq, product_id, product_name, quantity, unit_price, "
           "total_price, tax_amount, tax_name, tax_percentage, tax_type, unit_cost, created_ms) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           i.id, x.seq, i.productId, i.name, i.quantity, i.unitPrice, i.totalPrice, i.taxAmount, i.taxName,
           i.taxPercentage, i.taxType, i.unitCost, nowMs)
      .run();
}

// Whole minutes written with two decimals for the invoice line: 90 becomes "90.00". The buffer has
// ample room for the longest 64-bit number.
std::string minutesText(int64_t minutes) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%lld.00", static_cast<long long>(minutes));
  return buf;
}

}  // namespace

// Opens a session and returns its id. The station, customer and session type are checked before
// the first write. Name, billing method and rate are copied from the type into the session, so a
// later change of the type does not alter what a running session is billed. Without a type the
// rate stays 0 and the name and method are stored as null.
std::string start(store::Connection& db, resources::Engine& engine, const Owner& o, const StartRequest& req,
                  const std::string& userId, int64_t nowMs) {
  std::string tableName, tableStatus;
  {
    auto s = db.query("SELECT name, status FROM gaming_tables WHERE id = ? AND business_id = ? AND branch_id = ? "
                      "AND lounge = ?",
                      req.tableId, o.businessId, o.branchId, kLounge);
    if (!s.step()) fail(404, "Station not found");
    tableName = s.text(0);
    tableStatus = s.text(1);
  }
  std::optional<std::string> customerName = req.customerName;
  // The stored name replaces any name in the request, and an unknown customer stops the start with
  // 404.
  if (req.customerId) customerName = customerNameOf(db, engine, o, *req.customerId);
  std::optional<std::string> typeName, method;
  double rate = 0;
  if (req.sessionTypeId) {
    auto s = db.query("SELECT name, billing_method, rate, is_active FROM gaming_session_types WHERE id = ? AND "
                      "business_id = ? AND lounge = ?",
                      *req.sessionTypeId, o.businessId, kLounge);
    if (!s.step()) fail(404, "Session type not found");
    // A type that has been switched off can no longer start a session; sessions already started
    // with it keep their own copy of its rate.
    if (s.i64(3) == 0) fail(422, "Session type " + s.text(0) + " is not active");
    typeName = s.text(0);
    method = s.text(1);
    rate = s.dbl(2);
  }
  // The status check and the update below run in the caller's writing transaction: two tills cannot both win.
  if (tableStatus != "Available") fail(409, tableName + " is not available");
  const std::string id = resources::newId(nowMs);
  db.query("INSERT INTO gaming_sessions(id, business_id, branch_id, lounge, table_id, table_name, session_type_id, "
           "game_type_name, billing_method, rate, player1_id, player1_name, notes, start_ms, status, created_by) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Active', ?)",
           id, o.businessId, o.branchId, kLounge, req.tableId, tableName, req.sessionTypeId, typeName, method, rate,
           req.customerId, customerName, req.notes, nowMs, userId)
      .run();
  // Belongs together with the insert above: a session stored without this update would leave the
  // station open to a second start. freeStation reverses it at the close.
  db.query("UPDATE gaming_tables SET status = 'Occupied', updated_at = ? WHERE id = ? AND business_id = ?",
           isoTime(nowMs), req.tableId, o.businessId)
      .run();
  return id;
}

// Adds a catalogue product to a running session and takes it from the stock at once, which is why
// the checkout tells the order that the stock is already taken.
void addProduct(store::Connection& db, const Owner& o, const std::string& sessionId, const std::string& productId,
                double quantity, int64_t nowMs) {
  Session x = needActive(db, o, sessionId);
  auto product = products::findProduct(db, o, productId);
  if (!product) fail(404, "Product not found");
  // Priced and taxed from the product record as the sale screen's checkout does: a tax on top adds to the
  // line; a tax inside the price is split out of it, so that the line still costs the price.
  Item i;
  i.id = resources::newId(nowMs);
  i.productId = productId;
  i.name = resources::docText(*product, "name");
  i.quantity = quantity;
  i.unitPrice = resources::docNumber(*product, "price");
  i.unitCost = resources::docNumber(*product, "cost");
  const double gross = i.unitPrice * quantity;
  double net = gross;
  // A product without a tax object keeps an empty taxType, and the checkout then gives its order
  // line no tax at all.
  if (auto ref = product->find("taxRef"); ref != product->end() && ref->is_object()) {
    const double pct = resources::docNumber(*ref, "percentage");
    const bool excluded = product->value("isTaxExcluded", false);
    i.taxName = resources::docText(*ref, "name");
    i.taxPercentage = pct;
    i.taxType = excluded ? "excluded" : "included";
    if (excluded) {
      // Tax on top: 2 at 50 with 10 percent gives a gross of 100, a tax of 10 and a line of 100,
      // so the customer pays 110.
      i.taxAmount = cents(gross * pct / 100);
    } else {
      // Tax inside the price: the same gross of 100 at 10 percent holds 100 * 10 / 110, rounded to
      // 9.09.
      i.taxAmount = cents(gross * pct / (100 + pct));
      // Subtracts the rounded tax, not the exact one, so that the two parts add up to the gross
      // again: 90.91 + 9.09 = 100.
      net = gross - i.taxAmount;
    }
  }
  i.totalPrice = cents(net);
  // The quantity is negative to take from the stock; removeItem gives the same amount back. A
  // false result ends in 404 before the item is stored.
  if (!products::changeStock(db, o, productId, -quantity, nowMs)) fail(404, "Product not found");
  insertItem(db, x, i, nowMs);
}

// Adds an item that is not in the catalogue. It has no product id, tax or cost, so the stock is
// not touched and the line is simply price times quantity, rounded.
void addCustom(store::Connection& db, const Owner& o, const std::string& sessionId, const std::string& name,
               double unitPrice, double quantity, int64_t nowMs) {
  Session x = needActive(db, o, sessionId);
  Item i;
  i.id = resources::newId(nowMs);
  i.name = name;
  i.quantity = quantity;
  i.unitPrice = unitPrice;
  i.totalPrice = cents(unitPrice * quantity);
  insertItem(db, x, i, nowMs);
}

// Ends a running session: fixes its minutes and charge, stores them and frees the station. A
// second close finds the session no longer Active and gets 409, so the amount cannot be fixed
// twice.
void close(store::Connection& db, const Owner& o, const std::string& sessionId, int64_t nowMs) {
  Session x = needActive(db, o, sessionId);
  // Computed once and used for both the stored duration and the charge, so the minutes on the
  // invoice are those that were billed.
  const int64_t minutes = billedMinutes(x.startMs, nowMs);
  x.endMs = nowMs;
  // Set on the copy in memory first, as totalAt below must count the final charge along with the
  // items and their tax.
  x.charge = gameFee(x.billingMethod, x.rate, minutes);
  // Nothing to collect: settled at once, as an empty sale would be refused.
  const bool free = x.totalAt(nowMs) < 0.005;
  // A session with nothing to collect gets the Paid status and a payment time but no payment
  // method and no order, as it never passes through the checkout.
  auto s = db.query("UPDATE gaming_sessions SET end_ms = ?, duration_minutes = ?, session_fee = ?, status = ?, "
                    "paid_ms = ? WHERE seq = ? AND business_id = ?");
  s.bindAll(nowMs, minutes, *x.charge, free ? "Paid" : "Completed");
  if (free) s.bind(5, nowMs);
  else s.bind(5, nullptr);
  // The first four parameters were bound together; the payment time is bound by hand as it is
  // either a number or null, and these two follow it.
  s.bind(6, x.seq).bind(7, o.businessId).run();
  // The station is freed at the close, not at the payment, so the next session can start there
  // while this one is still unpaid.
  freeStation(db, o, x.tableId, nowMs);
}

// Turns a closed session into one sales order and marks it Paid. The status checks refuse a
// running session and a second payment. The order and the update must share the caller's
// transaction, or a failure between them could leave a sale whose session still asks for payment.
json checkout(store::Connection& db, resources::Engine& engine, const Owner& o, const std::string& sessionId,
              const std::string& method, const json& createdBy, int64_t nowMs) {
  Session x = need(db, o, sessionId);
  if (x.status == "Active") fail(409, "End the session before collecting payment");
  if (x.status != "Completed") fail(409, "This session has already been paid");
  pos::OrderInput in;
  in.stockTaken = true;  // taken when each item was added
  in.paymentMethod = method;
  in.customerId = x.customerId;
  in.createdBy = createdBy;
  in.extra = {{"arcadeSessionId", x.id}};
  // A Completed session carries the charge stored by close, so the time that passes before payment
  // adds nothing.
  const double charge = x.chargeAt(nowMs);
  // No line for a charge of 0; the order then holds just the items.
  if (charge > 0) {
    pos::OrderLine line;
    line.name = "Session Charge (" + minutesText(x.duration.value_or(0)) + " min)";
    line.quantity = 1;
    line.unitPrice = charge;
    line.lineTotal = charge;
    in.lines.push_back(std::move(line));
  }
  // The items as they were added: their prices and taxes stand; an included tax is part of the line.
  for (const auto& i : x.items) {
    pos::OrderLine line;
    // An item typed in by name has no product, which the order line shows as an empty id.
    line.productId = i.productId.value_or("");
    line.name = i.name;
    line.quantity = i.quantity;
    line.unitPrice = i.unitPrice;
    line.unitCost = i.unitCost;
    line.lineTotal = i.totalPrice;
    if (i.taxType) {
      line.tax = pos::LineTax{i.taxName.value_or(""), i.taxPercentage, *i.taxType, i.taxAmount};
      // Puts the included tax back into the line: 90.91 + 9.09 gives 100. A line with tax on top
      // stays at 100 and carries its 10 in the tax alone.
      if (*i.taxType == "included") line.lineTotal = i.totalPrice + i.taxAmount;
    }
    in.lines.push_back(std::move(line));
  }
  json order = pos::recordOrder(db, engine, o, in, nowMs);
  const std::string orderId = resources::docText(order, "id");
  const std::string number = resources::docText(order, "orderNumber");
  // Runs after recordOrder because it stores the id and number of the new order, which link the
  // session to its invoice.
  db.query("UPDATE gaming_sessions SET status = 'Paid', paid_ms = ?, payment_method = ?, order_id = ?, "
           "order_number = ? WHERE seq = ? AND business_id = ?",
           nowMs, method, orderId, number, x.seq, o.businessId)
      .run();
  // The session is read again so that the answer shows the stored status, payment time and order
  // number instead of the outdated copy in x.
  return {{"orderNumber", number}, {"order", order}, {"session", toJson(need(db, o, x.id), nowMs)}};
}

namespace {

using http::Ctx;
using http::Reply;

// Compared exactly, capitals included, so "cash" is refused. The error text in checkoutSession
// spells out the same names and must follow a change here.
const char* const kPaymentMethods[] = {"Cash", "Card", "Bank Transfer"};
constexpr const char* kQuantityRule = "Quantity must be a whole number of 1 or more";

// The owner whose rows the request may reach. A user without a branch works under the business id
// as the branch, so the branch is never empty in the queries.
Owner ownerOf(const Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  return {u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
}

// An id field: text or a whole number; missing, null or blank is none.
std::optional<std::string> idField(const json& b, const char* key) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return std::nullopt;
  // A numeric id is turned into its text, 42 into "42", because ids are held and compared as text.
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  std::string v = http::trim(http::textValue(*it, key));
  if (v.empty()) return std::nullopt;
  return v;
}

// Trimmed text, none when missing, null or blank.
std::optional<std::string> textField(const json& b, const char* key, size_t max = http::kMaxText) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return std::nullopt;
  std::string v = http::trim(http::textValue(*it, key, max));
  if (v.empty()) return std::nullopt;
  return v;
}

// Missing or null counts as 1. Otherwise it must be a JSON number from 1 to 1000000 without a
// fraction: 2.0 passes, while 2.5 and the text "2" get 422.
double quantityOf(const json& b) {
  auto it = b.find("quantity");
  if (it == b.end() || it->is_null()) return 1;
  if (!it->is_number()) fail(422, kQuantityRule);
  const double q = it->get<double>();
  if (!std::isfinite(q) || q < 1 || std::floor(q) != q || q > 1e6) fail(422, kQuantityRule);
  return q;
}

// A price of 0 or more: a number, or text that is wholly one.
double priceOf(const json& b) {
  auto it = b.find("unitPrice");
  double v = 0;
  if (it != b.end() && it->is_number()) {
    v = it->get<double>();
  } else if (it != b.end() && it->is_string()) {
    const std::string t = http::trim(it->get<std::string>());
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so end must be at the terminator: "12.5"
    // passes and "12abc" does not. Empty text needs its own check, as end would be at the
    // terminator there too.
    v = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0') fail(422, "Price must be a number");
  } else {
    fail(422, "Price must be a number");
  }
  // strtod also accepts "inf" and "nan". NaN has to be caught here, since both comparisons below
  // would be false for it and let it through.
  if (!std::isfinite(v)) fail(422, "Price must be a number");
  if (v < 0) fail(422, "Price must not be negative");
  if (v > http::kMaxAmount) fail(422, "Price must be at most 1000000000000");
  return v;
}

// Status "all" means the same as none. One time is used for the whole answer, so the charges of
// running sessions and serverTime belong to the same moment.
Reply list(Ctx& ctx) {
  Owner o = ownerOf(ctx);
  std::string status = ctx.query("status");
  if (status == "all") status.clear();
  const int64_t now = ctx.now();
  json rows = json::array();
  for (const auto& x : load(ctx.db, o, {}, status)) rows.push_back(toJson(x, now));
  return http::jsonReply(200, {{"data", rows}, {"total", rows.size()}, {"serverTime", now}});
}

Reply detail(Ctx& ctx) {
  const int64_t now = ctx.now();
  return answer(200, toJson(need(ctx.db, ownerOf(ctx), ctx.param("id")), now), now);
}

// Reads and checks the posted fields before the write begins, so a malformed request fails without
// having changed anything.
Reply startSession(Ctx& ctx, resources::Engine& engine) {
  Owner o = ownerOf(ctx);
  const json& b = ctx.object();
  StartRequest req;
  auto table = idField(b, "tableId");
  if (!table) fail(422, "Station is required");
  req.tableId = *table;
  req.customerId = idField(b, "player1Id");
  // A customer's stored name is shown; the posted name only names a walk-in.
  if (!req.customerId) req.customerName = textField(b, "customerName");
  req.sessionTypeId = idField(b, "sessionTypeId");
  req.notes = textField(b, "notes", http::kMaxLongText);
  // start, the reading back and the answer happen inside the one write, so the answer describes
  // the session exactly as stored.
  return http::idempotentWrite(ctx, [&] {
    const int64_t now = ctx.now();
    const std::string id = start(ctx.db, engine, o, req, ctx.user().userId, now);
    return answer(201, toJson(need(ctx.db, o, id), now), now, "Session started");
  });
}

// The product id decides the kind of item. With one, the posted name and price are not even read,
// as both come from the product record; without one, both are required.
Reply addItem(Ctx& ctx) {
  Owner o = ownerOf(ctx);
  const json& b = ctx.object();
  const double quantity = quantityOf(b);
  const std::optional<std::string> productId = idField(b, "productId");
  std::optional<std::string> name;
  double price = 0;
  if (!productId) {
    name = textField(b, "productName");
    if (!name) fail(422, "Item name is required");
    price = priceOf(b);
  }
  return http::idempotentWrite(ctx, [&] {
    const int64_t now = ctx.now();
    const std::string id = ctx.param("id");
    if (productId) addProduct(ctx.db, o, id, *productId, quantity, now);
    else addCustom(ctx.db, o, id, *name, price, quantity, now);
    return answer(201, toJson(need(ctx.db, o, id), now), now, "Item added");
  });
}

// Takes an item off a running session and returns its stock. The status check, the delete and the
// stock change share one transaction; an early failure leaves before the commit.
Reply removeItem(Ctx& ctx) {
  Owner o = ownerOf(ctx);
  store::Transaction tx(ctx.db);
  const int64_t now = ctx.now();
  Session x = needActive(ctx.db, o, ctx.param("id"));
  auto it = std::find_if(x.items.begin(), x.items.end(), [&](const Item& i) { return i.id == ctx.param("itemId"); });
  if (it == x.items.end()) fail(404, "Item not found");
  // Noted before the delete, from the copy loaded with the session; that copy also supplies the
  // product and quantity for the stock afterwards.
  ctx.removed = {{"name", it->name}};
  ctx.db.query("DELETE FROM gaming_session_items WHERE id = ? AND session_seq = "
               "(SELECT seq FROM gaming_sessions WHERE seq = ? AND business_id = ?)",
               it->id, x.seq, o.businessId)
      .run();
  // A catalogue item goes back on the shelf; a product deleted since is left alone.
  if (it->productId) products::changeStock(ctx.db, o, *it->productId, it->quantity, now);
  // Read after the delete, so the totals in the answer no longer include the item.
  json data = toJson(need(ctx.db, o, x.id), now);
  tx.commit();
  return answer(200, data, now, "Item removed");
}

// Sets or removes the customer. The key must be present: null or blank removes the customer, while
// a missing key is refused so that an incomplete request cannot remove one by accident. A
// Completed session may still be changed, because the checkout takes the customer from it.
Reply updateCustomer(Ctx& ctx, resources::Engine& engine) {
  Owner o = ownerOf(ctx);
  const json& b = ctx.object();
  if (!b.contains("customerId")) fail(422, "customerId is required (null removes the customer)");
  const std::optional<std::string> customerId = idField(b, "customerId");
  store::Transaction tx(ctx.db);
  const int64_t now = ctx.now();
  Session x = need(ctx.db, o, ctx.param("id"));
  if (x.status == "Paid") fail(409, "The customer of a paid session cannot be changed");
  std::optional<std::string> name;
  if (customerId) name = customerNameOf(ctx.db, engine, o, *customerId);
  // Id and name are written together; when the customer is removed both become null, which also
  // clears a walk-in's name.
  ctx.db.query("UPDATE gaming_sessions SET player1_id = ?, player1_name = ? WHERE seq = ? AND business_id = ?",
               customerId, name, x.seq, o.businessId)
      .run();
  json data = toJson(need(ctx.db, o, x.id), now);
  tx.commit();
  return answer(200, data, now, "Customer updated");
}

Reply closeSession(Ctx& ctx) {
  Owner o = ownerOf(ctx);
  store::Transaction tx(ctx.db);
  const int64_t now = ctx.now();
  close(ctx.db, o, ctx.param("id"), now);
  json data = toJson(need(ctx.db, o, ctx.param("id")), now);
  tx.commit();
  return answer(200, data, now, "Session closed");
}

Reply checkoutSession(Ctx& ctx, resources::Engine& engine) {
  Owner o = ownerOf(ctx);
  const json& b = ctx.object();
  auto m = b.find("paymentMethod");
  // Anything but text becomes an empty string, which matches no method and so ends in the same
  // 422.
  const std::string method = m != b.end() && m->is_string() ? m->get<std::string>() : std::string();
  if (std::none_of(std::begin(kPaymentMethods), std::end(kPaymentMethods), [&](const char* k) { return method == k; })) {
    fail(422, "Payment method must be Cash, Card or Bank Transfer");
  }
  return http::idempotentWrite(ctx, [&] {
    const int64_t now = ctx.now();
    const json by = {{"id", ctx.user().userId}, {"name", ctx.user().name}};
    return answer(200, checkout(ctx.db, engine, o, ctx.param("id"), method, by, now), now, "Payment collected");
  });
}

Reply removeSession(Ctx& ctx) {
  Owner o = ownerOf(ctx);
  store::Transaction tx(ctx.db);
  const int64_t now = ctx.now();
  Session x = need(ctx.db, o, ctx.param("id"));
  // A paid session's sale stays under the invoices; only the session goes.
  ctx.removed = {{"name", x.tableName}};
  // The last value is the amount still owed: the total for a closed, unpaid session, otherwise 0.
  // The call names its namespace because this function has the same name and would hide it.
  gaming::removeSession(ctx.db, o, {x.seq, x.status, x.tableId, x.status == "Completed" ? x.totalAt(now) : 0.0}, now);
  tx.commit();
  return answer(200, json{{"id", x.id}}, now, "Session deleted");
}

// Gathers the revenue figures from the paid sessions and the floor from the running ones. Days are
// those of the branch's time zone, so a payment shortly after local midnight counts for the new
// day.
Reply dashboard(Ctx& ctx) {
  Owner o = ownerOf(ctx);
  const int64_t now = ctx.now();
  auto zone = reports::TimeZone::load(reports::branchTimezone(ctx.db, o));
  const int64_t today = zone->localDay(now);
  // The paid sessions of the last 30 local days, by the day of payment (read through the payment-time index):
  // each day of the last seven, and each session type, free play under one name.
  constexpr int64_t kWeek = 7, kMonth = 30;
  // From the start of the day 29 days ago up to, but not including, the start of tomorrow. The
  // zone supplies both ends, since a local day is not always 24 hours long.
  const int64_t from = zone->startOfDay(today - kMonth + 1), to = zone->startOfDay(today + 1);
  std::vector<double> byDay(kWeek, 0);
  std::map<std::string, double> byType;
  {
    // The amount mirrors totalAt: the fee, plus the items and their tax, each rounded after
    // summing. TOTAL gives 0 for a session without items, and a missing fee counts as 0.
    auto s = ctx.db.query(
        "SELECT s.paid_ms, s.game_type_name, COALESCE(s.session_fee, 0) + COALESCE((SELECT ROUND(TOTAL(i.total_price), "
        "2) + ROUND(TOTAL(i.tax_amount), 2) FROM gaming_session_items i WHERE i.session_seq = s.seq), 0) "
        "FROM gaming_sessions s WHERE s.business_id = ? AND s.branch_id = ? AND s.lounge = ? AND s.paid_ms >= ? "
        "AND s.paid_ms < ? AND s.status = 'Paid'",
        o.businessId, o.branchId, kLounge, from, to);
    while (s.step()) {
      const double amount = cents(s.dbl(2));
      const int64_t back = today - zone->localDay(s.i64(0));
      // The last place is today: a payment of today has back 0 and goes to index 6, one of six
      // days ago to index 0. Older payments count just for their session type.
      if (back >= 0 && back < kWeek) byDay[static_cast<size_t>(kWeek - 1 - back)] += amount;
      byType[s.isNull(1) ? "Free play" : s.text(1)] += amount;
    }
  }
  const double revenue = byDay.back();
  json revenueByDay = json::array();
  for (int64_t k = 0; k < kWeek; ++k) {
    // The dates run in step with byDay: k = 0 is today - 6 and k = 6 is today. A day without
    // payments is still listed, with 0.
    revenueByDay.push_back({{"date", reports::dayText(today - kWeek + 1 + k)}, {"revenue", cents(byDay[static_cast<size_t>(k)])}});
  }
  std::vector<std::pair<std::string, double>> types(byType.begin(), byType.end());
  // The map delivers the types in order of name, and the stable sort keeps that order between
  // types with equal revenue.
  std::stable_sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  json revenueBySessionType = json::array();
  for (const auto& [name, amount] : types) revenueBySessionType.push_back({{"name", name}, {"revenue", cents(amount)}});
  std::map<std::string, json> running;
  // Keyed by station. The sessions come newest first and emplace keeps the first entry, so the
  // newest would stand if a station had more than one; activeSessions counts these entries.
  for (const auto& x : load(ctx.db, o, {}, "Active")) running.emplace(x.tableId, toJson(x, now));
  Floor floor = loungeFloor(ctx.db, o.businessId, o.branchId, kLounge, running);
  json& tables = floor.tables;
  json stats = {{"activeSessions", running.size()},
                {"availableTables", floor.available},
                {"occupiedTables", floor.occupied},
                {"todayRevenue", cents(revenue)}};
  return answer(200,
                {{"stats", stats},
                 {"tables", tables},
                 {"revenueByDay", revenueByDay},
                 {"revenueBySessionType", revenueBySessionType}},
                now);
}

}  // namespace

}  // namespace arcade

// Connects the handlers to their routes, all behind the same guard: a business account with the
// permission to manage gaming sessions.
void registerArcadeSessions(Registry& reg) {
  using http::Access;
  using http::Ctx;
  const http::Guard guard{Access::Business, {"manage_gaming_sessions"}};
  const std::string base = "/admin/arcade/sessions";
  // The lambdas below hold this reference, so the engine must live as long as the routes can be
  // called.
  resources::Engine& engine = reg.engine;
  reg.route("GET", base, guard, arcade::list);
  reg.route("POST", base + "/start", guard, [&engine](Ctx& ctx) { return arcade::startSession(ctx, engine); });
  reg.route("GET", base + "/{id}", guard, arcade::detail);
  reg.route("DELETE", base + "/{id}", guard, arcade::removeSession);
  reg.route("POST", base + "/{id}/items", guard, arcade::addItem);
  reg.route("DELETE", base + "/{id}/items/{itemId}", guard, arcade::removeItem);
  reg.route("PATCH", base + "/{id}/customer", guard,
            [&engine](Ctx& ctx) { return arcade::updateCustomer(ctx, engine); });
  reg.route("POST", base + "/{id}/close", guard, arcade::closeSession);
  reg.route("POST", base + "/{id}/checkout", guard,
            [&engine](Ctx& ctx) { return arcade::checkoutSession(ctx, engine); });
  reg.route("GET", "/admin/arcade/dashboard", guard, arcade::dashboard);
}

}  // namespace tolvaro::gaming
