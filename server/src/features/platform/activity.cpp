// The activity and error logs: how entries are written and read (see activity.hpp).
#include "features/platform/activity.hpp"

#include <algorithm>
#include <set>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "http/validate.hpp"

namespace tolvaro::platform {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

// Written as bytes so that the text is UTF-8 whatever encoding the source is read in. It replaces
// the value or path segment whole, so not even the length of the original shows.
const char* const kMask = "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2";  // "••••"
constexpr size_t kUpdateTextChars = 200;
// A larger request body is left out of the error log altogether; a cut one would no longer parse
// as JSON and so could not be masked by key.
constexpr size_t kMaxLoggedBody = 16 * 1024;
constexpr int64_t kHourMs = 60 * 60 * 1000;
// The logs are pruned on their first write of each hour and after this many writes.
constexpr int64_t kWritesBetweenPrunes = 500;

// The words of a key: split at "_", "-", ".", spaces and lower-to-upper case changes, lower-cased.
std::vector<std::string> keyWords(std::string_view key) {
  // Starts with one empty word, so words.back() is valid from the first character on.
  std::vector<std::string> words(1);
  for (size_t i = 0; i < key.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(key[i]);
    if (ch == '_' || ch == '-' || ch == '.' || ch == ' ') {
      // A new word begins only when the last one has text, so leading or doubled separators add no
      // empty words: "a__b" gives "a" and "b".
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    // Only a capital after a small letter starts a word, so a run of capitals stays together:
    // "userID" gives "user" and "id".
    if (std::isupper(ch) && i > 0 && std::islower(static_cast<unsigned char>(key[i - 1])) && !words.back().empty()) {
      words.emplace_back();
    }
    words.back() += static_cast<char>(std::tolower(ch));
  }
  // A separator at the end, or an empty key, leaves an empty last word, which is dropped here. An
  // empty key thus gives an empty list.
  if (words.back().empty()) words.pop_back();
  return words;
}

// Path segments at least this long, of letters, digits and "-_.", read as tokens where no route names
// the segment (upload keys, signing and reset tokens); record ids are shorter.
constexpr size_t kTokenLikeLength = 32;

// Both a letter and a digit are required, so a long segment made of words alone stays readable.
// "%" is let through because a segment may hold percent-encoded characters; any other sign rules
// the segment out.
bool tokenLike(std::string_view segment) {
  if (segment.size() < kTokenLikeLength) return false;
  bool letter = false, digit = false;
  for (char c : segment) {
    const unsigned char ch = static_cast<unsigned char>(c);
    if (std::isalpha(ch)) letter = true;
    else if (std::isdigit(ch)) digit = true;
    else if (c != '-' && c != '_' && c != '.' && c != '%') return false;
  }
  return letter && digit;
}

}  // namespace

// Tests go from whole key to part to single word. Separators and case are removed first, so
// "client_id" and "clientId" both become "clientid". Request masking, logged updates and path
// masking all rely on this one answer, so a new kind of credential belongs in these lists.
bool credentialKey(std::string_view key) {
  std::string joined;
  for (char c : key) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      joined += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Whole keys that carry a credential alone: consent states, upload and API keys, link signatures.
  for (const char* whole : {"state", "key", "sig", "clientid", "authorization", "cookie"})
    if (joined == whole) return true;
  // These are long or telling enough to be looked for anywhere in the joined key, so "reset_token"
  // and "resetToken" both match "token".
  for (const char* part : {"password", "passwd", "passphrase", "passcode", "secret", "token", "otp", "apikey",
                           "accesskey", "privatekey", "secretkey", "cardnumber", "credential", "cvv", "cvc"})
    if (joined.find(part) != std::string::npos) return true;
  // Short words count only as whole words of the key: "user_pin" matches "pin", but "shipping",
  // which merely contains those letters, does not.
  for (const auto& word : keyWords(key))
    for (const char* short_ : {"pin", "pwd", "key", "pass", "sig"})
      if (word == short_) return true;
  return false;
}

// With a route of the same number of segments, the placeholder names decide: a value under
// "{token}" is masked, one under "{id}" is shown. Without such a route there are no names to go
// by, so each segment is judged by its look through tokenLike.
std::string maskedPath(const std::string& path, const http::Route* route) {
  std::vector<std::string> segments = http::splitPath(path);
  const bool fits = route && route->segments.size() == segments.size();
  std::string out;
  for (size_t i = 0; i < segments.size(); ++i) {
    bool secret;
    if (fits) {
      const std::string& pattern = route->segments[i];
      // The size test leaves out "{}", and the substr strips the braces. Literal segments of the
      // pattern are shown as they are.
      secret = pattern.size() > 2 && pattern.front() == '{' && credentialKey(pattern.substr(1, pattern.size() - 2));
    } else {
      secret = tokenLike(segments[i]);
    }
    out += '/';
    out += secret ? std::string_view(kMask) : std::string_view(segments[i]);
  }
  // An empty path becomes "/", and a slash at the end, which the split segments no longer show, is
  // put back.
  if (out.empty() || (!path.empty() && path.back() == '/' && out.back() != '/')) out += "/";
  return out;
}

namespace {

// The first `chars` characters of UTF-8 text.
std::string cutText(const std::string& text, size_t chars) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls before
    // the first byte of the next one. For "é1" and one character, the two bytes of "é" are kept
    // and the cut comes before "1".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == chars) return text.substr(0, i);
  }
  return text;
}

