// A clinic's medical invoices and their instalment plans:
//   GET/POST /admin/medical/invoices (?patientId=), GET/PATCH/DELETE /admin/medical/invoices/{id},
//   GET/POST /admin/medical/invoices/{id}/installments,
//   PATCH /admin/medical/invoices/{id}/installments/{installmentId}/pay.
//
// The server computes subtotal, taxAmount and total from the lines and the percent taxRate, numbers each
// invoice per business ("MED-00001"), gives it the business currency and keeps it in the branch it was
// made in. Posting a plan replaces the pending instalments and never touches a paid one; paying the last
// pending one makes the invoice "Paid". Payments are recorded once per Idempotency-Key.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/clock.hpp"
#include "features/medical/clinic_fields.hpp"
#include "features/medical/medical.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro {

namespace medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Names the counter that nextNumber draws from, so changing this text would point invoice
// numbering at a different counter.
const char* const kCounter = "medical_invoices";
constexpr size_t kMaxLines = 200;
// These two bound the number of rows in a plan. kMaxPlan is also the highest installmentNumber a
// row may carry.
constexpr size_t kMinPlan = 2;
constexpr size_t kMaxPlan = 24;
constexpr int64_t kMaxInvoicesLimit = 500;
const std::vector<std::string> kInvoiceStatuses = {"Draft", "Partially Paid", "Paid"};

// Rounds to two decimals, with halves going away from zero: 33.333 becomes 3333.3, then 3333, then
// 33.33.
double cents(double v) { return std::round(v * 100) / 100; }

// A money amount (a number or numeric text, not negative); 422 otherwise.
double amountOf(const json& v, const std::string& key) {
  try {
    return http::amountValue(v, key, {.negativeAllowed = false, .fromText = true});
  } catch (const http::ApiError& e) {
    // Whatever status the shared amount check raised, the caller sees a 422 with the original
    // message.
    fail(422, e.message);
  }
}

std::vector<InvoiceLine> linesOf(const json& v) { return money::readLines(v, kMaxLines); }

// The rate is a percentage, so 20 means 20% and 0.2 means a fifth of one percent. Null counts as
// no tax. amountOf has already refused negative values, which leaves only the upper bound to check
// here.
double taxRateOf(const json& v) {
  if (v.is_null()) return 0;
  double rate = amountOf(v, "taxRate");
  if (rate > 100) fail(422, "taxRate must be between 0 and 100");
  return rate;
}

// Null gives "Draft"; other input is trimmed and must then match an entry exactly, so "paid" in
// lower case is refused.
std::string invoiceStatusOf(const json& v) {
  const std::string status = v.is_null() ? "Draft" : http::trim(http::textValue(v, "status"));
  if (std::find(kInvoiceStatuses.begin(), kInvoiceStatuses.end(), status) == kInvoiceStatuses.end()) {
    fail(422, "status must be Draft, Partially Paid or Paid");
  }
  return status;
}

// Builds the JSON kept in the line_items column. invoiceOf returns that column to clients as it
// stands and storedLines parses it, so these two keys are both the storage format and the response
// format.
json linesJson(const std::vector<InvoiceLine>& lines) {
  json out = json::array();
  for (const auto& l : lines) out.push_back({{"description", l.description}, {"amount", l.amount}});
  return out;
}

// Reads line_items back for recalculation without raising parse errors: with exceptions off, bad
// text yields a value that is not an array, and the result is an empty list.
std::vector<InvoiceLine> storedLines(const std::string& text) {
  std::vector<InvoiceLine> out;
  json v = json::parse(text, nullptr, false);
  if (!v.is_array()) return out;
  for (const auto& l : v) {
    if (!l.is_object()) continue;
    // A line whose amount is missing or not a number stays in the list and counts as 0.
    out.push_back({l.value("description", ""), l.contains("amount") && l["amount"].is_number() ? l["amount"].get<double>() : 0});
  }
  return out;
}

// ------------------------------------------------------------------------------------------ answers

const std::string kInvoiceColumns =
    "id, invoice_number, patient_id, patient_name, line_items, notes, status, tax_rate, subtotal, tax_amount, total, "
    "currency, installments_enabled, branch_id, created_at, updated_at";

