/*
 * Matches requests to routes, gives handlers checked access to the body, query and caller, and
 * builds their JSON replies. Refusals travel as a thrown ApiError, so the readers return only
 * usable values and handlers need no error branches. Ctx parses the body on first use and keeps
 * the result for later calls. Router::find and Router::shapeOf share one matching routine and
 * return pointers into the route list, so adding a route afterwards can leave those pointers
 * dangling.
 */
#include "http/api.hpp"

#include <algorithm>

#include "app/services.hpp"
#include "http/validate.hpp"

namespace tolvaro::http {

std::string dumpJson(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

Reply jsonReply(int status, const json& body) { return Reply{status, dumpJson(body)}; }

// Written around the data's own text, so that a large answer is not copied into a second tree first.
Reply ok(const json& data, const std::string& msg) {
  std::string text = "{\"data\":" + dumpJson(data);
  if (!msg.empty()) text += ",\"message\":" + dumpJson(msg);
  text += '}';
  return Reply{200, std::move(text)};
}

Reply created(const json& data, const std::string& msg) {
  Reply r = ok(data, msg);
  r.status = 201;
  return r;
}

Reply message(int status, const std::string& text) { return jsonReply(status, json{{"message", text}}); }

// An admin without a business id gets no blanket right and falls through to the code list. For a
// super-admin the answer is true whatever code is asked.
bool Caller::holds(std::string_view code) const {
  if (isOwner() && !businessId.empty()) return true;
  if (role == "super-admin") return true;
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// An empty list gives false, whereas an empty Guard::anyOf means that no code is needed; that case
// has to be decided before calling this.
bool Caller::holdsAny(const std::vector<std::string>& list) const {
  return std::any_of(list.begin(), list.end(), [&](const std::string& c) { return holds(c); });
}

// The static empty string gives the returned reference something lasting to point to when the name
// is unknown.
const std::string& Ctx::param(const std::string& name) const {
  static const std::string empty;
  auto it = params.find(name);
  return it == params.end() ? empty : it->second;
}

std::string Ctx::query(const std::string& name) const {
  if (!req.has_param(name.c_str())) return std::string();
  std::string v = req.get_param_value(name.c_str());
  // A NUL ends the text for SQLite's full-text query parser and others; no query value needs one.
  if (v.find('\0') != std::string::npos) fail(400, name + " must not contain a NUL character");
  return v;
}

const json& Ctx::body() {
  if (!body_) {
    if (req.body.empty()) {
      body_ = json::object();
    } else {
      // Copies, merges and dumps of a document recurse once per level of nesting.
      if (nestedDeeperThan(req.body, kMaxBodyDepth)) {
        fail(400, "Request body is nested more than " + std::to_string(kMaxBodyDepth) + " levels deep");
      }
      // With exceptions turned off, a syntax error yields a discarded value, which becomes the
      // 400. body_ is set only after that, so a failed parse is not kept.
      json parsed = json::parse(req.body, nullptr, false);
      if (parsed.is_discarded()) fail(400, "Request body is not valid JSON");
      body_ = std::move(parsed);
    }
  }
  return *body_;
}

const json& Ctx::object() {
  const json& b = body();
  if (!b.is_object()) fail(400, "Request body must be a JSON object");
  return b;
}

const Caller& Ctx::user() const {
  if (!caller) fail(401, "Authentication required");
  return *caller;
}

int64_t Ctx::now() const { return svc.clock.nowMs(); }

// Rounds up twice, to seconds and then to minutes: 59'001 ms is 60 seconds and reads "1 minute",
// 61'000 ms reads "2 minutes". Zero still gives "1 second".
std::string waitText(int64_t ms) {
  const int64_t seconds = std::max<int64_t>(1, (ms + 999) / 1000);
  if (seconds < 60) return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
  const int64_t minutes = (seconds + 59) / 60;
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

void refuseWhenBlocked(Ctx& ctx, const std::string& key, const AttemptRule& rule, const std::string& lead) {
  // The text and retryAfterSeconds come from the same wait, but the latter stays in seconds:
  // 61'000 ms is announced as 2 minutes and sent as 61.
  if (auto wait = ctx.svc.attempts.blockedFor(key, rule, ctx.now())) {
    throw ApiError{429, lead + " Please try again in " + waitText(*wait) + ".",
                   std::max<int64_t>(1, (*wait + 999) / 1000)};
  }
}

void countAttempt(Ctx& ctx, const std::string& key, const AttemptRule& rule) {
  ctx.svc.attempts.count(key, rule, ctx.now());
}

// The check comes first and throws, so a refused try is not counted.
void spendAttempt(Ctx& ctx, const std::string& key, const AttemptRule& rule, const std::string& lead) {
  refuseWhenBlocked(ctx, key, rule, lead);
  countAttempt(ctx, key, rule);
}

// Empty pieces are dropped, so "/a//b/" and "/a/b" both give a, b. Leading, trailing and doubled
// slashes therefore make no difference to matching.
std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) out.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// More than two characters are required, so "{}" counts as literal text.
static bool isParam(const std::string& seg) { return seg.size() > 2 && seg.front() == '{' && seg.back() == '}'; }

void Router::add(const std::string& method, const std::string& pattern, Guard guard, Handler handler) {
  Route r{method, pattern, std::move(guard), std::move(handler), splitPath(pattern)};
  for (const auto& existing : routes_) {
    // Segments are compared as text, so "/x/{id}" and "/x/{name}" are not seen as duplicates; for
    // the same method, the one registered first wins in best().
    if (existing.method == method && existing.segments == r.segments) {
      throw std::logic_error("route registered twice: " + method + " " + pattern);
    }
  }
  routes_.push_back(std::move(r));
}

// The route that fits the segments best, of the method when one is given, else of any; every method that
// fits goes into `allowed` when it is given.
const Route* Router::best(const std::vector<std::string>& segs, const std::string* method,
                          std::vector<std::string>* allowed) const {
  const Route* chosen = nullptr;
  for (const auto& r : routes_) {
    if (r.segments.size() != segs.size()) continue;
    bool fits = true;
    for (size_t i = 0; i < segs.size() && fits; ++i) {
      if (!isParam(r.segments[i]) && r.segments[i] != segs[i]) fits = false;
    }
    if (!fits) continue;
    // Collected before the method filter, so the list also holds the methods that the request did
    // not use.
    if (allowed && std::find(allowed->begin(), allowed->end(), r.method) == allowed->end()) {
      allowed->push_back(r.method);
    }
    if (method && r.method != *method) continue;
    if (chosen) {
      // Prefer the pattern whose first differing segment is literal.
      bool better = false;
      // For "/x/bulk", the patterns "/x/{id}" and "/x/bulk" first differ in kind at the second
      // segment, where the literal one wins. If they never differ in kind, the earlier
      // registration stays.
      for (size_t i = 0; i < segs.size(); ++i) {
        bool a = isParam(r.segments[i]), b = isParam(chosen->segments[i]);
        if (a != b) {
          better = !a;
          break;
        }
      }
      if (!better) continue;
    }
    chosen = &r;
  }
  return chosen;
}

// A null route with a filled allowedMethods means that the path exists but not for this method;
// when both are empty, no pattern fits.
Router::Match Router::find(const std::string& method, const std::string& path) const {
  Match best;
  std::vector<std::string> segs = splitPath(path);
  const Route* chosen = this->best(segs, &method, &best.allowedMethods);
  if (chosen) {
    best.route = chosen;
    for (size_t i = 0; i < segs.size(); ++i) {
      const auto& s = chosen->segments[i];
      // Strips the braces, so "{id}" stores the path's segment under "id".
      if (isParam(s)) best.params[s.substr(1, s.size() - 2)] = segs[i];
    }
  }
  return best;
}

const Route* Router::shapeOf(const std::string& path) const { return best(splitPath(path), nullptr, nullptr); }

// The blank test does not alter the value: surrounding spaces are returned too, and callers such
// as createTask trim them.
std::string needString(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) fail(422, std::string(key) + " is required");
  if (!it->is_string()) fail(400, std::string(key) + " must be a string");
  std::string v = it->get<std::string>();
  if (v.find_first_not_of(" \t\r\n") == std::string::npos) fail(422, std::string(key) + " is required");
  checkLength(key, v);
  return v;
}

// Unlike needString, a blank string is accepted and returned as it is; only a missing or null key
// gives no value.
std::optional<std::string> optString(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) fail(400, std::string(key) + " must be a string");
  checkLength(key, it->get_ref<const std::string&>());
  return it->get<std::string>();
}

// Nothing is converted: 1 or "true" is refused with 400, and the fallback covers only a missing or
// null key.
bool optBool(const json& o, const char* key, bool fallback) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) fail(400, std::string(key) + " must be true or false");
  return it->get<bool>();
}

}  // namespace tolvaro::http
