// A clinic's doctors with their weekly hours and their sign-in to the doctor portal:
//   GET/POST /admin/medical/doctors (the list also for the pickers of the clinic's record pages),
//   PATCH/DELETE /admin/medical/doctors/{id},
//   GET /admin/medical/doctors/{id}/availability[?date=YYYY-MM-DD[&duration=N]],
//   GET /admin/medical/doctors/{id}/portal-status,
//   POST/DELETE /admin/medical/doctors/{id}/portal-access ("manage_doctors").
//
// Working days are kept once each in Mon…Sun order; the hours are "HH:MM" or null, the end after the
// start. A rename follows into the appointments', prescriptions' and visits' copies and the doctor's sign-in.
// A doctor with "Scheduled" or "Confirmed" appointments from the clinic's today on cannot be deleted; otherwise the
// appointments keep the name and the sign-in is deactivated. The sign-in is a verified user of role
// "doctor" with no permission codes in the main branch; revoking it deactivates it and ends its sessions.
#include <algorithm>

#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/hr/attendance.hpp"
#include "features/medical/booking.hpp"
#include "features/medical/clinic_fields.hpp"
#include "features/medical/medical.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"
#include "seed/seed.hpp"

namespace tolvaro {

namespace medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;


// Read by position in doctorOf and requireDoctor: working_days is 7, the hours 8 and 9, user_id
// 10. A new column belongs at the end, or those indexes must move with it.
const char* const kDoctorColumns =
    "id, name, specialization, phone, email, license_number, is_active, working_days, work_start_time, "
    "work_end_time, user_id, created_at, updated_at";

// The part of a doctor's row the handlers decide on; answers are built by doctorOf instead. userId
// stays set after the portal is revoked, so it tells that a sign-in was linked and not that it is
// active.
struct DoctorRow {
  std::string id, name, email;
  Schedule schedule;
  std::optional<std::string> userId;
};

// Parses without exceptions: text that is not JSON gives a discarded value, which is no array, so
// the doctor simply has no working days. Entries that are not strings are dropped.
std::vector<std::string> daysOfStored(const std::string& stored) {
  std::vector<std::string> out;
  json days = json::parse(stored, nullptr, false);
  if (days.is_array())
    for (const auto& d : days)
      if (d.is_string()) out.push_back(d.get<std::string>());
  return out;
}

// Keeps NULL apart from "", so an hour that was not set stays unset when a schedule is merged and
// stored again.
std::optional<std::string> textOrNone(const store::Stmt& s, int col) {
  return s.isNull(col) ? std::nullopt : std::optional(s.text(col));
}

// The linked user's id, column 10, is left out of the answer; the state of the sign-in is told by
// portalStatus.
json doctorOf(const store::Stmt& s) {
  auto timeOf = [&](int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); };
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"specialization", s.text(2)},
          {"phone", s.text(3)},
          {"email", s.text(4)},
          {"licenseNumber", s.text(5)},
          {"isActive", s.i64(6) != 0},
          {"schedule", {{"workingDays", daysOfStored(s.text(7))}, {"workStartTime", timeOf(8)}, {"workEndTime", timeOf(9)}}},
          {"createdAt", s.text(11)},
          {"updatedAt", s.text(12)}};
}

// Answers 404 for an unknown id and for another business's doctor alike. Handlers that write call
// it inside their transaction, so they decide on the row they are about to change.
DoctorRow requireDoctor(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(std::string("SELECT ").append(kDoctorColumns).append(" FROM medical_doctors WHERE business_id = ? AND id = ?"),
                    businessId, id);
  if (!s.step()) fail(404, "Doctor not found");
  return {s.text(0), s.text(1), s.text(4), {daysOfStored(s.text(7)), textOrNone(s, 8), textOrNone(s, 9)},
          textOrNone(s, 10)};
}

// Reads the row again after a write, on the same connection and before the commit, so the answer
// shows what was stored and not what was sent.
json doctorAnswer(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(std::string("SELECT ").append(kDoctorColumns).append(" FROM medical_doctors WHERE business_id = ? AND id = ?"),
                           businessId, id),
                  doctorOf, "Doctor not found");
}

// ------------------------------------------------------------------------------------------ fields

std::string checkedDoctorName(const std::string& v) {
  if (v.empty()) fail(422, "name is required");
  return v;
}

