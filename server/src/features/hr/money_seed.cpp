// Demo data of the money records and the HR overview (the retail demo business only): a one-time and an
// instalment advance, a salary and a hand-collected fine, claims in each status, claim categories, last
// year's reviews, and a birthday and two work anniversaries within the next 30 days.
#include <tuple>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/hr/money.hpp"
#include "resources/engine.hpp"

namespace tolvaro::hr {

namespace {

// The date `yearsBack` years before the day `ahead` days from today (29 February stays in leap years).
std::string yearsBefore(int64_t today, int ahead, int yearsBack) {
  // The days are added before the years are taken off, so a shift across New Year lands in the
  // right year: from 28 December 2025, 5 days ahead and 31 years back is 2 January 1995.
  CivilDate d = civilOf(today + ahead);
  d.year -= yearsBack;
  // 29 February becomes the 28th whatever the target year, so the result exists in leap and common
  // years alike.
  if (d.month == 2 && d.day == 29) d.day = 28;
  return dateText(d);
}

}  // namespace

// Looks up the demo employees by role, then inserts rows dated relative to the business's present
// day, so the data looks recent whenever it is seeded.
void seedMoney(SeedContext& s) {
  if (s.businessType != "Retail Store") return;  // retail demo data only
  // A role without a user gives empty text, which the check below turns into seeding nothing.
  auto employee = [&](const std::string& role) {
    auto it = s.userIds.find(role);
    return it == s.userIds.end() ? std::string() : it->second;
  };
  const std::string owner = employee("admin"), manager = employee("manager"), cashier = employee("cashier"),
                    technician = employee("technician"), staff = employee("staff");
  // Stops before the first insert, so a business lacking one of these employees gets none of this
  // data and no row with a blank user.
  if (manager.empty() || cashier.empty() || technician.empty() || staff.empty()) return;
  const std::string at = isoTime(s.now);
  const int64_t today = businessTime(s.db, s.businessId, s.now).today;
  auto day = [&](int offset) { return dateText(today + offset); };

  // Advances: the cashier's is repaid at once, the technician's 150 a run.
  s.db.query("INSERT INTO salary_advances(id, business_id, user_id, amount, advance_date, repayment_mode, installment_amount,"
             " pending_balance, status, notes, created_at, updated_at) VALUES"
             " (?, ?, ?, 400, ?, 'one_time', NULL, 400, 'Active', 'Rent deposit', ?, ?),"
             " (?, ?, ?, 900, ?, 'installments', 150, 900, 'Active', NULL, ?, ?)",
             resources::newId(s.now), s.businessId, cashier, day(-9), at, at, resources::newId(s.now), s.businessId,
             technician, day(-20), at, at)
      .run();
  // Amounts, reasons and statuses are literals in the SQL, so each row binds six values: id,
  // business, user, date and the two timestamps. The order of the arguments has to follow that.
  s.db.query("INSERT INTO fines(id, business_id, user_id, amount, fine_date, reason, deduction_method, status, created_at,"
             " updated_at) VALUES (?, ?, ?, 25, ?, 'Till short at closing', 'salary', 'Pending', ?, ?),"
             " (?, ?, ?, 15, ?, 'Lost stockroom key', 'manual', 'Applied', ?, ?)",
             resources::newId(s.now), s.businessId, cashier, day(-3), at, at, resources::newId(s.now), s.businessId,
             staff, day(-12), at, at)
      .run();

  // user refers to the strings declared above, so these rows must not outlive them. A null
  // description or notes is stored as NULL.
  struct Claim {
    const std::string& user;
    const char* title;
    const char* description;
    double amount;
    const char* status;
    const char* notes;
    int daysAgo;
  };
  const Claim claims[] = {
      {staff, "Taxi to supplier", "Collected a rush order of chargers", 18.5, "Pending", nullptr, 1},
      {technician, "Soldering station tips", "Replacement tips for the repair bench", 42, "Pending", nullptr, 2},
      {cashier, "Team lunch", "Stock-take day lunch", 64, "Approved", "Approved for the stock-take", 6},
      {technician, "Train to trade fair", nullptr, 35, "Approved", nullptr, 15},
      {staff, "New uniform shoes", "Not on the uniform list", 80, "Rejected", "Shoes are not part of the uniform", 10},
  };
  for (const auto& c : claims) {
    // Times are in milliseconds. The cast widens the product to 64 bits, because from 25 days on
    // (2,160,000,000) it would overflow a 32-bit int.
    const std::string when = isoTime(s.now - static_cast<int64_t>(c.daysAgo) * 86'400'000);
    // Decided claims name the owner as reviewer, while pending ones leave reviewed_by NULL. One
    // timestamp serves as both creation and update time.
    s.db.query("INSERT INTO expense_claims(id, business_id, user_id, title, description, amount, receipt_url, status,"
               " admin_notes, reviewed_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?)",
               resources::newId(s.now), s.businessId, c.user, c.title,
               c.description ? std::optional<std::string>(c.description) : std::nullopt, c.amount, c.status,
               c.notes ? std::optional<std::string>(c.notes) : std::nullopt,
               std::string(c.status) == "Pending" ? std::optional<std::string>() : std::optional(owner), when, when)
        .run();
  }
  // The braced list needs a single element type, so the amounts are written as doubles: 20 in
  // place of 20.0 in one tuple would not compile.
  for (auto [name, description, amount] : {std::tuple{"Transport", "Taxi or train fares on business", 20.0},
                                           std::tuple{"Meal", "Meals while working away", 15.0},
                                           std::tuple{"Overtime", "Hours beyond the shift", 30.0}}) {
    s.db.query("INSERT INTO claim_categories(id, business_id, name, description, amount, created_at) VALUES (?, ?, ?, ?, ?, ?)",
               resources::newId(s.now), s.businessId, name, description, amount, at)
        .run();
  }

  // Taken from the business's present day, not the server's, so the reviews fall in the calendar
  // year before it.
  const int lastYear = civilOf(today).year - 1;
  struct Review {
    const std::string& user;
    double rating;
    const char* comments;
    const char* goals;
  };
  const Review reviews[] = {
      {manager, 4.5, "Ran the branch through the refit without a closed day.", "Train a second key holder."},
      {cashier, 3.5, "Accurate tills; slow on returns.", "Handle returns without help."},
      {technician, 4, "Fast, careful repairs.", "Certify on tablet screens."},
  };
  // Reviews are stored as already submitted, with the owner as reviewer and the moment of seeding
  // as their timestamps.
  for (const auto& r : reviews) {
    s.db.query("INSERT INTO performance_reviews(id, business_id, user_id, review_year, rating, comments, goals, status,"
               " reviewer_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'submitted', ?, ?, ?)",
               resources::newId(s.now), s.businessId, r.user, lastYear, r.rating, r.comments, r.goals, owner, at, at)
        .run();
  }

  // Dates that fall within the next 30 days whatever the day of seeding.
  s.db.query("UPDATE staff_profiles SET date_of_birth = ? WHERE user_id = ?", yearsBefore(today, 5, 31), cashier).run();
  // Joined three years before the day that is 12 days ahead: seeded on 1 June 2025 this stores
  // 2022-06-13, an anniversary 12 days off.
  s.db.query("UPDATE staff_profiles SET joining_date = ? WHERE user_id = ?", yearsBefore(today, 12, 3), technician).run();
  // With no days added, the manager's sixth anniversary falls on the day of seeding itself, the
  // near edge of the 30-day window.
  s.db.query("UPDATE staff_profiles SET joining_date = ? WHERE user_id = ?", yearsBefore(today, 0, 6), manager).run();
}

}  // namespace tolvaro::hr
