// A clinic's appointments:
//   GET /admin/medical/appointments?page&limit(15, at most 200)&search&date → {data, total}
//   POST /admin/medical/appointments, PATCH /admin/medical/appointments/{id}.
//
// The list searches the patient's and the doctor's name; with a date it holds that day by time, else
// every appointment latest first. A booking is "Scheduled"; its duration is that of the appointment type
// its reason names (30 minutes without one) and it carries copies of the patient's and doctor's names.
// A PATCH changes the fields it sends. No doctor is booked twice: the slot check and the write share one
// transaction, so of two requests for the same slot one is refused.
#include <algorithm>

#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/medical/booking.hpp"
#include "features/medical/clinic_fields.hpp"
#include "features/medical/medical.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Lists, books and changes a clinic's appointments. Both writing handlers check the body's fields
// first, then open a transaction in which they look up the names to copy, work out the duration,
// run checkFree and write the row. That order matters: checkFree needs the final doctor, date,
// time, duration and status, and its answer holds only while the same transaction is open. Replies
// are built by appointmentOf from a joined SELECT, so a saved row is read back to pick up the name
// and color of its type. The column list and the join are defined near the end, outside the
// unnamed namespace, as booking.hpp declares them for other users.
constexpr int64_t kPageSize = 15;
constexpr int64_t kMaxAppointmentsLimit = 200;

// Built at start-up from two constants defined further down. This works because they are pointers
// to literals, which are set before any initialisation that has to run code.
const std::string kAppointmentSelect = std::string("SELECT ") + kAppointmentColumns + kAppointmentFrom;

json appointmentAnswer(store::Connection& db, const std::string& businessId, const std::string& id) {
  // The join is needed even for a single row, as appointmentOf reads the type's columns as well.
  auto s = db.query(kAppointmentSelect + " WHERE a.business_id = ? AND a.id = ?", businessId, id);
  if (!s.step()) fail(404, "Appointment not found");
  return appointmentOf(s);
}

// ------------------------------------------------------------------------------------------ fields

std::string dateOf(const std::string& v) {
  // Only the date part is returned, without whatever followed it, because the date filter of the
  // list and heldSlots compare the stored text for equality.
  auto date = http::leadingDate(v);
  if (!date || !hr::dayNumber(*date)) fail(422, "appointmentDate must be a date as YYYY-MM-DD");
  return *date;
}

std::string slotTimeOf(const std::string& v) {
  // Empty text is allowed and means that no time is set yet; such an appointment holds no slot and
  // can't clash.
  if (!v.empty() && !http::isClockTime(v)) fail(422, "appointmentTime must be a time as HH:MM");
  return v;
}

std::string appointmentStatusOf(const std::string& v) {
  // The match is exact, so "scheduled" is refused. A PATCH with an empty status is refused here
  // too, whereas createAppointment skips the call for empty text.
  if (std::find(kAppointmentStatuses.begin(), kAppointmentStatuses.end(), v) == kAppointmentStatuses.end())
    fail(422, "status must be one of Scheduled, Confirmed, Completed, Cancelled, No-Show");
  return v;
}

std::string doctorName(store::Connection& db, const std::string& businessId, const std::string& id) {
  // The business is part of the condition, so the id of another clinic's doctor answers 404 just
  // as an unknown one does.
  auto s = db.query("SELECT name FROM medical_doctors WHERE business_id = ? AND id = ?", businessId, id);
  if (!s.step()) fail(404, "Doctor not found");
  return s.text(0);
}

// The duration of the type the reason names; 30 minutes when it names none.
int64_t durationFor(store::Connection& db, const std::string& businessId, const std::string& reason) {
  if (reason.empty()) return kDefaultDuration;
  auto s = db.query("SELECT duration FROM medical_appointment_types WHERE business_id = ? AND name = ?", businessId,
                    reason);
  // With a type "Follow-up" of 15 minutes, that reason gives 15, while free text such as "Knee
  // pain" finds no row and gives 30.
  return s.step() ? s.i64(0) : kDefaultDuration;
}

