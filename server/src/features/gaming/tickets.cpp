// Gaming tickets: play time sold up front from a duration preset (a rate of the business). The clock starts
// on the server when the ticket is made and the ticket ends at its expiry; reads mark expired tickets
// "Ended" before answering, so a status filter never shows a ticket past its time. Answers carry
// `serverTime` so that a page counts down on this clock.
//
//   GET|POST /admin/gaming-ticket-rates, PATCH|DELETE /admin/gaming-ticket-rates/{id}
//   GET /admin/gaming-tickets?status&dateFrom&dateTo&search, POST /admin/gaming-tickets
#include <cmath>
#include <cstdlib>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/gaming/common.hpp"
#include "features/gaming/gaming.hpp"
#include "features/pos/customers.hpp"
#include "features/reports/period.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"
#include "seed/seed.hpp"
#include "standins/rates.hpp"

namespace tolvaro::gaming {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The sequence createTicket draws from, together with the business id and the "GT-" prefix.
constexpr const char* kCounter = "gaming_tickets";
// Milliseconds in a minute. Rates hold whole minutes while start_ms and expires_ms hold
// milliseconds, so this joins the two units.
constexpr int64_t kMinuteMs = 60'000;


// Decides whose rows a request works on. A user without a branch gets the business id as branch id
// too, so tickets made by such a user carry that value in branch_id and are found again by the
// branch filters in listTickets and needTicket. Rates use just the businessId half.
resources::Owner ticketOwnerOf(const Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  return {u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
}

// Required text: 422 "<what> is required" when missing or blank.
std::string requiredText(const json& b, const char* key, const char* what) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) fail(422, std::string(what) + " is required");
  if (!it->is_string()) fail(422, std::string(what) + " must be text");
  // Trimming comes before the emptiness test, so a value of blanks is refused like a missing one,
  // and the caller gets the text without outer spaces.
  std::string v = http::trim(http::textValue(*it, key));
  if (v.empty()) fail(422, std::string(what) + " is required");
  return v;
}

// A whole number from 1: a number or text that is wholly one.
int64_t wholeFromOne(const json& v, const char* what) {
  const std::string rule = std::string(what) + " must be a whole number of 1 or more";
  double d = 0;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    const std::string t = http::trim(v.get<std::string>());
    char* end = nullptr;
    // strtod stops at the first character it cannot use, and `end` shows where. "12abc" leaves it
    // on 'a' and is refused, while "1e3" is consumed whole and gives 1000.
    d = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0') fail(422, rule);
  } else {
    fail(422, rule);
  }
  // The finite test goes first because strtod also reads "inf" and "nan". The cap of 1e7 keeps the
  // cast exact and bounds later arithmetic: 10,000,000 minutes times 60,000 is 6e11 ms, far inside
  // int64_t.
  if (!std::isfinite(d) || d < 1 || std::floor(d) != d || d > 1e7) fail(422, rule);
  return static_cast<int64_t>(d);
}

// Money of 0 or more: a number or text that is wholly one; 422 otherwise.
double money(const json& v, const char* what) {
  double d = 0;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    // Text goes through the same whole-string parse as in wholeFromOne, but fractions are kept: "
    // 12.50 " gives 12.5, and "12.50 USD" is refused.
    const std::string t = http::trim(v.get<std::string>());
    char* end = nullptr;
    d = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0') fail(422, std::string(what) + " must be a number");
  } else {
    fail(422, std::string(what) + " must be a number");
  }
  // Catches text such as "nan", and "1e999", which strtod turns into infinity. NaN would pass both
  // range tests below, since comparisons with it are false.
  if (!std::isfinite(d)) fail(422, std::string(what) + " must be a number");
  if (d < 0) fail(422, std::string(what) + " must not be negative");
  if (d > http::kMaxAmount) fail(422, std::string(what) + " must be at most 1000000000000");
  return d;
}

