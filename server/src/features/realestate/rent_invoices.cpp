// Rent invoices of the agency's leases ("manage_re_rent"):
//   GET   /admin/real-estate/rent-invoices?page&limit&status&dateFrom&dateTo&search   {data, total}
//   PATCH /admin/real-estate/rent-invoices/{id}/mark-paid {paidAmount?, paymentMethod?}   the invoice
//   POST  /admin/real-estate/rent-invoices/generate-now                                   {generated}
//
// A billing run issues, for every billed lease, each period issued by the business's local today that has
// no invoice yet ("Pending", numbered "RE-RI-0001" per business), then turns Pending invoices due before
// today "Overdue". Active, Renewed and Expired leases are billed for the periods of their term; a
// Terminated one for the periods that start on or before its local termination day. The invoice copies
// the property title, unit number, tenant name, currency and amount when it is issued.
//
// A lease keeps where its billing stands (rent_next_period, rent_next_issue): the index of its next
// period without an invoice and the day that period is first issued. A run reads only the leases whose
// day has come, walks each from there, and writes in short transactions: the invoices a few at a time
// (each checked again inside its transaction, so runs that meet issue every period once), then the
// leases' new standing, then the overdue marks. A lease no run has looked at yet ('') is walked from its
// first period once. A terminated lease's term ends on its termination day: the period holding that day
// bills its days up to it, as the last period of a term does.
//
// Amounts are kept in cents. The server's minute timer calls runNightlyRentBilling, which bills each
// business once per local day from 01:00 on; the day billed last is kept in re_rent_billing_days.
#include "features/realestate/rent_invoices.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "core/clock.hpp"
#include "features/realestate/leases.hpp"
#include "features/realestate/realestate.hpp"
#include "features/reports/period.hpp"
#include "features/reports/zone.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"
#include "resources/engine.hpp"

namespace tolvaro::realestate {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

constexpr size_t kMaxPaymentMethod = 100;
const std::string kNumberPrefix = "RE-RI-";

int64_t dayOf(const std::string& ymd) {
  return reports::daysFromCivil(std::stoi(ymd.substr(0, 4)), std::stoi(ymd.substr(5, 2)), std::stoi(ymd.substr(8, 2)));
}

int cycleMonths(const std::string& cycle) {
  if (cycle == "Quarterly") return 3;
  if (cycle == "Annually") return 12;
  return 1;
}

// The first day of the month `months` after (year, month).
int64_t monthStart(int year, int month, int64_t months) {
  const int64_t index = int64_t(year) * 12 + (month - 1) + months;
  return reports::daysFromCivil(int(index / 12), int(index % 12) + 1, 1);
}

// "1,312.90" of 131290 cents.
std::string groupedCents(int64_t cents) {
  const bool negative = cents < 0;
  const int64_t abs = negative ? -cents : cents;
  const std::string digits = std::to_string(abs / 100);
  std::string whole;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) whole += ',';
    whole += digits[i];
  }
  char frac[4];
  std::snprintf(frac, sizeof frac, "%02lld", static_cast<long long>(abs % 100));
  return (negative ? "-" : "") + whole + "." + frac;
}

std::shared_ptr<const reports::TimeZone> zoneOf(store::Connection& db, const std::string& businessId) {
  return reports::TimeZone::load(reports::branchTimezone(db, {businessId, businessId}));
}

// ------------------------------------------------------------------------------------------ billing

// The standing of a lease whose term is wholly billed: no run reads it again.
const std::string kBilledThrough = "9999-12-31";
// Invoices written per transaction, so that a long run never holds the writer for long.
constexpr size_t kInvoicesPerTransaction = 64;

struct BilledLease {
  std::string id, reference, currency, status;
  std::optional<std::string> unitNumber, propertyTitle, tenantName;
  BillingTerm term;        // a terminated lease's ends on its local termination day
  int64_t nextPeriod = 0;  // where the walk starts
};

struct NewInvoice {
  const BilledLease* lease;
  int64_t order;  // the lease's position
  BillingPeriod period;
};

// A lease's new standing after a walk.
struct Standing {
  const BilledLease* lease;
  int64_t nextPeriod;
  std::string nextIssue;
};

