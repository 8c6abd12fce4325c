// A clinic's appointment types:
//   GET/POST /admin/medical/appointment-types, PATCH/DELETE /admin/medical/appointment-types/{id}.
//
// Names are unique in any case; duration is whole minutes from 1 to 1,440 (30 when left out), color
// "#rrggbb" ("#3b82f6"). A rename follows into the appointments whose reason names the type; a delete
// leaves their reason and duration as they are.
#include <cctype>
#include <cmath>

#include "core/clock.hpp"
#include "features/medical/booking.hpp"
#include "features/medical/medical.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Lets a clinic list, add, change and delete the kinds of visit it offers. Each handler takes the
// business from the request and puts it in its queries, so one clinic can't reach another's rows.
// The writing handlers that take a body turn it into checked values first, then open a
// transaction, test that the name is free, write, and read the row back through typeAnswer as the
// reply. Appointments refer to a type by the text of its name and not by its id, which is why a
// rename has to write to their table too.
const char* const kAppointmentTypeColumns = "id, name, duration, color, created_at, updated_at";
const char* const kDefaultColor = "#3b82f6";

// Reads by position, so the indexes 0 to 5 must follow the order of kAppointmentTypeColumns; a
// column added in the middle there shifts the ones after it here.
json typeOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"duration", s.i64(2)},
          {"color", s.text(3)},
          {"createdAt", s.text(4)},
          {"updatedAt", s.text(5)}};
}

json typeAnswer(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(std::string("SELECT ")
                               .append(kAppointmentTypeColumns)
                               .append(" FROM medical_appointment_types WHERE business_id = ? AND id = ?"),
                           businessId, id),
                  typeOf, "Appointment type not found");
}

// Null and blank text both end in the 422. createType passes null for a missing key, so a name
// left out of a POST and a name sent as null in a PATCH are refused alike.
std::string nameOf(const json& v) {
  const std::string name = v.is_null() ? std::string() : http::trim(http::textValue(v, "name"));
  if (name.empty()) fail(422, "name is required");
  return name;
}

int64_t durationOf(const json& v) {
  // Null gives the default, so a PATCH that sends duration as null sets the type back to 30
  // minutes, while one that omits the key keeps the stored value.
  if (v.is_null()) return kDefaultDuration;
  if (!v.is_number()) fail(400, "duration must be a number");
  const double d = v.get<double>();
  // The range is tested in its positive form and negated, so a NaN fails too. It also comes before
  // the cast, which therefore only sees values that fit: 45 and 45.0 pass and give 45, while 0,
  // 45.5 and 1441 are refused.
  if (!(d >= 1 && d <= kMaxDuration) || d != std::floor(d))
    fail(422, "duration must be a whole number of minutes from 1 to 1440");
  return static_cast<int64_t>(d);
}

