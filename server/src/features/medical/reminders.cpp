// The clinic's reminders:
//   GET /admin/medical/reminders[?status], POST /admin/medical/reminders,
//   PATCH/DELETE /admin/medical/reminders/{id}.
//
// The list is soonest first. reminderDate is the local wall time "YYYY-MM-DDTHH:MM" the desk picked,
// stored and answered as that text. A PATCH changes the fields it carries (the whole form, or only the
// status). The server delivers nothing: "sent" is what the desk marks.
#include "core/clock.hpp"
#include "features/medical/clinic_fields.hpp"
#include "features/medical/medical.hpp"
#include "features/rows.hpp"

namespace tolvaro::medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

const std::vector<std::string> kTypes = {"appointment", "follow-up", "medication", "other"};
// The error text in listReminders spells these values out by hand, so a change here needs the same
// change there.
const std::vector<std::string> kReminderStatuses = {"pending", "sent", "dismissed"};

// reminderOf reads these columns by position, so the order here and the indexes there must change
// together. The LEFT JOIN keeps reminders without a patient; an inner join would drop them from
// every answer.
const char* const kReminderSelect =
    "SELECT r.id, r.title, r.type, r.reminder_date, r.message, r.patient_id, p.name, r.status, r.created_at, "
    "r.updated_at FROM medical_reminders r LEFT JOIN medical_patients p ON p.id = r.patient_id";

// A patient counts as linked when both the stored id and the joined name are present. If the id is
// set but the patient row is gone, the join yields a NULL name and both patientId and patient are
// answered as null, so the two fields agree.
json reminderOf(const store::Stmt& s) {
  const bool linked = !s.isNull(5) && !s.isNull(6);
  return {{"id", s.text(0)},
          {"title", s.text(1)},
          {"type", s.text(2)},
          {"reminderDate", s.text(3)},
          {"message", s.text(4)},
          {"patientId", linked ? json(s.text(5)) : json(nullptr)},
          {"patient", linked ? json{{"id", s.text(5)}, {"name", s.text(6)}} : json(nullptr)},
          {"status", s.text(7)},
          {"createdAt", s.text(8)},
          {"updatedAt", s.text(9)}};
}

// Serves as the existence check before a change and as the reload after one, so answers have the
// same shape as the list. Matching on the business as well makes another business's id a 404.
json requireReminder(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(std::string(kReminderSelect).append(" WHERE r.business_id = ? AND r.id = ?"), businessId, id), reminderOf,
                  "Reminder not found");
}

std::string titleOf(const json& b) {
  std::string v = fields::text(b, "title");
  if (v.empty()) fail(422, "Title is required");
  return v;
}

// "YYYY-MM-DDTHH:MM" with a calendar date and a clock time, or 422.
std::string dateTimeOf(const json& b) {
  const std::string v = fields::text(b, "reminderDate");
  if (v.empty()) fail(422, "reminderDate is required");
  // The length is tested first, so position 10 and both substrings exist. For "2031-05-09T08:30"
  // the date part is the first 10 characters and the clock part is "08:30", from position 11 on.
  if (v.size() != 16 || v[10] != 'T' || !fields::date(v.substr(0, 10), "reminderDate") ||
      !http::isClockTime(v.substr(11))) {
    fail(422, "reminderDate must be a local date and time as YYYY-MM-DDTHH:MM");
  }
  return v;
}

// The patient a body links: nullopt for "" or null, else a patient of the business (404 otherwise).
std::optional<std::string> patientIdOf(store::Connection& db, const std::string& businessId, const json& b) {
  const std::string id = fields::text(b, "patientId");
  if (id.empty()) return std::nullopt;
  // Called for its 404 when the patient is not one of this business; the name itself is not needed
  // here.
  fields::patientName(db, businessId, id);
  return id;
}

// Lists the business's reminders, narrowed by status when one is given. An unknown status is
// refused with 400 instead of giving an empty list that would look like a real result.
Reply listReminders(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  std::string where = " WHERE r.business_id = ?";
  const std::string status = ctx.query("status");
  if (!status.empty()) {
    if (std::find(kReminderStatuses.begin(), kReminderStatuses.end(), status) == kReminderStatuses.end())
      fail(400, "status must be one of pending, sent, dismissed");
    where += " AND r.status = ?";
  }
  // The fixed-width date text sorts in time order as plain text, so no conversion is needed; seq
  // settles the order of reminders due at the same minute.
  auto s = ctx.db.prepare(std::string(kReminderSelect) + where + " ORDER BY r.reminder_date, r.seq");
  s.bind(1, businessId);
  // The second placeholder exists just when the status clause was added above, so both places test
  // the same condition.
  if (!status.empty()) s.bind(2, status);
  return http::ok(rowsOf(std::move(s), reminderOf));
}

