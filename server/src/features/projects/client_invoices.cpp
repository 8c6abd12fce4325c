// A project client's invoices ("manage_clients" and "client_invoice"), C = /admin/project-clients/{id},
// V = C/invoices/{invoiceId}:
//   GET C/invoices (newest first, each with its instalments), POST C/invoices, PATCH V, DELETE V
//        {lineItems, notes, taxRate, currency, dueDate, thirdPartyEnabled, thirdPartyPercentage,
//         showThirdPartyToClient, sendToClient, installmentsEnabled, installments}; a new invoice is
//        numbered per business ("CI-0001")
//   PATCH V/installments/{installmentId}/pay    pays min(the instalment, the pending amount)
//   PATCH V/record-payment {amount, note}       0 < amount <= pending
//   GET /admin/project-clients/invoice-summary  ("client_invoice") byCurrency {earning, paid, pending}
//
// Money is kept in cents: subtotal = the lines' sum, tax = subtotal x rate / 100 and the third party's
// share = total x pct / 100, each rounded half up. Instalments are kept as sent (they need not add up);
// an update replaces the unpaid ones and never a paid one (by number). After every write the status is
// "Paid" when amountPaid >= total, else "Partially Paid" when above 0, else "Payment Submitted" while a
// proof from the client portal waits, else "Sent" once it was sent to the client, else "Draft". Payments
// are recorded once per Idempotency-Key.
// sendToClient mails the invoice to the client when it was never sent or its lines, tax, currency or
// third-party cut changed since.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/money.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/clients.hpp"
#include "features/projects/common.hpp"
#include "http/idempotency.hpp"
#include "http/web_routes.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::projects {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using money::fromCents;
using nlohmann::json;

constexpr size_t kMaxLines = 200;
// The refusal text in planOf spells out both limits, so change it together with these two.
constexpr size_t kMinInstallments = 2;
constexpr size_t kMaxInstallments = 24;

// invoiceOf reads these columns by position, counted from 0: invoice_number is 21 and due_date is
// 22. Add a new column at the end, or renumber every read there.
const char* const kInvoiceColumns =
    "id, client_id, line_items, notes, tax_rate, currency, subtotal_cents, tax_cents, total_cents, paid_cents, "
    "status, installments_enabled, third_party_enabled, third_party_percentage, third_party_cents, "
    "show_third_party, sent_at, proof_url, proof_submitted_at, created_at, updated_at, invoice_number, due_date";

// Adds the client_invoice permission to the manage_clients one of the route guard. The summary
// calls finance::businessOf directly, since its own guard already names client_invoice.
const std::string& businessOf(const Ctx& ctx) {
  if (!ctx.user().holds("client_invoice")) fail(403, "You do not have permission to do this");
  return finance::businessOf(ctx);
}

json invoiceOf(const store::Stmt& s) {
  // Parses without throwing: text that is not JSON gives a discarded value, which is no array, so
  // the invoice answers an empty list of lines instead of failing the request. The instalments
  // start empty too and are filled by attachInstallments.
  json lines = json::parse(s.text(2), nullptr, false);
  return {{"id", s.text(0)},
          {"invoiceNumber", s.text(21)},
          {"clientId", s.text(1)},
          {"lineItems", lines.is_array() ? lines : json::array()},
          {"notes", s.text(3)},
          {"taxRate", s.dbl(4)},
          {"currency", orNull(s, 5)},
          {"dueDate", orNull(s, 22)},
          {"subtotal", fromCents(s.i64(6))},
          {"taxAmount", fromCents(s.i64(7))},
          {"total", fromCents(s.i64(8))},
          {"amountPaid", fromCents(s.i64(9))},
          {"status", s.text(10)},
          {"installmentsEnabled", s.i64(11) != 0},
          {"installments", json::array()},
          {"thirdPartyEnabled", s.i64(12) != 0},
          {"thirdPartyPercentage", s.dbl(13)},
          {"thirdPartyAmount", fromCents(s.i64(14))},
          {"showThirdPartyToClient", s.i64(15) != 0},
          {"sentToClientAt", orNull(s, 16)},
          {"paymentProofUrl", orNull(s, 17)},
          {"paymentSubmittedAt", orNull(s, 18)},
          {"createdAt", s.text(19)},
          {"updatedAt", s.text(20)}};
}

