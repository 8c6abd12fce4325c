// Supplier bills of a business (every branch) and their part payments: "manage_supplier_bills".
//   GET /admin/supplier-bills?status&from&to   newest issueDate first; from/to bound the issueDate, both days
//        included; status is the computed one
//   GET /admin/supplier-bills/aging            the unpaid bills by days overdue, in five buckets
//   POST /admin/supplier-bills, PATCH /admin/supplier-bills/{id}
//        {title, amount, issueDate, dueDate, supplierId ("" or null for none), notes}; a change takes any subset
//   POST /admin/supplier-bills/{id}/payments   {amount, paymentDate, paymentMethod, notes}; answers the bill
//   DELETE /admin/supplier-bills/{id}, DELETE /admin/supplier-bills/bulk {ids}   payments go with their bill
//
// Money is kept in whole cents: a body amount is rounded half away from zero before it is checked. amountDue
// is the amount less the payments, and the status follows from it and the business's local today at every
// read: "Paid" when nothing is due, else "Overdue" past the due date, else "Partial" when anything was paid,
// else "Pending". A bill keeps a copy of its supplier's name, which outlives the supplier.
#include <array>
#include <cmath>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/products/reference_data.hpp"
#include "features/rows.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::finance {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

const char* const kCounter = "supplier_bills";
// The 400 message in listBills spells out this list, so the two must change together.
const std::vector<std::string> kBillStatuses = {"Draft", "Pending", "Partial", "Paid", "Overdue"};
// The 422 message in pay names these methods; keep both in step. oneOf compares exactly, so "cash"
// is refused.
const std::vector<std::string> kMethods = {"Cash", "Bank Transfer", "Cheque", "Card", "Other"};

bool oneOf(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// ------------------------------------------------------------------------------------------ reading

const json* bodyField(const json& b, const char* key) {
  auto it = b.find(key);
  return it == b.end() ? nullptr : &*it;
}

// A positive amount in cents: 422 naming the field when missing, not a number, 0 or less after rounding,
// or above the shared bound.
int64_t positiveCents(const json* v, const std::string& key) {
  if (!v || v->is_null()) fail(422, key + " is required");
  if (!v->is_number()) fail(422, key + " must be a number");
  // A typed 1.005 arrives as 1.00499999...; the nudge (a few units in the last place) rounds it as written.
  const double raw = v->get<double>() * 100;
  // 1.005 * 100 comes out just below 100.5 and would round to 100; with the nudge it passes 100.5
  // and gives 101. copysign pushes away from zero on either side, so negative amounts round alike
  // before they are refused.
  const double cents = std::round(raw + std::copysign(std::fabs(raw) * 6e-16, raw));
  // Tested after rounding, so 0.004, which becomes 0 cents, is refused, while 0.005 becomes 1 cent
  // and passes.
  if (cents <= 0) fail(422, key + " must be greater than 0");
  // Written as a negated <= so that NaN, which fails any comparison, is refused as well. It must
  // come before the cast, because converting a double outside the int64_t range is undefined.
  if (!(cents <= http::kMaxAmount * 100)) fail(422, key + " must be at most 1000000000000");
  return static_cast<int64_t>(cents);
}

// A calendar date "YYYY-MM-DD": 422 naming the field otherwise.
std::string dayOf(const json* v, const std::string& key) {
  if (!v || v->is_null() || (v->is_string() && http::trim(v->get_ref<const std::string&>()).empty()))
    fail(422, key + " is required");
  if (!v->is_string()) fail(422, key + " must be a date (YYYY-MM-DD)");
  const std::string text = http::trim(v->get_ref<const std::string&>());
  // The text must equal its own leading date, so a date followed by a time is refused instead of
  // being cut short. Stored dates thus share one fixed-width form, which lets C++ and SQL compare
  // them as plain text.
  if (http::leadingDate(text) != text) fail(422, key + " must be a date (YYYY-MM-DD)");
  return text;
}

// Missing, null and blank notes all become nullopt, so a change that sends "" clears the notes.
std::optional<std::string> notesOf(const json* v) {
  if (!v || v->is_null()) return std::nullopt;
  std::string text = http::trim(http::textValue(*v, "notes", http::kMaxLongText));
  return text.empty() ? std::nullopt : std::optional(text);
}

// "300.00"
std::string moneyText(int64_t cents) {
  const int64_t part = cents % 100;
  return std::to_string(cents / 100) + "." + (part < 10 ? "0" : "") + std::to_string(part);
}

// For answers only; sums and comparisons stay in cents, where they are exact.
double money(int64_t cents) { return static_cast<double>(cents) / 100; }

// ------------------------------------------------------------------------------------------ answers

// Every bill of the business (or the one bill `id`) with its amount due and status on `today`. The payments
// are summed in one grouped pass.
const std::string kRows = R"sql(
WITH paid AS (
  SELECT bill_id, SUM(amount_cents) AS cents FROM supplier_bill_payments
  WHERE business_id = ?1 AND (?2 = '' OR bill_id = ?2) GROUP BY bill_id
), bills AS (
  SELECT b.id, b.bill_number, b.title, b.amount_cents, b.amount_cents - COALESCE(paid.cents, 0) AS due_cents,
         COALESCE(paid.cents, 0) AS paid_cents, b.issue_date, b.due_date, sup.id AS supplier_id, b.supplier_name,
         b.notes, b.created_at, b.updated_at, b.rowid AS seq
  FROM supplier_bills b LEFT JOIN paid ON paid.bill_id = b.id
  LEFT JOIN records sup ON sup.collection = 'suppliers' AND sup.business_id = b.business_id AND sup.id = b.supplier_id
  WHERE b.business_id = ?1 AND (?2 = '' OR b.id = ?2)
), rows AS (
  SELECT *, CASE WHEN due_cents <= 0 THEN 'Paid' WHEN due_date < ?3 THEN 'Overdue'
                 WHEN paid_cents > 0 THEN 'Partial' ELSE 'Pending' END AS status,
            MAX(0, CAST(julianday(?3) - julianday(due_date) AS INTEGER)) AS days_overdue
  FROM bills
)
SELECT id, bill_number, title, amount_cents, due_cents, issue_date, due_date, supplier_id, supplier_name, notes,
       created_at, updated_at, status, days_overdue FROM rows)sql";

