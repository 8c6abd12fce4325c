// The doctor portal: the signed-in doctor's own profile, appointments, patients, prescriptions and clock.
//   GET   /doctor/me
//   GET   /doctor/appointments?date= | ?from=&to= (each optional), &status=
//   PATCH /doctor/appointments/{id}/status {status: "Completed" | "No-Show" | "Cancelled"}
//   GET   /doctor/patients
//   GET/POST /doctor/patients/{id}/prescriptions, PATCH/DELETE /doctor/prescriptions/{rxId}
//   GET   /doctor/attendance, POST /doctor/attendance/clock-in, /doctor/attendance/clock-out {clientDate}
//
// Every route needs role "doctor" in a business holding the medical module and an active doctor record
// linked to the caller; every answer is that doctor's. The doctor's patients are those with at least one
// appointment with them, whatever its status.
#include <algorithm>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/medical/booking.hpp"
#include "features/medical/medical.hpp"
#include "http/validate.hpp"

namespace tolvaro::medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The statuses a doctor may set. "Scheduled" and "Confirmed" are left out, so this portal can
// close an appointment but not reopen it.
const std::vector<std::string> kOutcomes = {"Completed", "No-Show", "Cancelled"};

// What portalDoctor found for the caller. The handlers bind their queries from it and not from ids
// in the request, which keeps the answers to this doctor's own rows.
struct PortalDoctor {
  std::string businessId;
  PrescribingDoctor doctor;
};

// The caller's doctor record, or 403.
PortalDoctor portalDoctor(const Ctx& ctx) {
  const http::Caller& caller = ctx.user();
  if (caller.role != "doctor") fail(403, "The doctor portal is for doctors only");
  // The record is looked up on each request and must be active, so setting a doctor inactive shuts
  // the portal at the next call even while the sign-in itself still works.
  auto s = ctx.db.query("SELECT id, name, specialization FROM medical_doctors WHERE business_id = ? AND user_id = ? "
                        "AND is_active = 1",
                        caller.businessId, caller.userId);
  if (!s.step()) fail(403, "Your sign-in is not linked to an active doctor");
  return {caller.businessId, {s.text(0), s.text(1), s.text(2)}};
}

// A route handler run for the caller's doctor.
template <typename Handler>
http::Handler forDoctor(Handler handler) {
  // portalDoctor runs first, and its 403 keeps the handler from starting. The handler is captured
  // by value because the returned function outlives this call.
  return [handler](Ctx& ctx) { return handler(ctx, portalDoctor(ctx)); };
}

// A date of the query string, "" when missing or blank; 422 for anything that is not a date.
std::string queryDate(const Ctx& ctx, const char* key) {
  const std::string v = http::trim(ctx.query(key));
  // The length is checked besides the day because dates are compared as text: at a fixed ten
  // characters "2025-02-03" sorts after "2025-01-31", as the calendar does.
  if (!v.empty() && (v.size() != 10 || !hr::dayNumber(v))) fail(422, std::string(key) + " must be a date as YYYY-MM-DD");
  return v;
}

// ----------------------------------------------------------------------------------------- handlers

Reply me(Ctx&, const PortalDoctor& d) {
  return http::ok(json{{"id", d.doctor.id}, {"name", d.doctor.name}, {"specialization", d.doctor.specialization}});
}

