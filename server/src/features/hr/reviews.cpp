// Annual performance reviews:
//   GET    /admin/reviews        everything for holders of "manage_reviews", else the caller's own
//   POST   /admin/reviews        {employeeId, reviewYear, rating?, comments?, goals?}: "submitted", by the caller
//   PATCH  /admin/reviews/{id}   reviewYear, rating (null clears), comments, goals, status
//   DELETE /admin/reviews/{id}
// A rating runs from 1 to 5 in steps of a half.
#include <cmath>

#include "core/clock.hpp"
#include "features/hr/money.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Ends right after the last join so that callers can append their own WHERE. reviewOf reads these
// columns by position, so a column added or moved here must be matched there. The employee is an
// inner join, so a review without its user row is not returned; the reviewer is a left join, so a
// review stays visible when its reviewer cannot be found.
const std::string kReviewColumns =
    "SELECT r.id, r.user_id, u.name, r.review_year, r.rating, r.comments, r.goals, r.status, r.reviewer_id, rv.name,"
    " r.created_at, r.updated_at FROM performance_reviews r JOIN users u ON u.id = r.user_id"
    " LEFT JOIN users rv ON rv.id = r.reviewer_id";

// Turns the current row of a kReviewColumns query into the JSON that list, create and update all
// answer with. Column 1 is used twice, as employeeId and inside employee.
json reviewOf(const store::Stmt& s) {
  // Keeps an unset text column as JSON null, so clients can tell it from an empty string.
  auto opt = [&s](int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); };
  return {{"id", s.text(0)},
          {"employeeId", s.text(1)},
          {"employee", {{"id", s.text(1)}, {"name", s.text(2)}}},
          {"reviewYear", s.i64(3)},
          {"rating", s.isNull(4) ? json(nullptr) : json(s.dbl(4))},
          {"comments", opt(5)},
          {"goals", opt(6)},
          {"status", s.text(7)},
          {"reviewedBy", s.isNull(8) ? json(nullptr) : json{{"id", s.text(8)}, {"name", opt(9)}}},
          {"createdAt", s.text(10)},
          {"updatedAt", s.text(11)}};
}

// The business id is part of the lookup, so a review of another business answers the same 404 as
// an unknown id. createReview and updateReview call this inside their transactions, which lets
// them answer with the row as stored, joined names included.
json storedReview(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(kReviewColumns + " WHERE r.id = ? AND r.business_id = ?", id, businessId), reviewOf,
                  "Review not found");
}

// Goes through double so that a fraction is noticed instead of cut off: 2024 and 2024.0 pass,
// 2024.5 gets 422, and the string "2024" gets 400. The range is checked before the cast, so the
// value fits an int.
int readYear(const json& v) {
  if (!v.is_number()) fail(400, "reviewYear must be a number");
  const double y = v.get<double>();
  if (y != std::floor(y) || y < 1900 || y > 2200) fail(422, "reviewYear must be a whole year from 1900 to 2200");
  return static_cast<int>(y);
}

// An empty result stands for "no rating": JSON null is a valid input here, not an error.
std::optional<double> readRating(const json& v) {
  if (v.is_null()) return std::nullopt;
  const double r = http::amountValue(v, "rating", {.negativeAllowed = true, .fromText = true});
  // Doubling turns half steps into whole numbers: 3.5 becomes 7 and equals its floor, while 3.3
  // becomes 6.6, floors to 6 and is refused. Halves are exact in binary, so comparing without a
  // tolerance works.
  if (r < 1 || r > 5 || r * 2 != std::floor(r * 2)) fail(422, "rating must be from 1 to 5 in steps of 0.5");
  return r;
}

// Writes an empty rating as SQL NULL. The index counts the statement's placeholders from 1, so it
// has to follow any change in the SQL of the insert or the update.
void bindRating(store::Stmt& s, int index, const std::optional<double>& r) {
  if (r) s.bind(index, *r);
  else s.bind(index, nullptr);
}

Reply listReviews(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  // An empty scope switches the employee filter off: with '' the test (? = '' OR r.user_id = ?) is
  // true for each row, and with a user id only that user's rows match. The same value is therefore
  // bound twice below.
  const std::string scope = ctx.user().holds("manage_reviews") ? std::string() : ctx.user().userId;
  return http::ok(rowsOf(ctx.db.query(kReviewColumns + " WHERE r.business_id = ? AND (? = '' OR r.user_id = ?)"
                                                 " ORDER BY r.review_year DESC, u.name COLLATE NOCASE, r.created_at DESC",
                                      businessId, scope, scope),
                         reviewOf));
}