// The values of one appointment while it is being checked, before they are written.
// updateAppointment fills it by position, so the order of the fields matters: duration is last
// here although its SELECT reads it as column 6. An empty doctorId means no doctor and is stored
// as NULL.
struct Booking {
  std::string patientId, patientName;
  std::optional<std::string> doctorId;
  std::string doctorName, date, time, reason, notes, status = "Scheduled";
  int64_t duration = kDefaultDuration;
};

// 409 when the booking holds a slot another appointment of its doctor holds.
void checkFree(store::Connection& db, const std::string& businessId, const Booking& b, const std::string& exceptId) {
  // Without a doctor or a time, or with a status that gives the slot up, there is nothing to
  // compare. Callers must run this inside the transaction of their write.
  if (!b.doctorId || b.time.empty() || !holdsSlot(b.status)) return;
  const int64_t start = hr::clockMinutes(b.time);
  // For a held 10:00 to 10:15, that is [600, 615), a booking at 10:10 is refused and one at 10:15
  // passes. exceptId leaves out the appointment being changed.
  if (auto clash = overlapping(heldSlots(db, businessId, *b.doctorId, b.date, exceptId), start, b.duration)) {
    fail(409, "Dr. " + b.doctorName + " already has an appointment from " + clockText(clash->start) + " to " +
                  clockText(clash->end) + " on " + b.date);
  }
}

// ----------------------------------------------------------------------------------------- handlers

Reply listAppointments(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Paging paging = http::readPaging(ctx, kPageSize, kMaxAppointmentsLimit);
  const std::string search = http::trim(ctx.query("search"));
  http::checkLength("search", search, 200);
  std::string date = ctx.query("date");
  // A date that can't be read is refused with 422; it does not fall back to the list of all days.
  if (!date.empty()) date = dateOf(date);

  // The condition and its values grow in step, because the placeholders are bound by position.
  // Both the count and the page use them, so total matches the rows being paged through.
  std::string where = " WHERE a.business_id = ?";
  std::vector<std::string> binds = {businessId};
  if (!date.empty()) {
    where += " AND a.appointment_date = ?";
    binds.push_back(date);
  }
  if (!search.empty()) {
    where += " AND (a.patient_name LIKE ? ESCAPE '\\' OR a.doctor_name LIKE ? ESCAPE '\\')";
    // Bound twice, once for the patient's name and once for the doctor's.
    binds.insert(binds.end(), 2, store::likePattern(search));
  }
  int64_t total = 0;
  {
    // The count needs no join: the conditions use columns of "a" only, and the LEFT JOIN does not
    // filter appointments out.
    auto s = ctx.db.prepare("SELECT COUNT(*) FROM medical_appointments a" + where);
    for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
    if (s.step()) total = s.i64(0);
  }
  // seq settles ties between equal times, so that rows don't change places from one page to the
  // next. In the view of one day, appointments without a time come first, as empty text sorts
  // before any "HH:MM".
  const char* order = date.empty() ? " ORDER BY a.appointment_date DESC, a.appointment_time DESC, a.seq DESC"
                                   : " ORDER BY a.appointment_time, a.seq";
  json items = json::array();
  auto s = ctx.db.prepare(kAppointmentSelect + where + order + " LIMIT ? OFFSET ?");
  int i = 0;
  for (const auto& b : binds) s.bind(++i, b);
  // The limit and offset come after the conditions in the SQL text, so they must be bound after
  // them.
  s.bind(++i, paging.limit);
  s.bind(++i, paging.offset);
  while (s.step()) items.push_back(appointmentOf(s));
  return http::jsonReply(200, {{"data", items}, {"total", total}});
}