Reply listDoctorAppointments(Ctx& ctx, const PortalDoctor& d) {
  const std::string date = queryDate(ctx, "date");
  const std::string from = queryDate(ctx, "from"), to = queryDate(ctx, "to");
  // Equal dates pass and give a range of one day; a range with one end missing stays open on that
  // side.
  if (!from.empty() && !to.empty() && from > to) fail(422, "from cannot be after to");
  const std::string status = http::trim(ctx.query("status"));
  if (!status.empty() &&
      std::find(kAppointmentStatuses.begin(), kAppointmentStatuses.end(), status) == kAppointmentStatuses.end()) {
    fail(422, "status must be one of Scheduled, Confirmed, Completed, Cancelled, No-Show");
  }

  std::string where = " WHERE a.business_id = ? AND a.doctor_id = ?";
  std::vector<std::string> binds = {d.businessId, d.doctor.id};
  // Adds a clause together with its value, so the order of the "?" marks and of binds stays the
  // same. An empty value adds neither, which is how an absent filter drops out.
  auto add = [&](const char* clause, const std::string& value) {
    if (value.empty()) return;
    where += clause;
    binds.push_back(value);
  };
  // A single date wins over the range: from and to have been checked by then but do not filter.
  if (!date.empty()) {
    add(" AND a.appointment_date = ?", date);
  } else {
    add(" AND a.appointment_date >= ?", from);
    add(" AND a.appointment_date <= ?", to);
  }
  add(" AND a.status = ?", status);
  // The phone is selected right after the shared appointment columns and read below at index 15,
  // so a column added to or taken from kAppointmentColumns moves that index too. The LEFT JOIN
  // keeps appointments whose patient has no row; their phone is null.
  auto s = ctx.db.prepare(std::string("SELECT ") + kAppointmentColumns + ", p.phone" + kAppointmentFrom +
                          " LEFT JOIN medical_patients p ON p.id = a.patient_id AND p.business_id = a.business_id" +
                          where + " ORDER BY a.appointment_date DESC, a.appointment_time, a.seq");
  // Parameters count from 1 and the vector from 0: binds[0], the business, goes to the first "?".
  for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
  json out = json::array();
  while (s.step()) {
    json row = appointmentOf(s);
    row["patient"]["phone"] = s.isNull(15) ? json(nullptr) : json(s.text(15));
    out.push_back(std::move(row));
  }
  return http::ok(out);
}

Reply changeStatus(Ctx& ctx, const PortalDoctor& d) {
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  auto it = b.find("status");
  // A missing, null or non-string status becomes "", which is not among the outcomes, so all of
  // these get the same 422.
  const std::string status = it != b.end() && it->is_string() ? it->get<std::string>() : std::string();
  if (std::find(kOutcomes.begin(), kOutcomes.end(), status) == kOutcomes.end())
    fail(422, "status must be one of Completed, No-Show, Cancelled");

  // Opened before the current status is read, so that the slot check and the update work within
  // one transaction.
  store::Transaction tx(ctx.db);
  std::string current, date, time;
  int64_t duration = 0;
  {
    // The doctor is part of the condition: a colleague's appointment answers 404 like an unknown
    // id. The later UPDATE leaves the doctor out and relies on this check.
    auto s = ctx.db.query("SELECT status, appointment_date, appointment_time, duration FROM medical_appointments "
                          "WHERE business_id = ? AND id = ? AND doctor_id = ?",
                          d.businessId, id, d.doctor.id);
    if (!s.step()) fail(404, "Appointment not found");
    current = s.text(0);
    date = s.text(1);
    time = s.text(2);
    duration = s.i64(3);
  }
  if (current == status) fail(409, "The appointment is already " + status);
  // Back from a freed slot: the slot must still be free.
  if (holdsSlot(status) && !holdsSlot(current) && !time.empty()) {
    // The body carries only a status, so the slot is tested with the stored date, time and
    // duration. An appointment without a time has no slot to test and skips this.
    if (auto clash = overlapping(heldSlots(ctx.db, d.businessId, d.doctor.id, date, id), hr::clockMinutes(time), duration)) {
      fail(409, "You already have an appointment from " + clockText(clash->start) + " to " + clockText(clash->end) +
                    " on " + date);
    }
  }
  ctx.db.query("UPDATE medical_appointments SET status = ?, updated_at = ? WHERE id = ? AND business_id = ?", status,
               isoTime(ctx.now()), id, d.businessId)
      .run();
  // Read back before the commit, so the answer shows the row as stored. The step needs no check,
  // as the row was found above in the same transaction.
  auto s = ctx.db.query(std::string("SELECT ") + kAppointmentColumns + kAppointmentFrom + " WHERE a.id = ?", id);
  s.step();
  json saved = appointmentOf(s);
  tx.commit();
  return http::ok(saved, "Marked as " + status);
}