// Reads and checks the body before the transaction opens, so a refused request has written
// nothing.
Reply createReview(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const json& b = ctx.object();
  const std::string employee = requireStaffMember(ctx, businessId, b, "employeeId");
  if (!b.contains("reviewYear")) fail(422, "reviewYear is required");
  const int year = readYear(b["reviewYear"]);
  // A missing rating and a null one end up the same: the review is stored unrated.
  const auto rating = b.contains("rating") ? readRating(b["rating"]) : std::nullopt;
  const auto comments = optionalText(b, "comments", http::kMaxLongText);
  const auto goals = optionalText(b, "goals", http::kMaxLongText);

  store::Transaction tx(ctx.db);
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  auto ins = ctx.db.query(
      "INSERT INTO performance_reviews(id, business_id, user_id, review_year, rating, comments, goals, status,"
      " reviewer_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'submitted', ?, ?, ?)");
  // The null in fifth place only holds the position of the rating. bindRating fills it on the next
  // line and has to come after bindAll, which would otherwise overwrite the rating with null. The
  // one timestamp serves both date columns, so a new review has equal created and updated times.
  ins.bindAll(id, businessId, employee, year, nullptr, comments, goals, ctx.user().userId, at, at);
  bindRating(ins, 5, rating);
  ins.run();
  json saved = storedReview(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Review added");
}

// A partial update: each field has its own statement, run only when the body names that field. A
// null reviewYear or status counts as not sent, whereas a null rating is a change.
Reply updateReview(Ctx& ctx) {
  const std::string& businessId = moneyBusinessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  std::optional<int> year;
  if (b.contains("reviewYear") && !b["reviewYear"].is_null()) year = readYear(b["reviewYear"]);
  // The presence of the key is kept apart from the value, because an empty newRating alone could
  // mean either "leave it" or "clear it".
  const bool rating = b.contains("rating");
  const auto newRating = rating ? readRating(b["rating"]) : std::nullopt;
  std::optional<std::string> status;
  if (b.contains("status") && !b["status"].is_null()) {
    // Trimmed before the comparison, so " draft " is accepted and stored as draft. The match is
    // case-sensitive, and the present status is not consulted: each of the three values can follow
    // any other.
    status = http::trim(http::textValue(b["status"], "status"));
    if (*status != "draft" && *status != "submitted" && *status != "acknowledged")
      fail(422, "status must be draft, submitted or acknowledged");
  }
  const auto comments = optionalText(b, "comments", http::kMaxLongText);
  const auto goals = optionalText(b, "goals", http::kMaxLongText);

  store::Transaction tx(ctx.db);
  // Called for its 404 alone; the result is dropped. Without it an unknown id would match no row
  // in the updates below, and they would change nothing without an error.
  storedReview(ctx.db, businessId, id);
  if (year) ctx.db.query("UPDATE performance_reviews SET review_year = ? WHERE id = ? AND business_id = ?", *year, id,
                         businessId)
      .run();
  if (rating) {
    auto s = ctx.db.query("UPDATE performance_reviews SET rating = ? WHERE id = ? AND business_id = ?");
    bindRating(s, 1, newRating);
    s.bind(2, id).bind(3, businessId);
    s.run();
  }
  if (b.contains("comments")) ctx.db.query("UPDATE performance_reviews SET comments = ? WHERE id = ? AND business_id "
                                           "= ?",
                                           comments, id, businessId)
      .run();
  if (b.contains("goals")) ctx.db.query("UPDATE performance_reviews SET goals = ? WHERE id = ? AND business_id = ?",
                                        goals, id, businessId)
      .run();
  if (status) ctx.db.query("UPDATE performance_reviews SET status = ? WHERE id = ? AND business_id = ?", *status, id,
                           businessId)
      .run();
  // Runs for every accepted request, so even a body with no known field moves updated_at.
  ctx.db.query("UPDATE performance_reviews SET updated_at = ? WHERE id = ? AND business_id = ?", isoTime(ctx.now()), id,
               businessId)
      .run();
  // Read after the last update and before the commit, so the answer carries the new values and the
  // new updated_at.
  json saved = storedReview(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Review updated");
}

}  // namespace

// Listing asks for no permission because listReviews narrows the rows itself; the routes that
// write are guarded by manage_reviews.
void registerReviews(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_reviews"}};
  reg.route("GET", "/admin/reviews", {http::Access::Business, {}}, listReviews);
  reg.route("POST", "/admin/reviews", manage, createReview);
  reg.route("PATCH", "/admin/reviews/{id}", manage, updateReview);
  reg.route("DELETE", "/admin/reviews/{id}", manage, [](Ctx& ctx) {
    // Labelled by the employee reviewed.
    return deleteOwnRow(ctx, "performance_reviews", moneyBusinessOf(ctx), ctx.param("id"), "Review not found",
                        "Review deleted",
                        {{"name", "(SELECT u.name FROM users u WHERE u.id = performance_reviews.user_id)"}});
  });
}

}  // namespace tolvaro::hr