// A currency code of the rate table; missing, null or blank is none.
std::optional<std::string> optionalCurrency(const json& b) {
  auto it = b.find("currency");
  if (it == b.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) fail(422, "currency must be a currency code");
  const std::string code = http::trim(it->get<std::string>());
  // A blank code counts as none rather than as a wrong code, so a form may send its currency field
  // empty.
  if (code.empty()) return std::nullopt;
  return finance::readCurrency(code, "currency");
}

// Strict on type: the text "true" and the number 1 are both refused with 422.
bool flag(const json& v, const char* key) {
  if (!v.is_boolean()) fail(422, std::string(key) + " must be true or false");
  return v.get<bool>();
}

// ------------------------------------------------------------------------------------------- rates

const char* kRateColumns = "id, label, duration_minutes, price, currency, is_active, created_at, updated_at";

// Reads columns by position, so the indexes must follow the order of kRateColumns. A change to
// that list has to be made here as well.
json rateRow(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"label", s.text(1)},
          {"durationMinutes", s.i64(2)},
          {"price", s.dbl(3)},
          {"currency", textOrNull(optText(s, 4))},
          {"isActive", s.i64(5) != 0},
          {"createdAt", s.text(6)},
          {"updatedAt", s.text(7)}};
}

// Looks a rate up by id within one business, so another business's rate looks the same as one that
// does not exist.
std::optional<json> findRate(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(std::string("SELECT ") + kRateColumns + " FROM gaming_ticket_rates WHERE id = ? AND business_id = ?",
                    id, businessId);
  if (!s.step()) return std::nullopt;
  json row = rateRow(s);
  // The row has already been copied to JSON; stepping on to the end finishes the query instead of
  // leaving it open part way through its result.
  while (s.step()) {
  }
  return row;
}

// Turns the empty result of findRate into a 404. Handlers call it before a write to check
// ownership, and after a write to answer with what was stored.
json needRate(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto r = findRate(db, businessId, id);
  if (!r) fail(404, "Rate not found");
  return *r;
}

// The fields of a rate as the request gave them. An empty optional means the field was not given,
// and updateRate then keeps the stored value.
struct RateFields {
  std::optional<std::string> label;
  std::optional<int64_t> duration;
  std::optional<double> price;
  // Two levels tell three cases apart: outer empty leaves the currency alone, outer set with inner
  // empty clears it, and both set replaces it. After clearing, createTicket falls back to the
  // currency of the business.
  std::optional<std::optional<std::string>> currency;
  std::optional<bool> active;
};

// Serves both create and update. With `creating` true it either fails or fills all five members,
// which is what lets createRate dereference them without checks.
RateFields readRateFields(const json& b, bool creating) {
  RateFields f;
  // On an update, a label that is present but null still reaches requiredText and is refused; a
  // null duration, price or isActive is treated as not sent.
  if (creating || b.contains("label")) f.label = requiredText(b, "label", "Label");
  if (auto it = b.find("durationMinutes"); it != b.end() && !it->is_null()) f.duration = wholeFromOne(*it, "Duration");
  else if (creating) fail(422, "Duration is required");
  if (auto it = b.find("price"); it != b.end() && !it->is_null()) f.price = money(*it, "Price");
  else if (creating) fail(422, "Price is required");
  // Here a null does count on an update: it becomes an inner nullopt and removes the rate's own
  // currency.
  if (creating || b.contains("currency")) f.currency = optionalCurrency(b);
  if (auto it = b.find("isActive"); it != b.end() && !it->is_null()) f.active = flag(*it, "isActive");
  else if (creating) f.active = true;
  return f;
}

// Returns inactive rates along with active ones, shortest first. Rates of equal length are ordered
// by label and then by seq, so the order stays stable between calls.
Reply listRates(Ctx& ctx) {
  const std::string& businessId = ticketOwnerOf(ctx).businessId;
  auto s = ctx.db.query(std::string("SELECT ") + kRateColumns +
                            " FROM gaming_ticket_rates WHERE business_id = ? ORDER BY duration_minutes, label, seq",
                        businessId);
  json rows = json::array();
  while (s.step()) rows.push_back(rateRow(s));
  return http::jsonReply(200, {{"data", rows}, {"total", rows.size()}});
}