// Checks the body's own fields before the transaction opens and the patient inside it. A missing
// type becomes "appointment" and a missing status "pending", while title and date have no default.
Reply createReminder(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string title = titleOf(b);
  const std::string type = fields::choice(fields::text(b, "type"), kTypes, "type", "appointment");
  const std::string status = fields::choice(fields::text(b, "status"), kReminderStatuses, "status", "pending");
  const std::string when = dateTimeOf(b);
  const std::string message = fields::text(b, "message", http::kMaxLongText);

  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  store::Transaction tx(ctx.db);
  // Looked up within the transaction that also inserts, so the check and the row that relies on it
  // belong together.
  const auto patientId = patientIdOf(ctx.db, businessId, b);
  ctx.db
      .query("INSERT INTO medical_reminders(id, business_id, title, type, reminder_date, message, patient_id, status, "
             "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, businessId, title, type, when, message, patientId, status, at, at)
      .run();
  json saved = requireReminder(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Reminder created");
}

// Builds an UPDATE from the fields that the body carries. A field that is absent is left out of
// the statement and keeps its stored value, so {"status": "sent"} touches the status and
// updated_at alone.
Reply updateReminder(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  // Column and value of each change; the columns are fixed texts.
  std::vector<std::pair<const char*, std::optional<std::string>>> sets;
  if (fields::has(b, "title")) sets.emplace_back("title", titleOf(b));
  if (fields::has(b, "type")) sets.emplace_back("type", fields::choice(fields::text(b, "type"), kTypes, "type", ""));
  if (fields::has(b, "status"))
    sets.emplace_back("status", fields::choice(fields::text(b, "status"), kReminderStatuses, "status", ""));
  if (fields::has(b, "reminderDate")) sets.emplace_back("reminder_date", dateTimeOf(b));
  if (fields::has(b, "message")) sets.emplace_back("message", fields::text(b, "message", http::kMaxLongText));

  store::Transaction tx(ctx.db);
  // The reminder is looked for before the patient, so an unknown reminder is what gets reported
  // when both are wrong.
  requireReminder(ctx.db, businessId, id);
  // A null or "" patientId adds an empty value here, which unlinks the patient; leaving the key
  // out keeps the link.
  if (fields::has(b, "patientId")) sets.emplace_back("patient_id", patientIdOf(ctx.db, businessId, b));
  // Starting with updated_at lets each further column simply add ", column = ?", and keeps the
  // statement valid when the body changes nothing.
  std::string sql = "UPDATE medical_reminders SET updated_at = ?";
  for (const auto& [column, _] : sets) sql += std::string(", ") + column + " = ?";
  sql += " WHERE business_id = ? AND id = ?";
  auto s = ctx.db.prepare(sql);
  int i = 0;
  // Values are bound in the order of the text above: the time, the changes, then business and id.
  // With one change they take places 1, 2, 3 and 4.
  s.bind(++i, isoTime(ctx.now()));
  for (const auto& [_, value] : sets) s.bind(++i, value);
  s.bind(++i, businessId);
  s.bind(++i, id);
  s.run();
  json saved = requireReminder(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Reminder updated");
}

// The last argument pairs a key with the SQL expression that supplies its value; here the reminder
// is named by its title.
Reply deleteReminder(Ctx& ctx) {
  return deleteOwnRow(ctx, "medical_reminders", businessOf(ctx), ctx.param("id"), "Reminder not found",
                      "Reminder deleted", {{"title", "title"}});
}

}  // namespace

// All four routes share one guard, so whoever may read the reminders may also change and delete
// them.
void registerReminders(Registry& reg) {
  const http::Guard guard{http::Access::Business, {kRemindersCode}};
  reg.route("GET", "/admin/medical/reminders", guard, listReminders);
  reg.route("POST", "/admin/medical/reminders", guard, createReminder);
  reg.route("PATCH", "/admin/medical/reminders/{id}", guard, updateReminder);
  reg.route("DELETE", "/admin/medical/reminders/{id}", guard, deleteReminder);
}

}  // namespace tolvaro::medical