// The leases whose next period is issued by `today` (or that no run has walked yet).
std::vector<BilledLease> dueLeases(store::Connection& db, const std::string& businessId, int64_t today,
                                   const reports::TimeZone& zone) {
  auto s = db.query(
      "SELECT l.id, l.reference_number, l.start_date, l.end_date, l.billing_cycle, l.due_day_of_month, l.rent_amount, "
      "l.currency, l.status, l.terminated_at, u.unit_number, p.title, json_extract(c.data, '$.name'), l.rent_next_period "
      "FROM re_leases l LEFT JOIN re_property_units u ON u.id = l.unit_id "
      "LEFT JOIN re_properties p ON p.id = u.property_id "
      "LEFT JOIN records c ON c.collection = 'customers' AND c.business_id = l.business_id AND c.id = l.tenant_id "
      "WHERE l.business_id = ? AND l.rent_next_issue <= ? "
      "AND l.status IN ('Active', 'Renewed', 'Expired', 'Terminated') ORDER BY l.seq",
      businessId, reports::dayText(today));
  std::vector<BilledLease> out;
  auto opt = [&s](int col) { return s.isNull(col) ? std::nullopt : std::optional<std::string>(s.text(col)); };
  while (s.step()) {
    BilledLease l;
    l.id = s.text(0);
    l.reference = s.text(1);
    l.term.startDate = s.text(2);
    l.term.endDate = s.text(3);
    l.term.cycle = s.text(4);
    l.term.dueDayOfMonth = s.i64(5);
    l.term.rentCents = std::llround(s.dbl(6) * 100);
    l.currency = s.text(7);
    l.status = s.text(8);
    if (l.status == "Terminated") {
      const int64_t at = s.isNull(9) ? -1 : reports::parseIsoMs(s.text(9));
      const std::string lastDay = reports::dayText(at < 0 ? today : zone.localDay(at));
      l.term.endDate = std::min(l.term.endDate, lastDay);
    }
    l.unitNumber = opt(10);
    l.propertyTitle = opt(11);
    l.tenantName = opt(12);
    l.nextPeriod = s.i64(13);
    out.push_back(std::move(l));
  }
  return out;
}

bool invoiced(store::Connection& db, const std::string& leaseId, const std::string& periodStart) {
  return db.query("SELECT 1 FROM re_rent_invoices WHERE lease_id = ? AND period_start = ?", leaseId, periodStart).step();
}

// Reads what is due by `today` (no transaction: a run that meets another checks again when it writes):
// the periods to invoice, in number order, and each walked lease's new standing.
void walkDue(store::Connection& db, const std::vector<BilledLease>& leases, const std::string& todayText,
             std::vector<NewInvoice>& due, std::vector<Standing>& standings) {
  for (size_t i = 0; i < leases.size(); ++i) {
    const BilledLease& l = leases[i];
    int64_t k = l.nextPeriod;
    std::string nextIssue = kBilledThrough;
    for (;; ++k) {
      std::optional<BillingPeriod> p = billingPeriodAt(l.term, k);
      if (!p) break;
      if (p->issueFrom > todayText) {
        nextIssue = p->issueFrom;
        break;
      }
      if (!invoiced(db, l.id, p->start)) due.push_back({&l, int64_t(i), std::move(*p)});
    }
    standings.push_back({&l, k, nextIssue});
  }
  // Numbers follow the due dates.
  std::sort(due.begin(), due.end(), [](const NewInvoice& a, const NewInvoice& b) {
    if (a.period.dueDate != b.period.dueDate) return a.period.dueDate < b.period.dueDate;
    if (a.order != b.order) return a.order < b.order;
    return a.period.start < b.period.start;
  });
}