// Fills each invoice's instalments from one query over the invoices the `where` clause picks.
void attachInstallments(store::Connection& db, json& invoices, const std::string& where,
                        const std::vector<std::string>& binds) {
  // The map points into the array itself, so nothing may be added to or removed from invoices
  // while it is in use.
  std::map<std::string, json*> byId;
  for (auto& inv : invoices) byId[inv["id"].get<std::string>()] = &inv;
  if (byId.empty()) return;
  // The where text goes into the SQL as it stands, so it must be fixed text from the code, with
  // values only as question marks. binds holds one value for each of them, in the same order.
  auto s = db.prepare("SELECT invoice_id, id, installment_number, amount_cents, due_date, status, paid_at "
                      "FROM project_client_installments WHERE invoice_id IN (SELECT id FROM project_client_invoices " +
                      where + ") ORDER BY invoice_id, installment_number");
  for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
  while (s.step()) {
    auto it = byId.find(s.text(0));
    if (it == byId.end()) continue;
    (*it->second)["installments"].push_back({{"id", s.text(1)},
                                             {"installmentNumber", s.i64(2)},
                                             {"amount", fromCents(s.i64(3))},
                                             {"dueDate", s.text(4)},
                                             {"status", s.text(5)},
                                             {"paidAt", orNull(s, 6)}});
  }
}

// Matches the business and the client as well as the id, so an invoice of another client gets the
// same 404 as an unknown one. The one-element array lets attachInstallments serve a single invoice
// and a list alike. The proof link is still the stored one here; answerInvoice rewrites it for the
// reply.
json requireInvoice(store::Connection& db, const std::string& businessId, const std::string& clientId,
                    const std::string& id) {
  auto s = db.query(std::string("SELECT ") + kInvoiceColumns +
                        " FROM project_client_invoices WHERE id = ? AND business_id = ? AND client_id = ?",
                    id, businessId, clientId);
  if (!s.step()) fail(404, "Invoice not found");
  json rows = json::array({invoiceOf(s)});
  attachInstallments(db, rows, "WHERE id = ?", {id});
  return std::move(rows[0]);
}

// The proof link as answered: the address of the business's own upload, else none (a link elsewhere is
// never handed to the page to open).
void proofLinks(Ctx& ctx, const std::string& businessId, json& invoices) {
  for (auto& inv : invoices) {
    json& proof = inv["paymentProofUrl"];
    if (proof.is_null()) continue;
    auto key = http::businessUploadKey(ctx.db, businessId, proof.get<std::string>());
    proof = key ? json(ctx.svc.publicUrl + "/api/v1/uploads/" + *key) : json(nullptr);
  }
}

json answerInvoice(Ctx& ctx, const std::string& businessId, const std::string& clientId, const std::string& id) {
  json rows = json::array({requireInvoice(ctx.db, businessId, clientId, id)});
  proofLinks(ctx, businessId, rows);
  return std::move(rows[0]);
}

}  // namespace

// The CASE takes the first condition that holds, so its order is the ranking of the statuses: with
// a total of 10000 cents and 4000 paid, the invoice is "Partially Paid" even while a proof waits.
// A total of 0 meets the first condition with nothing paid. The status is stored, not worked out
// on reading, so call this after any change to the total, the paid amount, the proof or sent_at.
void settleInvoiceStatus(store::Connection& db, const std::string& businessId, const std::string& id, int64_t nowMs) {
  db.query("UPDATE project_client_invoices SET status = CASE WHEN paid_cents >= total_cents THEN 'Paid' "
           "WHEN paid_cents > 0 THEN 'Partially Paid' WHEN proof_url IS NOT NULL THEN 'Payment Submitted' "
           "WHEN sent_at IS NOT NULL THEN 'Sent' ELSE 'Draft' END, updated_at = ? WHERE id = ? AND business_id = ?",
           isoTime(nowMs), id, businessId)
      .run();
}

// Does not check that the client exists: an unknown one gives an empty list, so callers that need
// a 404 must check first. All instalments come from one further query, not one per invoice.
json clientInvoices(Ctx& ctx, const std::string& businessId, const std::string& clientId) {
  json out = json::array();
  {
    auto s = ctx.db.query(std::string("SELECT ") + kInvoiceColumns +
                              " FROM project_client_invoices WHERE business_id = ? AND client_id = ? ORDER BY seq DESC",
                          businessId, clientId);
    while (s.step()) out.push_back(invoiceOf(s));
  }
  attachInstallments(ctx.db, out, "WHERE business_id = ? AND client_id = ?", {businessId, clientId});
  proofLinks(ctx, businessId, out);
  return out;
}

