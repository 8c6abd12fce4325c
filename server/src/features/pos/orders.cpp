// The invoices page's server side: the unified invoice list, the sales orders' list and detail, payments
// collected later, refunds, and removal (platform side only). Payments and refunds are recorded once per
// Idempotency-Key.
#include "features/pos/orders.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/clock.hpp"
#include "features/pos/amounts.hpp"
#include "features/pos/checkout.hpp"
#include "features/pos/customers.hpp"
#include "features/products/catalogue.hpp"
#include "features/registry.hpp"
#include "features/reports/period.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro {

namespace pos {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;
using resources::Owner;

// The selects are joined with UNION ALL, which matches columns by position, so a new source must
// give the same eight columns in this order: id, seq, invoiceNumber, customerName, date, status,
// totalAmount, amountPaid. It must also take exactly two placeholders, the business and then the
// branch, because unified binds that pair once per source.
const std::vector<InvoiceSource>& invoiceSources() {
  static const std::vector<InvoiceSource> list = {
      {"sales",
       "SELECT id, seq, json_extract(data, '$.orderNumber') AS invoiceNumber, "
       "COALESCE(json_extract(data, '$.customer.name'), 'Walk-in') AS customerName, "
       "COALESCE(json_extract(data, '$.placedAt'), created_at) AS date, json_extract(data, '$.status') AS status, "
       "CAST(json_extract(data, '$.totalAmount') AS REAL) AS totalAmount, "
       "CAST(json_extract(data, '$.amountPaid') AS REAL) AS amountPaid "
       "FROM records WHERE collection = 'orders' AND business_id = ? AND branch_id = ?"},
      {"refund",
       "SELECT id, seq, json_extract(data, '$.orderNumber') AS invoiceNumber, "
       "COALESCE(json_extract(data, '$.customerName'), 'Walk-in') AS customerName, "
       "COALESCE(json_extract(data, '$.refundedAt'), created_at) AS date, 'Refunded' AS status, "
       "CAST(json_extract(data, '$.amount') AS REAL) AS totalAmount, "
       "CAST(json_extract(data, '$.amount') AS REAL) AS amountPaid "
       "FROM records WHERE collection = 'order_refunds' AND business_id = ? AND branch_id = ?"},
      {"installment",
       "SELECT id, seq, json_extract(data, '$.orderNumber') AS invoiceNumber, "
       "COALESCE(json_extract(data, '$.customerName'), 'Walk-in') AS customerName, "
       "COALESCE(json_extract(data, '$.paidAt'), created_at) AS date, json_extract(data, '$.status') AS status, "
       "CAST(json_extract(data, '$.amount') AS REAL) AS totalAmount, "
       "CAST(json_extract(data, '$.amount') AS REAL) AS amountPaid "
       "FROM records WHERE collection = 'order_payments' AND business_id = ? AND branch_id = ?"},
      {"repair",
       "SELECT id, seq, json_extract(data, '$.ticketNumber') AS invoiceNumber, "
       "COALESCE(json_extract(data, '$.customerName'), 'Walk-in') AS customerName, created_at AS date, "
       "json_extract(data, '$.status') AS status, CAST(json_extract(data, '$.estimatedCost') AS REAL) AS totalAmount, "
       "CAST(json_extract(data, '$.advancePayment') AS REAL) AS amountPaid "
       "FROM records WHERE collection = 'tickets' AND business_id = ? AND branch_id = ?"},
      {"medical",
       "SELECT id, seq, invoice_number AS invoiceNumber, patient_name AS customerName, created_at AS date, status, "
       "total AS totalAmount, CASE WHEN status = 'Paid' THEN total ELSE (SELECT COALESCE(SUM(m.amount), 0) "
       "FROM medical_installments m WHERE m.invoice_id = medical_invoices.id AND m.status = 'Paid') END AS amountPaid "
       "FROM medical_invoices WHERE business_id = ? AND branch_id = ?"},
  };
  return list;
}

namespace {

constexpr int64_t kMaxUnifiedLimit = 500;
// The refusal message in removeMany spells this number out, so the two have to change together.
constexpr size_t kMaxBulk = 5000;

using resources::docNumber;
using resources::docText;
using resources::requestOwner;

std::string trimmed(std::string s) {
  // For a string of nothing but spaces the search gives npos, and erase(0, npos) empties it. Tabs
  // and line breaks are kept.
  s.erase(0, s.find_first_not_of(' '));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A filter that is absent, blank or one of these two spellings means no filter. Another casing
// such as "ALL" is taken as a real value to match.
bool ignored(const std::string& v) { return v.empty() || v == "all" || v == "All"; }

// Gives the name that payment and refund rows keep as their own customerName, so the unified list
// can show it without looking the order up. A missing customer, one that is not an object and one
// with a blank name all give the same fallback.
std::string customerName(const json& order) {
  auto c = order.find("customer");
  if (c != order.end() && c->is_object()) {
    std::string name = docText(*c, "name");
    if (!name.empty()) return name;
  }
  return "Walk-in";
}

// The order in the caller's branch, or 404.
json loadOrder(Ctx& ctx, resources::Engine& engine, const Owner& owner, const std::string& id) {
  auto order = engine.find(ctx.db, kOrdersCollection, owner, id);
  // The dereference below relies on fail not returning.
  if (!order) fail(404, "Invoice not found");
  return *order;
}

// ------------------------------------------------------------------------------------- unified list

Reply unified(Ctx& ctx) {
  // Builds one SQL text from the wanted sources, then runs it twice with the same binds: once to
  // count all the matches and once for the requested page.
  Owner owner = requestOwner(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, kMaxUnifiedLimit);
  const std::string type = trimmed(ctx.query("type"));
  const std::string status = trimmed(ctx.query("status"));
  const std::string search = trimmed(ctx.query("search"));
  if (search.size() > 200) fail(400, "search is too long");

  using Bind = std::string;
  // Values are bound by position, so they must be pushed in the order their placeholders appear in
  // the text: a business and branch pair per source, then the status, then the three search
  // patterns.
  std::vector<Bind> binds;
  std::string from;
  for (const auto& source : invoiceSources()) {
    // A type that matches no source is not an error: nothing is added to the text and the answer
    // is an empty list.
    if (!ignored(type) && source.type != type) continue;
    if (!from.empty()) from += " UNION ALL ";
    // The type names are the fixed ones above, never input.
    from += "SELECT '" + source.type + "' AS type, s.* FROM (" + source.select + ") s";
    binds.push_back(owner.businessId);
    binds.push_back(owner.branchId);
  }
  // Without this return the text below would hold an empty subquery, which is not valid SQL.
  if (from.empty()) return http::jsonReply(200, {{"data", json::array()}, {"total", 0}});

  // The condition that is true for all rows lets the filters below be added with AND, whichever of
  // them are present.
  std::string where = " WHERE 1";
  if (!ignored(status)) {
    // A sale settled at the till is "Completed"; the picker offers it as "Paid".
    if (status == "Paid") {
      where += " AND status IN ('Paid', 'Completed')";
    } else {
      where += " AND status = ?";
      // Pushed only in this branch, because the "Paid" case writes its values into the text and
      // has no placeholder to fill.
      binds.push_back(status);
    }
  }
  if (!search.empty()) {
    where += " AND (invoiceNumber LIKE ? ESCAPE '\\' OR customerName LIKE ? ESCAPE '\\' OR status LIKE ? ESCAPE '\\')";
    // The same pattern fills three placeholders: invoice number, customer name and status.
    for (int i = 0; i < 3; ++i) binds.push_back(store::likePattern(search));
  }
  // The filters sit outside the union, so they can use the shared column names whatever table or
  // JSON field a source reads them from.
  const std::string body = " FROM (" + from + ") u" + where;

  int64_t total = 0;
  {
    // Counted without LIMIT, so the total covers all pages and not just the one returned.
    auto s = ctx.db.prepare("SELECT COUNT(*)" + body);
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    if (s.step()) total = s.i64(0);
    // Runs the statement to its end instead of leaving it half read.
    while (s.step()) {
    }
  }
  json rows = json::array();
  {
    // The reads below go by column number, so this list and those numbers must change together.
    // Dates are compared as text, which follows time as long as the sources store them in one
    // format; seq settles equal dates.
    auto s = ctx.db.prepare("SELECT type, id, invoiceNumber, customerName, date, status, totalAmount, amountPaid" +
                            body + " ORDER BY date DESC, seq DESC LIMIT ? OFFSET ?");
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    // The index carries on from the filter binds, which puts the limit and offset in the last two
    // placeholders.
    s.bind(++i, paging.limit);
    s.bind(++i, paging.offset);
    // A null amount stays null in the answer instead of turning into 0: a repair ticket without an
    // estimatedCost has no total, which is not the same as a total of zero.
    auto numberOrNull = [&s](int col) -> json { return s.isNull(col) ? json(nullptr) : json(cents(s.dbl(col))); };
    while (s.step()) {
      rows.push_back({{"id", s.text(1)},
                      {"type", s.text(0)},
                      {"invoiceNumber", s.text(2)},
                      {"customerName", s.text(3)},
                      {"date", s.text(4)},
                      {"status", s.text(5)},
                      {"totalAmount", numberOrNull(6)},
                      {"amountPaid", numberOrNull(7)}});
    }
  }
  return http::jsonReply(200, {{"data", rows}, {"total", total}});
}

// ------------------------------------------------------------------------------------ sales orders

// GET /admin/orders: the branch's sales orders, newest first, {data, pagination}.
Reply listOrders(Ctx& ctx) {
  Owner owner = requestOwner(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  const int64_t limit = paging.limit;
  const std::string status = trimmed(ctx.query("status"));
  // Starts at FROM so that the count and the page share one text and one list of binds. Conditions
  // added below must push their value at the same moment to keep the two in step.
  std::string where = " FROM records WHERE collection = ? AND business_id = ? AND branch_id = ?";
  std::vector<std::string> binds = {kOrdersCollection, owner.businessId, owner.branchId};
  if (!ignored(status)) {
    where += " AND json_extract(data, '$.status') = ?";
    binds.push_back(status);
  }
  // ?from= / ?to=: the order's date (its sale time, else its creation) on those days of the branch's zone.
  std::shared_ptr<const reports::TimeZone> zone;
  for (const char* key : {"from", "to"}) {
    const std::string v = trimmed(ctx.query(key));
    if (v.empty()) continue;
    // The whole value has to be the date, with nothing after it. The fixed positions cut out below
    // depend on this check coming first.
    if (http::leadingDate(v) != v) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
    // Loaded for the first date given and used again for the second; a request without dates skips
    // the lookup.
    if (!zone) zone = reports::TimeZone::load(reports::branchTimezone(ctx.db, owner));
    const bool isFrom = key[0] == 'f';
    const int64_t day = reports::daysFromCivil(std::stoi(v.substr(0, 4)), std::stoi(v.substr(5, 2)), std::stoi(v.substr(8, 2)));
    where += isFrom ? " AND COALESCE(json_extract(data, '$.placedAt'), created_at) >= ?"
                    : " AND COALESCE(json_extract(data, '$.placedAt'), created_at) < ?";
    // The upper bound is the start of the day after "to" and is exclusive, so "to" counts in full:
    // from and to both 2025-03-10 cover the start of the 10th up to, but not including, the start
    // of the 11th. No fixed 24 hours are added, so a day with a clock change is not cut short or
    // run over.
    binds.push_back(isoTime(zone->startOfDay(isFrom ? day : day + 1)));
  }
  int64_t total = 0;
  {
    auto s = ctx.db.prepare("SELECT COUNT(*)" + where);
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    if (s.step()) total = s.i64(0);
    while (s.step()) {
    }
  }
  json rows = json::array();
  {
    auto s = ctx.db.prepare("SELECT id, data, branch_id, created_at, updated_at" + where +
                            " ORDER BY created_at DESC, seq DESC LIMIT ? OFFSET ?");
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    s.bind(++i, paging.limit);
    s.bind(++i, paging.offset);
    while (s.step()) {
      // With exceptions turned off, text that does not parse gives a discarded value, which is not
      // an object. That row is skipped and the rest of the page is still answered.
      json doc = json::parse(s.text(1), nullptr, false);
      if (!doc.is_object()) continue;
      // The columns are written over keys of the same name in the document, so the answer carries
      // the row's own id, branch and times.
      doc["id"] = s.text(0);
      doc["branchId"] = s.text(2);
      doc["createdAt"] = s.text(3);
      doc["updatedAt"] = s.text(4);
      rows.push_back(std::move(doc));
    }
  }
  // Whole-number division rounded up: 41 orders at 20 a page give (41 + 19) / 20 = 3 pages, and no
  // orders give 0.
  json pagination = {{"page", paging.page}, {"limit", limit}, {"total", total}, {"totalPages", (total + limit - 1) / limit}};
  return http::jsonReply(200, {{"data", rows}, {"pagination", pagination}});
}

Reply detail(Ctx& ctx, resources::Engine& engine) {
  return http::ok(loadOrder(ctx, engine, requestOwner(ctx), ctx.param("id")));
}

// The payment itself, inside the request's transaction.
Reply collectPayment(Ctx& ctx, resources::Engine& engine, const Owner& owner, double newPaid, int64_t now) {
  // The order is read here, inside the idempotent write, so the checks below compare against the
  // amount stored now and not one read before the transaction.
  json order = loadOrder(ctx, engine, owner, ctx.param("id"));
  const std::string status = docText(order, "status");
  if (status == "Refunded" || status == "Cancelled") fail(409, "A " + status + " invoice cannot take payments");
  const double total = cents(docNumber(order, "totalAmount"));
  const double paid = cents(docNumber(order, "amountPaid"));
  // Amounts are doubles rounded to cents, so comparisons allow half a cent. With a total of
  // 100.00, 99.99 paid is below 99.995 and the invoice is still open.
  if (paid >= total - 0.005) fail(409, "This invoice is already paid in full");
  // With 60.00 already paid, sending 60.00 again is refused, while 60.01 passes as an instalment
  // of one cent.
  if (newPaid <= paid + 0.005) {
    fail(409, "This invoice already has " + money(paid) + " paid (another payment was recorded meanwhile). " +
                  "Reload it and collect again.");
  }
  if (newPaid > total + 0.005) {
    fail(422, "The amount paid (" + money(newPaid) + ") is more than the total of " + money(total));
  }
  // The request carries the cumulative amount, so the instalment is the difference. For a total of
  // 100 with 60 paid, sending 80 records 20 and leaves 20 open as "Partially Paid"; sending 100
  // records 40 and leaves 0 as "Paid".
  const double instalment = cents(newPaid - paid);
  double balance = cents(total - newPaid);
  if (balance < 0.005) balance = 0;
  order["amountPaid"] = newPaid;
  order["balanceDue"] = balance;
  order["status"] = balance > 0 ? "Partially Paid" : "Paid";
  const std::string orderBranch = docText(order, "branchId");
  // Writes go to the branch the order itself names; the caller's branch is used when the order
  // names none.
  const Owner orderOwner{owner.businessId, orderBranch.empty() ? owner.branchId : orderBranch};
  engine.replace(ctx.db, kOrdersCollection, orderOwner, docText(order, "id"), order, now);
  // In this row amount is the instalment alone, which the unified list shows, while amountPaid and
  // balanceDue are the invoice's standing after it.
  engine.insert(ctx.db, kOrderPaymentsCollection, orderOwner,
                {{"orderId", docText(order, "id")},
                 {"orderNumber", docText(order, "orderNumber")},
                 {"customerName", customerName(order)},
                 {"amount", instalment},
                 {"amountPaid", newPaid},
                 {"balanceDue", balance},
                 {"status", order["status"]},
                 {"paymentMethod", docText(order, "paymentMethod")},
                 {"paidAt", isoTime(now)},
                 {"receivedBy", {{"id", ctx.user().userId}, {"name", ctx.user().name}}}},
                now);
  return http::ok(loadOrder(ctx, engine, orderOwner, docText(order, "id")), "Payment recorded");
}

// PATCH /admin/orders/{id}/payment {amountPaid}: amountPaid is the new cumulative amount paid. One below
// or equal to what is already recorded comes from a stale view of the invoice (another till collected
// meanwhile) and is refused; the difference is recorded as the instalment.
Reply recordPayment(Ctx& ctx, resources::Engine& engine) {
  Owner owner = requestOwner(ctx);
  const json& b = ctx.object();
  auto it = b.find("amountPaid");
  // An explicit null counts as missing.
  if (it == b.end() || it->is_null()) fail(422, "amountPaid is required");
  // Rounded before any comparison, so the checks and the stored figures all work with the same
  // value.
  const double newPaid = cents(http::amountValue(*it, "amountPaid"));
  const int64_t now = ctx.now();
  return http::idempotentWrite(ctx, [&] { return collectPayment(ctx, engine, owner, newPaid, now); });
}

// PATCH /admin/orders/{id}/refund {restoreStock, reason}: see refundSale; the answer is the refunded order
// with refundAmount, what went back.
Reply refund(Ctx& ctx, resources::Engine& engine) {
  Owner owner = requestOwner(ctx);
  const json& b = ctx.object();
  // Stock goes back unless the request says otherwise.
  const bool restore = http::optBool(b, "restoreStock", true);
  std::string reason = trimmed(http::optString(b, "reason").value_or(""));
  const int64_t now = ctx.now();
  return http::idempotentWrite(ctx, [&] {
    json order = loadOrder(ctx, engine, owner, ctx.param("id"));
    // refundSale also changes this copy of the order, so the id and branch read from it below are
    // still there, and the stored record is loaded again for the answer.
    const double amount = refundSale(ctx.db, engine, owner, order, restore, reason,
                                     {{"id", ctx.user().userId}, {"name", ctx.user().name}}, now);
    const std::string orderBranch = docText(order, "branchId");
    json answer = loadOrder(ctx, engine, {owner.businessId, orderBranch.empty() ? owner.branchId : orderBranch},
                            docText(order, "id"));
    // Added to the answer alone; the stored order keeps the figure as refundedAmount.
    answer["refundAmount"] = amount;
    return http::ok(answer, "Refund of " + money(amount) + " processed");
  });
}

// Invoices are financial records: only the platform (an operator, or a platform user acting as the
// business) removes them.
void requirePlatform(const Ctx& ctx) {
  // Two kinds of user pass: a platform user, and one whose session carries an impersonatorId.
  const auto& u = ctx.user();
  if (u.isPlatform() || !u.impersonatorId.empty()) return;
  fail(403, "Only the platform can delete invoices");
}

// Removes an order of the caller's branch with its payment and refund rows; false when there is none.
bool removeOrder(Ctx& ctx, resources::Engine& engine, const Owner& owner, const std::string& id) {
  // The order goes first, so an id not found in this branch returns before any payment or refund
  // row is touched. The caller must hold the transaction that keeps these deletes together.
  // Nothing here moves stock or customer figures.
  if (!engine.remove(ctx.db, kOrdersCollection, owner, id)) return false;
  for (const char* family : {kOrderPaymentsCollection, kOrderRefundsCollection}) {
    ctx.db
        .query("DELETE FROM records WHERE collection = ? AND business_id = ? AND branch_id = ? AND "
               "json_extract(data, '$.orderId') = ?",
               family, owner.businessId, owner.branchId, id)
        .run();
  }
  return true;
}

Reply removeOne(Ctx& ctx, resources::Engine& engine) {
  requirePlatform(ctx);
  Owner owner = requestOwner(ctx);
  store::Transaction tx(ctx.db);
  // The order number is read before the removal, since the record cannot be found afterwards.
  if (auto order = engine.find(ctx.db, kOrdersCollection, owner, ctx.param("id")))
    ctx.removed = {{"title", docText(*order, "orderNumber")}};
  // Failing here leaves the transaction uncommitted.
  if (!removeOrder(ctx, engine, owner, ctx.param("id"))) fail(404, "Invoice not found");
  tx.commit();
  return http::ok(nullptr, "Invoice deleted");
}

Reply removeMany(Ctx& ctx, resources::Engine& engine) {
  requirePlatform(ctx);
  Owner owner = requestOwner(ctx);
  const json& b = ctx.object();
  auto it = b.find("ids");
  if (it == b.end() || !it->is_array()) fail(400, "ids must be a list");
  if (it->empty()) fail(422, "ids is required");
  // Checked on the list as sent, before duplicates are dropped.
  if (it->size() > kMaxBulk) fail(400, "ids may name at most 5000 invoices");
  // The set drops repeats, so an id sent twice is removed and counted once; the number 12 and the
  // text "12" also become one id.
  std::set<std::string> ids;
  for (const auto& id : *it) {
    if (id.is_string()) ids.insert(id.get<std::string>());
    else if (id.is_number_integer()) ids.insert(std::to_string(id.get<int64_t>()));
    else fail(400, "Each id must be text");
  }
  // Opened after the whole list has been checked, so a bad id is refused before anything is
  // deleted. One transaction covers the batch.
  store::Transaction tx(ctx.db);
  int64_t deleted = 0;
  json named = json::object();
  for (const auto& id : ids) {
    auto order = engine.find(ctx.db, kOrdersCollection, owner, id);
    // Ids that are not orders of this branch are passed over without failing the batch, so deleted
    // can be lower than the number sent, or 0.
    if (!order || !removeOrder(ctx, engine, owner, id)) continue;
    named[id] = {{"title", docText(*order, "orderNumber")}};
    ++deleted;
  }
  ctx.removed = {{"records", std::move(named)}};
  tx.commit();
  return http::ok({{"deleted", deleted}}, std::to_string(deleted) + " invoice" + (deleted == 1 ? "" : "s") + " deleted");
}

}  // namespace

// Refunds a sale in one go: stock if asked, then the order, then a refund row, then the customer's
// figures. It opens no transaction, so the caller must provide one, or a failure midway could
// leave part of it recorded. The order must be the loaded record with its id, and it is changed in
// place.
double refundSale(store::Connection& db, resources::Engine& engine, const Owner& owner, json& order, bool restoreStock,
                  const std::string& reason, const json& refundedBy, int64_t nowMs) {
  const std::string status = docText(order, "status");
  // An order that was refunded once has the status "Refunded" and stops here, so its stock and
  // money cannot go back a second time.
  if (status != "Paid" && status != "Partially Paid" && status != "Completed") {
    fail(409, "Only a paid or partly paid invoice can be refunded (this one is " +
                  (status.empty() ? std::string("without status") : status) + ")");
  }
  const std::string orderBranch = docText(order, "branchId");
  const Owner orderOwner{owner.businessId, orderBranch.empty() ? owner.branchId : orderBranch};
  if (restoreStock) {
    auto lines = order.find("lines");
    if (lines != order.end() && lines->is_array()) {
      for (const auto& line : *lines) {
        std::string productId = docText(line, "productId");
        double qty = docNumber(line, "quantity");
        // A product removed since the sale has no stock to take the quantity back.
        if (!productId.empty() && qty > 0) products::changeStock(db, orderOwner, productId, qty, nowMs);
      }
    }
  }
  // What was received on the invoice goes back, never more.
  const double paid = std::max(0.0, cents(docNumber(order, "amountPaid")));
  const std::string at = isoTime(nowMs);
  // amountPaid is left as it was, so the order still shows what had been received, next to
  // refundedAmount.
  order["status"] = "Refunded";
  order["balanceDue"] = 0;
  order["refundedAt"] = at;
  order["refundedAmount"] = paid;
  order["stockRestored"] = restoreStock;
  if (!reason.empty()) order["refundReason"] = reason;
  engine.replace(db, kOrdersCollection, orderOwner, docText(order, "id"), order, nowMs);
  // The amount is stored negative: a refund of 60 is kept as -60, and the unified list shows it
  // that way as both total and paid. The function itself returns the positive figure.
  json row = {{"orderId", docText(order, "id")},
              {"orderNumber", docText(order, "orderNumber")},
              {"customerName", customerName(order)},
              {"amount", -paid},
              {"stockRestored", restoreStock},
              {"refundedAt", at},
              {"refundedBy", refundedBy}};
  if (!reason.empty()) row["reason"] = reason;
  engine.insert(db, kOrderRefundsCollection, orderOwner, row, nowMs);
  // The sale no longer counts for its customer: the order and the total it added at the checkout.
  const std::string customerId = docText(order, "customerId");
  // An order without a customerId, such as a walk-in sale, has no customer figures to change.
  if (!customerId.empty()) {
    undoCustomerSale(db, {owner.businessId, ""}, customerId, cents(docNumber(order, "totalAmount")), nowMs);
  }
  return paid;
}

}  // namespace pos

void registerOrders(Registry& reg) {
  using http::Access;
  // The handlers below capture the engine by reference, so it must outlive the registered routes.
  resources::Engine& engine = reg.engine;
  const http::Guard read{Access::Business, {"view_orders"}};
  reg.route("GET", "/admin/orders/unified", read, pos::unified);
  reg.route("GET", "/admin/orders", {Access::Business, {"view_orders", "pos_sales"}}, pos::listOrders);
  reg.route("GET", "/admin/orders/{id}", read, [&engine](http::Ctx& ctx) { return pos::detail(ctx, engine); });
  reg.route("PATCH", "/admin/orders/{id}/payment", read,
            [&engine](http::Ctx& ctx) { return pos::recordPayment(ctx, engine); });
  reg.route("PATCH", "/admin/orders/{id}/refund", {Access::Business, {"process_refunds"}},
            [&engine](http::Ctx& ctx) { return pos::refund(ctx, engine); });
  // No permission is named for the two deletes; requirePlatform, the first call in both handlers,
  // does the narrowing. The fixed path is registered ahead of {id}, which the word "bulk" would
  // also fit.
  reg.route("DELETE", "/admin/orders/bulk", {Access::Business, {}},
            [&engine](http::Ctx& ctx) { return pos::removeMany(ctx, engine); });
  reg.route("DELETE", "/admin/orders/{id}", {Access::Business, {}},
            [&engine](http::Ctx& ctx) { return pos::removeOne(ctx, engine); });
}

}  // namespace tolvaro