Reply createRate(Ctx& ctx) {
  const std::string businessId = ticketOwnerOf(ctx).businessId;
  // The body is validated before the transaction opens, so a bad request never starts one.
  const RateFields f = readRateFields(ctx.object(), true);
  store::Transaction tx(ctx.db);
  const std::string id = insertTicketRate(ctx.db, businessId, *f.label, *f.duration, *f.price, *f.currency, *f.active,
                                          ctx.now());
  // Reads the row back so that the answer has the same shape as listRates and shows the stored
  // values.
  json row = needRate(ctx.db, businessId, id);
  tx.commit();
  return http::jsonReply(201, {{"data", row}, {"message", "Rate added"}});
}

// Lays the sent fields over the stored row and then writes every editable column with one fixed
// statement, so no SQL has to be built per field.
Reply updateRate(Ctx& ctx) {
  const std::string businessId = ticketOwnerOf(ctx).businessId;
  const RateFields f = readRateFields(ctx.object(), false);
  store::Transaction tx(ctx.db);
  // Read inside the transaction, because the UPDATE below writes back the untouched columns from
  // this copy.
  json row = needRate(ctx.db, businessId, ctx.param("id"));
  if (f.label) row["label"] = *f.label;
  if (f.duration) row["durationMinutes"] = *f.duration;
  if (f.price) row["price"] = *f.price;
  if (f.currency) row["currency"] = textOrNull(*f.currency);
  if (f.active) row["isActive"] = *f.active;
  // The merged row holds the currency as JSON, where null means none; the statement needs an
  // optional so that null is bound as SQL NULL.
  const std::optional<std::string> currency =
      row["currency"].is_null() ? std::nullopt : std::optional<std::string>(row["currency"].get<std::string>());
  ctx.db.query("UPDATE gaming_ticket_rates SET label = ?, duration_minutes = ?, price = ?, currency = ?, is_active = ?, "
               "updated_at = ? WHERE id = ? AND business_id = ?",
               row["label"].get<std::string>(), row["durationMinutes"].get<int64_t>(), row["price"].get<double>(),
               currency, row["isActive"].get<bool>(), isoTime(ctx.now()), row["id"].get<std::string>(), businessId)
      .run();
  // Read again because `row` still holds the old updatedAt.
  row = needRate(ctx.db, businessId, ctx.param("id"));
  tx.commit();
  return http::jsonReply(200, {{"data", row}, {"message", "Rate updated"}});
}

Reply deleteRate(Ctx& ctx) {
  const std::string businessId = ticketOwnerOf(ctx).businessId;
  store::Transaction tx(ctx.db);
  // Must come before the DELETE: it gives the 404 for an unknown id, and it holds the label and id
  // that are needed once the row is gone.
  json row = needRate(ctx.db, businessId, ctx.param("id"));
  ctx.removed = {{"name", row["label"]}};
  // Tickets keep their copies of the rate's duration and price.
  ctx.db.query("DELETE FROM gaming_ticket_rates WHERE id = ? AND business_id = ?", ctx.param("id"), businessId).run();
  tx.commit();
  return http::jsonReply(200, {{"data", {{"id", row["id"]}}}, {"message", "Rate deleted"}});
}

// ----------------------------------------------------------------------------------------- tickets

const char* kTicketColumns =
    "id, ticket_number, ticket_name, customer_id, customer_name, number_of_users, rate_id, amount, currency, "
    "amount_usd, duration_minutes, start_ms, expires_ms, status, created_at";