namespace {

// ------------------------------------------------------------------------------------------- bodies

double percentOf(const json& v, const std::string& key) {
  // Null counts as 0 percent. A refusal by amountValue is raised again as 422, so that a malformed
  // value and one above 100 answer with the same status.
  if (v.is_null()) return 0;
  double pct = 0;
  try {
    pct = http::amountValue(v, key, {.negativeAllowed = false, .fromText = true});
  } catch (const http::ApiError& e) {
    fail(422, e.message);
  }
  if (pct > 100) fail(422, key + " must be between 0 and 100");
  return pct;
}

// A missing key and null both read as false, and text such as "true" is refused. On an update,
// invoiceFieldsOf looks for the key first where a missing one must keep the stored value.
bool flag(const json& b, const char* key) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return false;
  if (!it->is_boolean()) fail(400, std::string(key) + " must be true or false");
  return it->get<bool>();
}

struct PlanRow {
  int64_t number = 0, cents = 0;
  std::string dueDate;
};

std::vector<PlanRow> planOf(const json& v) {
  if (!v.is_array()) fail(400, "installments must be a list");
  if (v.size() < kMinInstallments || v.size() > kMaxInstallments)
    fail(422, "Number of installments must be between 2 and 24");
  std::vector<PlanRow> out;
  std::set<int64_t> numbers;
  for (const auto& row : v) {
    if (!row.is_object()) fail(400, "installments must be a list of {installmentNumber, amount, dueDate}");
    PlanRow r;
    // A row without a number takes its position in the list. That can clash with a number given
    // earlier: if the first row says 2 and the second says nothing, both are 2 and the list is
    // refused below.
    r.number = static_cast<int64_t>(out.size()) + 1;
    if (auto n = row.find("installmentNumber"); n != row.end() && !n->is_null()) {
      if (!n->is_number_integer() || n->get<int64_t>() < 1 || n->get<int64_t>() > int64_t(kMaxInstallments))
        fail(422, "installmentNumber must be a whole number from 1 to 24");
      r.number = n->get<int64_t>();
    }
    if (!numbers.insert(r.number).second) fail(422, "Each installment needs a number of its own");
    double amount = 0;
    if (auto a = row.find("amount"); a != row.end() && !a->is_null()) {
      try {
        // Negative amounts are let through here so that they reach the check on cents below and
        // get its message. A missing amount stays 0 and ends there too.
        amount = http::amountValue(*a, "amount", {.negativeAllowed = true, .fromText = true});
      } catch (const http::ApiError& e) {
        fail(422, e.message);
      }
    }
    r.cents = money::toCents(amount);
    // Checked after the conversion, so an amount that comes to 0 cents is refused just like 0.
    if (r.cents <= 0) fail(422, "Each installment amount must be above 0");
    auto d = row.find("dueDate");
    const std::string due = d == row.end() || d->is_null() ? "" : http::trim(http::textValue(*d, "dueDate"));
    if (due.empty()) fail(422, "Please set a due date for all installments.");
    auto date = http::leadingDate(due);
    if (!date) fail(422, "dueDate must be a date as YYYY-MM-DD");
    r.dueDate = *date;
    out.push_back(std::move(r));
  }
  return out;
}

// The stored form of an invoice body; on update, keys the body lacks keep the stored values.
struct Fields {
  std::vector<money::InvoiceLine> lines;
  std::string notes;
  double taxRate = 0;
  // None is stored as NULL, which means the business's own currency: the mail and the summary fill
  // it in when they read the invoice, so a later change of that currency shows there.
  std::optional<std::string> currency;
  std::optional<std::string> dueDate;
  bool thirdParty = false, showThirdParty = false;
  // Kept even while thirdParty is off; write then stores a cut of 0.
  double thirdPartyPct = 0;
  bool installmentsEnabled = false;
  // Unset has two meanings in write: with installmentsEnabled on, the stored instalments stay
  // untouched; with it off, the unpaid ones are deleted.
  std::optional<std::vector<PlanRow>> plan;  // set when the body sends instalments to store
  // A request for this one write, neither stored nor taken over from the stored invoice.
  bool sendToClient = false;
};

json linesJson(const std::vector<money::InvoiceLine>& lines) {
  json out = json::array();
  for (const auto& l : lines) out.push_back({{"description", l.description}, {"amount", l.amount}});
  return out;
}

// Reads back what linesJson wrote, so the two must use the same keys. invoiceMail reads those keys
// as well.
std::vector<money::InvoiceLine> storedLines(const json& lines) {
  std::vector<money::InvoiceLine> out;
  for (const auto& l : lines) out.push_back({l.value("description", ""), l.value("amount", 0.0)});
  return out;
}