// The last eight characters in capitals: "65f0c1a2b3d4" gives "ST-C1A2B3D4". A shorter id is used
// whole.
std::string storeIdOf(const std::string& id) {
  std::string tail = id.size() > 8 ? id.substr(id.size() - 8) : id;
  for (char& ch : tail) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return "ST-" + tail;
}

// Texts and whole numbers can be ids. Anything else gives an empty text, which the callers treat
// as no id.
std::string idText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  return {};
}

// The order decides the label: labelOf takes the first key present, so a record with both a name
// and an e-mail address is labelled by its name.
const char* const kLabelKeys[] = {"name", "title", "fullName", "email"};
// The numbers that name a record that has no name, in this order.
const char* const kNumberKeys[] = {"orderNumber", "invoiceNumber", "billNumber", "ticketNumber", "receiptNumber"};

// name, title, fullName and email of a record, those that are texts; a record with none of them is
// titled by its number (an order by its order number).
json labelFields(const json& record) {
  json out = json::object();
  if (!record.is_object()) return out;
  for (const char* key : kLabelKeys) {
    auto it = record.find(key);
    if (it != record.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) out[key] = *it;
  }
  // The numbers are tried only when no label was found, and the first one present is stored as
  // "title", so that labelOf finds it too.
  if (!out.empty()) return out;
  for (const char* key : kNumberKeys) {
    auto it = record.find(key);
    if (it != record.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      out["title"] = *it;
      break;
    }
  }
  return out;
}

// The ids a request without one in its path names in its body's "ids" list.
std::vector<std::string> listedIds(const httplib::Request& req) {
  std::vector<std::string> out;
  if (req.is_multipart_form_data() || req.body.empty()) return out;
  // Parsing without exceptions gives a discarded value for broken JSON. That is no object, so the
  // next line returns an empty list.
  json body = json::parse(req.body, nullptr, false);
  if (!body.is_object()) return out;
  auto it = body.find("ids");
  if (it == body.end() || !it->is_array()) return out;
  std::set<std::string> seen;
  for (const auto& v : *it) {
    std::string id = idText(v);
    // Repeated ids are dropped and the first order is kept: ["7", 7, "9"] gives 7 and 9, hence one
    // log entry per record.
    if (!id.empty() && seen.insert(id).second) out.push_back(std::move(id));
  }
  return out;
}

