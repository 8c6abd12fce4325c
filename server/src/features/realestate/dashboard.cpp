// GET /admin/real-estate/dashboard: one summary of the agency's properties, leads, deals, leases, rent,
// maintenance and viewings, counted in the business's time zone after the on-read updates (expired leases,
// overdue invoices, closed requests). Money is summed per currency and turned into US dollars by the server's
// rates, to the cent; amounts in a currency the rates do not carry are left out of the dollar figures.
#include <cmath>
#include <map>

#include "core/clock.hpp"

#include "features/realestate/deals.hpp"
#include "features/realestate/leases.hpp"
#include "features/realestate/maintenance.hpp"
#include "features/realestate/realestate.hpp"
#include "features/realestate/rent_invoices.hpp"
#include "features/reports/period.hpp"
#include "features/reports/zone.hpp"
#include "standins/rates.hpp"

namespace tolvaro::realestate {

namespace {

using http::Ctx;
using http::Reply;
using nlohmann::json;

const std::vector<std::string> kDashboardCodes = {"manage_re_properties", "manage_re_leads",       "manage_re_deals",
                                                  "manage_re_leases",     "manage_re_rent",        kManageMaintenance,
                                                  "manage_re_viewings"};

// Scales to whole cents, rounds and scales back: 10.126 becomes 1012.6, then 1013, then 10.13.
double cents(double usd) { return std::round(usd * 100) / 100; }

// Sums of amounts by currency, turned into US dollars.
class UsdSum {
public:
  // A currency may be added repeatedly; the first use starts from 0. leases() relies on this,
  // since it gets one row per currency and billing cycle.
  void add(const std::string& currency, double amount) { byCurrency_[currency] += amount; }
  // Rounds once, after the currencies are added, so fractions of a cent are not lost one by one:
  // three currencies worth 0.004 each give 0.01, not 0.
  double usd() const {
    double total = 0;
    for (const auto& [code, amount] : byCurrency_)
      if (auto v = rates::toUsd(amount, code)) total += *v;
    return cents(total);
  }

private:
  // Unrounded amounts in main units, not cents, by currency code.
  std::map<std::string, double> byCurrency_;
};

// The statement must have the business id as its single placeholder and the number wanted as its
// first column.
int64_t count(store::Connection& db, const std::string& sql, const std::string& businessId) {
  auto s = db.query(sql, businessId);
  return s.step() ? s.i64(0) : 0;
}

// Goes through a day number so that month and year ends carry over: "2024-12-28" plus 7 is
// "2025-01-04". The text must be zero-padded "YYYY-MM-DD", since the parts are cut out by
// position.
std::string dayAfter(const std::string& ymd, int64_t days) {
  const int64_t n = reports::daysFromCivil(std::stoi(ymd.substr(0, 4)), std::stoi(ymd.substr(5, 2)),
                                           std::stoi(ymd.substr(8, 2)));
  return reports::dayText(n + days);
}

json properties(store::Connection& db, const std::string& businessId) {
  const int64_t total =
      count(db, "SELECT COUNT(*) FROM re_properties WHERE business_id = ? AND status != 'Archived'", businessId);
  int64_t units = 0;
  json byStatus = json::object();
  // The join drops the units of archived properties, so both unit figures cover the same
  // properties as `total`. A status that no unit has is absent from the result rather than 0.
  auto s = db.query("SELECT u.status, COUNT(*) FROM re_property_units u JOIN re_properties p ON p.id = u.property_id "
                    "WHERE p.business_id = ? AND p.status != 'Archived' GROUP BY u.status",
                    businessId);
  while (s.step()) {
    byStatus[s.text(0)] = s.i64(1);
    units += s.i64(1);
  }
  return {{"total", total}, {"totalUnits", units}, {"unitsByStatus", byStatus}};
}

json leases(store::Connection& db, const std::string& businessId) {
  int64_t active = 0;
  UsdSum monthly;
  // Grouped by cycle as well as currency, because the divisor below depends on the cycle.
  auto s = db.query("SELECT currency, billing_cycle, COUNT(*), SUM(rent_amount) FROM re_leases "
                    "WHERE business_id = ? AND status = 'Active' GROUP BY currency, billing_cycle",
                    businessId);
  while (s.step()) {
    active += s.i64(2);
    const std::string cycle = s.text(1);
    // Brings rent to a monthly value: 3000 a quarter and 12000 a year both count as 1000. Any
    // other cycle is taken as monthly.
    const double months = cycle == "Quarterly" ? 3 : cycle == "Annually" ? 12 : 1;
    monthly.add(s.text(0), s.dbl(3) / months);
  }
  return {{"active", {{"count", active}, {"monthlyValueUSD", monthly.usd()}}}};
}

json rent(store::Connection& db, const std::string& businessId, const std::string& today) {
  int64_t dueSoon = 0;
  {
    // BETWEEN includes both ends, so with today at 2024-03-01 invoices due up to and including
    // 2024-03-08 count.
    auto s = db.query("SELECT COUNT(*) FROM re_rent_invoices WHERE business_id = ? AND status = 'Pending' "
                      "AND due_date BETWEEN ? AND ?",
                      businessId, today, dayAfter(today, 7));
    if (s.step()) dueSoon = s.i64(0);
  }
  int64_t overdue = 0;
  UsdSum owed;
  auto s = db.query("SELECT currency, COUNT(*), SUM(amount_cents) FROM re_rent_invoices "
                    "WHERE business_id = ? AND status = 'Overdue' GROUP BY currency",
                    businessId);
  while (s.step()) {
    overdue += s.i64(1);
    // Invoices are stored in cents while UsdSum takes main units: 12550 is added as 125.5.
    owed.add(s.text(0), static_cast<double>(s.i64(2)) / 100);
  }
  return {{"dueSoonCount", dueSoon}, {"overdue", {{"count", overdue}, {"amountUSD", owed.usd()}}}};
}

// Open deals, and deals won from the first instant of this local calendar month.
json deals(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  const auto zone = reports::TimeZone::load(reports::branchTimezone(db, {businessId, businessId}));
  // The month is taken from the local day: at 22:30 UTC on 31 March, a zone three hours ahead is
  // already in April.
  const auto day = reports::civilFromDays(zone->localDay(nowMs));
  // Compared with won_at as text, so both must be written by isoTime, as enterWon does.
  const std::string monthStart = isoTime(zone->startOfDay(reports::daysFromCivil(day.y, day.m, 1)));
  int64_t open = 0, won = 0;
  UsdSum openValue, wonValue;
  auto s = db.query("SELECT status, currency, COUNT(*), SUM(deal_value) FROM re_deals WHERE business_id = ? "
                    "AND (status = 'Open' OR (status = 'Won' AND won_at >= ?)) GROUP BY status, currency",
                    businessId, monthStart);
  while (s.step()) {
    // The query lets through just Open and Won, so a row that is not Open is a won one.
    const bool isOpen = s.text(0) == "Open";
    (isOpen ? open : won) += s.i64(2);
    (isOpen ? openValue : wonValue).add(s.text(1), s.dbl(3));
  }
  return {{"open", {{"count", open}, {"valueUSD", openValue.usd()}}},
          {"wonThisMonth", {{"count", won}, {"valueUSD", wonValue.usd()}}}};
}

json maintenance(store::Connection& db, const std::string& businessId) {
  auto s = db.query("SELECT COUNT(*), COUNT(*) FILTER (WHERE priority = 'Urgent') FROM re_maintenance_requests "
                    "WHERE business_id = ? AND status IN ('Open', 'In Progress')",
                    businessId);
  // An aggregate without GROUP BY yields one row even when nothing matches, so the step needs no
  // check. Urgent requests are also part of the open count.
  s.step();
  return {{"open", s.i64(0)}, {"urgent", s.i64(1)}};
}

Reply dashboard(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const int64_t now = ctx.now();
  // This GET also writes. The updates must come before the figures, because the queries below
  // select by stored status; a lease past its end would otherwise still count as Active. One `now`
  // serves them all, so that they agree on the day.
  expireLeases(ctx.db, businessId, now);
  const std::string today = localToday(ctx.db, businessId, now);
  markOverdueRentInvoices(ctx.db, businessId, today, now);
  closeResolvedRequests(ctx.db, businessId, now);
  markNoShows(ctx.db, businessId, now);

  // nlohmann reads a braced list of pairs that start with a string as an object, so the double
  // braces around a single pair such as "active" are needed.
  json out = {
      {"properties", properties(ctx.db, businessId)},
      {"leads",
       {{"active", count(ctx.db,
                         "SELECT COUNT(*) FROM re_leads WHERE business_id = ? AND stage NOT IN ('Converted', 'Lost')",
                         businessId)}}},
      {"leases", leases(ctx.db, businessId)},
      {"rent", rent(ctx.db, businessId, today)},
      {"maintenance", maintenance(ctx.db, businessId)},
      {"deals", deals(ctx.db, businessId, now)},
      {"viewings",
       {{"upcoming", [&] {
          // Works on whole dates: a viewing of today that is still Scheduled counts whatever its
          // hour, and so does one exactly seven days ahead.
          auto s = ctx.db.query("SELECT COUNT(*) FROM re_viewings WHERE business_id = ? AND status = 'Scheduled' "
                                "AND scheduled_date BETWEEN ? AND ?",
                                businessId, today, dayAfter(today, 7));
          return s.step() ? s.i64(0) : 0;
        }()}}},
  };
  return http::ok(out);
}

}  // namespace

void registerDashboard(Registry& reg) {
  reg.route("GET", "/admin/real-estate/dashboard", {http::Access::Business, kDashboardCodes}, dashboard);
}

}  // namespace tolvaro::realestate