// Serves both create and update. For a create, before is null and missing keys take their
// defaults; for an update, before must be the invoice as requireInvoice answers it, because the
// fallbacks read its keys by name.
Fields invoiceFieldsOf(const json& b, const json* before) {
  Fields f;
  // True for every key on a create, so the branches that read *before are not reached when it is
  // null. On an update a key sent as null counts as given: {"taxRate": null} sets the rate to 0,
  // while a body without taxRate keeps the stored rate.
  auto given = [&](const char* key) { return before == nullptr || b.contains(key); };
  // The inner contains matters on a create without lineItems: b is const, and operator[] on a
  // const json must not be used with a missing key. readLines then judges the empty list.
  f.lines = given("lineItems") ? money::readLines(b.contains("lineItems") ? b["lineItems"] : json::array(), kMaxLines)
                               : storedLines((*before)["lineItems"]);
  f.notes = given("notes") ? finance::optionalText(b, "notes", http::kMaxLongText).value_or("")
                           : (*before)["notes"].get<std::string>();
  f.taxRate = given("taxRate") ? percentOf(b.value("taxRate", json(nullptr)), "taxRate") : (*before)["taxRate"].get<double>();
  if (given("currency")) {
    const json c = b.value("currency", json(nullptr));
    // Null and blank text both clear the currency, and only other values reach readCurrency.
    if (!c.is_null() && !(c.is_string() && http::trim(c.get<std::string>()).empty()))
      f.currency = finance::readCurrency(c, "currency");
  } else if (!(*before)["currency"].is_null()) {
    f.currency = (*before)["currency"].get<std::string>();
  }
  if (given("dueDate")) {
    const json d = b.value("dueDate", json(nullptr));
    const std::string text = d.is_null() ? "" : http::trim(http::textValue(d, "dueDate"));
    if (!text.empty()) {
      auto date = http::leadingDate(text);
      // The parsed date must equal the whole trimmed text, so anything after the date is refused.
      // planOf does not ask this of an instalment's due date.
      if (!date || *date != text) fail(422, "Due Date must be a date as YYYY-MM-DD");
      f.dueDate = *date;
    }
  } else if (!(*before)["dueDate"].is_null()) {
    f.dueDate = (*before)["dueDate"].get<std::string>();
  }
  f.thirdParty = given("thirdPartyEnabled") ? flag(b, "thirdPartyEnabled") : (*before)["thirdPartyEnabled"].get<bool>();
  f.thirdPartyPct = given("thirdPartyPercentage")
                        ? percentOf(b.value("thirdPartyPercentage", json(nullptr)), "thirdPartyPercentage")
                        : (*before)["thirdPartyPercentage"].get<double>();
  f.showThirdParty = given("showThirdPartyToClient") ? flag(b, "showThirdPartyToClient")
                                                     : (*before)["showThirdPartyToClient"].get<bool>();
  // Turning the third party off also drops the permission to show it, so turning it on again later
  // does not reveal the cut to the client unless that is asked for anew. The percentage is kept.
  if (!f.thirdParty) f.showThirdParty = false;
  f.installmentsEnabled =
      given("installmentsEnabled") ? flag(b, "installmentsEnabled") : (*before)["installmentsEnabled"].get<bool>();
  // The plan is read on a create, when the body sends instalments, and when an update switches
  // them on. An update of the notes alone therefore leaves the stored instalments as they are, and
  // switching them on without a list is refused by planOf. Instalments sent while the switch is
  // off are ignored.
  if (f.installmentsEnabled && (before == nullptr || b.contains("installments") || !(*before)["installmentsEnabled"].get<bool>()))
    f.plan = planOf(b.value("installments", json(nullptr)));
  f.sendToClient = flag(b, "sendToClient");
  return f;
}

