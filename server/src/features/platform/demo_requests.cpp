// Requests for a product demonstration.
//   POST  /public/demo-requests {name, email, phone?, companyName?, companySize?, country?, preferredTime?,
//                                businessTypes?: [names], message?}        the landing site's form
//   GET   /super-admin/demo-requests ?status                                {data, total}, newest first
//   PATCH /super-admin/demo-requests/{id}/status {status}                   "Pending", "Contacted", "Closed"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/platform/platform.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::platform {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

// A visitor's form becomes a row in demo_requests, and operators list those rows and move them
// between statuses. The handlers that return whole requests read them through kSelect and
// requestJson, so the stored row, not the input, shapes the reply. Both operator handlers check a
// status against this array before it reaches SQL. Adding a status here is enough for them to
// accept it.
const char* const kRequestStatuses[] = {"Pending", "Contacted", "Closed"};

// std::find compares each entry with a std::string, so the match is by content and case-sensitive:
// "pending" is not known.
bool knownStatus(const std::string& v) {
  return std::find(std::begin(kRequestStatuses), std::end(kRequestStatuses), v) != std::end(kRequestStatuses);
}

// Absent, null and blank values all come back as an empty text, so the caller decides whether that
// is an error. Other values go through textValue with the given limit before trimming.
std::string optText(const json& b, const char* key, size_t max = http::kMaxText) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return {};
  return http::trim(http::textValue(*it, key, max));
}

// Reads columns by position, so the numbers must stay in step with the column order of kSelect.
// businessTypes is stored as JSON text and is parsed back into a list, with parse exceptions
// switched off.
json requestJson(const store::Stmt& s) {
  return {{"id", s.text(0)},           {"name", s.text(1)},          {"email", s.text(2)},
          {"phone", s.text(3)},        {"companyName", s.text(4)},   {"companySize", s.text(5)},
          {"country", s.text(6)},      {"preferredTime", s.text(7)}, {"businessTypes", json::parse(s.text(8), nullptr, false)},
          {"message", s.text(9)},      {"status", s.text(10)},       {"createdAt", s.text(11)}};
}

const char* const kSelect =
    "SELECT id, name, email, phone, company_name, company_size, country, preferred_time, business_types, message, "
    "status, created_at FROM demo_requests";

http::Reply postRequest(Ctx& ctx) {
  const json& b = ctx.object();
  const std::string name = optText(b, "name");
  if (name.empty()) fail(422, "Name is required");
  std::string email = optText(b, "email");
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char above 127 can have.
  for (char& ch : email) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (!http::isEmail(email)) fail(422, "A valid email is required");
  std::vector<std::string> types = readTextList(b, "businessTypes").value_or(std::vector<std::string>{});
  // The limit counts distinct names, as readTextList has already dropped repeats.
  if (types.size() > 50) fail(422, "businessTypes must name at most 50 types");
  // Counted per address, and only after the name, email and types pass, so a form refused for
  // those costs no attempt. The remaining optional texts are read later, in the insert, so a
  // failure there comes after the attempt is spent.
  http::spendAttempt(ctx, "form:demo-request:" + ctx.address(), ctx.svc.settings.limits.publicForms);
  const std::string id = resources::newId(ctx.now());
  ctx.db
      .query("INSERT INTO demo_requests(id, name, email, phone, company_name, company_size, country, preferred_time, "
             "business_types, message, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, name, email, optText(b, "phone"), optText(b, "companyName"), optText(b, "companySize"),
             optText(b, "country"), optText(b, "preferredTime"), json(types).dump(),
             optText(b, "message", http::kMaxLongText), isoTime(ctx.now()))
      .run();
  // The insert names no status, so the row is read back to return the value the table gave it.
  auto s = ctx.db.query(std::string(kSelect) + " WHERE id = ?", id);
  s.step();
  return http::created(requestJson(s), "Thank you! We will be in touch shortly.");
}

http::Reply listRequests(Ctx& ctx) {
  const std::string status = http::trim(ctx.query("status"));
  if (!status.empty() && !knownStatus(status)) fail(422, "Unknown status: " + status);
  json out = json::array();
  // ?1 stands twice for one bound value: an empty status makes the first test true for every row,
  // otherwise only equal ones pass. There is no paging, so total is the length of data.
  auto s = ctx.db.query(std::string(kSelect) + " WHERE ?1 = '' OR status = ?1 ORDER BY seq DESC", status);
  while (s.step()) out.push_back(requestJson(s));
  return http::jsonReply(200, {{"data", out}, {"total", out.size()}});
}

http::Reply setRequestStatus(Ctx& ctx) {
  const std::string status = http::needString(ctx.object(), "status");
  if (!knownStatus(status)) fail(422, "Unknown status: " + status);
  // RETURNING yields a row only when the id matched, so one statement both updates and detects a
  // missing request. Any known status may follow any other, including the same one again.
  auto s = ctx.db.query("UPDATE demo_requests SET status = ? WHERE id = ? RETURNING id", status, ctx.param("id"));
  if (!s.step()) fail(404, "Demo request not found");
  return http::ok(json{{"id", ctx.param("id")}, {"status", status}}, "Status updated");
}

}  // namespace

void registerDemoRequests(Registry& reg) {
  reg.route("POST", "/public/demo-requests", {Access::Public, {}, {}, 64 * 1024}, postRequest);
  // Both operator routes name the same permission codes, so keep them alike if one changes.
  reg.route("GET", "/super-admin/demo-requests", {Access::Platform, {"sa_dashboard", "sa_manage_demo_requests"}},
            listRequests);
  reg.route("PATCH", "/super-admin/demo-requests/{id}/status",
            {Access::Platform, {"sa_dashboard", "sa_manage_demo_requests"}}, setRequestStatus);
}

}  // namespace tolvaro::platform
