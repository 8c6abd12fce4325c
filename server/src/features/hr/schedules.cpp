// An employee's medical working schedule, which the staff form keeps for businesses with the medical
// module: GET and POST /admin/medical/staff/{id}/schedule {workingDays ("Mon"..."Sun"), workStartTime,
// workEndTime ("HH:MM")}. An employee without one answers no days, 09:00 to 18:00.
#include <algorithm>

#include "features/hr/hr.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The accepted spellings, compared exactly: "mon" or "Monday" is refused.
const std::vector<std::string> kWeekDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

Reply getSchedule(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  // Ties the employee to the caller's business before anything is read, which matters because the
  // query below filters by user id alone.
  requireEmployee(ctx.db, businessId, id);
  // The defaults stand unless a stored row replaces the whole object.
  json out = {{"workingDays", json::array()}, {"workStartTime", "09:00"}, {"workEndTime", "18:00"}};
  auto s = ctx.db.query("SELECT working_days, start_time, end_time FROM medical_schedules WHERE user_id = ?", id);
  if (s.step()) {
    // The false turns parse exceptions off: malformed text yields a discarded value, which is not
    // an array, so the answer falls back to no days instead of failing.
    json days = json::parse(s.text(0), nullptr, false);
    out = {{"workingDays", days.is_array() ? days : json::array()}, {"workStartTime", s.text(1)}, {"workEndTime", s.text(2)}};
  }
  return http::ok(out);
}

// Shared by both times; the key is named in the message so that the caller knows which one was
// refused.
std::string readTime(const json& b, const char* key) {
  std::string v = http::needString(b, key);
  if (!http::isClockTime(v)) fail(422, std::string(key) + " must be a time of day (HH:MM)");
  return v;
}

// Needs access_medical on top of the route's manage_staff; reading a schedule does not. Each save
// replaces the days and both times, so all three must be sent.
Reply saveSchedule(Ctx& ctx) {
  if (!ctx.user().holds("access_medical")) fail(403, "The medical module is needed for working schedules");
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  auto it = b.find("workingDays");
  if (it == b.end() || !it->is_array()) fail(400, "workingDays must be a list");
  std::vector<std::string> days;
  for (const auto& v : *it) {
    if (!v.is_string()) fail(400, "workingDays must be a list of days");
    const std::string& day = v.get_ref<const std::string&>();
    if (std::find(kWeekDays.begin(), kWeekDays.end(), day) == kWeekDays.end())
      fail(422, "workingDays: each day must be one of Mon, Tue, Wed, Thu, Fri, Sat, Sun");
    // Repeated days are dropped and the order of first mention is kept: Tue, Mon, Tue is saved as
    // Tue, Mon.
    if (std::find(days.begin(), days.end(), day) == days.end()) days.push_back(day);
  }
  std::string start = readTime(b, "workStartTime");
  // The two times are checked one by one and not against each other, so 22:00 to 06:00 is
  // accepted.
  std::string end = readTime(b, "workEndTime");

  store::Transaction tx(ctx.db);
  requireEmployee(ctx.db, businessId, id);
  // There is one schedule per user: the first save inserts, and later ones overwrite days and
  // times on the user_id conflict while leaving business_id as it was.
  ctx.db.query("INSERT INTO medical_schedules(user_id, business_id, working_days, start_time, end_time) VALUES (?, ?, ?, ?, ?)"
               " ON CONFLICT(user_id) DO UPDATE SET working_days = excluded.working_days,"
               " start_time = excluded.start_time, end_time = excluded.end_time",
               id, businessId, json(days).dump(), start, end)
      .run();
  tx.commit();
  return http::ok(json{{"workingDays", days}, {"workStartTime", start}, {"workEndTime", end}}, "Schedule saved");
}

}  // namespace

void registerSchedules(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_staff"}};
  reg.route("GET", "/admin/medical/staff/{id}/schedule", manage, getSchedule);
  reg.route("POST", "/admin/medical/staff/{id}/schedule", manage, saveSchedule);
}

}  // namespace hr

}  // namespace tolvaro