// Column 7 is the id of the supplier record found by the join, column 8 the name kept on the bill.
// Once the record is gone the answer is a null id beside the kept name; with no name stored the
// supplier is null as a whole.
json supplierOf(const store::Stmt& s) {
  if (s.isNull(8)) return nullptr;
  return {{"id", s.isNull(7) ? json(nullptr) : json(s.text(7))}, {"name", s.text(8)}};
}

json billOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"billNumber", s.text(1)},
          {"title", s.text(2)},
          {"supplier", supplierOf(s)},
          {"supplierId", s.isNull(7) ? json(nullptr) : json(s.text(7))},
          {"amount", money(s.i64(3))},
          {"amountDue", money(s.i64(4))},
          {"issueDate", s.text(5)},
          {"dueDate", s.text(6)},
          {"status", s.text(12)},
          {"notes", s.isNull(9) ? json(nullptr) : json(s.text(9))},
          {"createdAt", s.text(10)},
          {"updatedAt", s.text(11)}};
}

// The id must not be empty, since kRows takes '' to mean all bills. Inside a transaction it also
// sees that transaction's own writes, which is how the handlers answer with the saved state.
json billJson(store::Connection& db, const std::string& businessId, const std::string& id, const std::string& today) {
  return rowOr404(db.query(kRows, businessId, id, today), billOf, "Bill not found");
}

// ------------------------------------------------------------------------------------------ the body

struct Bill {
  std::string title, issueDate, dueDate;
  int64_t amountCents = 0;
  std::optional<std::string> supplierId, supplierName, notes;
};

std::optional<Bill> storedBill(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT title, amount_cents, issue_date, due_date, supplier_id, supplier_name, notes "
                    "FROM supplier_bills WHERE id = ? AND business_id = ?",
                    id, businessId);
  if (!s.step()) return std::nullopt;
  auto opt = [&](int col) { return s.isNull(col) ? std::nullopt : std::optional(s.text(col)); };
  // Filled by position in the order of the struct, not of the SELECT: the amount is column 1 but
  // comes fourth here, after the two dates.
  return Bill{s.text(0), s.text(2), s.text(3), s.i64(1), opt(4), opt(5), opt(6)};
}

