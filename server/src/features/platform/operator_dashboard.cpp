// The operator's landing figures and the owner's reset link.
//   GET  /super-admin/dashboard ?year=YYYY   {totalBusinesses, newThisMonth, businessRevenue,
//                                             monthlyBusinessRevenue [12], recentBusinesses [5]}
//   POST /user/send-reset-link {email}       mails a business owner a link to set a new password
//
// Months are UTC months. Revenue (see businesses.hpp) is sent to a "super-admin" only; anyone else gets
// null for businessRevenue and monthlyBusinessRevenue.
#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/platform/businesses.hpp"
#include "http/validate.hpp"

namespace tolvaro::platform {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

// Two operator actions live here: a read-only summary assembled from several queries, and the
// mailing of a password link. The dashboard turns the current time into year and month numbers,
// and monthKey turns such numbers back into text bounds for its queries. The reset path finds the
// owner, issues a token inside a transaction, commits, and then sends the mail. The mail text
// states this lifetime as "1 hour" in words, so change both together.
constexpr int64_t kResetLinkLifetimeMs = 60 * 60 * 1000;

// Empty text means the caller's fallback. Otherwise exactly four digits are needed, which makes
// the text comparison with "1900" agree with number order and keeps std::stoi from throwing:
// "1899" and "26" fail, "1900" passes.
int readYear(const std::string& text, int fallback) {
  if (text.empty()) return fallback;
  bool digits = text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || text < "1900") fail(400, "year must be a year such as 2026");
  return std::stoi(text);
}

// Zero padding makes text order equal time order, which the range queries rely on: (2026, 3) gives
// "2026-03", which sorts before "2026-10".
std::string monthKey(int year, int month) {
  char buf[24];  // room for any two ints, so the text is never cut
  std::snprintf(buf, sizeof buf, "%04d-%02d", year, month);
  return buf;
}

http::Reply dashboard(Ctx& ctx) {
  const std::string today = isoTime(ctx.now());
  const int thisYear = std::stoi(today.substr(0, 4));
  const int thisMonth = std::stoi(today.substr(5, 2));
  const int year = readYear(ctx.query("year"), thisYear);

  json out;
  {
    auto s = ctx.db.query("SELECT COUNT(*) FROM businesses");
    out["totalBusinesses"] = s.step() ? s.i64(0) : 0;
  }
  {
    const std::string from = monthKey(thisYear, thisMonth);
    // The upper bound is the first month not counted, so December must roll over: for 2026-12 the
    // range runs from "2026-12" up to but not including "2027-01". A full timestamp sorts after
    // its own month prefix, so the whole month is included. The requested year plays no part here.
    const std::string to = thisMonth == 12 ? monthKey(thisYear + 1, 1) : monthKey(thisYear, thisMonth + 1);
    auto s = ctx.db.query("SELECT COUNT(*) FROM businesses WHERE created_at >= ? AND created_at < ?", from, to);
    out["newThisMonth"] = s.step() ? s.i64(0) : 0;
  }
  if (seesRevenue(ctx.user())) {
    std::map<std::string, double> all;
    {
      // Amounts are summed per currency first, because different currencies can't be added until
      // usdTotal has turned the map into one figure.
      auto s = ctx.db.query("SELECT currency, TOTAL(amount) FROM platform_sales_totals GROUP BY currency");
      while (s.step()) all[s.text(0)] += s.dbl(1);
    }
    out["businessRevenue"] = usdTotal(all);
    // One currency map per month, January at index 0. Months without sales keep an empty map, so
    // the reply still has twelve entries.
    std::vector<std::map<std::string, double>> months(12);
    {
      auto s = ctx.db.query(
          "SELECT month, currency, amount FROM platform_sales_totals WHERE month >= ? AND month <= ?",
          monthKey(year, 1), monthKey(year, 12));
      while (s.step()) {
        const int month = std::stoi(s.text(0).substr(5, 2));
        // "2026-03" gives month 3 and index 2. The range test keeps an odd stored month from
        // indexing outside the vector.
        if (month >= 1 && month <= 12) months[month - 1][s.text(1)] += s.dbl(2);
      }
    }
    json monthly = json::array();
    for (const auto& m : months) monthly.push_back(usdTotal(m));
    out["monthlyBusinessRevenue"] = monthly;
  } else {
    // The keys stay present with null, so a client can tell a withheld figure from a zero.
    out["businessRevenue"] = nullptr;
    out["monthlyBusinessRevenue"] = nullptr;
  }
  json recent = json::array();
  {
    // rowid settles ties between businesses created at the same time, the later insert first.
    auto s = ctx.db.query("SELECT id, name, status, created_at FROM businesses ORDER BY created_at DESC, rowid DESC LIMIT 5");
    while (s.step()) recent.push_back({{"id", s.text(0)}, {"name", s.text(1)}, {"status", s.text(2)}, {"createdAt", s.text(3)}});
  }
  out["recentBusinesses"] = recent;
  out["year"] = year;
  return http::ok(out);
}

// Works byte by byte, so a UTF-8 letter becomes several groups. '@' is 0x40: the high half gives
// '4', the low half '0', so "%40". The loop variable is unsigned so that ch >> 4 stays within 0 to
// 15.
std::string percentEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : text) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += hex[ch >> 4];
      out += hex[ch & 15];
    }
  }
  return out;
}

http::Reply sendResetLink(Ctx& ctx) {
  std::string email = http::trim(http::needString(ctx.object(), "email"));
  for (char& ch : email) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (!http::isEmail(email)) fail(422, "A valid email is required");
  store::Transaction tx(ctx.db);
  std::string userId;
  {
    // Only a business's admin matches; platform accounts and staff get the same 404 as an unknown
    // email.
    auto s = ctx.db.query("SELECT id FROM users WHERE email = ? AND role = 'admin' AND business_id IS NOT NULL", email);
    if (!s.step()) fail(404, "No business owner has this email");
    userId = s.text(0);
  }
  const std::string token = accounts::issueResetLink(ctx.db, userId, ctx.now(), kResetLinkLifetimeMs);
  // Commit comes before sending, so a mailed link refers to a token that is already stored.
  tx.commit();
  const std::string link =
      ctx.svc.publicUrl + "/reset-password?email=" + percentEncoded(email) + "&token=" + percentEncoded(token);
  ctx.svc.outbox.send(email, "Reset your password",
                      "A password reset was requested for your Tolvaro account. Open " + link +
                          " to set a new password. The link expires in 1 hour and works once.",
                      "", isoTime(ctx.now()));
  // The reply repeats the address only; the token leaves through the mail alone.
  return http::ok(json{{"email", email}}, "Password reset email sent");
}

}  // namespace

void registerOperatorDashboard(Registry& reg) {
  reg.route("GET", "/super-admin/dashboard", {Access::Platform, {"sa_dashboard"}}, dashboard);
  reg.route("POST", "/user/send-reset-link", {Access::Platform, {"sa_manage_businesses"}}, sendResetLink);
}

}  // namespace tolvaro::platform