// The IN list yields a patient once, however many appointments they have with the doctor; a join
// would repeat them.
Reply listDoctorPatients(Ctx& ctx, const PortalDoctor& d) {
  // Found from the doctor's appointments by id, not by scanning the business's patients ("+" keeps the
  // business index out of it).
  auto s = ctx.db.query(
      "SELECT p.id, p.name, p.date_of_birth, p.gender, p.phone FROM medical_patients p WHERE p.id IN "
      "(SELECT a.patient_id FROM medical_appointments a WHERE a.business_id = ? AND a.doctor_id = ?) "
      "AND +p.business_id = ? ORDER BY p.name COLLATE NOCASE, p.seq",
      d.businessId, d.doctor.id, d.businessId);
  // Reads from the row s stands on at the moment of the call, so it is to be used between two
  // steps.
  auto orNull = [&](int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); };
  json out = json::array();
  while (s.step()) {
    // The row keeps an allergies key, set to null because the query selects no such column.
    out.push_back({{"id", s.text(0)},
                   {"name", s.text(1)},
                   {"dateOfBirth", orNull(2)},
                   {"gender", orNull(3)},
                   {"phone", s.text(4)},
                   {"allergies", nullptr}});
  }
  return http::ok(out);
}

// The clinic's prescription handlers over the doctor's scope.
template <Reply (*handler)(Ctx&, const PrescriptionScope&)>
Reply prescriptions(Ctx& ctx, const PortalDoctor& d) {
  // The clinic's handler is a template argument, so each use becomes a plain function with the
  // signature forDoctor calls.
  return handler(ctx, PrescriptionScope{d.businessId, d.doctor});
}

// The clock's own handlers, for the doctor's own user.
template <Reply (*handler)(Ctx&)>
Reply clock(Ctx& ctx, const PortalDoctor&) {
  // The doctor goes unused, but being wrapped in forDoctor means its 403 checks run before the
  // clock is reached.
  return handler(ctx);
}

}  // namespace

void registerDoctorPortal(Registry& reg) {
  // The code list is empty because grantPortal gives a doctor's sign-in no permission codes;
  // listing kAccessCode there, as the admin routes do, would ask for a code they lack. The role is
  // checked later, in portalDoctor.
  const http::Guard guard{http::Access::Business, {}, kAccessCode};
  reg.route("GET", "/doctor/me", guard, forDoctor(me));
  reg.route("GET", "/doctor/appointments", guard, forDoctor(listDoctorAppointments));
  reg.route("PATCH", "/doctor/appointments/{id}/status", guard, forDoctor(changeStatus));
  reg.route("GET", "/doctor/patients", guard, forDoctor(listDoctorPatients));
  reg.route("GET", "/doctor/patients/{id}/prescriptions", guard, forDoctor(prescriptions<listPrescriptions>));
  reg.route("POST", "/doctor/patients/{id}/prescriptions", guard, forDoctor(prescriptions<createPrescription>));
  reg.route("PATCH", "/doctor/prescriptions/{rxId}", guard, forDoctor(prescriptions<updatePrescription>));
  reg.route("DELETE", "/doctor/prescriptions/{rxId}", guard, forDoctor(prescriptions<deletePrescription>));
  reg.route("GET", "/doctor/attendance", guard, forDoctor(clock<hr::clockHistory>));
  reg.route("POST", "/doctor/attendance/clock-in", guard, forDoctor(clock<hr::clockIn>));
  reg.route("POST", "/doctor/attendance/clock-out", guard, forDoctor(clock<hr::clockOut>));
  reg.seed(seedDoctorPortal);
}

}  // namespace tolvaro::medical