// Reads by position in the order of kInvoiceColumns, so the two must change together. The patient
// name comes from the invoice row itself, not from a join as in the insurance list, so it is the
// name copied when the invoice was made or moved to another patient.
json invoiceOf(const store::Stmt& s) {
  json lines = json::parse(s.text(4), nullptr, false);
  return {{"id", s.text(0)},
          {"invoiceNumber", s.text(1)},
          {"patientId", s.text(2)},
          {"patient", {{"id", s.text(2)}, {"name", s.text(3)}}},
          {"lineItems", lines.is_array() ? lines : json::array()},
          {"notes", s.text(5)},
          {"status", s.text(6)},
          {"taxRate", s.dbl(7)},
          {"subtotal", s.dbl(8)},
          {"taxAmount", s.dbl(9)},
          {"total", s.dbl(10)},
          {"currency", s.text(11)},
          {"installmentsEnabled", s.i64(12) != 0},
          {"branchId", s.text(13)},
          {"createdAt", s.text(14)},
          {"updatedAt", s.text(15)}};
}

// Filtering by business makes another clinic's invoice look the same as a missing one. Handlers
// call this before they touch instalments, because the instalment reads filter by invoice id
// alone.
json requireInvoice(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT " + kInvoiceColumns + " FROM medical_invoices WHERE business_id = ? AND id = ?", businessId, id);
  if (!s.step()) fail(404, "Invoice not found");
  return invoiceOf(s);
}

// There is no business filter here, so the caller must first have passed the invoice through
// requireInvoice. The rows come back in instalment order, with seq settling equal numbers.
json installmentsOf(store::Connection& db, const std::string& invoiceId) {
  json out = json::array();
  auto s = db.query("SELECT id, installment_number, amount, due_date, status, paid_at FROM medical_installments "
                    "WHERE invoice_id = ? ORDER BY installment_number, seq",
                    invoiceId);
  while (s.step()) {
    out.push_back({{"id", s.text(0)},
                   {"invoiceId", invoiceId},
                   {"installmentNumber", s.i64(1)},
                   {"amount", s.dbl(2)},
                   {"dueDate", s.text(3)},
                   {"status", s.text(4)},
                   {"paidAt", s.isNull(5) ? json(nullptr) : json(s.text(5))}});
  }
  return out;
}

// ----------------------------------------------------------------------------------------- handlers

Reply listInvoices(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Paging paging = http::readPaging(ctx, 100, kMaxInvoicesLimit);
  const std::string patientId = http::trim(ctx.query("patientId"));
  std::string where = " FROM medical_invoices WHERE business_id = ?";
  // The filter text and its values grow side by side, so the count and the page query below share
  // the same conditions and the same bind order.
  std::vector<std::string> binds = {businessId};
  if (!patientId.empty()) {
    where += " AND patient_id = ?";
    binds.push_back(patientId);
  }
  int64_t total = 0;
  {
    // Counts all matching invoices, not just the page, so a client can work out how many pages
    // there are.
    auto s = ctx.db.prepare("SELECT COUNT(*)" + where);
    for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
    if (s.step()) total = s.i64(0);
  }
  json items = json::array();
  auto s = ctx.db.prepare("SELECT " + kInvoiceColumns + where + " ORDER BY seq DESC LIMIT ? OFFSET ?");
  // Bind positions start at 1 and go on after the filter values. With a patient filter, business
  // is 1, patient 2, limit 3 and offset 4; without it, limit is 2 and offset 3.
  int i = 0;
  for (const auto& b : binds) s.bind(++i, b);
  s.bind(++i, paging.limit);
  s.bind(++i, paging.offset);
  while (s.step()) items.push_back(invoiceOf(s));
  return http::jsonReply(200, {{"data", items}, {"total", total}});
}

Reply getInvoice(Ctx& ctx) { return http::ok(requireInvoice(ctx.db, businessOf(ctx), ctx.param("id"))); }