std::string colorOf(const json& v) {
  if (v.is_null()) return kDefaultColor;
  std::string c = http::trim(http::textValue(v, "color"));
  if (c.empty()) return kDefaultColor;
  // The length is tested as well as the form, so only the hash sign and six digits get through.
  if (c.size() != 7 || !http::isHexColour(c)) fail(422, "color must be a colour as #rrggbb");
  // Stored in lower case, so "#3B82F6" and "#3b82f6" become the same text. The cast to unsigned
  // char is needed because tolower is undefined for negative char values.
  for (auto& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return c;
}

void checkNameFree(store::Connection& db, const std::string& businessId, const std::string& name,
                   const std::string& exceptId) {
  // exceptId takes the type's own row out of the search, so a PATCH that sends the current name
  // again does not clash with itself. The caller must hold the transaction of its write, or the
  // name could be taken between this test and that write.
  if (db.query("SELECT 1 FROM medical_appointment_types WHERE business_id = ? AND name = ? AND id <> ?", businessId,
               name, exceptId)
          .step())
    fail(409, "An appointment type named " + name + " already exists");
}

Reply listTypes(Ctx& ctx) {
  return http::ok(rowsOf(ctx.db.query(std::string("SELECT ")
                                          .append(kAppointmentTypeColumns)
                                          .append(" FROM medical_appointment_types WHERE business_id = ? ORDER BY name, seq"),
                                      businessOf(ctx)),
                         typeOf));
}

Reply createType(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string name = nameOf(b.value("name", json()));
  const int64_t duration = durationOf(b.value("duration", json()));
  const std::string color = colorOf(b.value("color", json()));
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // The body has been checked by now, so bad input is refused without opening a transaction. The
  // name test, the insert and the read back then succeed together, as commit comes last.
  store::Transaction tx(ctx.db);
  checkNameFree(ctx.db, businessId, name, "");
  ctx.db
      .query("INSERT INTO medical_appointment_types(id, business_id, name, duration, color, created_at, updated_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             id, businessId, name, duration, color, at, at)
      .run();
  json saved = typeAnswer(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Appointment type added");
}

Reply updateType(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  // An empty optional means the key was not sent. All three are checked before the first UPDATE,
  // so a bad color can't follow a rename that was already written.
  std::optional<std::string> name;
  std::optional<int64_t> duration;
  std::optional<std::string> color;
  if (b.contains("name")) name = nameOf(b["name"]);
  if (b.contains("duration")) duration = durationOf(b["duration"]);
  if (b.contains("color")) color = colorOf(b["color"]);

  store::Transaction tx(ctx.db);
  // Answers 404 for an unknown id and keeps the old name, which must be read before the UPDATE
  // below replaces it.
  const json before = typeAnswer(ctx.db, businessId, id);
  const std::string at = isoTime(ctx.now());
  if (name) {
    checkNameFree(ctx.db, businessId, *name, id);
    ctx.db.query("UPDATE medical_appointment_types SET name = ?, updated_at = ? WHERE id = ? AND business_id = ?",
                 *name, at, id, businessId)
        .run();
    // The old name is matched in any case: renaming "Follow-up" to "Check-up" also rewrites a
    // reason stored as "follow-up". Without this step the appointments would no longer join to
    // their type and would lose its color in the lists. Their updated_at and duration stay as they
    // were.
    ctx.db
        .query("UPDATE medical_appointments SET reason = ? WHERE business_id = ? AND reason = ? COLLATE NOCASE", *name, businessId,
               before["name"].get<std::string>())
        .run();
  }
  // Each sent field has its own UPDATE, which also sets updated_at; a body with none of the three
  // writes nothing and answers the row unchanged.
  if (duration)
    ctx.db.query("UPDATE medical_appointment_types SET duration = ?, updated_at = ? WHERE id = ? AND business_id = ?",
                 *duration, at, id, businessId)
        .run();
  if (color) ctx.db.query("UPDATE medical_appointment_types SET color = ?, updated_at = ? WHERE id = ? AND "
                          "business_id = ?",
                          *color, at, id, businessId)
      .run();
  json saved = typeAnswer(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Appointment type updated");
}

Reply deleteType(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  store::Transaction tx(ctx.db);
  // No appointment is written here. Those that named the type keep their reason, and their answers
  // then show appointmentType as null because the LEFT JOIN finds no match.
  Reply r = deleteOwnRow(ctx, "medical_appointment_types", businessId, ctx.param("id"), "Appointment type not found",
                         "Appointment type deleted", {{"name", "name"}});
  tx.commit();
  return r;
}

}  // namespace

void registerAppointmentTypes(Registry& reg) {
  const http::Guard guard{http::Access::Business, {kAccessCode}};
  reg.route("GET", "/admin/medical/appointment-types", guard, listTypes);
  reg.route("POST", "/admin/medical/appointment-types", guard, createType);
  reg.route("PATCH", "/admin/medical/appointment-types/{id}", guard, updateType);
  reg.route("DELETE", "/admin/medical/appointment-types/{id}", guard, deleteType);
}

}  // namespace medical

}  // namespace tolvaro
