// Demo data of attendance and leave (the retail demo business only): the policy, leave quotas, a pending
// and an approved leave, a few days of the store assistant's attendance with a break, and a fingerprint
// device at 192.168.1.201:4370 whose simulated machine (a file in the devices folder) has three users, two
// of them mapped, and a week of punches not yet synced.
#include <filesystem>
#include <fstream>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/hr/attendance.hpp"
#include "resources/engine.hpp"

namespace tolvaro::hr {

using nlohmann::json;

namespace {

// Fills the retail demo business with attendance data in an order the later steps depend on: the
// policy, the quotas, leave that refers to those quotas, clocked days, then a device with its
// mappings and machine file. One default policy object serves both as the saved row and as the
// test for days off, so the seeded dates agree with what is stored. Dates are counted from the
// business's local today, which keeps the demo recent whenever it is seeded.
struct MachineUser {
  const char* machineId;
  const char* role;  // the demo employee enrolled under that number
  const char* in;    // their usual punches
  const char* out;
  bool mapped;
};

// The mapped flag decides only whether a device_mappings row is written; an unmapped user still
// appears in the machine's file with punches.
const MachineUser kMachineUsers[] = {
    {"1", "manager", "08:57", "18:04", true},
    {"2", "cashier", "10:06", "19:02", true},
    {"3", "technician", "09:01", "17:03", false},
};

std::string nameOf(SeedContext& s, const std::string& id) {
  auto q = s.db.query("SELECT name FROM users WHERE id = ?", id);
  return q.step() ? q.text(0) : std::string();
}

}  // namespace

// Needs a manager and a cashier and otherwise writes nothing. The technician and the staff
// assistant are optional, and only their own parts are left out when they are missing.
void seedAttendance(SeedContext& s) {
  if (s.businessType != "Retail Store") return;
  // Gives an empty string for a role without a user, which has to be tested before the id is used
  // in a row.
  auto employee = [&](const char* role) {
    auto it = s.userIds.find(role);
    return it == s.userIds.end() ? std::string() : it->second;
  };
  if (employee("manager").empty() || employee("cashier").empty()) return;
  const std::string at = isoTime(s.now);
  const AttendancePolicy policy;
  s.db.query("INSERT INTO attendance_policies(business_id, late_grace_minutes, late_deduction_multiplier, half_day_cutoff,"
             " short_leave_cutoff, sandwich_leave, daily_break_minutes, weekly_off_days, updated_at)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             s.businessId, policy.lateGraceMinutes, policy.lateDeductionMultiplier, policy.halfDayShiftCutoffTime,
             policy.shortLeaveCutoffTime, policy.sandwichLeaveEnabled, policy.dailyBreakMinutesAllowed,
             json(policy.weeklyOffDays).dump(), at)
      .run();

  std::map<std::string, std::string> quotas;
  for (auto [title, days] : {std::pair{"Annual Leave", 12}, {"Sick Leave", 8}, {"Half Day", 6}, {"Short Leave", 4},
                             {"Unpaid Leave", 10}}) {
    const std::string id = resources::newId(s.now);
    s.db.query("INSERT INTO leave_quotas(id, business_id, title, total_days, created_at) VALUES (?, ?, ?, ?, ?)", id,
               s.businessId, title, days, at)
        .run();
    // Kept by title for the leave lambda below. A title missing from the list above would silently
    // give the request an empty quota id, because operator[] adds the missing entry.
    quotas[title] = id;
  }

  const BusinessTime bt = businessTime(s.db, s.businessId, s.now);
  // Writes a request and, for an approved one, its attendance days as well, so both tables tell
  // the same story. A pending request has no reviewer and leaves attendance untouched.
  auto leave = [&](const std::string& userId, const char* title, int64_t first, int64_t last, const char* status,
                   const char* reason) {
    const std::string id = resources::newId(s.now);
    s.db.query("INSERT INTO leave_requests(id, business_id, user_id, quota_id, leave_type, start_date, end_date,"
               " duration_type, days_consumed, reason, status, reviewed_by, created_at, updated_at)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, 'full_day', ?, ?, ?, ?, ?, ?)",
               id, s.businessId, userId, quotas[title], title, reports::dayText(first), reports::dayText(last),
               leaveDays("full_day", first, last, 0, 0, policy), reason, status,
               std::string(status) == "Approved" ? std::optional(s.userIds["admin"]) : std::nullopt, at, at)
        .run();
    if (std::string(status) == "Approved")
      writeLeaveDays(s.db, s.businessId, userId, id, leaveStatusFor(title), first, last, s.now);
  };
  // Moves from day in the direction of step, 1 or -1, to the nearest working day, and returns day
  // itself if it is one. It ends because the default policy has only Sunday off; with all seven
  // days off it would loop forever.
  auto workingDay = [&](int64_t day, int step) {
    while (policy.isOffDay(day)) day += step;
    return day;
  };
  const int64_t visit = workingDay(bt.today + 10, 1);
  // If visit falls on a Saturday, the second day moves from Sunday to Monday. The request then
  // spans three dates but consumes 2 days, as leaveDays skips the Sunday.
  leave(employee("cashier"), "Annual Leave", visit, workingDay(visit + 1, 1), "Pending", "Family visit");
  if (auto tech = employee("technician"); !tech.empty()) {
    // Searches backwards so that the sick day stays in the past: if two days ago was a Sunday, it
    // becomes the Saturday.
    const int64_t flu = workingDay(bt.today - 2, -1);
    leave(tech, "Sick Leave", flu, flu, "Approved", "Flu");
  }

  // The store assistant clocked in by hand on the last working days (late once, one break each).
  if (auto assistant = employee("staff"); !assistant.empty()) {
    int seeded = 0;
    // Walks back from yesterday over at most seven days. These hold a single Sunday, so three
    // working days are found.
    for (int64_t day = bt.today - 1; day > bt.today - 8 && seeded < 3; --day) {
      if (policy.isOffDay(day)) continue;
      // The second record, one working day further back, starts at 09:24 and the others at 08:55.
      // at() turns the local clock time into the UTC instant that is stored.
      const int64_t in = bt.at(day, seeded == 1 ? 9 * 60 + 24 : 8 * 60 + 55);
      const int64_t out = bt.at(day, 17 * 60 + 30);
      const std::string id = resources::newId(s.now);
      s.db.query("INSERT INTO attendance_records(id, business_id, user_id, date, clock_in, clock_out, source, created_at,"
                 " updated_at) VALUES (?, ?, ?, ?, ?, ?, 'manual', ?, ?)",
                 id, s.businessId, assistant, reports::dayText(day), isoTime(in), isoTime(out), at, at)
          .run();
      // Breaks start at 13:00 and grow with the counter to 45, 75 and 105 minutes, so the last two
      // exceed the policy's default allowance of 60.
      s.db.query("INSERT INTO attendance_breaks(id, record_id, break_start, break_end) VALUES (?, ?, ?, ?)",
                 resources::newId(s.now), id, isoTime(bt.at(day, 13 * 60)), isoTime(bt.at(day, 13 * 60 + 45 + 30 * seeded)))
          .run();
      ++seeded;
    }
  }

  // The fingerprint device and its simulated machine. Its password is the demo password when one is set,
  // else a generated one printed with the demo accounts.
  std::string password = s.svc.settings.demoPassword;
  if (password.empty()) {
    password = "Device-" + crypto::randomToken(6);
    s.svc.log("demo fingerprint device 192.168.1.201:4370 password: " + password);
  }
  const std::string deviceId = resources::newId(s.now);
  s.db.query("INSERT INTO fingerprint_devices(id, business_id, ip, port, device_model, serial_number, admin_password,"
             " is_active, created_at) VALUES (?, ?, '192.168.1.201', 4370, 'FP-200', 'FP200-0042', ?, 1, ?)",
             deviceId, s.businessId, s.svc.secrets.seal(password), at)
      .run();
  json users = json::array(), punches = json::array();
  for (const auto& u : kMachineUsers) {
    const std::string userId = employee(u.role);
    if (userId.empty()) continue;
    // The userId in the machine's file is the number on the device, not the employee's id;
    // device_mappings connects the two.
    users.push_back({{"userId", u.machineId}, {"name", nameOf(s, userId)}});
    if (u.mapped)
      s.db.query("INSERT INTO device_mappings(id, device_id, machine_user_id, user_id, created_at) VALUES (?, ?, ?, ?, ?)",
                 resources::newId(s.now), deviceId, u.machineId, userId, at)
          .run();
    // Covers the seven days before today, six of them working days, with two punches each. Their
    // times are local clock text without a zone, unlike the UTC instants in attendance_records.
    for (int64_t day = bt.today - 7; day < bt.today; ++day) {
      if (policy.isOffDay(day)) continue;
      for (const char* t : {u.in, u.out}) punches.push_back({{"userId", u.machineId}, {"time", reports::dayText(day) + " " + t + ":00"}});
    }
  }
  const std::string& dir = s.svc.settings.devicesDir;
  // Without a folder only the file is left out; the device and its mappings are already in the
  // database.
  if (dir.empty()) return;
  std::error_code ec;
  // The error_code form does not throw. A folder that could not be made shows up as a failed
  // stream after the write, which is logged and does not stop the seeding.
  std::filesystem::create_directories(dir, ec);
  std::ofstream file(std::filesystem::path(dir) / "192.168.1.201:4370.json", std::ios::trunc);
  file << json{{"password", password}, {"users", users}, {"punches", punches}}.dump(2) << "\n";
  if (!file) s.svc.log("demo fingerprint device: cannot write its file in " + dir);
}

}  // namespace tolvaro::hr
