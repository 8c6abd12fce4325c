// The demo agency's deal board and viewings: the default columns and "Site Visit"; the house sold to Tom
// Becker (with the agent's commission at the 2 % of the agent's profile), a won letting of unit 102 still
// to be made into a lease, a lost deal and open ones; viewings in two hours and tomorrow, one completed and
// one cancelled.
#include <cstdio>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/realestate/deals.hpp"
#include "features/realestate/realestate.hpp"
#include "features/reports/zone.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::realestate {

namespace {

constexpr int64_t kMinuteMs = 60'000;

// Reads the first column of the first row and gives nullopt when the query finds nothing. Later
// rows are not looked at, so a query that can match several has to order them itself.
std::optional<std::string> idOf(store::Stmt s) {
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

std::string unitOf(SeedContext& s, const char* title, const char* unitNumber) {
  // coalesce lets the empty unit number that seedDeals passes for the house match a stored NULL as
  // well as empty text; a plain comparison with NULL would not be true and the house would not be
  // found.
  return idOf(s.db.query("SELECT u.id FROM re_property_units u JOIN re_properties p ON p.id = u.property_id "
                         "WHERE p.business_id = ? AND p.title = ? AND coalesce(u.unit_number, '') = ?",
                         s.businessId, title, unitNumber))
      .value_or("");
}

std::optional<std::string> customerNamed(SeedContext& s, const char* name) {
  // Two customers may share a name; ordering by rowid makes the choice a fixed one instead of
  // leaving it to the query plan.
  return idOf(s.db.query("SELECT id FROM records WHERE collection = 'customers' AND business_id = ? "
                         "AND json_extract(data, '$.name') = ? ORDER BY rowid LIMIT 1",
                         s.businessId, name));
}

std::optional<std::string> leadNamed(SeedContext& s, const char* name) {
  return idOf(s.db.query("SELECT id FROM re_leads WHERE business_id = ? AND name = ?", s.businessId, name));
}

std::string columnNamed(SeedContext& s, const char* name) {
  return idOf(s.db.query("SELECT id FROM re_deal_columns WHERE business_id = ? AND name = ?", s.businessId, name))
      .value_or("");
}

}  // namespace

void seedDeals(SeedContext& s) {
  if (s.businessType != kAgencyType) return;
  // Both tests come before the first write, so a business of another type, or one seeded without
  // an "agent" user, is left without a half-made board.
  auto found = s.userIds.find("agent");
  if (found == s.userIds.end()) return;
  const std::string agent = found->second;
  // Has to come before the deals: insertDeal makes the agent's commission entry as it stores a won
  // deal. If the agent already has a profile, the conflict branch changes its two commission
  // columns and leaves the rest.
  s.db.query("INSERT INTO staff_profiles(user_id, business_id, sales_kpi_commission_type, sales_kpi_commission_percent, "
             "updated_at) VALUES (?, ?, 'percent', 2, ?) ON CONFLICT(user_id) DO UPDATE SET "
             "sales_kpi_commission_type = 'percent', sales_kpi_commission_percent = 2",
             agent, s.businessId, isoTime(s.now))
      .run();

  seedDealColumns(s.db, s.businessId, s.now);
  // Relies on seedDealColumns having run: MAX(position) + 1 puts the column after the default
  // ones, and without them MAX would be NULL.
  s.db.query("INSERT INTO re_deal_columns(id, business_id, name, name_key, position, created_at) "
             "VALUES (?, ?, 'Site Visit', 'site visit', (SELECT MAX(position) + 1 FROM re_deal_columns "
             "WHERE business_id = ?), ?)",
             resources::newId(s.now), s.businessId, s.businessId, isoTime(s.now))
      .run();

  const std::string house = unitOf(s, "Maple Grove House", "");
  const std::string unit102 = unitOf(s, "Harbor View Residences", "102");
  const std::string unit201 = unitOf(s, "Harbor View Residences", "201");
  struct Row {
    const char* column;
    const char* type;
    // A reference to one of the unit ids above, not a copy, so those locals must outlive the rows.
    // The same holds for Showing.
    const std::string& unit;
    std::optional<std::string> customer;
    double value;
    const char* notes;
  };
  // The order matters: insertDeal hands out references as it goes and appends to the column, so
  // the house sale is numbered before the letting and stands above it under "Won".
  const Row rows[] = {
      {"Won", "sale", house, customerNamed(s, "Tom Becker"), 450000, "Sold at the asking price"},
      {"Won", "lease", unit102, customerNamed(s, "Lena Brooks"), 2100, "Moving back in from next month"},
      {"Lost", "lease", unit201, std::nullopt, 2600, ""},
      {"New", "lease", unit201, std::nullopt, 2500, "Asked for a furnished flat"},
      {"Viewing", "lease", unit102, std::nullopt, 2050, ""},
      {"Negotiation", "sale", house, customerNamed(s, "Omar Haddad"), 435000, "Offer below the asking price"},
  };
  for (const auto& r : rows) {
    DealFields d;
    d.dealType = r.type;
    d.unitId = r.unit;
    d.customerId = r.customer;
    d.agentId = agent;
    d.dealValue = r.value;
    d.currency = businessCurrency(s.db, s.businessId);
    // Empty notes stay unset, so the deal stores none instead of an empty text.
    if (*r.notes) d.notes = r.notes;
    const std::string id = insertDeal(s.db, s.businessId, d, columnNamed(s, r.column), s.now);
    // DealFields has no place for a lost reason, so it is written once the deal has its id.
    if (std::string(r.column) == "Lost")
      s.db.query("UPDATE re_deals SET lost_reason = 'Went with another agency' WHERE id = ?", id).run();
  }

  // Viewings by the business's clock: in two hours, tomorrow at 10:00, and two of last week.
  const hr::BusinessTime bt = hr::businessTime(s.db, s.businessId, s.now);
  // Turns an instant into the business's own date and "HH:MM". The day is taken from the shifted
  // instant, so two hours after 23:10 gives the next day at 01:10; 845 minutes into a day gives
  // 845 / 60 = 14 and 845 % 60 = 5, "14:05".
  auto at = [&](int64_t ms) {
    const int64_t day = bt.dayOf(ms);
    const int64_t minutes = bt.minutesInto(day, ms);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return std::pair<std::string, std::string>{reports::dayText(day), time};
  };
  struct Showing {
    std::pair<std::string, std::string> when;
    std::optional<std::string> lead, customer;
    const std::string& unit;
    const char* status;
    const char* feedback;
  };
  // A showing has either a lead or a customer. The first starts 120 minutes ahead, outside the 30
  // minutes in which insertViewing tells the agent at once.
  const Showing showings[] = {
      {at(s.now + 120 * kMinuteMs), leadNamed(s, "Sofia Alvarez"), std::nullopt, house, "Scheduled", ""},
      {{reports::dayText(bt.today + 1), "10:00"}, leadNamed(s, "Marcus Bell"), std::nullopt, unit201, "Scheduled", ""},
      {at(s.now - 5 * kDayMs), std::nullopt, customerNamed(s, "Tom Becker"), house, "Completed",
       "Loved the garden; asked about the age of the roof"},
      {at(s.now - 3 * kDayMs), leadNamed(s, "Daniel Kim"), std::nullopt, house, "Cancelled", ""},
  };
  for (const auto& v : showings) {
    ViewingFields f;
    f.unitId = v.unit;
    f.leadId = v.lead;
    f.customerId = v.customer;
    f.agentId = agent;
    f.scheduledDate = v.when.first;
    f.scheduledTime = v.when.second;
    const std::string id = insertViewing(s.db, s.businessId, f, s.now);
    // insertViewing stores "Scheduled" whatever the date, so the past viewings get their real
    // outcome here; left scheduled, they would be old enough for markNoShows to turn them into
    // "No-Show".
    if (std::string(v.status) != "Scheduled")
      s.db.query("UPDATE re_viewings SET status = ?, feedback = ?, reminded_at = created_at WHERE id = ?", v.status,
                 *v.feedback ? std::optional<std::string>(v.feedback) : std::nullopt, id)
          .run();
  }
}

}  // namespace tolvaro::realestate