// The body over `b` (a new bill starts empty): every field on create, those present on a change.
void applyBillBody(store::Connection& db, const std::string& businessId, const json& body, Bill& b, bool creating) {
  // On create all required fields count as present, so a missing one reaches its check as nullptr
  // and gives "is required". supplierId and notes are tested with body.contains instead, which
  // keeps them optional on create as well.
  auto present = [&](const char* key) { return creating || body.contains(key); };
  if (present("title")) {
    const json* v = bodyField(body, "title");
    if (!v || v->is_null()) fail(422, "title is required");
    if (!v->is_string()) fail(422, "title must be text");
    b.title = http::trim(http::textValue(*v, "title"));
    if (b.title.empty()) fail(422, "title is required");
  }
  if (present("amount")) b.amountCents = positiveCents(bodyField(body, "amount"), "amount");
  if (present("issueDate")) b.issueDate = dayOf(bodyField(body, "issueDate"), "issueDate");
  if (present("dueDate")) b.dueDate = dayOf(bodyField(body, "dueDate"), "dueDate");
  // Checks the merged bill, not just the body: a change that sends dueDate alone is measured
  // against the stored issueDate. The same day for both is allowed.
  if (b.dueDate < b.issueDate) fail(422, "dueDate must not be before issueDate");
  if (body.contains("supplierId")) {
    const json& v = body["supplierId"];
    if (!v.is_null() && !v.is_string()) fail(422, "supplierId must be text");
    const std::string id = v.is_null() ? std::string() : http::trim(v.get<std::string>());
    if (id.empty()) {
      // Id and name are cleared together; a name left behind would still be answered as a supplier
      // without an id.
      b.supplierId.reset();
      b.supplierName.reset();
    } else {
      auto s = db.query("SELECT json_extract(data, '$.name') FROM records WHERE collection = ? AND business_id = ? AND id = ?",
                        products::kSuppliers, businessId, id);
      // The lookup includes the business, so the id of another business's supplier is refused like
      // one that does not exist.
      if (!s.step()) fail(422, "supplierId: no such supplier");
      b.supplierId = id;
      // A supplier without a name is stored as "" rather than null, because supplierOf reads a
      // null name as no supplier at all.
      b.supplierName = s.isNull(0) ? std::string() : s.text(0);
    }
  }
  if (body.contains("notes")) b.notes = notesOf(bodyField(body, "notes"));
}

// Sums by bill alone, without the business. Callers must first have found the bill through
// storedBill, which checks the business, as updateBill and pay do.
int64_t paidCents(store::Connection& db, const std::string& billId) {
  auto s = db.query("SELECT COALESCE(SUM(amount_cents), 0) FROM supplier_bill_payments WHERE bill_id = ?", billId);
  return s.step() ? s.i64(0) : 0;
}

// ------------------------------------------------------------------------------------------ handlers

Reply listBills(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // A missing filter, a blank one and "all" all end up as '', which the SQL below reads as no
  // restriction.
  auto filter = [&](const char* key) {
    std::string v = http::trim(ctx.query(key));
    return v == "all" ? std::string() : v;
  };
  const std::string status = filter("status"), from = filter("from"), to = filter("to");
  for (const auto& [key, v] : {std::pair{"from", &from}, std::pair{"to", &to}}) {
    if (!v->empty() && http::leadingDate(*v) != *v) fail(400, std::string(key) + " must be a date (YYYY-MM-DD)");
  }
  if (!status.empty() && !oneOf(kBillStatuses, status))
    fail(400, "status must be Draft, Pending, Partial, Paid or Overdue");
  const std::string today = localToday(ctx.db, businessId, ctx.now());
  // The status is filtered in SQL because it is computed there and not stored. seq, the row id,
  // settles the order of bills with the same issue date and creation time.
  auto s = ctx.db.query(kRows +
                            " WHERE (?4 = '' OR status = ?4) AND (?5 = '' OR issue_date >= ?5) AND (?6 = '' OR issue_date <= ?6)"
                            " ORDER BY issue_date DESC, created_at DESC, seq DESC",
                        businessId, std::string(), today, status, from, to);
  json out = rowsOf(std::move(s), billOf);
  // Taken before out is moved into the answer, after which its size could no longer be relied on.
  const size_t total = out.size();
  return http::jsonReply(200, json{{"data", std::move(out)}, {"total", total}});
}

