// What the business shell asks of the server besides the session: the branch switcher's list, the
// product-feedback prompt and the mobile-app link.
//
// Feedback prompt: the server decides when to ask. A user is asked only
//   - from a business account (platform staff are never asked),
//   - once the account is at least 7 days old, and
//   - when they were neither asked nor gave feedback in the last 14 days.
// Answering "eligible" counts as asking, so the prompt appears at most once per 14 days whatever the
// client does with it.
#include <algorithm>
#include <cmath>

#include "app/services.hpp"
#include "features/platform/settings.hpp"
#include "features/registry.hpp"
#include "features/shell/branch_list.hpp"
#include "features/shell/common.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

using shell::textOrNull;

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr int64_t kMinAccountAgeMs = 7 * kDayMs;
constexpr int64_t kPromptIntervalMs = 14 * kDayMs;
constexpr size_t kMaxCommentChars = 1000;

// GET /admin/branches: the caller's business (main) and its other branches, oldest first.
http::Reply branches(Ctx& ctx) {
  json main = nullptr;
  json list = json::array();
  for (const auto& b : shell::switcherBranches(ctx.db, ctx.user().businessId)) {
    json row = {{"id", b.id},           {"name", b.name},
                {"phone", textOrNull(b.phone)}, {"country", textOrNull(b.country)},
                {"isMain", b.isMain},   {"businessType", textOrNull(b.businessType)},
                {"status", b.status}};
    if (b.isMain) main = std::move(row);
    else list.push_back(std::move(row));
  }
  return http::ok({{"main", main}, {"branches", list}});
}

int64_t accountCreatedMs(store::Connection& db, const std::string& userId) {
  auto s = db.query("SELECT CAST(ROUND((julianday(created_at) - 2440587.5) * 86400000) AS INTEGER) FROM users "
                    "WHERE id = ?",
                    userId);
  return s.step() && !s.isNull(0) ? s.i64(0) : 0;
}

int64_t lastOf(store::Connection& db, const std::string& sql, const std::string& userId) {
  auto s = db.query(sql, userId);
  return s.step() && !s.isNull(0) ? s.i64(0) : -1;
}

// GET /admin/feedback/status -> {eligible}
http::Reply feedbackStatus(Ctx& ctx) {
  const http::Caller& u = ctx.user();
  const int64_t now = ctx.now();
  bool eligible = !u.businessId.empty() && u.impersonatorId.empty();
  if (eligible) eligible = now - accountCreatedMs(ctx.db, u.userId) >= kMinAccountAgeMs;
  if (eligible) {
    int64_t asked = lastOf(ctx.db, "SELECT last_prompted_at FROM feedback_prompts WHERE user_id = ?", u.userId);
    int64_t gave = lastOf(ctx.db, "SELECT MAX(created_at) FROM feedback WHERE user_id = ?", u.userId);
    int64_t last = std::max(asked, gave);
    eligible = last < 0 || now - last >= kPromptIntervalMs;
  }
  if (eligible) {
    ctx.db
        .query("INSERT INTO feedback_prompts(user_id, last_prompted_at) VALUES (?, ?) "
               "ON CONFLICT(user_id) DO UPDATE SET last_prompted_at = excluded.last_prompted_at",
               u.userId, now)
        .run();
  }
  return http::ok({{"eligible", eligible}});
}

// POST /admin/feedback {rating 1-5, comment?}
http::Reply submitFeedback(Ctx& ctx) {
  const json& body = ctx.object();
  auto r = body.find("rating");
  if (r == body.end() || r->is_null()) fail(422, "rating is required");
  if (!r->is_number() || std::floor(r->get<double>()) != r->get<double>()) fail(400, "rating must be a whole number");
  // Compared as a double first: a cast of one outside the range of int64_t is undefined.
  const double wanted = r->get<double>();
  if (wanted < 1 || wanted > 5) fail(422, "rating must be between 1 and 5");
  const int64_t rating = static_cast<int64_t>(wanted);

  std::optional<std::string> comment = http::optString(body, "comment");
  if (comment) {
    std::string& c = *comment;
    c.erase(0, c.find_first_not_of(" \t\r\n"));
    c.erase(c.find_last_not_of(" \t\r\n") + 1);
    // Characters, not bytes: count the UTF-8 lead bytes.
    size_t chars = std::count_if(c.begin(), c.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
    if (chars > kMaxCommentChars) fail(422, "comment must be at most 1000 characters");
    if (c.empty()) comment.reset();
  }
  const http::Caller& u = ctx.user();
  ctx.db
      .query("INSERT INTO feedback(user_id, business_id, rating, comment, created_at) VALUES (?, ?, ?, ?, ?)",
             u.userId, u.businessId, rating, comment, ctx.now())
      .run();
  return http::created({{"rating", rating}, {"comment", comment ? json(*comment) : json(nullptr)}},
                       "Thank you for your feedback");
}

// GET /public/apk -> {apkUrl}: null while no app is published.
http::Reply apk(Ctx& ctx) {
  const std::string url = platform::apkDownloadUrl(ctx.db, ctx.svc.settings.apkUrl);
  return http::ok({{"apkUrl", textOrNull(url)}});
}

}  // namespace

namespace shell {

std::vector<ListedBranch> switcherBranches(store::Connection& db, const std::string& businessId) {
  std::vector<ListedBranch> out;
  {
    auto s = db.query("SELECT id, name, phone, country, business_type, status FROM businesses WHERE id = ?", businessId);
    if (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), true});
  }
  auto s = db.query(
      "SELECT br.id, br.name, br.phone, br.country, b.business_type, br.status FROM branches br "
      "JOIN businesses b ON b.id = br.business_id "
      "WHERE br.business_id = ? AND br.is_main = 0 AND br.id <> br.business_id ORDER BY br.created_at, br.rowid",
      businessId);
  while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), false});
  return out;
}

}  // namespace shell

void registerBranchChanges(Registry& reg);  // branches.cpp

void registerShell(Registry& reg) {
  reg.route("GET", "/admin/branches", {Access::Business, {"manage_businesses"}}, branches);
  registerBranchChanges(reg);
  reg.route("GET", "/admin/feedback/status", {Access::Signed, {}}, feedbackStatus);
  reg.route("POST", "/admin/feedback", {Access::Business, {}}, submitFeedback);
  reg.route("GET", "/public/apk", {Access::Public, {}}, apk);
}

}  // namespace tolvaro
