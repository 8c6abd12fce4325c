// Trainings of a business and the enrolments of its users:
//   GET    /admin/trainings                   every user of the business; by scheduled date, undated last
//   POST   /admin/trainings {title, description?, trainerName?, scheduledDate?, location?, maxSeats?}
//          "manage_trainings"; a new training is "upcoming"; maxSeats, when given, a whole number from 1
//   PATCH  /admin/trainings/{id}/status {status}   "manage_trainings"
//   DELETE /admin/trainings/{id}              "manage_trainings"; its enrolments with it
//   GET    /admin/trainings/my-enrollments    the caller's enrolments {id, trainingId, createdAt}
//   POST   /admin/trainings/{id}/enroll       any user, once, while "upcoming" and a seat is free (409)
//   DELETE /admin/trainings/{id}/unenroll     any user: their own enrolment (404 when there is none)
// enrolledCount is the number of enrolments; the seat check and the enrolment are one transaction.
#include <algorithm>
#include <cmath>

#include "core/clock.hpp"
#include "features/hr/self_service.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The statuses a body may name. updateStatus checks only membership, so a training can move from
// any status to any other, back to "upcoming" included.
const std::vector<std::string> kStatuses = {"upcoming", "ongoing", "completed", "cancelled"};
constexpr int64_t kMaxSeats = 100000;

// Ends inside the WHERE clause, so callers append " AND ..." or " ORDER BY ..." and always bind
// the business id first. The enrolments are counted at each read, so there is no stored counter to
// keep in step.
const std::string kTrainingSelect =
    "SELECT t.id, t.title, t.description, t.trainer_name, t.scheduled_date, t.location, t.max_seats,"
    " (SELECT COUNT(*) FROM training_enrollments e WHERE e.training_id = t.id), t.status, t.created_at, t.updated_at"
    " FROM trainings t WHERE t.business_id = ?";

// Positions follow kTrainingSelect. Only the date and the seat limit can go out as null; the other
// texts are stored as "" when not given.
json trainingOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"title", s.text(1)},
          {"description", s.text(2)},
          {"trainerName", s.text(3)},
          {"scheduledDate", s.isNull(4) ? json(nullptr) : json(s.text(4))},
          {"location", s.text(5)},
          {"maxSeats", s.isNull(6) ? json(nullptr) : json(s.i64(6))},
          {"enrolledCount", s.i64(7)},
          {"status", s.text(8)},
          {"createdAt", s.text(9)},
          {"updatedAt", s.text(10)}};
}

// Serves as the existence check as well as the reader: an id unknown to this business ends in 404.
// Inside a transaction it also shows that transaction's own writes, so enrolledCount is current in
// the replies.
json trainingJson(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kTrainingSelect + " AND t.id = ?", businessId, id);
  if (!s.step()) fail(404, "Training not found");
  return trainingOf(s);
}

// maxSeats of a body: missing, null or "" read as none; otherwise a whole number from 1.
std::optional<int64_t> readMaxSeats(const json& b) {
  auto it = b.find("maxSeats");
  if (it == b.end() || it->is_null() || (it->is_string() && http::trim(it->get<std::string>()).empty()))
    return std::nullopt;
  // Text that is not blank is refused even when it looks like a number: "20" gives 400, while 20
  // is accepted.
  if (!it->is_number()) fail(400, "maxSeats must be a number");
  const double v = it->get<double>();
  // Tested as a double before the cast, so a huge or fractional value never reaches the
  // conversion: 20.0 becomes 20, while 2.5, 0 and 100001 give 422.
  if (!std::isfinite(v) || v != std::floor(v) || v < 1 || v > kMaxSeats)
    fail(422, "maxSeats must be a whole number from 1 to " + std::to_string(kMaxSeats));
  return static_cast<int64_t>(v);
}

// A blank date means the training is undated. leadingDate accepts a date at the start of a longer
// text, so the lengths are compared to refuse a date with a time or other text after it.
std::optional<std::string> optionalTrainingDate(const json& b, const std::string& key) {
  const std::string text = plainText(b, key, http::kMaxText);
  if (text.empty()) return std::nullopt;
  auto date = http::leadingDate(text);
  if (!date || date->size() != text.size()) fail(422, key + " must be a date (YYYY-MM-DD)");
  return date;
}

Reply listTrainings(Ctx& ctx) {
  // The IS NULL term is 0 for dated and 1 for undated trainings, which puts the undated ones last;
  // SQLite would otherwise sort NULL first. Creation time and rowid settle equal dates.
  auto s = ctx.db.query(kTrainingSelect + " ORDER BY t.scheduled_date IS NULL, t.scheduled_date, t.created_at, t.rowid",
                        selfServiceBusinessOf(ctx));
  return http::ok(rowsOf(std::move(s), trainingOf));
}

Reply createTraining(Ctx& ctx) {
  const std::string& businessId = selfServiceBusinessOf(ctx);
  const json& b = ctx.object();
  const std::string title = requiredText(b, "title", http::kMaxText);
  const std::string description = plainText(b, "description", http::kMaxLongText);
  const std::string trainer = plainText(b, "trainerName", http::kMaxText);
  const std::string location = plainText(b, "location", http::kMaxText);
  const auto date = optionalTrainingDate(b, "scheduledDate");
  const auto seats = readMaxSeats(b);
  // The id and both timestamps come from the request's own clock, so created_at and updated_at
  // start out equal.
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // Parameter 8 is max_seats. It is bound as NULL first and bound again below when a limit was
  // given, so a placeholder added before it means changing that number too.
  auto insert = ctx.db.query(
      "INSERT INTO trainings(id, business_id, title, description, trainer_name, scheduled_date, location, max_seats,"
      " status, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'upcoming', ?, ?, ?)",
      id, businessId, title, description, trainer, date, location, nullptr, ctx.user().userId, at, at);
  if (seats) insert.bind(8, *seats);
  insert.run();
  return http::created(trainingJson(ctx.db, businessId, id), "Training scheduled");
}