// Writes the invoices of `due` not issued meanwhile, inside the caller's transaction; answers how many.
int issue(store::Connection& db, const std::string& businessId, const NewInvoice* from, const NewInvoice* to,
          int64_t nowMs) {
  const std::string at = isoTime(nowMs);
  int issued = 0;
  for (const NewInvoice* n = from; n != to; ++n) {
    if (invoiced(db, n->lease->id, n->period.start)) continue;
    const std::string number = resources::nextRecordNumber(db, kRentInvoiceCounter, businessId, kNumberPrefix, 4);
    auto s = db.prepare(
        "INSERT INTO re_rent_invoices(id, business_id, lease_id, lease_reference, invoice_number, number_seq, "
        "property_title, unit_number, tenant_name, period_start, period_end, due_date, amount_cents, currency, status, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Pending', ?, ?)");
    s.bindAll(resources::newId(nowMs), businessId, n->lease->id, n->lease->reference, number,
              static_cast<int64_t>(std::stoll(number.substr(kNumberPrefix.size()))), n->lease->propertyTitle,
              n->lease->unitNumber, n->lease->tenantName, n->period.start, n->period.end, n->period.dueDate,
              n->period.amountCents, n->lease->currency, at, at);
    s.run();
    ++issued;
  }
  return issued;
}

// Keeps the leases' new standing; a standing never moves back (a run that met this one may be ahead).
void keepStandings(store::Connection& db, const std::vector<Standing>& standings) {
  for (const auto& st : standings) {
    db.query("UPDATE re_leases SET rent_next_period = ?, rent_next_issue = ? WHERE id = ? AND rent_next_period <= ?",
             st.nextPeriod, st.nextIssue, st.lease->id, st.nextPeriod)
        .run();
  }
}

void markOverdue(store::Connection& db, const std::string& businessId, const std::string& today, int64_t nowMs) {
  db.query("UPDATE re_rent_invoices SET status = 'Overdue', updated_at = ? WHERE business_id = ? AND status = 'Pending' "
           "AND due_date < ?",
           isoTime(nowMs), businessId, today)
      .run();
}

// A run's work. `ownTransactions`: each write in a short transaction of its own; otherwise all inside the
// caller's.
int bill(store::Connection& db, const std::string& businessId, int64_t nowMs, const reports::TimeZone& zone,
         bool ownTransactions) {
  const int64_t today = zone.localDay(nowMs);
  const std::string todayText = reports::dayText(today);
  const std::vector<BilledLease> leases = dueLeases(db, businessId, today, zone);
  std::vector<NewInvoice> due;
  std::vector<Standing> standings;
  walkDue(db, leases, todayText, due, standings);
  int issued = 0;
  for (size_t i = 0; i < due.size(); i += kInvoicesPerTransaction) {
    const NewInvoice* from = due.data() + i;
    const NewInvoice* to = due.data() + std::min(due.size(), i + kInvoicesPerTransaction);
    if (!ownTransactions) {
      issued += issue(db, businessId, from, to, nowMs);
      continue;
    }
    store::Transaction tx(db);
    issued += issue(db, businessId, from, to, nowMs);
    tx.commit();
  }
  if (!standings.empty()) {
    if (ownTransactions) {
      store::Transaction tx(db);
      keepStandings(db, standings);
      tx.commit();
    } else {
      keepStandings(db, standings);
    }
  }
  if (ownTransactions) {
    markOverdueRentInvoices(db, businessId, todayText, nowMs);
  } else {
    markOverdue(db, businessId, todayText, nowMs);
  }
  return issued;
}

// ------------------------------------------------------------------------------------------ answers

const std::string kInvoiceColumns =
    "id, invoice_number, lease_id, lease_reference, unit_number, property_title, tenant_name, period_start, period_end, "
    "due_date, amount_cents, currency, status, paid_amount_cents, paid_at, payment_method, created_at, updated_at";

json money(int64_t cents) { return double(cents) / 100.0; }