// The result fills the label column, which the activity search looks through.
std::string labelOf(const json& details) {
  for (const char* key : kLabelKeys) {
    auto it = details.find(key);
    if (it != details.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

// The body's top-level keys with their new values: texts cut, objects and lists shown as "…".
json updatesOf(const json& body) {
  json out = json::object();
  for (const auto& [key, value] : body.items()) {
    if (value.is_string()) out[key] = cutText(value.get<std::string>(), kUpdateTextChars);
    else if (value.is_object() || value.is_array()) out[key] = "\xE2\x80\xA6";
    else out[key] = value;
  }
  // Masking the finished copy is enough, since nested values have already become "…" and only
  // top-level keys remain. {"password": "x", "price": 5} keeps the price and hides the password.
  return masked(out);
}

// The route's literal segments after /api/v1 and its namespace: "products", "orders/payments".
std::string entityTypeOf(const http::Route& route) {
  static const char* const kNamespaces[] = {"admin", "super-admin", "support", "user", "employee", "staff", "public"};
  std::vector<std::string> literal;
  // Starting at 2 skips "api" and "v1". For /api/v1/admin/products/{id} the literals are "admin"
  // and "products", and the result is "products".
  for (size_t i = 2; i < route.segments.size(); ++i) {
    const std::string& s = route.segments[i];
    if (s.size() > 2 && s.front() == '{') continue;
    literal.push_back(s);
  }
  // A namespace is removed only when something follows it, so a route whose sole literal is
  // "support" still gets a type.
  if (literal.size() > 1 &&
      std::any_of(std::begin(kNamespaces), std::end(kNamespaces), [&](const char* n) { return literal.front() == n; })) {
    literal.erase(literal.begin());
  }
  std::string out;
  for (const auto& s : literal) out += (out.empty() ? "" : "/") + s;
  return out;
}

// Searches from the end because the last placeholder names the innermost record: with both an
// order and a payment in the path, the payment's id is returned. A route without placeholders
// gives an empty text.
std::string lastParam(const Ctx& ctx, const http::Route& route) {
  for (auto it = route.segments.rbegin(); it != route.segments.rend(); ++it) {
    if (it->size() > 2 && it->front() == '{') return ctx.param(it->substr(1, it->size() - 2));
  }
  return {};
}

// An empty id, as for a caller who impersonates nobody, is answered without a query. An unknown id
// also gives an empty text instead of an error.
std::string nameOfUser(store::Connection& db, const std::string& id) {
  if (id.empty()) return {};
  auto s = db.query("SELECT name FROM users WHERE id = ?", id);
  return s.step() ? s.text(0) : std::string();
}

std::string nameOfBusiness(store::Connection& db, const std::string& id) {
  if (id.empty()) return {};
  auto s = db.query("SELECT name FROM businesses WHERE id = ?", id);
  return s.step() ? s.text(0) : std::string();
}

// "YYYY-MM-DD" of a filter: 400 unless it is a date.
std::string dateFilter(const Ctx& ctx, const char* key) {
  const std::string v = ctx.query(key);
  if (v.empty()) return v;
  auto d = http::leadingDate(v);
  // leadingDate accepts a date at the start of a text; comparing it with the whole value refuses
  // anything that follows it.
  if (!d || *d != v) fail(400, std::string(key) + " must be a date (YYYY-MM-DD)");
  return *d;
}

// A WHERE clause built from parts, with its bound values in order.
struct Where {
  std::string sql;
  std::vector<std::string> values;
  // Each condition must hold as many "?" as values are passed with it, since values are bound
  // purely by position. The first call writes WHERE and later ones AND, so an unused Where leaves
  // the statement unfiltered.
  void add(const std::string& condition, std::initializer_list<std::string> vs) {
    sql += sql.empty() ? " WHERE " : " AND ";
    sql += condition;
    values.insert(values.end(), vs);
  }
  // The filter values are bound first and the numbers after them, so placeholders for numbers,
  // such as LIMIT and OFFSET, belong in the tail. The head must hold none.
  store::Stmt bound(store::Connection& db, const std::string& head, const std::string& tail,
                    std::initializer_list<int64_t> numbers = {}) const {
    store::Stmt s = db.prepare(head + sql + tail);
    int i = 0;
    for (const auto& v : values) s.bind(++i, v);
    for (int64_t n : numbers) s.bind(++i, n);
    return s;
  }
};

json nullIfEmpty(const std::string& s) { return s.empty() ? json(nullptr) : json(s); }

// A column that no longer parses is answered as null, so one damaged row does not make the whole
// list fail.
json parsedOrNull(const store::Stmt& s, int col) {
  if (s.isNull(col)) return nullptr;
  json j = json::parse(s.text(col), nullptr, false);
  return j.is_discarded() ? json(nullptr) : j;
}

json pagination(const http::Paging& p, int64_t total) {
  // Adding limit - 1 rounds the division up: 41 entries at 20 per page give 3 pages, and no
  // entries give 0.
  return {{"page", p.page}, {"limit", p.limit}, {"total", total}, {"totalPages", (total + p.limit - 1) / p.limit}};
}

// ------------------------------------------------------------------------------------ activity log

json activityJson(const store::Stmt& s) {
  // Reads by position from the SELECT in listActivity; a column added there must keep these
  // numbers right.
  json details = parsedOrNull(s, 5);
  json out = {{"id", std::to_string(s.i64(0))},
              {"createdAt", s.text(1)},
              {"action", s.text(2)},
              {"entityType", s.text(3)},
              {"entityId", nullIfEmpty(s.text(4))},
              {"details", details.is_object() ? details : json::object()},
              {"user", nullptr},
              {"impersonatedBy", nullptr},
              {"business", nullptr}};
  // Empty ids mean that nobody stands there, so user, impersonatedBy and business stay null
  // instead of becoming objects of empty texts.
  if (!s.text(6).empty()) out["user"] = {{"id", s.text(6)}, {"fullName", s.text(7)}, {"role", s.text(8)}};
  if (!s.text(9).empty()) out["impersonatedBy"] = {{"id", s.text(9)}, {"fullName", s.text(10)}};
  if (!s.text(11).empty()) out["business"] = {{"id", s.text(11)}, {"name", s.text(12)}};
  return out;
}

http::Reply listActivity(Ctx& ctx) {
  const http::Caller& u = ctx.user();
  Where where;
  // Stays true while only the business or branch narrows the list. In that case the total is read
  // from activity_totals under totalScope, so each further filter must set it to false or the
  // total would not match the list.
  bool onlyScope = true;
  std::string totalScope;
  const std::string businessId = ctx.query("businessId");
  // Platform callers start with no restriction and an empty totalScope. Everyone else is bound to
  // their own business before any query parameter is read, and later conditions can only narrow
  // that.
  if (u.isPlatform()) {
    if (!u.holdsAny({"sa_view_activity_logs", "sa_manage_businesses"})) fail(403, "You do not have permission to do this");
  } else {
    if (u.businessId.empty() || !u.holds("view_activity_logs")) fail(403, "You do not have permission to do this");
    where.add("tenant_id = ?", {u.businessId});
    totalScope = "b:" + u.businessId;
  }
  // The parameter is the id of a branch. A main branch stands for the whole business, counted
  // under "b:" and the id; any other branch limits the list to its own entries, counted under "r:"
  // and the id.
  if (!businessId.empty()) {
    std::string owner;
    bool main = false;
    {
      auto s = ctx.db.query("SELECT business_id, is_main FROM branches WHERE id = ?", businessId);
      if (!s.step()) fail(404, "Business not found");
      owner = s.text(0);
      main = s.i64(1) != 0;
    }
    if (!u.isPlatform() && owner != u.businessId) fail(403, "You do not have access to this business");
    if (main) {
      // For a business caller this condition is already in place from the start, so only a
      // platform caller needs it here.
      if (u.isPlatform()) where.add("tenant_id = ?", {businessId});
      totalScope = "b:" + businessId;
    } else {
      where.add("tenant_branch = ?", {businessId});
      totalScope = "r:" + businessId;
    }
  }
  const std::string search = http::trim(ctx.query("search"));
  if (!search.empty()) {
    // One pattern is bound five times, once for each column of the condition.
    const std::string p = store::likePattern(search);
    where.add("(action LIKE ? ESCAPE '\\' OR user_name LIKE ? ESCAPE '\\' OR impersonator_name LIKE ? ESCAPE '\\' "
              "OR entity_type LIKE ? ESCAPE '\\' OR label LIKE ? ESCAPE '\\')",
              {p, p, p, p, p});
    onlyScope = false;
  }
  if (auto v = ctx.query("action"); !v.empty()) {
    where.add("action = ?", {v});
    onlyScope = false;
  }
  if (auto v = ctx.query("entityType"); !v.empty()) {
    where.add("entity_type = ?", {v});
    onlyScope = false;
  }
  if (auto v = ctx.query("businessName"); !v.empty()) {
    where.add("tenant_name = ? COLLATE NOCASE", {v});
    onlyScope = false;
  }
  if (auto from = dateFilter(ctx, "from"); !from.empty()) {
    where.add("created_at >= ?", {from});
    onlyScope = false;
  }
  // The bound is the start of the following day, so entries from any time on the "to" day are
  // included.
  if (auto to = dateFilter(ctx, "to"); !to.empty()) {
    where.add("created_at < date(?, '+1 day')", {to});
    onlyScope = false;
  }
  // Without a page the answer is the latest 100.
  const bool paged = ctx.req.has_param("page");
  const http::Paging paging = http::readPaging(ctx.query("page"), ctx.query("limit"), paged ? 20 : 100, 200);

  int64_t total = 0;
  if (onlyScope) {
    auto s = ctx.db.query("SELECT n FROM activity_totals WHERE scope = ?", totalScope);
    total = s.step() ? s.i64(0) : 0;
  } else {
    auto s = where.bound(ctx.db, "SELECT COUNT(*) FROM activity_log", "");
    total = s.step() ? s.i64(0) : 0;
  }
  json list = json::array();
  {
    // The id settles the order of entries with the same time. Without it, such entries could move
    // between pages, showing up twice or not at all.
    auto s = where.bound(ctx.db,
                         "SELECT id, created_at, action, entity_type, entity_id, details, user_id, user_name, user_role, "
                         "impersonator_id, impersonator_name, tenant_id, tenant_name FROM activity_log",
                         " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?", {paging.limit, paging.offset});
    while (s.step()) list.push_back(activityJson(s));
  }
  return http::ok(json{{"data", list}, {"pagination", pagination(paging, total)}});
}

// --------------------------------------------------------------------------------------- error log

json errorJson(const store::Stmt& s) {
  // The numbers follow the column order of the SELECT in listErrors. A row counted for several
  // failures is answered once, with their number in repeatCount.
  return {{"id", std::to_string(s.i64(0))},
          {"createdAt", s.text(1)},
          {"method", s.text(2)},
          {"endpoint", s.text(3)},
          {"statusCode", s.i64(4)},
          {"ipAddress", nullIfEmpty(s.text(5))},
          {"errorMessage", s.text(6)},
          {"userId", nullIfEmpty(s.text(7))},
          {"storeId", nullIfEmpty(s.text(8))},
          {"businessName", nullIfEmpty(s.text(9))},
          {"businessTypeName", nullIfEmpty(s.text(10))},
          {"businessStoreId", nullIfEmpty(s.text(11))},
          {"queryParams", parsedOrNull(s, 12)},
          {"requestBody", parsedOrNull(s, 13)},
          {"stackTrace", s.isNull(14) ? json(nullptr) : json(s.text(14))},
          {"userAgent", nullIfEmpty(s.text(15))},
          {"repeatCount", s.i64(16)}};
}

// Filters are joined with AND and left out when empty. Unlike the activity list, the total is
// counted with the same conditions on every request.
http::Reply listErrors(Ctx& ctx) {
  Where where;
  if (auto v = http::trim(ctx.query("search")); !v.empty()) {
    const std::string p = store::likePattern(v);
    where.add("(message LIKE ? ESCAPE '\\' OR endpoint LIKE ? ESCAPE '\\' OR user_id LIKE ? ESCAPE '\\')", {p, p, p});
  }
  if (auto v = http::trim(ctx.query("businessName")); !v.empty()) {
    where.add("tenant_name LIKE ? ESCAPE '\\'", {store::likePattern(v)});
  }
  if (auto v = ctx.query("storeId"); !v.empty()) where.add("tenant_id = ?", {v});
  if (auto v = ctx.query("businessTypeId"); !v.empty()) where.add("tenant_type_id = ?", {v});
  if (auto v = ctx.query("statusGroup"); !v.empty()) {
    // The group is also the lower bound of its range: SQLite turns the text into a number for the
    // addition, so "400" covers 400 to 499.
    if (v != "400" && v != "500") fail(400, "statusGroup must be 400 or 500");
    where.add("status >= ? AND status < ? + 100", {v, v});
  }
  if (auto v = ctx.query("statusCode"); !v.empty()) {
    static const char* const kCodes[] = {"400", "401", "403", "404", "409", "422", "429", "500", "502", "503"};
    if (std::none_of(std::begin(kCodes), std::end(kCodes), [&](const char* c) { return v == c; })) {
      fail(400, "statusCode must be one of 400, 401, 403, 404, 409, 422, 429, 500, 502, 503");
    }
    where.add("status = ?", {v});
  }
  if (auto v = ctx.query("method"); !v.empty()) {
    static const char* const kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
    if (std::none_of(std::begin(kMethods), std::end(kMethods), [&](const char* m) { return v == m; })) {
      fail(400, "method must be one of GET, POST, PUT, PATCH, DELETE");
    }
    where.add("method = ?", {v});
  }
  if (auto from = dateFilter(ctx, "startDate"); !from.empty()) where.add("created_at >= ?", {from});
  if (auto to = dateFilter(ctx, "endDate"); !to.empty()) where.add("created_at < date(?, '+1 day')", {to});
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  int64_t total = 0;
  {
    auto s = where.bound(ctx.db, "SELECT COUNT(*) FROM error_log", "");
    total = s.step() ? s.i64(0) : 0;
  }
  json list = json::array();
  {
    auto s =
        where.bound(ctx.db,
                    "SELECT id, created_at, method, endpoint, status, ip, message, user_id, tenant_id, tenant_name, "
                    "tenant_type_name, tenant_store_id, query_params, request_body, stack_trace, user_agent, repeats "
                    "FROM error_log",
                    " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?", {paging.limit, paging.offset});
    while (s.step()) list.push_back(errorJson(s));
  }
  return http::jsonReply(200, {{"data", list}, {"pagination", pagination(paging, total)}});
}

}  // namespace

// Works through objects and lists to any depth and builds a copy, leaving the argument untouched.
// The value of a credential key is replaced whole, even when it is an object, so nothing below it
// is visited. Other values are returned unchanged.
json masked(const json& value) {
  if (value.is_object()) {
    json out = json::object();
    for (const auto& [key, v] : value.items()) out[key] = credentialKey(key) ? json(kMask) : masked(v);
    return out;
  }
  if (value.is_array()) {
    json out = json::array();
    for (const auto& v : value) out.push_back(masked(v));
    return out;
  }
  return value;
}

// An entry without a branch is stored under the business's own id as its branch. Names are written
// into the row, so later renaming or deleting a user does not alter old entries.
void recordActivity(store::Connection& db, const ActivityEntry& e) {
  db.query("INSERT INTO activity_log(created_at, action, entity_type, entity_id, label, details, user_id, user_name, "
           "user_role, impersonator_id, impersonator_name, tenant_id, tenant_branch, tenant_name) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           isoTime(e.atMs), e.action, e.entityType, e.entityId, labelOf(e.details), http::dumpJson(e.details), e.userId,
           e.userName, e.userRole, e.impersonatorId, e.impersonatorName, e.businessId,
           e.branchId.empty() ? e.businessId : e.branchId, e.businessName)
      .run();
}

// Fills in who acted, when and for which business; action, entity and details are left to the
// caller. The impersonator's and the business's names are looked up here, since only their ids are
// taken from the caller.
ActivityEntry entryBy(store::Connection& db, const http::Caller& caller, int64_t atMs) {
  ActivityEntry e;
  e.atMs = atMs;
  e.userId = caller.userId;
  e.userName = caller.name;
  e.userRole = caller.role;
  e.impersonatorId = caller.impersonatorId;
  e.impersonatorName = nameOfUser(db, caller.impersonatorId);
  e.businessId = caller.businessId;
  e.branchId = caller.branchId;
  e.businessName = nameOfBusiness(db, caller.businessId);
  return e;
}

// Called with the finished reply. The record's id is taken from the path first, then from the
// answer's data, and last from the "ids" list of the body.
void recordRequest(Ctx& ctx, const http::Route& route, const http::Reply& reply) {
  const std::string& method = ctx.req.method;
  const char* action = method == "POST"                       ? "CREATE"
                       : method == "PUT" || method == "PATCH" ? "UPDATE"
                       : method == "DELETE"                   ? "DELETE"
                                                              : nullptr;
  // Other methods have no action, so reads go unrecorded. So do failed requests, anonymous ones
  // and routes whose guard says that they change no records.
  if (!action || reply.status < 200 || reply.status >= 300 || !ctx.caller || !route.guard.changesRecords) return;
  if (reply.stream) return;
  // The request has already been carried out, so a failure to log it is written to the server's
  // log and must not reach the caller as an error.
  try {
    json data;
    if (reply.contentType == "application/json") {
      json answer = json::parse(reply.body, nullptr, false);
      if (answer.is_object() && answer.contains("data")) data = answer["data"];
    }
    ActivityEntry e = entryBy(ctx.db, *ctx.caller, ctx.now());
    e.action = action;
    e.entityType = entityTypeOf(route);
    e.entityId = lastParam(ctx, route);
    if (e.entityId.empty() && data.is_object() && data.contains("id")) e.entityId = idText(data["id"]);
    if (e.entityId.empty()) {
      // A request on several records at once: one entry per record, named by the handler when it
      // listed them in ctx.removed["records"] (id -> descriptive fields); then only those went.
      const std::vector<std::string> ids = listedIds(ctx.req);
      if (!ids.empty()) {
        const json& named = ctx.removed.contains("records") ? ctx.removed["records"] : json();
        for (const auto& id : ids) {
          // When the handler named the records, listed ids missing from that set get no entry.
          // When it named none, every listed id gets one with empty details.
          if (named.is_object() && !named.contains(id)) continue;
          ActivityEntry one = e;
          one.entityId = id;
          one.details = named.is_object() ? labelFields(named[id]) : json::object();
          recordActivity(ctx.db, one);
        }
        return;
      }
    }
    e.details = labelFields(data);
    // For a deletion the fields kept in ctx.removed win over those of the answer. For other
    // methods they are used only when the answer gave no label at all.
    if (method == "DELETE") e.details.update(labelFields(ctx.removed));
    if (e.details.empty()) e.details = labelFields(ctx.removed);
    // The updates come from what was sent, not from the answer, so the entry shows which fields
    // the caller set. Uploads and bodies that are not JSON objects add none.
    if (std::string(action) == "UPDATE" && !ctx.req.is_multipart_form_data() && !ctx.req.body.empty()) {
      json body = json::parse(ctx.req.body, nullptr, false);
      if (body.is_object() && !body.empty()) e.details["updates"] = updatesOf(body);
    }
    // Pruning comes before the insert and catches its own database errors, so a failed clean-up
    // does not prevent the entry from being written.
    pruneLogs(ctx.svc, ctx.db, ctx.now());
    recordActivity(ctx.db, e);
  } catch (const std::exception& ex) {
    ctx.svc.log(std::string("error: activity log: ") + ex.what());
  }
}

void recordSignIn(Ctx& ctx, const std::string& userId, const std::string& impersonatorId) {
  // The LEFT JOIN keeps users without a business, and COALESCE turns their missing values into
  // empty texts. An unknown user id yields no row, and nothing is recorded.
  auto s = ctx.db.query(
      "SELECT u.name, u.email, u.role, COALESCE(u.business_id, ''), COALESCE(u.branch_id, ''), COALESCE(b.name, '') "
      "FROM users u LEFT JOIN businesses b ON b.id = u.business_id WHERE u.id = ?",
      userId);
  if (!s.step()) return;
  ActivityEntry e;
  e.atMs = ctx.now();
  e.action = "CREATE";
  e.entityType = "session";
  // The entity is the user who signed in, as no id of the session itself is passed to this
  // function.
  e.entityId = userId;
  e.details = {{"name", s.text(0)}, {"email", s.text(1)}};
  e.userId = userId;
  e.userName = s.text(0);
  e.userRole = s.text(2);
  e.businessId = s.text(3);
  e.branchId = s.text(4);
  e.businessName = s.text(5);
  e.impersonatorId = impersonatorId;
  e.impersonatorName = nameOfUser(ctx.db, impersonatorId);
  pruneLogs(ctx.svc, ctx.db, ctx.now());
  recordActivity(ctx.db, e);
}

// Runs while another failure is being answered, so its own errors are caught and only logged. A
// signed-in caller's failure gets its own row; anonymous ones are grouped so that repeated
// requests cannot fill the table.
void recordFailure(Services& svc, store::Connection& db, const httplib::Request& req,
                   const std::optional<http::Caller>& caller, int status, const std::string& message,
                   const std::string& stackTrace, const http::Route* route) {
  try {
    const int64_t now = svc.clock.nowMs();
    pruneLogs(svc, db, now);
    const std::string endpoint = maskedPath(req.path, route);
    // A path in the message (a 404's text names it) is masked as the endpoint is.
    std::string text = message;
    if (!req.path.empty() && endpoint != req.path) {
      // The search goes on after the inserted text. Starting again at the same place could find
      // the path inside its own replacement and never end.
      for (size_t at = text.find(req.path); at != std::string::npos; at = text.find(req.path, at + endpoint.size())) {
        text.replace(at, req.path.size(), endpoint);
      }
    }
    // Failures of anonymous callers: the first of a kind this hour is stored whole, the rest counted on it.
    std::unique_lock<std::mutex> anonymous;
    std::string kind;
    if (!caller) {
      // The lock is held until the function ends, past the INSERT. Otherwise two equal failures at
      // the same moment could both find no row and both store one.
      anonymous = std::unique_lock(svc.logBook.mutex);
      LogBook& book = svc.logBook;
      // Rounds down to the full hour: 7,500,000 ms gives 7,200,000. When the hour changes, the
      // remembered rows are forgotten, and the first failure of each kind is stored whole again.
      const int64_t hour = now - now % kHourMs;
      if (book.hourStartMs != hour) {
        book.hourStartMs = hour;
        book.anonymousRows.clear();
      }
      // A kind is address, method, route pattern and status. Using the pattern instead of the path
      // makes requests for different ids count as one kind.
      kind = req.remote_addr + "\n" + req.method + "\n" + (route ? route->pattern : std::string("-")) + "\n" +
             std::to_string(status);
      // Kinds already seen this hour keep counting on their own row even after the limit is
      // reached; only new ones fall to "*". A limit of 0, or a negative one, sends every kind
      // there.
      if (!book.anonymousRows.count(kind) &&
          book.anonymousRows.size() >= static_cast<size_t>(std::max(svc.settings.logs.anonymousKindsPerHour, 0))) {
        kind = "*";  // past the hour's kinds, every further kind counts on one row
      }
      auto seen = book.anonymousRows.find(kind);
      if (seen != book.anonymousRows.end()) {
        db.query("UPDATE error_log SET repeats = repeats + 1 WHERE id = ?", seen->second).run();
        return;
      }
    }
    std::string userId, businessId, businessName, typeId, typeName, storeId;
    if (caller) {
      userId = caller->userId;
      businessId = caller->businessId;
      if (!businessId.empty()) {
        auto s = db.query("SELECT name, COALESCE(business_type_id, ''), business_type FROM businesses WHERE id = ?",
                          businessId);
        if (s.step()) {
          businessName = s.text(0);
          typeId = s.text(1);
          typeName = s.text(2);
        }
        storeId = storeIdOf(businessId);
      }
    }
    std::optional<std::string> query;
    if (!req.params.empty()) {
      json q = json::object();
      // A parameter given several times keeps only its last value, as each assignment replaces the
      // one before.
      for (const auto& [k, v] : req.params) q[k] = v;
      query = http::dumpJson(masked(q));
    }
    std::optional<std::string> body;
    // Size and nesting are checked before parsing; the depth limit also bounds the recursion of
    // masked. A body that is no JSON object is left out, because there are no keys by which to
    // mask it.
    if (!req.is_multipart_form_data() && !req.body.empty() && req.body.size() <= kMaxLoggedBody &&
        !http::nestedDeeperThan(req.body, http::kMaxBodyDepth)) {
      json b = json::parse(req.body, nullptr, false);
      if (b.is_object()) body = http::dumpJson(masked(b));
    }
    db.query("INSERT INTO error_log(created_at, method, endpoint, status, ip, message, user_id, tenant_id, tenant_name, "
             "tenant_type_id, tenant_type_name, tenant_store_id, query_params, request_body, stack_trace, user_agent) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             isoTime(now), req.method, cutText(endpoint, 2000), status, req.remote_addr, cutText(text, 2000), userId,
             businessId, businessName, typeId, typeName, storeId, query, body,
             stackTrace.empty() ? std::optional<std::string>() : std::optional<std::string>(stackTrace),
             cutText(req.get_header_value("User-Agent"), 500))
        .run();
    // The lock is held only for anonymous callers, so this remembers the new row for them alone.
    // Later failures of the kind then raise its repeats.
    if (anonymous.owns_lock()) svc.logBook.anonymousRows[kind] = db.lastInsertRowid();
  } catch (const std::exception& ex) {
    svc.log(std::string("error: error log: ") + ex.what());
  }
}

// Called before log writes, so no timer is needed. It catches its own errors, letting the write
// that triggered it go on.
void pruneLogs(Services& svc, store::Connection& db, int64_t nowMs) {
  LogBook& book = svc.logBook;
  const int64_t hour = nowMs / kHourMs;
  // The exchange sets the hour and returns the old one in a single step, so when several requests
  // arrive in a new hour, only one of them sees the change.
  const bool newHour = book.prunedHour.exchange(hour) != hour;
  if (!newHour && ++book.writesSincePrune < kWritesBetweenPrunes) return;
  book.writesSincePrune = 0;
  const LogRetention& r = svc.settings.logs;
  auto prune = [&](const char* table, int days, int64_t rows) {
    const std::string name = table;
    // A limit of 0 or less switches that rule off. Age and row count are separate rules, and a row
    // goes as soon as either applies.
    if (days > 0) {
      db.query("DELETE FROM " + name + " WHERE created_at < ?", isoTime(nowMs - int64_t(days) * 24 * kHourMs)).run();
    }
    if (rows > 0) {
      // With a limit of 3 and the ids 1 to 5, OFFSET 3 lands on id 2, so 1 and 2 are deleted and
      // the newest three stay. With no more rows than the limit, the subquery gives NULL, the
      // comparison is not true and nothing is deleted.
      db.query("DELETE FROM " + name + " WHERE id <= (SELECT id FROM " + name + " ORDER BY id DESC LIMIT 1 OFFSET ?)",
               rows)
          .run();
    }
  };
  try {
    prune("error_log", r.errorDays, r.errorRows);
    prune("activity_log", r.activityDays, r.activityRows);
  } catch (const std::exception& ex) {
    svc.log(std::string("error: pruning the logs: ") + ex.what());
  }
}

// The activity route asks only for a signed-in caller because platform and business callers need
// different permissions, which listActivity checks itself. The error log is for platform callers
// alone, so its guard can name the permission.
void registerActivity(Registry& reg) {
  reg.route("GET", "/activity-log", {Access::Signed, {}}, listActivity);
  reg.route("GET", "/super-admin/error-logs", {Access::Platform, {"monitor_error_logs"}}, listErrors);
}

}  // namespace tolvaro::platform