// Replaces the unpaid instalments by the plan's rows, skipping the numbers a paid one holds; without
// instalments only the paid ones stay.
void savePlan(store::Connection& db, const std::string& businessId, const std::string& invoiceId,
              const std::vector<PlanRow>& plan, int64_t nowMs) {
  // The paid numbers decide which rows of the plan are skipped. With number 1 paid and a plan of
  // 1, 2 and 3, the stored number 1 stays as it was paid, the unpaid rows go, and only 2 and 3 are
  // inserted.
  std::set<int64_t> paid;
  {
    auto s = db.query("SELECT installment_number FROM project_client_installments WHERE invoice_id = ? AND "
                      "status = 'Paid'",
                      invoiceId);
    while (s.step()) paid.insert(s.i64(0));
  }
  // The business is checked through the invoice row, so an invoice id of another business deletes
  // nothing.
  db.query("DELETE FROM project_client_installments WHERE status <> 'Paid' AND invoice_id = "
           "(SELECT id FROM project_client_invoices WHERE id = ? AND business_id = ?)",
           invoiceId, businessId)
      .run();
  // Moves the time given to newId on by one millisecond for each stored row, so the ids of one
  // plan are made from different times.
  int64_t n = 0;
  for (const auto& row : plan) {
    if (paid.count(row.number)) continue;
    db.query("INSERT INTO project_client_installments(id, invoice_id, installment_number, amount_cents, due_date) "
             "VALUES (?, ?, ?, ?, ?)",
             resources::newId(nowMs + ++n), invoiceId, row.number, row.cents, row.dueDate)
        .run();
  }
}

std::string businessName(store::Connection& db, const std::string& businessId) {
  auto s = db.query("SELECT name FROM businesses WHERE id = ?", businessId);
  return s.step() ? s.text(0) : std::string("Your business");
}

// The invoice as the client reads it in the mail: lines and totals, the cut only when shown to them.
Outbox::Mail invoiceMail(store::Connection& db, const std::string& businessId, const json& client, const json& inv) {
  // An invoice without a currency of its own is shown in the business's currency, the same
  // fallback the summary uses.
  const std::string code = inv["currency"].is_null() ? finance::businessCurrency(db, businessId)
                                                     : inv["currency"].get<std::string>();
  auto money = [&](double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %.2f", code.c_str(), v);
    return std::string(buf);
  };
  // %g leaves out trailing zeros: 20 prints as "20%" and 7.5 as "7.5%".
  auto pct = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g%%", v);
    return std::string(buf);
  };
  const std::string business = businessName(db, businessId);
  const std::string number = inv["invoiceNumber"].get<std::string>();
  std::string text = "Hello " + client["name"].get<std::string>() + ",\n\n" + business + " sends you invoice " + number +
                     ".\n\n";
  for (const auto& l : inv["lineItems"])
    text += "  " + l.value("description", "") + ": " + money(l.value("amount", 0.0)) + "\n";
  text += "\nSubtotal: " + money(inv["subtotal"]) + "\n";
  if (inv["taxRate"].get<double>() > 0) text += "Tax (" + pct(inv["taxRate"]) + "): " + money(inv["taxAmount"]) + "\n";
  text += "Total: " + money(inv["total"]) + "\n";
  text += "Due: " + (inv["dueDate"].is_null() ? std::string("on receipt") : inv["dueDate"].get<std::string>()) + "\n";
  // For information only: the cut is listed after the total and is not taken off it. With a total
  // of 100.00 and 10 percent, the mail says Total 100.00 and then a cut of -10.00.
  if (inv["thirdPartyEnabled"].get<bool>() && inv["showThirdPartyToClient"].get<bool>())
    text += "3rd Party Cut (" + pct(inv["thirdPartyPercentage"]) + "): -" + money(inv["thirdPartyAmount"]) + "\n";
  if (inv["amountPaid"].get<double>() > 0) text += "Paid: " + money(inv["amountPaid"]) + "\n";
  if (!inv["installments"].empty()) {
    text += "\nInstallments:\n";
    for (const auto& i : inv["installments"])
      text += "  #" + std::to_string(i["installmentNumber"].get<int64_t>()) + ": " + money(i["amount"]) + ", due " +
              i["dueDate"].get<std::string>() + (i["status"] == "Paid" ? " (paid)" : "") + "\n";
  }
  if (!inv["notes"].get<std::string>().empty()) text += "\n" + inv["notes"].get<std::string>() + "\n";
  text += "\nThank you,\n" + business;
  Outbox::Mail mail;
  // write has already refused a client with an empty email before it builds the mail.
  mail.to = client["email"];
  mail.subject = "Invoice " + number + " from " + business + ": " + money(inv["total"]);
  mail.text = text;
  return mail;
}

// Whether what the client was sent differs from the invoice now.
bool mailedFieldsChanged(const json& before, const json& after) {
  // Compares the invoice as read from storage before and after the update, so a value sent again
  // unchanged does not count. Notes and instalments are not in the list, so a change to those
  // alone does not make a sent invoice due again.
  for (const char* key : {"lineItems", "taxRate", "currency", "dueDate", "thirdPartyEnabled", "thirdPartyPercentage",
                          "showThirdPartyToClient"})
    if (before[key] != after[key]) return true;
  return false;
}