Reply updateStatus(Ctx& ctx) {
  const std::string& businessId = selfServiceBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  const std::string status = http::trim(http::needString(ctx.object(), "status"));
  if (std::find(kStatuses.begin(), kStatuses.end(), status) == kStatuses.end())
    fail(422, "status must be upcoming, ongoing, completed or cancelled");
  // The update doubles as the existence check: no row changed means the training is not one of
  // this business.
  if (ctx.db.query("UPDATE trainings SET status = ?, updated_at = ? WHERE id = ? AND business_id = ?", status,
                   isoTime(ctx.now()), id, businessId)
          .run() == 0)
    fail(404, "Training not found");
  return http::ok(trainingJson(ctx.db, businessId, id), "Training updated");
}

// Enrolments go first, then the training, in one transaction. When the training turns out not to
// exist, the 404 comes before the commit.
Reply removeTraining(Ctx& ctx) {
  const std::string& businessId = selfServiceBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  ctx.db.query("DELETE FROM training_enrollments WHERE training_id = ? AND business_id = ?", id, businessId).run();
  // RETURNING hands over the title of the row being deleted, so the label needs no separate read,
  // and a delete that matched nothing is told by the same call.
  if (!keepRemovedLabels(
          ctx, ctx.db.query("DELETE FROM trainings WHERE id = ? AND business_id = ? RETURNING title", id, businessId),
          {"title"}))
    fail(404, "Training not found");
  tx.commit();
  return http::ok(json{{"id", id}}, "Training deleted");
}

Reply myEnrollments(Ctx& ctx) {
  auto s = ctx.db.query(
      "SELECT id, training_id, created_at FROM training_enrollments WHERE business_id = ? AND user_id = ?"
      " ORDER BY created_at, rowid",
      selfServiceBusinessOf(ctx), ctx.user().userId);
  json out = json::array();
  while (s.step()) out.push_back({{"id", s.text(0)}, {"trainingId", s.text(1)}, {"createdAt", s.text(2)}});
  return http::ok(out);
}

// The checks run from the training to the user to the seats, so someone already enrolled in a full
// training is told that they are enrolled, not that it is full.
Reply enroll(Ctx& ctx) {
  const std::string& businessId = selfServiceBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  const json training = trainingJson(ctx.db, businessId, id);
  if (training["status"] != "upcoming") fail(409, "Enrolment is open only for upcoming trainings");
  if (ctx.db.query("SELECT 1 FROM training_enrollments WHERE training_id = ? AND user_id = ?", id, ctx.user().userId).step())
    fail(409, "You are already enrolled in this training");
  // Without a limit maxSeats is null and the check is skipped. With a limit of 2, a count of 1
  // lets one more in and a count of 2 is refused.
  if (training["maxSeats"].is_number() && training["enrolledCount"].get<int64_t>() >= training["maxSeats"].get<int64_t>())
    fail(409, "This training is full");
  const std::string enrolmentId = resources::newId(ctx.now());
  ctx.db.query("INSERT INTO training_enrollments(id, business_id, training_id, user_id, created_at) VALUES (?, ?, ?, ?, ?)",
               enrolmentId, businessId, id, ctx.user().userId, isoTime(ctx.now()))
      .run();
  // Read again after the insert, so the reply counts the new enrolment.
  json out = trainingJson(ctx.db, businessId, id);
  tx.commit();
  return http::created(out, "Enrolled");
}

// Looks at no status, so a user can leave a training that is already ongoing or completed.
Reply unenroll(Ctx& ctx) {
  const std::string& businessId = selfServiceBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  // Called only for its 404: it tells an unknown training apart from one the caller is not
  // enrolled in, which the delete alone could not.
  trainingJson(ctx.db, businessId, id);
  if (ctx.db.query("DELETE FROM training_enrollments WHERE training_id = ? AND user_id = ? AND business_id = ?", id,
                   ctx.user().userId, businessId)
          .run() == 0)
    fail(404, "You are not enrolled in this training");
  json out = trainingJson(ctx.db, businessId, id);
  tx.commit();
  return http::ok(out, "Unenrolled");
}

}  // namespace

void registerTrainings(Registry& reg) {
  // An empty code list asks for no permission beyond belonging to a business. The handlers behind
  // it limit enrolments to the caller by taking the user id from the session, not from the
  // request.
  const http::Guard anyone{http::Access::Business, {}};
  const http::Guard manage{http::Access::Business, {"manage_trainings"}};
  reg.route("GET", "/admin/trainings", anyone, listTrainings);
  reg.route("POST", "/admin/trainings", manage, createTraining);
  reg.route("PATCH", "/admin/trainings/{id}/status", manage, updateStatus);
  reg.route("DELETE", "/admin/trainings/{id}", manage, removeTraining);
  reg.route("GET", "/admin/trainings/my-enrollments", anyone, myEnrollments);
  reg.route("POST", "/admin/trainings/{id}/enroll", anyone, enroll);
  reg.route("DELETE", "/admin/trainings/{id}/unenroll", anyone, unenroll);
}

}  // namespace tolvaro::hr