// Null means no working days. A wrong type is a 400, a string that is not one of the days a 422;
// the comparison is exact, so "mon" is refused.
std::vector<std::string> daysOf(const json& v) {
  if (v.is_null()) return {};
  if (!v.is_array()) fail(400, "schedule.workingDays must be a list");
  std::vector<bool> picked(kDays.size(), false);
  for (const auto& d : v) {
    if (!d.is_string()) fail(400, "schedule.workingDays must be a list of days");
    auto at = std::find(kDays.begin(), kDays.end(), d.get<std::string>());
    if (at == kDays.end()) fail(422, "schedule.workingDays must hold days among Mon, Tue, Wed, Thu, Fri, Sat, Sun");
    // Marking positions removes duplicates and restores the order of the week: ["Wed", "Mon",
    // "Wed"] marks two places and comes out as Mon, Wed.
    picked[static_cast<size_t>(at - kDays.begin())] = true;
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < kDays.size(); ++i)
    if (picked[i]) out.push_back(kDays[i]);
  return out;
}

// Null and a blank text both clear the time; anything else must be a clock time. key is the full
// path, as it is shown in the message.
std::optional<std::string> optTimeOf(const json& v, const char* key) {
  if (v.is_null()) return std::nullopt;
  const std::string t = http::trim(http::textValue(v, key));
  if (t.empty()) return std::nullopt;
  if (!http::isClockTime(t)) fail(422, std::string(key) + " must be a time as HH:MM");
  return t;
}

// The schedule object of a body laid over `base`: only the keys it carries change.
std::optional<Schedule> scheduleOf(const json& b, Schedule base) {
  auto it = b.find("schedule");
  // A missing key gives nullopt, which updateDoctor takes as "leave the schedule alone"; an
  // explicit null below gives an empty schedule and so clears the days and both hours.
  if (it == b.end()) return std::nullopt;
  if (it->is_null()) return Schedule{};
  if (!it->is_object()) fail(400, "schedule must be an object");
  if (auto d = it->find("workingDays"); d != it->end()) base.workingDays = daysOf(*d);
  if (auto t = it->find("workStartTime"); t != it->end()) base.start = optTimeOf(*t, "schedule.workStartTime");
  if (auto t = it->find("workEndTime"); t != it->end()) base.end = optTimeOf(*t, "schedule.workEndTime");
  // Checked after the merge, since a body may carry just one end: with 09:00 to 17:00 stored, a
  // new start of 18:00 alone fails here. Texts compare as times because both are HH:MM. Equal
  // times are refused, and hours past midnight cannot be expressed. With one end unset there is
  // nothing to compare.
  if (base.start && base.end && *base.end <= *base.start)
    fail(422, "schedule.workEndTime must be after schedule.workStartTime");
  return base;
}

std::optional<std::string> optionalTime(const std::optional<std::string>& v) { return v; }

// ----------------------------------------------------------------------------------------- handlers

Reply listDoctors(Ctx& ctx) {
  // Inactive doctors are listed too, marked by isActive. seq settles the order of equal names.
  return http::ok(rowsOf(ctx.db.query(std::string("SELECT ")
                                          .append(kDoctorColumns)
                                          .append(" FROM medical_doctors WHERE business_id = ? ORDER BY name COLLATE NOCASE, seq"),
                                      businessOf(ctx)),
                         doctorOf));
}