// Positional like rateRow, with indexes that follow kTicketColumns. Start and expiry are stored as
// milliseconds and turned into ISO text here. `customer` is null for a ticket stored without a
// customer name.
json ticketRow(const store::Stmt& s) {
  const std::optional<std::string> customerName = optText(s, 4);
  return {{"id", s.text(0)},
          {"ticketNumber", s.text(1)},
          {"ticketName", s.text(2)},
          {"customerId", textOrNull(optText(s, 3))},
          {"customer", customerName ? json{{"name", *customerName}} : json(nullptr)},
          {"numberOfUsers", s.i64(5)},
          {"rateId", s.text(6)},
          {"amount", s.dbl(7)},
          {"currency", s.text(8)},
          {"amountInUSD", s.isNull(9) ? json(nullptr) : json(s.dbl(9))},
          {"durationMinutes", s.i64(10)},
          {"startTime", isoTime(s.i64(11))},
          {"expiresAt", isoTime(s.i64(12))},
          {"status", s.text(13)},
          {"createdAt", s.text(14)}};
}

// Tickets of the business whose time is up become "Ended".
void endExpired(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  // The test is <=, so a ticket is over at the exact millisecond of its expiry. It covers the
  // whole business, not one branch, and repeating it changes nothing, since rows already "Ended"
  // no longer match.
  db.query("UPDATE gaming_tickets SET status = 'Ended' WHERE business_id = ? AND status = 'Active' AND expires_ms <= ?",
           businessId, nowMs)
      .run();
}

// A "YYYY-MM-DD" query value as a day number; none when blank; 400 otherwise.
std::optional<int64_t> filterDay(const Ctx& ctx, const char* key) {
  const std::string v = http::trim(ctx.query(key));
  if (v.empty()) return std::nullopt;
  auto date = http::leadingDate(v);
  // leadingDate accepts a date at the front of longer text, so comparing it with the whole value
  // is what refuses "2024-05-01T10:00".
  if (!date || *date != v) fail(400, std::string(key) + " must be a date (YYYY-MM-DD)");
  // The fixed layout allows cutting by position: "2024-05-01" gives 2024, 5 and 1.
  return reports::daysFromCivil(std::stoi(v.substr(0, 4)), std::stoi(v.substr(5, 2)), std::stoi(v.substr(8, 2)));
}

// Checks the filters, ends expired tickets, then builds one query whose optional clauses and bound
// values must stay in step.
Reply listTickets(Ctx& ctx) {
  const resources::Owner o = ticketOwnerOf(ctx);
  std::string status = http::trim(ctx.query("status"));
  if (status == "all") status.clear();
  if (!status.empty() && status != "Active" && status != "Ended") fail(400, "status must be Active or Ended");
  const std::optional<int64_t> fromDay = filterDay(ctx, "dateFrom"), toDay = filterDay(ctx, "dateTo");
  // Equal days are allowed and select that single day.
  if (fromDay && toDay && *fromDay > *toDay) fail(400, "dateFrom must not be after dateTo");
  const std::string search = http::trim(ctx.query("search"));
  // One reading of the clock serves both the expiry update and `serverTime`, so the statuses in
  // the answer agree with the time it reports.
  const int64_t now = ctx.now();
  endExpired(ctx.db, o.businessId, now);

  // The local days of the branch, as the instants where they begin.
  int64_t from = INT64_MIN, to = INT64_MAX;
  if (fromDay || toDay) {
    auto zone = reports::TimeZone::load(reports::branchTimezone(ctx.db, o));
    if (fromDay) from = zone->startOfDay(*fromDay);
    // The upper bound is exclusive, hence the start of the following day: dateTo 2024-05-10 covers
    // starts before midnight opening the 11th. Asking the zone for that instant, rather than
    // adding 24 hours, stays right on days when the clocks change.
    if (toDay) to = zone->startOfDay(*toDay + 1);
  }
  std::string sql = std::string("SELECT ") + kTicketColumns +
                    " FROM gaming_tickets WHERE business_id = ? AND branch_id = ? AND start_ms >= ? AND start_ms < ?";
  if (!status.empty()) sql += " AND status = ?";
  if (!search.empty()) {
    // For a ticket without a customer, customer_name is NULL and its LIKE is NULL too; the OR
    // still lets the number or the name match.
    sql += " AND (ticket_number LIKE ? ESCAPE '\\' OR ticket_name LIKE ? ESCAPE '\\' OR customer_name LIKE ? ESCAPE "
           "'\\')";
  }
  sql += " ORDER BY start_ms DESC, seq DESC";
  auto s = ctx.db.query(sql);
  s.bindAll(o.businessId, o.branchId, from, to);
  // Positions 1 to 4 are taken above, so optional values start at 5, in the order their clauses
  // were appended. With status and search, status is 5 and the pattern 6 to 8; with search alone,
  // the pattern is 5 to 7.
  int i = 5;
  if (!status.empty()) s.bind(i++, status);
  if (!search.empty()) {
    const std::string like = store::likePattern(search);
    for (int k = 0; k < 3; ++k) s.bind(i++, like);
  }
  json rows = json::array();
  while (s.step()) rows.push_back(ticketRow(s));
  return http::jsonReply(200, {{"data", rows}, {"total", rows.size()}, {"serverTime", now}});
}