Reply aging(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string today = localToday(ctx.db, businessId, ctx.now());
  const std::array<const char*, 5> labels = {"Current", "1-30 days", "31-60 days", "61-90 days", "90+ days"};
  std::array<int64_t, 5> buckets{};
  int64_t total = 0;
  json bills = json::array();
  // Leaves out paid bills, for which days_overdue is computed as well. The longest overdue come
  // first, then the earlier due date, which also orders the bills not yet due, all of them at 0
  // days.
  auto s = ctx.db.query(kRows + " WHERE due_cents > 0 ORDER BY days_overdue DESC, due_date, bill_number", businessId,
                        std::string(), today);
  while (s.step()) {
    const int64_t due = s.i64(4), days = s.i64(13);
    // Upper bounds are inclusive: 30 days falls in "1-30 days", 31 in "31-60 days" and 91 in "90+
    // days". Day 0 covers bills due today or later. A bill with 120.50 due, 45 days late, adds
    // 12050 to bucket 2.
    const size_t bucket = days == 0 ? 0 : days <= 30 ? 1 : days <= 60 ? 2 : days <= 90 ? 3 : 4;
    // Bucket and total grow by the same cents, so the five buckets add up exactly to the total.
    buckets[bucket] += due;
    total += due;
    bills.push_back({{"id", s.text(0)},
                     {"billNumber", s.text(1)},
                     {"title", s.text(2)},
                     {"supplier", s.isNull(8) ? json(nullptr) : json(s.text(8))},
                     {"dueDate", s.text(6)},
                     {"daysOverdue", days},
                     {"outstanding", money(due)}});
  }
  json summary = json::array();
  for (size_t i = 0; i < labels.size(); ++i) summary.push_back({{"label", labels[i]}, {"amount", money(buckets[i])}});
  return http::ok({{"totalOutstanding", money(total)}, {"summary", std::move(summary)}, {"bills", std::move(bills)}});
}

Reply createBill(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& body = ctx.object();
  Bill b;
  store::Transaction tx(ctx.db);
  applyBillBody(ctx.db, businessId, body, b, true);
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // Drawn after the body has passed its checks, so a refused bill does not use up a number.
  const std::string number = resources::nextRecordNumber(ctx.db, kCounter, businessId, "BILL-");
  ctx.db.query("INSERT INTO supplier_bills(id, business_id, bill_number, title, amount_cents, issue_date, due_date, "
               "supplier_id, supplier_name, notes, created_by, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               id, businessId, number, b.title, b.amountCents, b.issueDate, b.dueDate, b.supplierId, b.supplierName,
               b.notes, ctx.user().userId, at, at)
      .run();
  json saved = billJson(ctx.db, businessId, id, localToday(ctx.db, businessId, ctx.now()));
  tx.commit();
  return http::created(saved, "Bill created");
}

Reply updateBill(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& body = ctx.object();
  store::Transaction tx(ctx.db);
  // Read inside the transaction that writes it back, as the UPDATE sets all editable columns,
  // including those the body left out.
  auto b = storedBill(ctx.db, businessId, id);
  if (!b) fail(404, "Bill not found");
  applyBillBody(ctx.db, businessId, body, *b, false);
  const int64_t paid = paidCents(ctx.db, id);
  // An amount equal to what was paid is allowed and makes the bill "Paid". With 300.00 paid,
  // 299.99 is refused, so this change cannot push the amount due below zero.
  if (b->amountCents < paid) fail(422, "amount must not be less than what was paid (" + moneyText(paid) + ")");
  ctx.db.query("UPDATE supplier_bills SET title = ?, amount_cents = ?, issue_date = ?, due_date = ?, supplier_id = ?, "
               "supplier_name = ?, notes = ?, updated_at = ? WHERE id = ? AND business_id = ?",
               b->title, b->amountCents, b->issueDate, b->dueDate, b->supplierId, b->supplierName, b->notes,
               isoTime(ctx.now()), id, businessId)
      .run();
  json saved = billJson(ctx.db, businessId, id, localToday(ctx.db, businessId, ctx.now()));
  tx.commit();
  return http::ok(saved, "Bill updated");
}