json invoiceOf(const store::Stmt& s) {
  json property = s.isNull(5) ? json(nullptr) : json{{"title", s.text(5)}};
  json tenant = s.isNull(6) ? json(nullptr) : json{{"name", s.text(6)}};
  return {
      {"id", s.text(0)},
      {"invoiceNumber", s.text(1)},
      {"leaseId", s.text(2)},
      {"lease",
       {{"id", s.text(2)},
        {"referenceNumber", s.text(3)},
        {"unit", {{"unitNumber", textOrNull(s, 4)}, {"property", property}}},
        {"tenant", tenant}}},
      {"periodStart", s.text(7)},
      {"periodEnd", s.text(8)},
      {"dueDate", s.text(9)},
      {"amount", money(s.i64(10))},
      {"currency", s.text(11)},
      {"status", s.text(12)},
      {"paidAmount", s.isNull(13) ? json(nullptr) : money(s.i64(13))},
      {"paidAt", textOrNull(s, 14)},
      {"paymentMethod", textOrNull(s, 15)},
      {"createdAt", s.text(16)},
      {"updatedAt", s.text(17)},
  };
}

// A list filter's date: 400 unless "YYYY-MM-DD".
std::string filterDate(const Ctx& ctx, const char* key) {
  std::string v = http::trim(ctx.query(key));
  if (v.empty()) return v;
  auto date = http::leadingDate(v);
  if (!date || *date != v) fail(400, std::string(key) + " must be a date (YYYY-MM-DD)");
  return v;
}

Reply listInvoices(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  const std::string status = http::trim(ctx.query("status"));
  if (!status.empty() && std::find(kRentInvoiceStatuses.begin(), kRentInvoiceStatuses.end(), status) ==
                             kRentInvoiceStatuses.end())
    fail(400, "status must be Pending, Paid, Overdue or Cancelled");
  const std::string from = filterDate(ctx, "dateFrom");
  const std::string to = filterDate(ctx, "dateTo");
  if (!from.empty() && !to.empty() && from > to) fail(400, "dateFrom must not be after dateTo");

  markOverdueRentInvoices(ctx.db, businessId, localToday(ctx.db, businessId, ctx.now()), ctx.now());

  std::string where = " WHERE business_id = ?";
  std::vector<std::string> binds = {businessId};
  if (!status.empty()) {
    where += " AND status = ?";
    binds.push_back(status);
  }
  if (!from.empty()) {
    where += " AND due_date >= ?";
    binds.push_back(from);
  }
  if (!to.empty()) {
    where += " AND due_date <= ?";
    binds.push_back(to);
  }
  if (std::string search = http::trim(ctx.query("search")); !search.empty()) {
    where += " AND (invoice_number LIKE ? ESCAPE '\\' OR coalesce(tenant_name, '') LIKE ? ESCAPE '\\' "
             "OR coalesce(property_title, '') LIKE ? ESCAPE '\\')";
    binds.insert(binds.end(), 3, store::likePattern(search));
  }
  const bool countedByStatus = from.empty() && to.empty() && http::trim(ctx.query("search")).empty();
  int64_t total = 0;
  if (countedByStatus) {
    auto s = status.empty()
                 ? ctx.db.query("SELECT coalesce(sum(n), 0) FROM re_rent_invoice_counts WHERE business_id = ?", businessId)
                 : ctx.db.query("SELECT coalesce(sum(n), 0) FROM re_rent_invoice_counts WHERE business_id = ? AND status = ?",
                                businessId, status);
    if (s.step()) total = s.i64(0);
  } else {
    total = countRows(ctx.db, "SELECT COUNT(*) FROM re_rent_invoices" + where, binds);
  }
  const json items = pageRows(ctx.db,
                              "SELECT " + kInvoiceColumns + " FROM re_rent_invoices" + where +
                                  " ORDER BY due_date DESC, number_seq DESC",
                              binds, paging, invoiceOf);
  return http::jsonReply(200, {{"data", items}, {"total", total}});
}