// Also matches the branch, so a ticket of another branch of the same business gives 404.
json needTicket(store::Connection& db, const resources::Owner& o, const std::string& id) {
  auto s = db.query(std::string("SELECT ") + kTicketColumns +
                        " FROM gaming_tickets WHERE id = ? AND business_id = ? AND branch_id = ?",
                    id, o.businessId, o.branchId);
  if (!s.step()) fail(404, "Ticket not found");
  json row = ticketRow(s);
  while (s.step()) {
  }
  return row;
}

Reply getTicket(Ctx& ctx) {
  const resources::Owner o = ticketOwnerOf(ctx);
  const int64_t now = ctx.now();
  // Has to run before the read, or a ticket past its time would still be answered as "Active".
  endExpired(ctx.db, o.businessId, now);
  return answer(200, needTicket(ctx.db, o, ctx.param("id")), now);
}

// A checked POST body that has not yet been compared with stored data; createTicket does that. An
// empty amountUsd is stored as NULL, and users stays 1 when not sent.
struct TicketRequest {
  std::string rateId, ticketName;
  std::optional<std::string> customerId, currency;
  int64_t users = 1;
  double amount = 0;
  std::optional<double> amountUsd;
};

std::optional<std::string> ticketIdField(const json& b, const char* key) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return std::nullopt;
  // Accepts an id sent as a JSON integer: 42 becomes "42", the text form that the lookups use.
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  std::string v = http::trim(http::textValue(*it, key));
  if (v.empty()) return std::nullopt;
  return v;
}

TicketRequest readTicket(const json& b) {
  TicketRequest r;
  r.ticketName = requiredText(b, "ticketName", "Ticket Name");
  auto rate = ticketIdField(b, "rateId");
  // The rate is what supplies the play time, so a missing rateId is reported as a missing
  // duration.
  if (!rate) fail(422, "Duration is required");
  r.rateId = *rate;
  r.customerId = ticketIdField(b, "customerId");
  if (auto it = b.find("numberOfUsers"); it != b.end() && !it->is_null()) r.users = wholeFromOne(*it, "Number of Users");
  auto amount = b.find("amount");
  if (amount == b.end() || amount->is_null()) fail(422, "Amount is required");
  r.amount = money(*amount, "Amount");
  r.currency = optionalCurrency(b);
  if (auto it = b.find("amountInUSD"); it != b.end() && !it->is_null()) r.amountUsd = money(*it, "amountInUSD");
  return r;
}

}  // namespace

// Shared by createRate and seedTickets. It checks nothing and opens no transaction, so values must
// already be valid and the caller decides when to commit. Both timestamps start equal.
std::string insertTicketRate(store::Connection& db, const std::string& businessId, const std::string& label,
                             int64_t minutes, double price, const std::optional<std::string>& currency, bool active,
                             int64_t nowMs) {
  const std::string id = resources::newId(nowMs), at = isoTime(nowMs);
  db.query("INSERT INTO gaming_ticket_rates(id, business_id, label, duration_minutes, price, currency, is_active, "
           "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
           id, businessId, label, minutes, price, currency, active, at, at)
      .run();
  return id;
}