Reply createInvoice(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  InvoiceFields f;
  auto pid = b.find("patientId");
  if (pid == b.end() || pid->is_null()) fail(422, "patientId is required");
  f.patientId = http::trim(http::textValue(*pid, "patientId"));
  if (f.patientId.empty()) fail(422, "patientId is required");
  // The contains check has to come first, because operator[] on a const json object must not be
  // given a key that is absent.
  f.lines = linesOf(b.contains("lineItems") ? b["lineItems"] : json::array());
  if (auto n = b.find("notes"); n != b.end() && !n->is_null()) f.notes = http::trim(http::textValue(*n, "notes", http::kMaxLongText));
  // Passing null as the fallback makes an absent key and an explicit null behave alike: the status
  // becomes "Draft" and the tax rate 0.
  f.status = invoiceStatusOf(b.value("status", json(nullptr)));
  f.taxRate = taxRateOf(b.value("taxRate", json(nullptr)));

  // insertInvoice opens no transaction of its own. This one makes drawing the invoice number and
  // inserting the row succeed together.
  store::Transaction tx(ctx.db);
  f.patientName = fields::patientName(ctx.db, businessId, f.patientId);
  // A user without a branch files the invoice under the business id, so branch_id is filled in
  // either case.
  const std::string branchId = ctx.user().branchId.empty() ? businessId : ctx.user().branchId;
  const std::string id = insertInvoice(ctx.db, businessId, branchId, f, ctx.now());
  json saved = requireInvoice(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Invoice " + saved["invoiceNumber"].get<std::string>() + " created");
}

// Unlike the insurance PATCH, this one is partial. Each optional stays empty when its key is not
// sent, and the stored value is then kept.
Reply updateInvoice(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  std::optional<std::vector<InvoiceLine>> lines;
  if (auto it = b.find("lineItems"); it != b.end() && !it->is_null()) lines = linesOf(*it);
  std::optional<double> rate;
  // An explicit null is not the same as leaving the key out here: it sets the rate to 0, while a
  // null lineItems, status or patientId leaves the stored value alone.
  if (b.contains("taxRate")) rate = taxRateOf(b["taxRate"]);
  std::optional<std::string> status;
  if (auto it = b.find("status"); it != b.end() && !it->is_null()) status = invoiceStatusOf(*it);
  std::optional<std::string> notes;
  if (auto it = b.find("notes"); it != b.end()) {
    // A null clears the notes, which are stored as empty text.
    notes = it->is_null() ? std::string() : http::trim(http::textValue(*it, "notes", http::kMaxLongText));
  }
  std::optional<std::string> patientId;
  if (auto it = b.find("patientId"); it != b.end() && !it->is_null()) {
    patientId = http::trim(http::textValue(*it, "patientId"));
    if (patientId->empty()) fail(422, "patientId is required");
  }

  store::Transaction tx(ctx.db);
  json before = requireInvoice(ctx.db, businessId, id);
  std::vector<InvoiceLine> kept = lines ? *lines : std::vector<InvoiceLine>{};
  // When no lines were sent, the stored ones are loaded so the totals can still be worked out
  // again. The query may go by id alone because requireInvoice has just matched the business.
  if (!lines) {
    auto s = ctx.db.query("SELECT line_items FROM medical_invoices WHERE id = ?", id);
    if (s.step()) kept = storedLines(s.text(0));
  }
  const double taxRate = rate ? *rate : before["taxRate"].get<double>();
  // Totals are recomputed on each update, even when just the rate changes. Lines adding up to 100
  // whose rate goes from 20 to 10 keep a subtotal of 100, while the tax falls to 10 and the total
  // to 110.
  const InvoiceTotals t = totalsOf(kept, taxRate);
  std::string pid = before["patientId"], pname = before["patient"]["name"];
  // The patient is looked up only when the id really changes; otherwise the name already on the
  // invoice is kept.
  if (patientId && *patientId != pid) {
    pname = fields::patientName(ctx.db, businessId, *patientId);
    pid = *patientId;
  }
  // The invoice number, currency, branch and creation time are left out of the SET list, so they
  // stay as they were set at creation.
  ctx.db
      .query("UPDATE medical_invoices SET patient_id = ?, patient_name = ?, line_items = ?, notes = ?, status = ?, "
             "tax_rate = ?, subtotal = ?, tax_amount = ?, total = ?, updated_at = ? WHERE business_id = ? AND id = ?",
             pid, pname, linesJson(kept).dump(), notes ? *notes : before["notes"].get<std::string>(),
             status ? *status : before["status"].get<std::string>(), taxRate, t.subtotal, t.taxAmount, t.total,
             isoTime(ctx.now()), businessId, id)
      .run();
  json saved = requireInvoice(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Invoice updated");
}

Reply deleteInvoice(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  // The number must be read before the row is gone. The same call gives the 404 for an unknown
  // invoice.
  ctx.removed = {{"title", requireInvoice(ctx.db, businessId, id)["invoiceNumber"]}};
  // Instalments go first because the subquery finds them through the invoice row. In the reverse
  // order it would match nothing and the instalments would stay behind.
  ctx.db.query("DELETE FROM medical_installments WHERE invoice_id = (SELECT id FROM medical_invoices WHERE id = ? "
               "AND business_id = ?)",
               id, businessId)
      .run();
  ctx.db.query("DELETE FROM medical_invoices WHERE business_id = ? AND id = ?", businessId, id).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Invoice deleted");
}

Reply listInstallments(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  // Called for its 404 alone; installmentsOf does not check which business the invoice belongs to.
  requireInvoice(ctx.db, businessId, id);
  return http::ok(installmentsOf(ctx.db, id));
}

// Checks the whole plan before storage is touched: a wrong shape gives 400, a wrong value 422. The
// rows are returned in the order they were sent, which need not be numeric order.
std::vector<PlanRow> planOf(const json& b) {
  auto it = b.find("installments");
  if (it == b.end() || !it->is_array()) fail(400, "installments must be a list");
  if (it->size() < kMinPlan || it->size() > kMaxPlan) {
    fail(422, "A plan has " + std::to_string(kMinPlan) + " to " + std::to_string(kMaxPlan) + " installments");
  }
  std::vector<PlanRow> out;
  std::set<int64_t> numbers;
  for (const auto& row : *it) {
    if (!row.is_object()) fail(400, "installments must be a list of {installmentNumber, amount, dueDate}");
    PlanRow r;
    // A row without a number takes its position in the list. Mixing both styles can collide: if
    // the first row says 2 and the second says nothing, both are 2 and the duplicate check below
    // refuses the plan.
    r.number = static_cast<int64_t>(out.size()) + 1;
    if (auto n = row.find("installmentNumber"); n != row.end() && !n->is_null()) {
      const double v = amountOf(*n, "installmentNumber");
      // The range is checked while the value is still a double, because casting one that does not
      // fit int64_t is undefined. A value such as 1.5 is refused, not rounded.
      if (v != std::floor(v) || v < 1 || v > static_cast<double>(kMaxPlan)) {
        fail(422, "installmentNumber must be a whole number from 1 to " + std::to_string(kMaxPlan));
      }
      r.number = static_cast<int64_t>(v);
    }
    if (!numbers.insert(r.number).second) fail(422, "Each installment needs a number of its own");
    auto a = row.find("amount");
    if (a == row.end() || a->is_null()) fail(422, "Each installment needs an amount");
    r.amount = cents(amountOf(*a, "amount"));
    auto d = row.find("dueDate");
    std::string due = d == row.end() || d->is_null() ? "" : http::trim(http::textValue(*d, "dueDate"));
    if (due.empty()) fail(422, "Please set a due date for all installments.");
    auto date = http::leadingDate(due);
    if (!date) fail(422, "dueDate must be a date as YYYY-MM-DD");
    r.dueDate = *date;
    out.push_back(std::move(r));
  }
  // Later instalments fall due later (or the same day).
  std::vector<const PlanRow*> byNumber;
  // The pointers refer to elements of out, so out must not grow from here on. Sorting pointers
  // also leaves the returned rows in their sent order.
  for (const auto& r : out) byNumber.push_back(&r);
  std::sort(byNumber.begin(), byNumber.end(), [](const PlanRow* a, const PlanRow* b) { return a->number < b->number; });
  // Comparing neighbours is enough once the rows are sorted by number. If 1 is due 2025-04-01 and
  // 2 is due 2025-03-01, the plan fails even when 2 was sent first; equal dates pass.
  for (size_t i = 1; i < byNumber.size(); ++i)
    if (byNumber[i]->dueDate < byNumber[i - 1]->dueDate)
      fail(422, "Installment " + std::to_string(byNumber[i]->number) + " is due before installment " +
                    std::to_string(byNumber[i - 1]->number));
  return out;
}

Reply postPlan(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const std::vector<PlanRow> plan = planOf(ctx.object());
  store::Transaction tx(ctx.db);
  // savePlan and installmentsOf rely on this check, since both read instalments by invoice id
  // without the business.
  requireInvoice(ctx.db, businessId, id);
  savePlan(ctx.db, businessId, id, plan, ctx.now());
  json saved = installmentsOf(ctx.db, id);
  tx.commit();
  return http::created(saved, "Installments saved");
}

Reply pay(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& invoiceId = ctx.param("id");
  const std::string& installmentId = ctx.param("installmentId");
  // The checks and the write stay inside the callback so that idempotentWrite controls whether
  // they run. Code moved outside would run for each repeat of the request, and payInstallment
  // would answer such a repeat with a 409.
  return http::idempotentWrite(ctx, [&]() {
    requireInvoice(ctx.db, businessId, invoiceId);
    const bool allPaid = payInstallment(ctx.db, businessId, invoiceId, installmentId, ctx.now());
    json paid;
    // Picks the paid row out of the fresh list, so the answer has the same shape as a list entry,
    // with allPaid added.
    for (const auto& row : installmentsOf(ctx.db, invoiceId))
      if (row["id"] == installmentId) paid = row;
    paid["allPaid"] = allPaid;
    return http::ok(paid, allPaid ? "Invoice paid in full" : "Installment paid");
  });
}

std::string nextNumber(store::Connection& db, const std::string& businessId) {
  return resources::nextRecordNumber(db, kCounter, businessId, "MED-");
}

// The currency is copied onto the invoice at creation, and updateInvoice does not write it. A
// missing business row gives empty text.
std::string businessCurrency(store::Connection& db, const std::string& businessId) {
  auto s = db.query("SELECT currency FROM businesses WHERE id = ?", businessId);
  return s.step() ? s.text(0) : "";
}

}  // namespace

// Expects fields that are already checked, with patientName filled in, and a transaction opened by
// the caller. It computes the totals itself, so callers supply just lines and a rate.
std::string insertInvoice(store::Connection& db, const std::string& businessId, const std::string& branchId,
                          const InvoiceFields& f, int64_t nowMs) {
  const std::string id = resources::newId(nowMs);
  const std::string at = isoTime(nowMs);
  const InvoiceTotals t = totalsOf(f.lines, f.taxRate);
  db.query("INSERT INTO medical_invoices(id, business_id, branch_id, invoice_number, patient_id, patient_name, "
           "line_items, notes, status, tax_rate, subtotal, tax_amount, total, currency, created_at, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           id, businessId, branchId, nextNumber(db, businessId), f.patientId, f.patientName, linesJson(f.lines).dump(),
           f.notes, f.status, f.taxRate, t.subtotal, t.taxAmount, t.total, businessCurrency(db, businessId), at, at)
      .run();
  return id;
}

// Replaces the unpaid part of a plan. Clients may send the full plan again: if instalment 1 is
// paid and rows 1, 2 and 3 arrive, the stored 1 stays as it was and just 2 and 3 are inserted. The
// caller must already have checked that the invoice belongs to the business.
void savePlan(store::Connection& db, const std::string& businessId, const std::string& invoiceId,
              const std::vector<PlanRow>& plan, int64_t nowMs) {
  // Paid numbers are collected first so that the loop below can skip them; inserting them again
  // would give one number two rows.
  std::set<int64_t> paid;
  {
    auto s = db.query("SELECT installment_number FROM medical_installments WHERE invoice_id = ? AND status = 'Paid'",
                      invoiceId);
    while (s.step()) paid.insert(s.i64(0));
  }
  db.query("DELETE FROM medical_installments WHERE status != 'Paid' AND invoice_id = "
           "(SELECT id FROM medical_invoices WHERE id = ? AND business_id = ?)",
           invoiceId, businessId)
      .run();
  const std::string at = isoTime(nowMs);
  // Gives each inserted row its own time value for newId: nowMs + 1, nowMs + 2 and so on.
  int64_t n = 0;
  for (const auto& row : plan) {
    if (paid.count(row.number)) continue;
    db.query("INSERT INTO medical_installments(id, invoice_id, installment_number, amount, due_date, status, created_at) "
             "VALUES (?, ?, ?, ?, ?, 'Pending', ?)",
             resources::newId(nowMs + ++n), invoiceId, row.number, row.amount, row.dueDate, at)
        .run();
  }
  // The invoice status follows from what is stored after the inserts, not from the posted rows. If
  // all posted numbers were already paid, nothing is pending and the invoice becomes "Paid".
  // Either way the earlier status is overwritten, including "Draft".
  bool pending = false;
  {
    auto s = db.query("SELECT 1 FROM medical_installments WHERE invoice_id = ? AND status != 'Paid'", invoiceId);
    pending = s.step();
  }
  db.query(
        "UPDATE medical_invoices SET installments_enabled = 1, status = ?, updated_at = ? WHERE id = ? AND business_id "
        "= ?",
        pending ? "Partially Paid" : "Paid", at, invoiceId, businessId)
      .run();
}

// Returns true when this payment leaves nothing unpaid. The first lookup goes by invoice and
// instalment, so the caller must have matched the invoice to the business beforehand, as pay does.
bool payInstallment(store::Connection& db, const std::string& businessId, const std::string& invoiceId,
                    const std::string& installmentId, int64_t nowMs) {
  std::string status;
  {
    auto s = db.query("SELECT status FROM medical_installments WHERE invoice_id = ? AND id = ?", invoiceId, installmentId);
    if (!s.step()) fail(404, "Installment not found");
    status = s.text(0);
  }
  // Stops a second payment from overwriting the paid_at of the first.
  if (status == "Paid") fail(409, "This installment is already paid");
  const std::string at = isoTime(nowMs);
  db.query("UPDATE medical_installments SET status = 'Paid', paid_at = ? WHERE id = ? AND invoice_id = "
           "(SELECT id FROM medical_invoices WHERE id = ? AND business_id = ?)",
           at, installmentId, invoiceId, businessId)
      .run();
  // This has to run after the UPDATE, or the instalment just paid would still count as pending.
  // With three instalments and two paid, paying the third finds no row and the function returns
  // true.
  bool pending = false;
  {
    auto s = db.query("SELECT 1 FROM medical_installments WHERE invoice_id = ? AND status != 'Paid'", invoiceId);
    pending = s.step();
  }
  // While other instalments remain, the invoice row is left untouched, including its updated_at;
  // savePlan has already set it to "Partially Paid".
  if (!pending) db.query("UPDATE medical_invoices SET status = 'Paid', updated_at = ? WHERE id = ? AND business_id = "
                         "?",
                         at, invoiceId, businessId)
      .run();
  return !pending;
}

// The names in braces must match the ctx.param calls in the handlers: "id" is the invoice
// throughout, and pay also reads "installmentId".
void registerInvoices(Registry& reg) {
  const http::Guard guard{http::Access::Business, {kAccessCode}};
  reg.route("GET", "/admin/medical/invoices", guard, listInvoices);
  reg.route("POST", "/admin/medical/invoices", guard, createInvoice);
  reg.route("GET", "/admin/medical/invoices/{id}", guard, getInvoice);
  reg.route("PATCH", "/admin/medical/invoices/{id}", guard, updateInvoice);
  reg.route("DELETE", "/admin/medical/invoices/{id}", guard, deleteInvoice);
  reg.route("GET", "/admin/medical/invoices/{id}/installments", guard, listInstallments);
  reg.route("POST", "/admin/medical/invoices/{id}/installments", guard, postPlan);
  reg.route("PATCH", "/admin/medical/invoices/{id}/installments/{installmentId}/pay", guard, pay);
}

}  // namespace medical

}  // namespace tolvaro