// Adds one part payment. No status is written: the inserted row lowers the amount due, and kRows
// derives the new status when the bill is read back for the answer.
Reply pay(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& body = ctx.object();
  return http::idempotentWrite(ctx, [&] {
    auto b = storedBill(ctx.db, businessId, id);
    if (!b) fail(404, "Bill not found");
    const int64_t due = b->amountCents - paidCents(ctx.db, id);
    // Comes before the checks of the body, so a settled bill answers 409 whatever amount was sent.
    if (due <= 0) fail(409, "This bill is already paid");
    const int64_t cents = positiveCents(bodyField(body, "amount"), "amount");
    // Compared in cents, so the exact remainder is accepted: with 100.00 billed and 60.00 paid,
    // 40.00 passes and 40.01 is refused.
    if (cents > due) fail(422, "Payment is more than the amount due (" + moneyText(due) + ")");
    const std::string date = dayOf(bodyField(body, "paymentDate"), "paymentDate");
    const json* m = bodyField(body, "paymentMethod");
    if (!m || m->is_null()) fail(422, "paymentMethod is required");
    if (!m->is_string() || !oneOf(kMethods, m->get<std::string>()))
      fail(422, "paymentMethod must be Cash, Bank Transfer, Cheque, Card or Other");
    const auto notes = notesOf(bodyField(body, "notes"));
    const std::string at = isoTime(ctx.now());
    ctx.db.query("INSERT INTO supplier_bill_payments(id, business_id, bill_id, amount_cents, payment_date, "
                 "payment_method, notes, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 resources::newId(ctx.now()), businessId, id, cents, date, m->get<std::string>(), notes,
                 ctx.user().userId, at)
        .run();
    // The payment sits in its own table, so the bill's change time has to be moved by hand.
    ctx.db.query("UPDATE supplier_bills SET updated_at = ? WHERE id = ? AND business_id = ?", at, id, businessId).run();
    // `due` still holds the amount before this payment, so equality with `cents` means nothing is
    // left to pay.
    return http::created(billJson(ctx.db, businessId, id, localToday(ctx.db, businessId, ctx.now())),
                         cents == due ? "Bill paid in full" : "Payment recorded");
  });
}

Reply removeBill(Ctx& ctx) {
  return deleteOwnRow(ctx, "supplier_bills", businessOf(ctx), ctx.param("id"), "Bill not found", "Bill deleted",
                      {{"title", "title"}});
}

Reply bulkRemoveBills(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const auto ids = http::idList(ctx.object(), "bill");
  int deleted = 0;
  store::Transaction tx(ctx.db);
  // Ids that match no bill of this business add 0 and raise no error; the caller sees them as the
  // gap between requested and deleted.
  for (const auto& id : ids)
    deleted += ctx.db.query("DELETE FROM supplier_bills WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"deleted", deleted}, {"requested", ids.size()}},
                  std::to_string(deleted) + (deleted == 1 ? " bill" : " bills") + " deleted");
}

}  // namespace

// Counts bills by the status computed for the given `today`, which should be the business's local
// day, as in the handlers here. `pending` takes in both "Pending" and "Partial": a part-paid bill
// past its due date counts as overdue.
UnpaidBills unpaidBills(store::Connection& db, const std::string& businessId, const std::string& today) {
  UnpaidBills out;
  auto s = db.query(kRows, businessId, std::string(), today);
  while (s.step()) {
    const std::string status = s.text(12);
    if (status == "Overdue") ++out.overdue;
    else if (status != "Paid") ++out.pending;
  }
  return out;
}

// Reaches only bills still linked by supplier_id. Those released by billsReleaseSupplier keep the
// name they had at that time.
void billsFollowSupplierRename(store::Connection& db, const std::string& businessId, const std::string& supplierId,
                               const std::string& name) {
  db.query("UPDATE supplier_bills SET supplier_name = ? WHERE business_id = ? AND supplier_id = ?", name, businessId,
           supplierId)
      .run();
}

// Clears the link but leaves supplier_name alone, so the bills go on showing who they were from.
void billsReleaseSupplier(store::Connection& db, const std::string& businessId, const std::string& supplierId) {
  db.query("UPDATE supplier_bills SET supplier_id = NULL WHERE business_id = ? AND supplier_id = ?", businessId,
           supplierId)
      .run();
}

// One guard covers reading, changing and paying alike. DELETE on ".../bulk" also has the shape of
// the "{id}" route; the literal path is registered first.
void registerBills(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_supplier_bills"}};
  reg.route("GET", "/admin/supplier-bills", manage, listBills);
  reg.route("GET", "/admin/supplier-bills/aging", manage, aging);
  reg.route("POST", "/admin/supplier-bills", manage, createBill);
  reg.route("DELETE", "/admin/supplier-bills/bulk", manage, bulkRemoveBills);
  reg.route("PATCH", "/admin/supplier-bills/{id}", manage, updateBill);
  reg.route("DELETE", "/admin/supplier-bills/{id}", manage, removeBill);
  reg.route("POST", "/admin/supplier-bills/{id}/payments", manage, pay);
}

}  // namespace tolvaro::finance