// Makes a ticket for postTicket and for seeding. It checks the rate, customer and currency against
// stored data, copies what the ticket needs from them, and inserts the row. `nowMs` is the start
// of play and may lie in the past. It opens no transaction of its own.
json createTicket(store::Connection& db, resources::Engine& engine, const resources::Owner& o,
                  const std::string& rateId, const std::string& ticketName,
                  const std::optional<std::string>& customerId, int64_t users, double amount,
                  const std::optional<std::string>& currency, std::optional<double> amountUsd,
                  const std::string& userId, int64_t nowMs) {
  json rate = needRate(db, o.businessId, rateId);
  // An inactive rate stays listed and editable but sells no new tickets.
  if (!rate["isActive"].get<bool>()) fail(409, "Rate " + rate["label"].get<std::string>() + " is not active");
  std::optional<std::string> customerName;
  if (customerId) {
    auto c = engine.find(db, pos::kCustomersCollection, {o.businessId, ""}, *customerId);
    if (!c) fail(404, "Customer not found");
    // The name is copied onto the ticket, which lets listTickets search and show it without
    // reading the customer again.
    customerName = resources::docText(*c, "name");
  }
  // A rate without its own currency is priced in that of the business. The ticket stores this
  // value, so a request that leaves the currency out still gets one, and a differing one is
  // refused: "EUR" against a "USD" rate gives 422.
  const std::string expected =
      rate["currency"].is_string() ? rate["currency"].get<std::string>() : finance::businessCurrency(db, o.businessId);
  if (currency && *currency != expected) fail(422, "Currency must be " + expected + ", the currency of the rate");
  const int64_t minutes = rate["durationMinutes"].get<int64_t>();
  const std::string id = resources::newId(nowMs);
  const std::string number = resources::nextRecordNumber(db, kCounter, o.businessId, "GT-");
  auto q = db.query("INSERT INTO gaming_tickets(id, business_id, branch_id, ticket_number, ticket_name, customer_id, "
                    "customer_name, number_of_users, rate_id, amount, currency, amount_usd, duration_minutes, start_ms, "
                    "expires_ms, status, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "'Active', ?, ?)");
  // Fills positions 1 to 11 in column order; the rest are bound one by one below.
  q.bindAll(id, o.businessId, o.branchId, number, ticketName, customerId, customerName, users, rateId, amount, expected);
  if (amountUsd) q.bind(12, *amountUsd);
  else q.bind(12, nullptr);
  // The expiry is fixed here from the copied minutes: 90 gives a start plus 5,400,000 ms, and
  // later edits of the rate do not move it. 'Active' is a literal in the SQL, so created_by
  // follows the expiry directly as position 16.
  q.bind(13, minutes).bind(14, nowMs).bind(15, nowMs + minutes * kMinuteMs).bind(16, userId).bind(17, isoTime(nowMs));
  q.run();
  return needTicket(db, o, id);
}

namespace {

Reply postTicket(Ctx& ctx, resources::Engine& engine) {
  const resources::Owner o = ticketOwnerOf(ctx);
  const TicketRequest r = readTicket(ctx.object());
  // The body is already checked at this point; just the write and its answer run inside the
  // idempotent block.
  return http::idempotentWrite(ctx, [&] {
    // The same instant is the ticket's start and the answer's `serverTime`, so a page begins its
    // countdown at the full duration.
    const int64_t now = ctx.now();
    json t = createTicket(ctx.db, engine, o, r.rateId, r.ticketName, r.customerId, r.users, r.amount, r.currency,
                          r.amountUsd, ctx.user().userId, now);
    // Built before the next line moves `t` away.
    const std::string message = "Ticket " + t["ticketNumber"].get<std::string>() + " created";
    return answer(201, std::move(t), now, message);
  });
}

}  // namespace