Reply createDoctor(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  // Missing, null and blank names all turn into "" and get the same 422.
  const std::string name = checkedDoctorName(fields::presentText(b, "name").value_or(""));
  const std::string specialization = fields::presentText(b, "specialization").value_or("");
  const std::string phone = fields::checkedPhone(fields::presentText(b, "phone").value_or(""));
  const std::string email = fields::checkedEmail(fields::presentText(b, "email").value_or(""));
  const std::string license = fields::presentText(b, "licenseNumber").value_or("");
  // There is nothing to lay the body over yet, so a doctor added without a schedule starts with no
  // days and no hours.
  const Schedule schedule = scheduleOf(b, {}).value_or(Schedule{});

  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // The body has been checked by now, so a bad one is refused before a transaction is opened.
  store::Transaction tx(ctx.db);
  // A new doctor is active whatever the body says, and has no linked user until grantPortal makes
  // one.
  ctx.db
      .query("INSERT INTO medical_doctors(id, business_id, name, specialization, phone, email, license_number, "
             "is_active, working_days, work_start_time, work_end_time, created_at, updated_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)",
             id, businessId, name, specialization, phone, email, license, json(schedule.workingDays).dump(),
             optionalTime(schedule.start), optionalTime(schedule.end), at, at)
      .run();
  json saved = doctorAnswer(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Doctor added");
}

Reply updateDoctor(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  // Here nullopt means the key was absent and the column stays as it is. Null or "" clears the
  // specialization, phone, e-mail or licence, but is refused for the name.
  std::optional<std::string> name;
  if (auto v = fields::presentText(b, "name")) name = checkedDoctorName(*v);
  auto specialization = fields::presentText(b, "specialization");
  std::optional<std::string> phone, email;
  if (auto v = fields::presentText(b, "phone")) phone = fields::checkedPhone(*v);
  if (auto v = fields::presentText(b, "email")) email = fields::checkedEmail(*v);
  auto license = fields::presentText(b, "licenseNumber");
  std::optional<bool> active;
  // A null isActive counts as absent, while a number or a string such as "true" is a 400.
  if (auto it = b.find("isActive"); it != b.end() && !it->is_null()) {
    if (!it->is_boolean()) fail(400, "isActive must be true or false");
    active = it->get<bool>();
  }

  store::Transaction tx(ctx.db);
  // Read inside the transaction because two later steps depend on the stored row: the schedule is
  // merged over it, and the rename compares with its name.
  const DoctorRow before = requireDoctor(ctx.db, businessId, id);
  const std::optional<Schedule> schedule = scheduleOf(b, before.schedule);
  const std::string at = isoTime(ctx.now());
  // Writes one column and the time of the change. The column name is joined into the SQL, so it
  // must stay a literal from this function; the value is bound. A body without a known key calls
  // this for nothing and leaves updated_at alone.
  auto set = [&](const char* column, const auto& value) {
    ctx.db
        .query(std::string("UPDATE medical_doctors SET ") + column +
                   " = ?, updated_at = ? WHERE id = ? AND business_id = ?",
               value, at, id, businessId)
        .run();
  };
  if (name) set("name", *name);
  if (specialization) set("specialization", *specialization);
  if (phone) set("phone", *phone);
  if (email) set("email", *email);
  if (license) set("license_number", *license);
  // Leaves the linked user as it is. The portal still closes, because portalDoctor asks for an
  // active doctor record.
  if (active) set("is_active", *active ? 1 : 0);
  if (schedule) {
    set("working_days", json(schedule->workingDays).dump());
    set("work_start_time", optionalTime(schedule->start));
    set("work_end_time", optionalTime(schedule->end));
  }
  // Sending the old name again skips the updates of the copies.
  if (name && *name != before.name) {
    // The appointments' and prescriptions' copies and the sign-in (which visits read) follow the name.
    ctx.db.query("UPDATE medical_appointments SET doctor_name = ? WHERE business_id = ? AND doctor_id = ?", *name,
                 businessId, id)
        .run();
    ctx.db.query("UPDATE medical_prescriptions SET doctor_name = ? WHERE business_id = ? AND doctor_id = ?", *name,
                 businessId, id)
        .run();
    ctx.db.query("UPDATE medical_visits SET doctor_name = ? WHERE business_id = ? AND doctor_id = ?", *name, businessId, id)
        .run();
    // Only the name is carried over: a new e-mail on the doctor's record does not change the one
    // the sign-in uses.
    if (before.userId) ctx.db.query("UPDATE users SET name = ? WHERE id = ? AND business_id = ?", *name, *before.userId,
                                    businessId)
        .run();
  }
  json saved = doctorAnswer(ctx.db, businessId, id);
  // The doctor and the copies of the name change together or not at all.
  tx.commit();
  return http::ok(saved, "Doctor updated");
}

// Deletes the user's rows in both token tables. The subquery yields the id only if the user
// belongs to this business, so an id from elsewhere deletes nothing.
void endSessions(store::Connection& db, const std::string& businessId, const std::string& userId) {
  const std::string member = "(SELECT id FROM users WHERE id = ? AND business_id = ?)";
  db.query("DELETE FROM tokens WHERE user_id = " + member, userId, businessId).run();
  db.query("DELETE FROM firebase_tokens WHERE user_id = " + member, userId, businessId).run();
}

// The user row is kept, which lets grantPortal bring the same account back later. Both callers
// hold a transaction, so the flag and the sessions change together.
void deactivate(store::Connection& db, const std::string& businessId, const std::string& userId) {
  db.query("UPDATE users SET active = 0 WHERE id = ? AND business_id = ?", userId, businessId).run();
  endSessions(db, businessId, userId);
}

Reply deleteDoctor(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  const DoctorRow doctor = requireDoctor(ctx.db, businessId, id);
  // The clinic's local day, not that of the server. Only dates are compared, so an appointment
  // from earlier today that is still "Scheduled" or "Confirmed" also blocks the delete.
  const std::string today = reports::dayText(hr::businessTime(ctx.db, businessId, ctx.now()).today);
  auto upcoming = ctx.db.query(
      "SELECT COUNT(*) FROM medical_appointments WHERE business_id = ? AND doctor_id = ? AND appointment_date >= ?"
      " AND status IN ('Scheduled', 'Confirmed')",
      businessId, id, today);
  const int64_t count = upcoming.step() ? upcoming.i64(0) : 0;
  if (count > 0) {
    fail(409, "Dr. " + doctor.name + " has " + std::to_string(count) +
                  (count == 1 ? " upcoming appointment" : " upcoming appointments") +
                  "; cancel or move them before deleting the doctor");
  }
  // Part of the same transaction as the delete: once the doctor's row is gone, nothing here leads
  // to the user any more, so the sign-in has to be closed now.
  if (doctor.userId) deactivate(ctx.db, businessId, *doctor.userId);
  // Taken from the row read above, as the name and e-mail cannot be looked up after the delete.
  ctx.removed = {{"name", doctor.name}, {"email", doctor.email}};
  ctx.db.query("DELETE FROM medical_doctors WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Doctor deleted");
}

// Works out the query's day and duration, then leaves the slots to availability. Without a date it
// passes nullopt on, and without a duration kDefaultDuration.
Reply doctorAvailability(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  std::optional<std::string> date;
  if (const std::string d = ctx.query("date"); !d.empty()) {
    if (!hr::dayNumber(d)) fail(422, "date must be a date as YYYY-MM-DD");
    date = d;
  }
  int64_t duration = kDefaultDuration;
  if (const std::string d = ctx.query("duration"); !d.empty()) {
    // At most four digits keeps stoll from overflowing. A sign, a point or a longer text gives 0,
    // which the range check turns into the 422; "1441" does parse and fails at the upper bound
    // instead.
    const bool digits = d.size() <= 4 && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    duration = digits ? std::stoll(d) : 0;
    if (duration < 1 || duration > kMaxDuration) fail(422, "duration must be a whole number of minutes from 1 to 1440");
  }
  const DoctorRow doctor = requireDoctor(ctx.db, businessId, ctx.param("id"));
  return http::ok(availability(ctx.db, businessId, doctor.id, doctor.schedule, date, duration, ctx.now()));
}

// ------------------------------------------------------------------------------------ portal access

Reply portalStatus(Ctx& ctx) {
  // After a revoke the user row is still there, so the answer has hasPortalAccess false together
  // with the e-mail last used. The e-mail is null when no user is linked or the row is gone.
  const DoctorRow doctor = requireDoctor(ctx.db, businessOf(ctx), ctx.param("id"));
  bool access = false;
  json email = nullptr;
  if (doctor.userId) {
    auto s = ctx.db.query("SELECT email, active FROM users WHERE id = ?", *doctor.userId);
    if (s.step()) {
      email = s.text(0);
      access = s.i64(1) != 0;
    }
  }
  return http::ok(json{{"hasPortalAccess", access}, {"email", email}});
}

// Missing and null become "" and are left to checkNewPassword to judge. The password is not
// trimmed, so spaces at its ends count as part of it.
std::string portalPassword(const json& b) {
  auto it = b.find("password");
  if (it != b.end() && !it->is_null() && !it->is_string()) fail(400, "password must be a string");
  const std::string password = it == b.end() || it->is_null() ? std::string() : it->get<std::string>();
  accounts::checkNewPassword(password, "password", "Password must be at least 8 characters");
  return password;
}

// Works in two passes. The first finds the e-mail and hashes the password without a transaction;
// the second opens one, reads the doctor again and then either revives the linked account or
// creates a new one. Decisions about the account belong to the second pass, because the first may
// be out of date by then.
Reply grantPortal(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  std::string email = fields::presentText(b, "email").value_or("");
  const std::string password = portalPassword(b);
  {
    // The e-mail the page shows: the doctor's own when the body has none.
    const DoctorRow doctor = requireDoctor(ctx.db, businessId, id);
    if (email.empty()) email = doctor.email;
  }
  if (email.empty()) fail(422, "The doctor needs an e-mail address to sign in");
  // Covers the doctor's stored e-mail as well as one from the body, as either may have been chosen
  // above.
  if (!http::isEmail(email)) fail(422, "email must be an e-mail address");
  // Hashing takes a while; it is done before the writer is held.
  const std::string hash = crypto::hashPassword(password, ctx.svc.settings.passwordCost);
  if (hash.empty()) fail(500, "Password hashing failed");

  store::Transaction tx(ctx.db);
  // Read again because the doctor may have been changed, deleted or given access while the hash
  // was being made.
  const DoctorRow doctor = requireDoctor(ctx.db, businessId, id);
  // Set only when the linked user exists but is inactive, and then that account is reused. An
  // active one ends in 409; if the user row is gone this stays empty and a new account is created.
  std::optional<std::string> linked;
  if (doctor.userId) {
    auto s = ctx.db.query("SELECT active FROM users WHERE id = ?", *doctor.userId);
    if (s.step()) {
      if (s.i64(0) != 0) fail(409, "Dr. " + doctor.name + " already has portal access");
      linked = doctor.userId;
    }
  }
  {
    // The search spans the users of all businesses, so one e-mail stands for one account. A
    // revoked doctor may keep their own address: the row found is then the linked one. For a new
    // account any match is a 409.
    auto s = ctx.db.query("SELECT id FROM users WHERE email = ?", email);
    if (s.step() && (!linked || s.text(0) != *linked)) fail(409, "An account with this email already exists");
  }
  std::string userId;
  if (linked) {
    userId = *linked;
    // Resets the whole account and not just the active flag, so a role, codes or branch it had
    // before do not survive. The business id is bound twice, as business and as branch.
    ctx.db
        .query("UPDATE users SET email = ?, name = ?, password_hash = ?, role = 'doctor', permission_codes = '[]', "
               "verified = 1, active = 1, business_id = ?, branch_id = ? WHERE id = ?",
               email, doctor.name, hash, businessId, businessId, userId)
        .run();
    // Rows left in the token tables are cleared, so the revived account starts without earlier
    // sessions.
    endSessions(ctx.db, businessId, userId);
  } else {
    // A random password first: createUser hashes what it is given, and the hash made above is kept.
    userId = seed::createUser(ctx.db, ctx.svc, businessId, businessId, doctor.name, email, "", crypto::randomToken(16),
                              "doctor", {}, true);
    ctx.db.query("UPDATE users SET password_hash = ? WHERE id = ? AND business_id = ?", hash, userId, businessId).run();
    // Needed for a new account alone: a revived one is already linked. Without it portalDoctor
    // would find no record and answer 403.
    ctx.db.query("UPDATE medical_doctors SET user_id = ?, updated_at = ? WHERE id = ? AND business_id = ?", userId,
                 isoTime(ctx.now()), id, businessId)
        .run();
  }
  tx.commit();
  return http::ok(json{{"hasPortalAccess", true}, {"email", email}}, "Portal access granted");
}

Reply revokePortal(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  store::Transaction tx(ctx.db);
  const DoctorRow doctor = requireDoctor(ctx.db, businessId, ctx.param("id"));
  // Stays false when no user was ever linked, when the user row is gone and when access was
  // already revoked, so these three share one 404. It also means userId is set wherever the code
  // goes on to deactivate.
  bool active = false;
  if (doctor.userId) {
    auto s = ctx.db.query("SELECT active FROM users WHERE id = ?", *doctor.userId);
    active = s.step() && s.i64(0) != 0;
  }
  if (!active) fail(404, "Dr. " + doctor.name + " has no portal access");
  // The doctor's link to the user is left in place; a later grant finds it and revives the
  // account.
  deactivate(ctx.db, businessId, *doctor.userId);
  tx.commit();
  return http::ok(json{{"hasPortalAccess", false}}, "Portal access revoked");
}

}  // namespace

void registerDoctors(Registry& reg) {
  const http::Guard guard{http::Access::Business, {kAccessCode}};
  // Granting and revoking need their own code, while reading the portal status goes with the
  // clinic's general one.
  const http::Guard portal{http::Access::Business, {"manage_doctors"}};
  // The list alone has the wider guard, so that the optional record pages can fill their doctor
  // pickers; a holder of just one of those codes cannot change a doctor.
  reg.route("GET", "/admin/medical/doctors", pickerGuard(), listDoctors);
  reg.route("POST", "/admin/medical/doctors", guard, createDoctor);
  reg.route("PATCH", "/admin/medical/doctors/{id}", guard, updateDoctor);
  reg.route("DELETE", "/admin/medical/doctors/{id}", guard, deleteDoctor);
  reg.route("GET", "/admin/medical/doctors/{id}/availability", guard, doctorAvailability);
  reg.route("GET", "/admin/medical/doctors/{id}/portal-status", guard, portalStatus);
  reg.route("POST", "/admin/medical/doctors/{id}/portal-access", portal, grantPortal);
  reg.route("DELETE", "/admin/medical/doctors/{id}/portal-access", portal, revokePortal);
}

}  // namespace medical

}  // namespace tolvaro
