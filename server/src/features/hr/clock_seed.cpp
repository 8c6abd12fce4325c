// Demo history of the clock (the retail demo only, and only with the demo's history,
// Settings::seedPastSales): two weeks up to yesterday for the store assistant, the manager and the
// cashier, so that their home's trend and recent days show at once. Each has on-time days with a lunch
// break, a late day and a half day. Days that already hold a record are left as they are, and every day
// stays inside the manager's and cashier's machine punches, so a sync of the demo device keeps those.
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/hr/pay_rates.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::hr {

namespace {

constexpr int kSeedDays = 14;

EmployeeShift shiftOf(SeedContext& s, const std::string& userId) {
  std::string start, end, branch;
  {
    auto q = s.db.query("SELECT p.shift_start_time, p.shift_end_time, COALESCE(u.branch_id, u.business_id) FROM users u"
                        " LEFT JOIN staff_profiles p ON p.user_id = u.id WHERE u.id = ?",
                        userId);
    if (q.step()) {
      start = q.isNull(0) ? "" : q.text(0);
      end = q.isNull(1) ? "" : q.text(1);
      branch = q.text(2);
    }
  }
  const Shift hours = defaultShift(s.db, s.businessId, branch.empty() ? s.businessId : branch);
  return {http::isClockTime(start) ? start : hours.start, http::isClockTime(end) ? end : hours.end};
}

}  // namespace

void seedClockHistory(SeedContext& s) {
  if (s.businessType != "Retail Store" || !s.svc.settings.seedPastSales) return;
  const AttendancePolicy policy = loadPolicy(s.db, s.businessId);
  const BusinessTime bt = businessTime(s.db, s.businessId, s.now);
  const std::string at = isoTime(s.now);
  const int halfDayCutoff = clockMinutes(policy.halfDayShiftCutoffTime);
  int offset = 0;
  for (const char* role : {"staff", "manager", "cashier"}) {
    auto it = s.userIds.find(role);
    if (it == s.userIds.end()) continue;
    const std::string& userId = it->second;
    const EmployeeShift shift = shiftOf(s, userId);
    const int start = clockMinutes(shift.start), end = clockMinutes(shift.end);
    int worked = 0;
    for (int64_t day = bt.today - kSeedDays; day < bt.today; ++day) {
      if (policy.isOffDay(day)) continue;
      const int kind = (worked++ + offset) % 7;
      int in = start - 2 + worked % 3, out = end - 10 * (worked % 4);
      int breakAt = 13 * 60, breakMinutes = 30 + 15 * (worked % 2);
      if (kind == 2) {
        in = start + 25;  // late
      } else if (kind == 5) {
        in = halfDayCutoff + 10;  // half day, a short break in the afternoon
        out = end;
        breakAt = in + 120;
        breakMinutes = 15;
      }
      if (out <= in) continue;  // a shift this pattern does not fit
      const std::string id = resources::newId(s.now);
      const int written = s.db.query("INSERT INTO attendance_records(id, business_id, user_id, date, clock_in, clock_out,"
                                     " source, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'clock', ?, ?)"
                                     " ON CONFLICT(user_id, date) DO NOTHING",
                                     id, s.businessId, userId, reports::dayText(day), isoTime(bt.at(day, in)),
                                     isoTime(bt.at(day, out)), at, at)
                              .run();
      if (written == 0 || breakAt + breakMinutes >= out) continue;
      s.db.query("INSERT INTO attendance_breaks(id, record_id, break_start, break_end) VALUES (?, ?, ?, ?)",
                 resources::newId(s.now), id, isoTime(bt.at(day, breakAt)), isoTime(bt.at(day, breakAt + breakMinutes)))
          .run();
    }
    offset += 3;
  }
}

}  // namespace tolvaro::hr