Reply markPaid(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::optional<double> paid = optAmount(b, "paidAmount");
  const std::optional<std::string> method = optText(b, "paymentMethod");
  if (method) http::checkLength("paymentMethod", *method, kMaxPaymentMethod);
  const std::string id = ctx.param("id");
  return http::idempotentWrite(ctx, [&] {
    int64_t amount = 0;
    std::string status, currency;
    {
      auto s = ctx.db.query("SELECT amount_cents, status, currency FROM re_rent_invoices WHERE business_id = ? AND id = ?",
                            businessId, id);
      if (!s.step()) fail(404, "Rent invoice not found");
      amount = s.i64(0);
      status = s.text(1);
      currency = s.text(2);
    }
    if (status == "Paid") fail(409, "This invoice is already paid");
    if (status == "Cancelled") fail(409, "A cancelled invoice cannot be paid");
    const int64_t paidCents = paid ? std::llround(*paid * 100) : amount;
    if (paidCents < amount) fail(422, std::string("The full amount of ").append(groupedCents(amount)).append(" ").append(currency).append(" is due"));
    if (paidCents > amount)
      fail(422, std::string("Paid Amount must not be more than the ").append(groupedCents(amount)).append(" ").append(currency).append(" due"));
    const std::string at = isoTime(ctx.now());
    ctx.db
        .query("UPDATE re_rent_invoices SET status = 'Paid', paid_amount_cents = ?, paid_at = ?, payment_method = ?, "
               "updated_at = ? WHERE business_id = ? AND id = ?",
               paidCents, at, method, at, businessId, id)
        .run();
    auto s = ctx.db.query("SELECT " + kInvoiceColumns + " FROM re_rent_invoices WHERE id = ?", id);
    s.step();
    return http::ok(invoiceOf(s), "Invoice marked paid");
  });
}

Reply generateNow(Ctx& ctx) {
  const int generated = runRentBilling(ctx.db, businessOf(ctx), ctx.now());
  return http::ok(json{{"generated", generated}},
                  generated == 0 ? "No new invoices due" : std::to_string(generated) + " generated");
}

}  // namespace

std::optional<BillingPeriod> billingPeriodAt(const BillingTerm& term, int64_t k) {
  const int64_t first = dayOf(term.startDate);
  const int64_t last = dayOf(term.endDate);
  if (last < first || k < 0) return std::nullopt;
  const int months = cycleMonths(term.cycle);
  const reports::Civil c = reports::civilFromDays(first);
  const int64_t wholeStart = monthStart(c.y, c.m, k * months);
  if (wholeStart > last) return std::nullopt;
  const int64_t wholeEnd = monthStart(c.y, c.m, (k + 1) * months) - 1;
  const int64_t start = std::max(wholeStart, first);
  const int64_t end = std::min(wholeEnd, last);
  BillingPeriod p;
  p.start = reports::dayText(start);
  p.end = reports::dayText(end);
  const reports::Civil sc = reports::civilFromDays(start);
  const int64_t dueDay = std::clamp<int64_t>(term.dueDayOfMonth, 1, 28);
  const int64_t due = std::max(start, reports::daysFromCivil(sc.y, sc.m, int(dueDay)));
  p.dueDate = reports::dayText(due);
  p.issueFrom = reports::dayText(std::min(start, due - 7));
  const int64_t whole = wholeEnd - wholeStart + 1;
  const int64_t billed = end - start + 1;
  p.amountCents = billed == whole ? term.rentCents : (term.rentCents * billed * 2 + whole) / (2 * whole);
  return p;
}

int64_t billingPeriodIndexOf(const BillingTerm& term, const std::string& day) {
  const reports::Civil c = reports::civilFromDays(dayOf(term.startDate));
  const reports::Civil d = reports::civilFromDays(dayOf(day));
  const int64_t months = (int64_t(d.y) * 12 + d.m) - (int64_t(c.y) * 12 + c.m);
  return months < 0 ? -1 : months / cycleMonths(term.cycle);
}

std::vector<BillingPeriod> billingPeriods(const BillingTerm& term) {
  std::vector<BillingPeriod> out;
  for (int64_t k = 0;; ++k) {
    auto p = billingPeriodAt(term, k);
    if (!p) break;
    out.push_back(std::move(*p));
  }
  return out;
}

int runRentBilling(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  return bill(db, businessId, nowMs, *zoneOf(db, businessId), true);
}

int billRentInTransaction(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  return bill(db, businessId, nowMs, *zoneOf(db, businessId), false);
}

