// The clinic's figures: GET /admin/medical/dashboard.
//
// "Today" is the clinic's local day. todayAppointments counts every appointment of that day whatever its
// status; pendingAppointments those "Scheduled" or "Confirmed" from today on; totalDoctors the active
// doctors; totalStaff the active users but the owner, as the HR overview counts them.
#include "features/hr/attendance.hpp"
#include "features/medical/medical.hpp"
#include "features/reports/zone.hpp"

namespace tolvaro::medical {

namespace {

using http::Ctx;
using http::Reply;
using nlohmann::json;

int64_t countOf(store::Connection& db, const std::string& sql, const std::string& businessId,
                const std::string& day = {}) {
  auto s = db.prepare(sql);
  s.bind(1, businessId);
  if (!day.empty()) s.bind(2, day);
  return s.step() ? s.i64(0) : 0;
}

Reply dashboard(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string today = reports::dayText(hr::businessTime(ctx.db, businessId, ctx.now()).today);
  json out;
  out["todayAppointments"] = countOf(
      ctx.db, "SELECT COUNT(*) FROM medical_appointments WHERE business_id = ? AND appointment_date = ?", businessId,
      today);
  out["totalPatients"] = countOf(ctx.db, "SELECT COUNT(*) FROM medical_patients WHERE business_id = ?", businessId);
  out["totalDoctors"] =
      countOf(ctx.db, "SELECT COUNT(*) FROM medical_doctors WHERE business_id = ? AND is_active = 1", businessId);
  out["pendingAppointments"] =
      countOf(ctx.db,
              "SELECT COUNT(*) FROM medical_appointments WHERE business_id = ? AND appointment_date >= ?"
              " AND status IN ('Scheduled', 'Confirmed')",
              businessId, today);
  out["totalStaff"] =
      countOf(ctx.db, "SELECT COUNT(*) FROM users WHERE business_id = ? AND role <> 'admin' AND active = 1", businessId);
  return http::ok(out);
}

}  // namespace

void registerDashboard(Registry& reg) {
  reg.route("GET", "/admin/medical/dashboard", {http::Access::Business, {kAccessCode}}, dashboard);
}

}  // namespace tolvaro::medical