// All routes, reads included, need the manage_gaming_tickets permission. The POST handler is a
// lambda because it also needs the engine, which it holds by reference, so the engine must outlive
// the routes.
void registerTickets(Registry& reg) {
  const http::Guard guard{http::Access::Business, {"manage_gaming_tickets"}};
  resources::Engine& engine = reg.engine;
  reg.route("GET", "/admin/gaming-ticket-rates", guard, listRates);
  reg.route("POST", "/admin/gaming-ticket-rates", guard, createRate);
  reg.route("PATCH", "/admin/gaming-ticket-rates/{id}", guard, updateRate);
  reg.route("DELETE", "/admin/gaming-ticket-rates/{id}", guard, deleteRate);
  reg.route("GET", "/admin/gaming-tickets", guard, listTickets);
  reg.route("GET", "/admin/gaming-tickets/{id}", guard, getTicket);
  reg.route("POST", "/admin/gaming-tickets", guard, [&engine](Ctx& ctx) { return postTicket(ctx, engine); });
}

}  // namespace tolvaro::gaming

namespace tolvaro::gaming {

void seedTickets(SeedContext& s, const std::string& userId, const std::vector<std::string>& customerIds) {
  const std::string own = finance::businessCurrency(s.db, s.businessId);
  // Picks a currency that differs from the business's own, so that one seeded rate shows a foreign
  // price.
  const std::string other = own == "USD" ? "EUR" : "USD";
  const std::string hour = insertTicketRate(s.db, s.businessId, "1 Hour", 60, 500, std::nullopt, true, s.now);
  const std::string ninety = insertTicketRate(s.db, s.businessId, "90 Minutes", 90, 700, std::nullopt, true, s.now + 1);
  const std::string two = insertTicketRate(s.db, s.businessId, "2 Hours", 120, 900, std::nullopt, true, s.now + 2);
  // Inactive, so createTicket would refuse it; no ticket below uses it.
  insertTicketRate(s.db, s.businessId, "Late Night (retired)", 180, 1200, std::nullopt, false, s.now + 3);
  const std::string visitor = insertTicketRate(s.db, s.businessId, "1 Hour (" + other + ")", 60, 5, other, true, s.now + 4);
  // The rates above are seeded either way; this setting decides about the tickets alone.
  if (!s.svc.settings.seedPastSales) return;

  // Past tickets end before seeding; the first read marks them "Ended".
  const resources::Owner owner{s.businessId, s.mainBranchId};
  constexpr int64_t kDayMs = 24 * 60 * kMinuteMs;
  // Rate and currency are pointers to the strings declared above, which live until the function
  // returns.
  struct Past {
    int64_t startAgoMs;
    const std::string* rate;
    const char* name;
    int customer;  // index into customerIds, -1 for a walk-in
    int users;
    double amount;
    const std::string* currency;
  };
  // Oldest first, so ticket numbers are drawn in order of start. The latest of the finished ones
  // began 5 hours ago and ran 90 minutes, ending three and a half hours before seeding.
  const std::vector<Past> tickets = {
      {3 * kDayMs, &two, "Birthday Party", 0, 6, 900, &own},
      {2 * kDayMs, &hour, "After School", 1, 2, 500, &own},
      {kDayMs, &visitor, "Tourist Pair", -1, 2, 5, &other},
      {5 * 60 * kMinuteMs, &ninety, "Walk-in Duo", -1, 2, 700, &own},
      {0, &ninety, "Friday League", 2, 4, 700, &own},  // running since seeding
  };
  for (const auto& t : tickets) {
    std::optional<std::string> customer;
    // An index beyond the given list leaves the customer empty, so the ticket is seeded as a
    // walk-in instead of reading past the end.
    if (t.customer >= 0 && static_cast<size_t>(t.customer) < customerIds.size()) customer = customerIds[t.customer];
    // Goes through the same checks as a real sale, so each rate must be active and each currency
    // must match its rate.
    createTicket(s.db, s.engine, owner, *t.rate, t.name, customer, t.users, t.amount, *t.currency,
                 rates::toUsd(t.amount, *t.currency), userId, s.now - t.startAgoMs);
  }
}

}  // namespace tolvaro::gaming