int runNightlyRentBilling(Services& svc, int64_t nowMs) {
  std::vector<std::string> businesses;
  {
    auto db = svc.db.acquire();
    auto s = db->query("SELECT b.id FROM businesses b WHERE EXISTS (SELECT 1 FROM re_leases l WHERE l.business_id = b.id) "
                       "ORDER BY b.id");
    while (s.step()) businesses.push_back(s.text(0));
  }
  int billed = 0;
  for (const auto& businessId : businesses) {
    try {
      auto db = svc.db.acquire();
      const auto zone = zoneOf(*db, businessId);
      const int64_t localSeconds = nowMs / 1000 + zone->offsetAt(nowMs / 1000);
      const int64_t secondOfDay = ((localSeconds % 86400) + 86400) % 86400;
      if (secondOfDay < kNightlyRunHour * 3600) continue;
      const std::string today = reports::dayText(zone->localDay(nowMs));
      {
        auto s = db->query("SELECT last_run_day FROM re_rent_billing_days WHERE business_id = ?", businessId);
        if (s.step() && s.text(0) >= today) continue;
      }
      // The day is noted once its run has ended: a run cut short is made again at the next minute, and
      // issues only what the first did not.
      const int n = bill(*db, businessId, nowMs, *zone, true);
      db->query("INSERT INTO re_rent_billing_days(business_id, last_run_day) VALUES (?, ?) "
                "ON CONFLICT(business_id) DO UPDATE SET last_run_day = excluded.last_run_day",
                businessId, today)
          .run();
      ++billed;
      if (n > 0) svc.log("rent billing " + businessId + ": " + std::to_string(n) + " invoices issued");
    } catch (const std::exception& e) {
      svc.log("rent billing " + businessId + ": " + e.what());
    }
  }
  return billed;
}

void cancelRentInvoicesAfter(store::Connection& db, const std::string& businessId, const std::string& leaseId,
                             const std::string& lastDay, int64_t nowMs) {
  db.query("UPDATE re_rent_invoices SET status = 'Cancelled', updated_at = ? WHERE lease_id = ? "
           "AND status IN ('Pending', 'Overdue') AND period_start > ? AND business_id = ?",
           isoTime(nowMs), leaseId, lastDay, businessId)
      .run();
  // The period holding the last day: an unpaid invoice of it bills the days up to that day.
  BillingTerm term;
  {
    auto s = db.query("SELECT start_date, end_date, billing_cycle, due_day_of_month, rent_amount FROM re_leases WHERE id = ? "
                      "AND business_id = ?",
                      leaseId, businessId);
    if (!s.step()) return;
    term = {s.text(0), std::min(s.text(1), lastDay), s.text(2), s.i64(3), std::llround(s.dbl(4) * 100)};
  }
  auto last = billingPeriodAt(term, billingPeriodIndexOf(term, lastDay));
  if (!last || last->end != lastDay) return;
  db.query("UPDATE re_rent_invoices SET period_end = ?, amount_cents = ?, updated_at = ? WHERE lease_id = ? "
           "AND period_start = ? AND status IN ('Pending', 'Overdue') AND period_end > ? AND business_id = ?",
           last->end, last->amountCents, isoTime(nowMs), leaseId, last->start, last->end, businessId)
      .run();
}

void markOverdueRentInvoices(store::Connection& db, const std::string& businessId, const std::string& today,
                             int64_t nowMs) {
  {
    auto s = db.query("SELECT 1 FROM re_rent_invoices WHERE business_id = ? AND status = 'Pending' AND due_date < ? LIMIT 1",
                      businessId, today);
    if (!s.step()) return;
  }
  store::Transaction tx(db);
  db.query("UPDATE re_rent_invoices SET status = 'Overdue', updated_at = ? WHERE business_id = ? AND status = 'Pending' "
           "AND due_date < ?",
           isoTime(nowMs), businessId, today)
      .run();
  tx.commit();
}

void registerRentInvoices(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_re_rent"}};
  reg.route("GET", "/admin/real-estate/rent-invoices", manage, listInvoices);
  reg.route("PATCH", "/admin/real-estate/rent-invoices/{id}/mark-paid", manage, markPaid);
  reg.route("POST", "/admin/real-estate/rent-invoices/generate-now", manage, generateNow);
}

}  // namespace tolvaro::realestate