// Stores the fields on the invoice (created first when `id` is empty) and answers it; sends it to the
// client when asked and due. Call inside a transaction.
json write(Ctx& ctx, const std::string& businessId, const json& client, const std::string& existing, const Fields& f,
           std::optional<Outbox::Mail>& mail) {
  // The totals are worked out anew from the lines at every write. With lines of 60.00 and 40.00
  // and a tax rate of 8.25, the tax is 8.25 and the total 108.25; a third party at 10 percent gets
  // 10.825, stored as 1083 cents. The cut is taken on the total with tax.
  const money::InvoiceTotals t = money::totalsOf(f.lines, f.taxRate);
  const int64_t cut = f.thirdParty ? money::percentOf(t.totalCents, f.thirdPartyPct) : 0;
  const std::string at = isoTime(ctx.now());
  const std::string clientId = client["id"];
  // Stays null for a new invoice, which is how the test for sending below recognises one.
  json before;
  std::string id = existing;
  if (id.empty()) {
    // The insert writes only the identity and the times; the update below fills in the rest, so
    // create and update share one statement for the content.
    id = resources::newId(ctx.now());
    const std::string number = resources::nextRecordNumber(ctx.db, kClientInvoiceCounter, businessId, "CI-", 4);
    ctx.db.query("INSERT INTO project_client_invoices(id, business_id, client_id, invoice_number, created_at, updated_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 id, businessId, clientId, number, at, at)
        .run();
  } else {
    before = requireInvoice(ctx.db, businessId, clientId, id);
    // Compared in whole cents. With 50.00 paid, a new total of 49.99 is refused, while 50.00 is
    // accepted and makes the invoice "Paid".
    if (t.totalCents < money::toCents(before["amountPaid"].get<double>()))
      fail(422, "The total cannot be below the amount already paid");
  }
  // Leaves updated_at and the status alone, as settleInvoiceStatus sets both afterwards.
  ctx.db
      .query("UPDATE project_client_invoices SET line_items = ?, notes = ?, tax_rate = ?, currency = ?, due_date = ?, "
             "subtotal_cents = ?, tax_cents = ?, total_cents = ?, installments_enabled = ?, third_party_enabled = ?, "
             "third_party_percentage = ?, third_party_cents = ?, show_third_party = ? WHERE id = ? AND business_id = ?",
             linesJson(f.lines).dump(), f.notes, f.taxRate, f.currency, f.dueDate, t.subtotalCents, t.taxCents,
             t.totalCents, f.installmentsEnabled, f.thirdParty, f.thirdPartyPct, cut, f.showThirdParty, id, businessId)
      .run();
  // An empty plan removes the unpaid instalments once they are switched off. When they are on but
  // no plan was read, neither branch runs and the stored rows stay.
  if (f.plan) savePlan(ctx.db, businessId, id, *f.plan, ctx.now());
  else if (!f.installmentsEnabled) savePlan(ctx.db, businessId, id, {}, ctx.now());
  settleInvoiceStatus(ctx.db, businessId, id, ctx.now());
  json saved = answerInvoice(ctx, businessId, clientId, id);
  // An invoice already sent goes out again only when one of the compared fields changed. Asking to
  // send an unchanged one stores the update, builds no mail, and the reply says only "Invoice
  // updated".
  const bool due = before.is_null() || before["sentToClientAt"].is_null() || mailedFieldsChanged(before, saved);
  if (f.sendToClient && due) {
    // Raised after the writes above, so the caller's transaction must be left uncommitted for the
    // invoice to stay as it was. This is why write has to run inside one.
    if (client["email"].get<std::string>().empty())
      fail(422, "This client has no email on file — add one to enable sending.");
    ctx.db.query("UPDATE project_client_invoices SET sent_at = ? WHERE id = ? AND business_id = ?", at, id, businessId)
        .run();
    // Setting sent_at can turn "Draft" into "Sent", so the status is settled a second time and the
    // invoice read again, for the reply and the mail to show the same state.
    settleInvoiceStatus(ctx.db, businessId, id, ctx.now());
    saved = answerInvoice(ctx, businessId, clientId, id);
    mail = invoiceMail(ctx.db, businessId, client, saved);
  }
  return saved;
}

// ----------------------------------------------------------------------------------------- handlers

Reply listInvoices(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& clientId = ctx.param("id");
  // Has to come before the list, because clientInvoices does not tell an unknown client from one
  // without invoices.
  requireClient(ctx.db, businessId, clientId);
  return http::ok(clientInvoices(ctx, businessId, clientId));
}

// Call only after the commit: a write that is refused or rolled back must not leave a mail to the
// client behind. Without a mail from write this does nothing.
void sendMail(Ctx& ctx, const std::optional<Outbox::Mail>& mail) {
  if (mail) ctx.svc.outbox.send(mail->to, mail->subject, mail->text, "", isoTime(ctx.now()));
}

Reply createInvoice(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // The body is read before the transaction opens, since a create needs nothing stored to judge
  // it.
  const Fields f = invoiceFieldsOf(ctx.object(), nullptr);
  std::optional<Outbox::Mail> mail;
  store::Transaction tx(ctx.db);
  const json client = requireClient(ctx.db, businessId, ctx.param("id"));
  const json saved = write(ctx, businessId, client, "", f, mail);
  tx.commit();
  sendMail(ctx, mail);
  return http::created(saved, mail ? "Invoice created and sent to the client" : "Invoice created");
}

Reply updateInvoice(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  std::optional<Outbox::Mail> mail;
  store::Transaction tx(ctx.db);
  const json client = requireClient(ctx.db, businessId, ctx.param("id"));
  // Read inside the transaction, unlike on a create, because the missing keys are filled from this
  // invoice and write must store them against the same state.
  const json before = requireInvoice(ctx.db, businessId, client["id"], ctx.param("invoiceId"));
  const Fields f = invoiceFieldsOf(b, &before);
  json saved = write(ctx, businessId, client, before["id"], f, mail);
  tx.commit();
  sendMail(ctx, mail);
  return http::ok(saved, mail ? "Invoice updated and sent to the client" : "Invoice updated");
}

Reply removeInvoice(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("invoiceId");
  store::Transaction tx(ctx.db);
  requireClient(ctx.db, businessId, ctx.param("id"));
  // Makes sure the invoice is this client's, as the DELETE below names only the id and the
  // business. It is also read before the row goes because its total is needed for the title.
  const json inv = requireInvoice(ctx.db, businessId, ctx.param("id"), id);
  ctx.removed = {{"title", "Invoice of " + std::to_string(inv["total"].get<double>())}};
  ctx.db.query("DELETE FROM project_client_invoices WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Invoice deleted");
}

// Writes the payment row, raises the paid amount and settles the status; the three belong
// together, or the payments no longer add up to paid_cents. It checks nothing itself: callers must
// have limited cents to the pending amount. installmentId is none for a payment not tied to an
// instalment.
void addPayment(Ctx& ctx, const std::string& businessId, const std::string& invoiceId, int64_t cents,
                const std::string& note, const std::optional<std::string>& installmentId) {
  ctx.db
      .query("INSERT INTO project_client_payments(id, invoice_id, installment_id, amount_cents, note, recorded_by, "
             "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
             resources::newId(ctx.now()), invoiceId, installmentId, cents, note, ctx.user().userId, isoTime(ctx.now()))
      .run();
  // Added to the stored value in SQL, not written back from an amount read earlier.
  ctx.db.query("UPDATE project_client_invoices SET paid_cents = paid_cents + ? WHERE id = ? AND business_id = ?",
               cents, invoiceId, businessId)
      .run();
  settleInvoiceStatus(ctx.db, businessId, invoiceId, ctx.now());
}

// Converts both amounts back to whole cents before subtracting, so no fraction is left over from
// the decimals, and never goes below 0.
int64_t pendingCents(const json& inv) {
  return std::max<int64_t>(0, money::toCents(inv["total"].get<double>()) - money::toCents(inv["amountPaid"].get<double>()));
}

Reply payInstallment(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& installmentId = ctx.param("installmentId");
  return http::idempotentWrite(ctx, [&] {
    requireClient(ctx.db, businessId, ctx.param("id"));
    const json inv = requireInvoice(ctx.db, businessId, ctx.param("id"), ctx.param("invoiceId"));
    json row;
    // Only this invoice's own instalments are searched, so the id of another invoice's instalment
    // answers 404.
    for (const auto& i : inv["installments"])
      if (i["id"] == installmentId) row = i;
    if (row.is_null()) fail(404, "Installment not found");
    if (row["status"] == "Paid") fail(409, "This installment is already paid");
    if (inv["status"] == "Paid") fail(409, "This invoice is already paid");
    // Instalments need not add up to the total, so the last one may be worth more than what is
    // left. With a total of 100.00 and two instalments of 60.00, the first pays 60.00 and the
    // second min(60.00, 40.00) = 40.00, which makes the invoice "Paid". The instalment is marked
    // paid in full either way.
    const int64_t cents = std::min(money::toCents(row["amount"].get<double>()), pendingCents(inv));
    ctx.db
        .query("UPDATE project_client_installments SET status = 'Paid', paid_at = ? WHERE id = ? AND invoice_id = "
               "(SELECT id FROM project_client_invoices WHERE id = ? AND business_id = ?)",
               isoTime(ctx.now()), installmentId, inv["id"].get<std::string>(), businessId)
        .run();
    addPayment(ctx, businessId, inv["id"], cents,
               "Installment #" + std::to_string(row["installmentNumber"].get<int64_t>()), installmentId);
    return http::ok(answerInvoice(ctx, businessId, ctx.param("id"), inv["id"]), "Installment paid");
  });
}

Reply recordPayment(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  double amount = 0;
  try {
    // As in planOf, negative amounts pass here so that the check on cents below refuses them with
    // its own message.
    amount = http::amountValue(b.value("amount", json(nullptr)), "amount", {.negativeAllowed = true, .fromText = true});
  } catch (const http::ApiError& e) {
    fail(422, e.message);
  }
  const int64_t cents = money::toCents(amount);
  if (cents <= 0) fail(422, "Enter a valid payment amount");
  const std::string note = finance::optionalText(b, "note", http::kMaxText).value_or("");
  // What depends on the request alone was checked above; the checks against the stored invoice run
  // in here, next to the payment they allow.
  return http::idempotentWrite(ctx, [&] {
    requireClient(ctx.db, businessId, ctx.param("id"));
    const json inv = requireInvoice(ctx.db, businessId, ctx.param("id"), ctx.param("invoiceId"));
    if (inv["status"] == "Paid") fail(409, "This invoice is already paid");
    // Paying exactly what is pending is allowed: with 40.00 pending, 40.00 settles the invoice and
    // 40.01 is refused.
    if (cents > pendingCents(inv)) fail(422, "The payment is above the pending amount");
    // The instalments keep their status. One paid later is limited to what this payment left
    // pending.
    addPayment(ctx, businessId, inv["id"], cents, note, std::nullopt);
    return http::ok(answerInvoice(ctx, businessId, ctx.param("id"), inv["id"]), "Payment recorded");
  });
}

Reply summary(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string currency = finance::businessCurrency(ctx.db, businessId);
  // Invoices without a currency are grouped with those that name the business's currency. The
  // pending amount is cut at 0 for each invoice before summing, so one invoice cannot lower what
  // another still owes. Totals of 100.00 and 50.00 with 30.00 and 50.00 paid give earning 150.00,
  // paid 80.00 and pending 70.00. Drafts count too, as no status is filtered out.
  auto s = ctx.db.query("SELECT COALESCE(currency, ?), SUM(total_cents), SUM(paid_cents), "
                        "SUM(MAX(0, total_cents - paid_cents)) FROM project_client_invoices WHERE business_id = ? "
                        "GROUP BY 1 ORDER BY 1",
                        currency, businessId);
  json byCurrency = json::object();
  while (s.step())
    byCurrency[s.text(0)] = {{"earning", fromCents(s.i64(1))}, {"paid", fromCents(s.i64(2))}, {"pending", fromCents(s.i64(3))}};
  return http::ok(json{{"byCurrency", byCurrency}});
}

}  // namespace

void registerClientInvoices(Registry& reg) {
  // Names manage_clients only; the handlers registered with it ask for client_invoice themselves
  // through businessOf. A new handler under this guard must do the same.
  const http::Guard guard{http::Access::Business, {"manage_clients"}};
  const std::string v = "/admin/project-clients/{id}/invoices/{invoiceId}";
  reg.route("GET", "/admin/project-clients/invoice-summary", {http::Access::Business, {"client_invoice"}}, summary);
  reg.route("GET", "/admin/project-clients/{id}/invoices", guard, listInvoices);
  reg.route("POST", "/admin/project-clients/{id}/invoices", guard, createInvoice);
  reg.route("PATCH", v, guard, updateInvoice);
  reg.route("DELETE", v, guard, removeInvoice);
  reg.route("PATCH", v + "/installments/{installmentId}/pay", guard, payInstallment);
  reg.route("PATCH", v + "/record-payment", guard, recordPayment);
}

}  // namespace tolvaro::projects