Reply createAppointment(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  Booking a;
  a.patientId = fields::presentText(b, "patientId").value_or("");
  if (a.patientId.empty()) fail(422, "patientId is required");
  // A missing and an empty doctorId both leave the booking without a doctor.
  if (auto v = fields::presentText(b, "doctorId"); v && !v->empty()) a.doctorId = *v;
  a.date = dateOf(fields::presentText(b, "appointmentDate").value_or(""));
  a.time = slotTimeOf(fields::presentText(b, "appointmentTime").value_or(""));
  a.reason = fields::presentText(b, "reason").value_or("");
  a.notes = fields::presentText(b, "notes", http::kMaxLongText).value_or("");
  // A status that is sent must still be a known one, or the request fails, though its value is not
  // used.
  if (auto v = fields::presentText(b, "status"); v && !v->empty()) appointmentStatusOf(*v);  // a new booking is always "Scheduled"

  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // Opened before the lookups, so the copied names, the duration and the slot check belong to the
  // same state as the insert.
  store::Transaction tx(ctx.db);
  a.patientName = fields::patientName(ctx.db, businessId, a.patientId);
  if (a.doctorId) a.doctorName = doctorName(ctx.db, businessId, *a.doctorId);
  // Must come before checkFree, which uses the duration to find the end of the slot.
  a.duration = durationFor(ctx.db, businessId, a.reason);
  checkFree(ctx.db, businessId, a, "");
  ctx.db
      .query("INSERT INTO medical_appointments(id, business_id, patient_id, patient_name, doctor_id, doctor_name, "
             "appointment_date, appointment_time, duration, reason, notes, status, created_at, updated_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, businessId, a.patientId, a.patientName, a.doctorId, a.doctorName, a.date, a.time, a.duration, a.reason,
             a.notes, a.status, at, at)
      .run();
  json saved = appointmentAnswer(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Appointment booked");
}

Reply updateAppointment(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  // An empty optional stands for a field that was not sent and leaves the stored value alone.
  // Everything that can be checked without the database is checked before the transaction starts.
  auto patientId = fields::presentText(b, "patientId");
  if (patientId && patientId->empty()) fail(422, "patientId is required");
  auto doctorId = fields::presentText(b, "doctorId");
  std::optional<std::string> date, time, status;
  if (auto v = fields::presentText(b, "appointmentDate")) date = dateOf(*v);
  if (auto v = fields::presentText(b, "appointmentTime")) time = slotTimeOf(*v);
  if (auto v = fields::presentText(b, "status")) status = appointmentStatusOf(*v);
  auto reason = fields::presentText(b, "reason");
  auto notes = fields::presentText(b, "notes", http::kMaxLongText);

  store::Transaction tx(ctx.db);
  Booking before;
  {
    auto s = ctx.db.query("SELECT patient_id, patient_name, doctor_id, doctor_name, appointment_date, appointment_time, "
                          "duration, reason, notes, status FROM medical_appointments WHERE business_id = ? AND id = ?",
                          businessId, id);
    if (!s.step()) fail(404, "Appointment not found");
    // The order follows Booking and not the SELECT, hence column 6, the duration, at the end.
    before = {s.text(0), s.text(1), s.isNull(2) ? std::nullopt : std::optional(s.text(2)), s.text(3), s.text(4),
              s.text(5), s.text(7), s.text(8), s.text(9), s.i64(6)};
  }
  Booking a = before;
  // The name is copied again only when the id changes. Sending the same patient again keeps the
  // copy made earlier, and the same goes for the doctor below.
  if (patientId && *patientId != a.patientId) {
    a.patientId = *patientId;
    a.patientName = fields::patientName(ctx.db, businessId, a.patientId);
  }
  if (doctorId) {
    // Empty text takes the doctor off the appointment, and the copied name must go with the id.
    // Leaving the field out changes neither.
    if (doctorId->empty()) {
      a.doctorId.reset();
      a.doctorName.clear();
    } else if (*doctorId != a.doctorId.value_or("")) {
      a.doctorId = *doctorId;
      a.doctorName = doctorName(ctx.db, businessId, *doctorId);
    }
  }
  if (date) a.date = *date;
  if (time) a.time = *time;
  if (status) a.status = *status;
  if (notes) a.notes = *notes;
  // The duration follows a changed reason only: going from a 30-minute type to a 15-minute one
  // stores 15. Other edits keep the stored duration, even if the type's own has been changed
  // since.
  if (reason && *reason != a.reason) {
    a.reason = *reason;
    a.duration = durationFor(ctx.db, businessId, a.reason);
  }
  // Status counts as a move because going from "Cancelled" back to "Scheduled" claims the slot
  // again, and another appointment may have taken it. An edit of the notes or the patient alone
  // skips the check.
  const bool moved = a.doctorId != before.doctorId || a.date != before.date || a.time != before.time ||
                     a.duration != before.duration || a.status != before.status;
  // The id is passed so that the appointment does not clash with its own stored slot: moving 15
  // minutes from 10:00 to 10:10 overlaps the old [600, 615).
  if (moved) checkFree(ctx.db, businessId, a, id);
  // Writes the whole merged row, not just the sent fields, so updated_at moves even when nothing
  // else differs.
  ctx.db
      .query("UPDATE medical_appointments SET patient_id = ?, patient_name = ?, doctor_id = ?, doctor_name = ?, "
             "appointment_date = ?, appointment_time = ?, duration = ?, reason = ?, notes = ?, status = ?, updated_at = ? "
             "WHERE id = ? AND business_id = ?",
             a.patientId, a.patientName, a.doctorId, a.doctorName, a.date, a.time, a.duration, a.reason, a.notes,
             a.status, isoTime(ctx.now()), id, businessId)
      .run();
  json saved = appointmentAnswer(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Appointment updated");
}

}  // namespace

// appointmentOf reads these by position: 0 to 12 come from the appointment, 13 and 14 from its
// type. Add new columns at the end or renumber the reads there.
const char* const kAppointmentColumns =
    "a.id, a.patient_id, a.patient_name, a.doctor_id, a.doctor_name, a.appointment_date, a.appointment_time, "
    "a.duration, a.reason, a.notes, a.status, a.created_at, a.updated_at, t.name, t.color";
// The join also compares the business, or a type of the same name in another clinic would match. A
// LEFT JOIN keeps appointments whose reason is free text or names a deleted type.
const char* const kAppointmentFrom =
    " FROM medical_appointments a LEFT JOIN medical_appointment_types t ON t.business_id = a.business_id AND t.name = "
    "a.reason";

// Both names come from the copies in the appointment's row, so no patient or doctor table is read.
// A NULL doctor_id gives null for doctorId and doctor, and an unmatched type gives null for
// appointmentType.
json appointmentOf(const store::Stmt& s) {
  const bool withDoctor = !s.isNull(3);
  return {{"id", s.text(0)},
          {"patientId", s.text(1)},
          {"patient", {{"id", s.text(1)}, {"name", s.text(2)}}},
          {"doctorId", withDoctor ? json(s.text(3)) : json(nullptr)},
          {"doctor", withDoctor ? json{{"id", s.text(3)}, {"name", s.text(4)}} : json(nullptr)},
          {"appointmentDate", s.text(5)},
          {"appointmentTime", s.text(6)},
          {"duration", s.i64(7)},
          {"reason", s.text(8)},
          {"appointmentType", s.isNull(13) ? json(nullptr) : json{{"name", s.text(13)}, {"color", s.text(14)}}},
          {"notes", s.text(9)},
          {"status", s.text(10)},
          {"createdAt", s.text(11)},
          {"updatedAt", s.text(12)}};
}

// No DELETE route is registered here; an appointment is called off with a PATCH of its status,
// which frees the slot and keeps the row.
void registerAppointments(Registry& reg) {
  const http::Guard guard{http::Access::Business, {kAccessCode}};
  reg.route("GET", "/admin/medical/appointments", guard, listAppointments);
  reg.route("POST", "/admin/medical/appointments", guard, createAppointment);
  reg.route("PATCH", "/admin/medical/appointments/{id}", guard, updateAppointment);
}

}  // namespace medical

}  // namespace tolvaro
