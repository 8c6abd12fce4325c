// The deal board of an agency:
//   GET/POST /admin/real-estate/deal-columns, DELETE /admin/real-estate/deal-columns/{id},
//   GET/POST /admin/real-estate/deals, PATCH /admin/real-estate/deals/{id}/move,
//   POST /admin/real-estate/deals/{id}/create-lease.
//
// A business without columns gets the five default ones on its first use of the board. A deal's status is
// its column's: "Won" in the won column, "Lost" in the lost one, else "Open". Entering the won column logs
// one commission entry for the deal's agent at the rate of the agent's HR profile; leaving it removes the
// entry, which is refused once a lease was made from the deal or a payslip of the agent covers the win.
#include <algorithm>
#include <cmath>

#include "core/clock.hpp"
#include "features/hr/payroll.hpp"
#include "features/realestate/deals.hpp"
#include "features/realestate/leases.hpp"
#include "features/realestate/realestate.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"
#include "standins/rates.hpp"

namespace tolvaro::realestate {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

constexpr size_t kMaxColumnName = 100;
const char* const kDealCounter = "re_deals";
// createLeaseFromDeal compares with "lease" literally, so a renamed type must change there too.
const std::vector<std::string> kDealTypes = {"sale", "lease"};

// A board column as the rules need it. At most one flag is set by the code here: seeding flags one
// won and one lost column, and columns added by request have neither.
struct Column {
  std::string id, name;
  bool won = false, lost = false;
};

// The form in which names are compared, so that "Won" and "WON" clash. The unsigned char parameter
// matters: passing a negative char to tolower is undefined.
std::string keyOf(const std::string& name) {
  std::string key = name;
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  return key;
}

std::string statusIn(const Column& c) { return c.won ? "Won" : c.lost ? "Lost" : "Open"; }

// ------------------------------------------------------------------------------------------ columns

void insertColumn(store::Connection& db, const std::string& businessId, const std::string& name, bool won, bool lost,
                  int64_t nowMs) {
  // The new column goes one past the business's highest position, so gaps left by deletions do not
  // matter: 0, 1 and 4 give 5. With no columns MAX is NULL, and COALESCE makes the position 0.
  db.query("INSERT INTO re_deal_columns(id, business_id, name, name_key, position, is_won_stage, is_lost_stage, "
           "created_at) VALUES (?, ?, ?, ?, (SELECT COALESCE(MAX(position) + 1, 0) FROM re_deal_columns "
           "WHERE business_id = ?), ?, ?, ?)",
           resources::newId(nowMs), businessId, name, keyOf(name), businessId, won, lost, isoTime(nowMs))
      .run();
}

// The default columns, for a business that has none yet.
void ensureColumns(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  // A first look without a transaction, since a board normally has its columns already. Callers
  // run this function before they open their own transaction, as it may open one itself.
  if (db.query("SELECT 1 FROM re_deal_columns WHERE business_id = ? LIMIT 1", businessId).step()) return;
  store::Transaction tx(db);
  // Asked again inside the transaction, because another request may have added the columns since
  // the first look. Returning here leaves nothing to commit.
  if (db.query("SELECT 1 FROM re_deal_columns WHERE business_id = ? LIMIT 1", businessId).step()) return;
  seedDealColumns(db, businessId, nowMs);
  tx.commit();
}

// Reads by index and so depends on the column order of kColumnSelect. The stored position goes out
// as "order".
json columnJson(const store::Stmt& s) {
  return {{"id", s.text(0)}, {"name", s.text(1)}, {"isWonStage", s.i64(2) != 0}, {"isLostStage", s.i64(3) != 0},
          {"order", s.i64(4)}};
}

// Ends in its WHERE clause so that callers can append " AND ..." or " ORDER BY ..."; the business
// id is the first bind. columnJson, requireColumn and createDeal read the result by index.
const char* const kColumnSelect =
    "SELECT id, name, is_won_stage, is_lost_stage, position FROM re_deal_columns WHERE business_id = ?";

// A column of another business is answered like one that does not exist, with 404.
Column requireColumn(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(std::string(kColumnSelect).append(" AND id = ?"), businessId, id);
  if (!s.step()) fail(404, "Column not found");
  return {s.text(0), s.text(1), s.i64(2) != 0, s.i64(3) != 0};
}

Reply listColumns(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  ensureColumns(ctx.db, businessId, ctx.now());
  json out = json::array();
  // seq settles the order of columns that share a position.
  auto s = ctx.db.query(std::string(kColumnSelect) + " ORDER BY position, seq", businessId);
  while (s.step()) out.push_back(columnJson(s));
  return http::ok(out);
}

Reply createColumn(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  auto it = ctx.object().find("name");
  // A missing or null name becomes empty text and so ends in the same 422 as a blank one.
  const std::string name =
      it == ctx.object().end() || it->is_null() ? "" : http::trim(http::textValue(*it, "name", http::kMaxLongText));
  if (name.empty()) fail(422, "Column Name is required");
  http::checkLength("name", name, kMaxColumnName);
  // Seeded before the new column goes in, so the defaults keep positions 0 to 4 and the first
  // added column gets 5. It also lets the check below refuse a name such as "won" on a fresh
  // board.
  ensureColumns(ctx.db, businessId, ctx.now());
  store::Transaction tx(ctx.db);
  // Inside the transaction, so the check and the insert belong together.
  if (ctx.db.query("SELECT 1 FROM re_deal_columns WHERE business_id = ? AND name_key = ?", businessId, keyOf(name)).step())
    fail(409, "A column named \"" + name + "\" already exists");
  insertColumn(ctx.db, businessId, name, false, false, ctx.now());
  // insertColumn returns no id, so the row is found by its key, which the check above has shown to
  // be free before the insert.
  auto s = ctx.db.query(std::string(kColumnSelect) + " AND name_key = ?", businessId, keyOf(name));
  s.step();
  json saved = columnJson(s);
  tx.commit();
  return http::created(saved, "Column added");
}

Reply deleteColumn(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  store::Transaction tx(ctx.db);
  const Column c = requireColumn(ctx.db, businessId, ctx.param("id"));
  // A deal's status comes from its column's flags, and columns made by request have none. Without
  // these two columns no deal could be won or lost any more.
  if (c.won || c.lost) fail(409, "The won and lost columns cannot be deleted");
  // Keeps deals from pointing at a column that is gone. requireColumn has already tied the column
  // to the business, so its id is enough here.
  if (ctx.db.query("SELECT 1 FROM re_deals WHERE column_id = ? LIMIT 1", c.id).step())
    fail(409, "This column still holds deals");
  ctx.db.query("DELETE FROM re_deal_columns WHERE id = ? AND business_id = ?", c.id, businessId).run();
  ctx.removed = {{"name", c.name}};
  tx.commit();
  return http::ok(json{{"id", c.id}}, "Column deleted");
}

// ------------------------------------------------------------------------------------------ deals

const std::string kDealSelect =
    "SELECT d.id, d.reference_number, d.deal_type, d.unit_id, u.unit_number, p.title, d.customer_id, "
    "json_extract(c.data, '$.name'), d.agent_id, a.name, d.deal_value, d.currency, d.expected_close_date, d.notes, "
    "d.column_id, d.position, d.status, d.won_at, d.lost_reason, d.lease_id, d.created_at, d.updated_at "
    "FROM re_deals d LEFT JOIN re_property_units u ON u.id = d.unit_id "
    "LEFT JOIN re_properties p ON p.id = u.property_id "
    "LEFT JOIN records c ON c.collection = 'customers' AND c.business_id = d.business_id AND c.id = d.customer_id "
    "LEFT JOIN users a ON a.id = d.agent_id AND a.business_id = d.business_id";

// Reads kDealSelect by index, so a column added there belongs at the end or the numbers here must
// move. The joins are LEFT joins: a deal whose unit, customer or agent record is not found is
// still returned.
json dealOf(const store::Stmt& s) {
  json property = s.isNull(5) ? json(nullptr) : json{{"title", s.text(5)}};
  // Tested on the joined name, not on the id: a customer id without a matching record gives a null
  // customer while customerId stays filled. The agent below works the same way.
  json customer = s.isNull(7) ? json(nullptr) : json{{"id", s.text(6)}, {"name", s.text(7)}};
  json agent = s.isNull(9) ? json(nullptr) : json{{"id", s.text(8)}, {"fullName", s.text(9)}};
  return {
      {"id", s.text(0)},
      {"referenceNumber", s.text(1)},
      {"dealType", s.text(2)},
      {"unitId", s.text(3)},
      {"unit", {{"id", s.text(3)}, {"unitNumber", textOrNull(s, 4)}, {"property", property}}},
      {"customerId", textOrNull(s, 6)},
      {"customer", customer},
      {"agentId", textOrNull(s, 8)},
      {"agent", agent},
      {"dealValue", s.dbl(10)},
      {"currency", s.text(11)},
      {"expectedCloseDate", textOrNull(s, 12)},
      {"notes", textOrNull(s, 13)},
      {"columnId", s.text(14)},
      {"column", {{"id", s.text(14)}}},
      {"order", s.i64(15)},
      {"status", s.text(16)},
      {"wonAt", textOrNull(s, 17)},
      {"lostReason", textOrNull(s, 18)},
      {"leaseId", textOrNull(s, 19)},
      {"createdAt", s.text(20)},
      {"updatedAt", s.text(21)},
  };
}

// The result is both the reply to the client and the deal that place, enterWon, leaveWon and
// createLeaseFromDeal work on, so renaming a key in dealOf affects them too. It is a snapshot and
// does not follow later updates.
json requireDeal(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kDealSelect + " WHERE d.business_id = ? AND d.id = ?", businessId, id);
  if (!s.step()) fail(404, "Deal not found");
  return dealOf(s);
}

// A reason of blanks counts as none, which makes place() keep the stored reason when a lost deal
// is merely reordered.
std::optional<std::string> optReason(const json& b, const char* key) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return std::nullopt;
  std::string text = http::trim(http::textValue(*it, key, http::kMaxLongText));
  http::checkLength(key, text, kMaxReason);
  if (text.empty()) return std::nullopt;
  return text;
}

// The agent's commission on the deal's value, in cents of the business currency, at the profile's rate.
struct Commission {
  // None when the agent has no staff profile or the profile names no commission type; the cents
  // are then 0.
  std::optional<std::string> type;
  int64_t cents = 0;
};

Commission commissionOn(store::Connection& db, const std::string& agentId, double value, const std::string& currency,
                        const std::string& businessCurrencyCode) {
  Commission c;
  auto s = db.query("SELECT sales_kpi_commission_type, sales_kpi_commission_percent, sales_kpi_commission_flat_rate "
                    "FROM staff_profiles WHERE user_id = ?",
                    agentId);
  if (!s.step() || s.isNull(0)) return c;
  c.type = s.text(0);
  double inBusiness = value;
  // Equal currencies skip the conversion, so the value is not altered by a round trip through
  // dollars.
  if (currency != businessCurrencyCode) {
    // Converts by way of dollars: 3670 at 3.67 units per dollar is 1000 dollars, or 500 in a
    // business currency of 0.5 units per dollar. If either rate is missing, the number is used as
    // it stands.
    auto usd = rates::toUsd(value, currency);
    auto there = usd ? rates::fromUsd(*usd, businessCurrencyCode) : std::nullopt;
    inBusiness = there.value_or(value);
  }
  // Dividing by 100 for the percentage and multiplying by 100 for cents cancel out: 2000 at 2.5
  // gives 5000 cents, which is 50.00. A flat rate ignores the deal's value: 75.5 gives 7550 cents.
  // A type other than these two leaves 0 cents.
  if (*c.type == "percent") c.cents = std::llround(inBusiness * (s.isNull(1) ? 0 : s.dbl(1)));  // × % ÷ 100, in cents
  else if (*c.type == "flat_per_unit") c.cents = std::llround((s.isNull(2) ? 0 : s.dbl(2)) * 100);
  return c;
}

// Marks the deal won now and logs its agent's commission entry (at most one per deal).
void enterWon(store::Connection& db, const std::string& businessId, const json& deal, int64_t nowMs) {
  // One instant serves both won_at and the commission entry's created_at.
  const std::string at = isoTime(nowMs);
  db.query("UPDATE re_deals SET status = 'Won', won_at = ?, lost_reason = NULL WHERE id = ? AND business_id = ?", at,
           deal["id"].get<std::string>(), businessId)
      .run();
  // A deal without an agent is still won; it just earns no commission entry.
  if (!deal["agentId"].is_string()) return;
  const std::string currency = businessCurrency(db, businessId);
  // The amount is worked out from the agent's rate at this moment and stored, not recomputed when
  // the entry is read by leaveWon.
  const Commission c = commissionOn(db, deal["agentId"].get<std::string>(), deal["dealValue"].get<double>(),
                                    deal["currency"].get<std::string>(), currency);
  // An entry is written even when it comes to 0 cents. If the deal already has one, the conflict
  // on deal_id leaves the old entry untouched. won_date is the business's local day, which
  // leaveWon later hands to the payslip check, while won_at is an instant.
  db.query("INSERT INTO re_deal_commissions(id, business_id, deal_id, agent_id, commission_type, amount_cents, "
           "currency, won_date, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(deal_id) DO NOTHING",
           resources::newId(nowMs), businessId, deal["id"].get<std::string>(), deal["agentId"].get<std::string>(),
           c.type, c.cents, currency, localToday(db, businessId, nowMs), at)
      .run();
}

// Takes the deal out of won: refused once a lease was made from it or a payslip of the agent covers the win.
void leaveWon(store::Connection& db, const std::string& businessId, const json& deal) {
  // Both refusals come before the first write.
  if (deal["leaseId"].is_string()) fail(409, "A lease was made from this deal: it stays won");
  const std::string id = deal["id"];
  auto s = db.query("SELECT agent_id, won_date FROM re_deal_commissions WHERE deal_id = ?", id);
  // Uses the agent and day stored in the entry rather than those of the deal. A deal won without
  // an agent has no entry, so the payslip check is passed over.
  if (s.step() && hr::payslipCovers(db, businessId, s.text(0), s.text(1)))
    fail(409, "A payslip of the agent already covers this deal's win: it stays won");
  // Must go, or a second win of the same deal would meet the old entry and keep its amount and
  // date.
  db.query("DELETE FROM re_deal_commissions WHERE deal_id = ? AND business_id = ?", id, businessId).run();
  // Clears the time alone; place() writes the new status afterwards.
  db.query("UPDATE re_deals SET won_at = NULL WHERE id = ? AND business_id = ?", id, businessId).run();
}

// Numbers the column's deals from 0 in their order, with `placed` (when given) put at `at`.
void renumber(store::Connection& db, const std::string& businessId, const std::string& columnId,
              const std::string& placed = {}, int64_t at = 0) {
  // The ids are collected and the query is finished before the updates, which change the very
  // positions it sorts by.
  std::vector<std::string> ids;
  {
    auto s =
        db.query("SELECT id FROM re_deals WHERE column_id = ? AND business_id = ? AND id != ? ORDER BY position, seq",
                 columnId, businessId, placed);
    while (s.step()) ids.push_back(s.text(0));
  }
  // `at` is clamped to the list without the deal: among A, B and C, placing D at 1 gives A, D, B,
  // C, and placing it at 99 puts it last.
  if (!placed.empty()) ids.insert(ids.begin() + std::clamp<int64_t>(at, 0, static_cast<int64_t>(ids.size())), placed);
  // The position test in the UPDATE skips deals that already have their number.
  for (size_t i = 0; i < ids.size(); ++i)
    db.query("UPDATE re_deals SET position = ? WHERE id = ? AND position != ? AND business_id = ?",
             static_cast<int64_t>(i), ids[i], static_cast<int64_t>(i), businessId)
        .run();
}

// Puts the deal in the column at `order` and gives it the column's status; part of the caller's transaction.
void place(store::Connection& db, const std::string& businessId, const json& deal, const Column& to, int64_t order,
           const std::optional<std::string>& lostReason, int64_t nowMs) {
  // `deal` must have been read before the move: its column and status tell where it comes from.
  const std::string id = deal["id"];
  const std::string from = deal["columnId"];
  const bool wasWon = deal["status"] == "Won";
  // Runs first because it can refuse the move. A move inside the won column calls neither leaveWon
  // nor enterWon, so won_at and the commission stay as they were.
  if (wasWon && !to.won) leaveWon(db, businessId, deal);
  db.query("UPDATE re_deals SET column_id = ?, status = ?, updated_at = ? WHERE id = ? AND business_id = ?", to.id,
           statusIn(to), isoTime(nowMs), id, businessId)
      .run();
  if (to.won && !wasWon) enterWon(db, businessId, deal, nowMs);
  if (to.lost) {
    // Reordering a lost deal without giving a reason keeps the stored one; arriving from another
    // status without a reason stores NULL.
    if (deal["status"] != "Lost" || lostReason)
      db.query("UPDATE re_deals SET lost_reason = ? WHERE id = ? AND business_id = ?", lostReason, id, businessId)
          .run();
  } else {
    db.query("UPDATE re_deals SET lost_reason = NULL WHERE id = ? AND business_id = ?", id, businessId).run();
  }
  // Both calls need the new column_id to be stored already: the second closes the gap in the old
  // column and would otherwise still count the deal there. Within one column the first call is
  // enough.
  renumber(db, businessId, to.id, id, order);
  if (from != to.id) renumber(db, businessId, from);
}

Reply listDeals(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  std::string where = " WHERE d.business_id = ?";
  std::vector<std::string> binds = {businessId};
  // Query key and the column it filters. The column names come from this fixed table and the
  // values are bound, so no request text enters the SQL.
  const std::pair<const char*, const char*> filters[] = {
      {"columnId", "d.column_id"}, {"status", "d.status"}, {"agentId", "d.agent_id"}, {"dealType", "d.deal_type"}};
  // A blank value filters nothing. Each condition and its bind are added together, which keeps the
  // placeholders and `binds` in the same order.
  for (const auto& [key, column] : filters)
    if (std::string v = http::trim(ctx.query(key)); !v.empty()) {
      where += std::string(" AND ") + column + " = ?";
      binds.push_back(v);
    }
  // Ordered by seq, not by place on the board; "order" and "columnId" in the result carry the
  // place.
  auto s = ctx.db.prepare(kDealSelect + where + " ORDER BY d.seq");
  // Placeholders are counted from 1, the vector from 0.
  for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
  json out = json::array();
  while (s.step()) out.push_back(dealOf(s));
  return http::ok(out);
}

Reply createDeal(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  std::string dealType = "sale";
  // The body is read and checked before the lookups, so a malformed request gets its 422 ahead of
  // a 404 for an unknown unit.
  if (auto t = optText(b, "dealType")) {
    if (std::find(kDealTypes.begin(), kDealTypes.end(), *t) == kDealTypes.end())
      fail(422, "dealType must be sale or lease");
    dealType = *t;
  }
  const auto unitId = optText(b, "unitId");
  if (!unitId) fail(422, "A unit is required");
  const auto customerId = optText(b, "customerId");
  const auto agentId = optText(b, "agentId");
  const auto value = optAmount(b, "dealValue");
  if (!value) fail(422, "dealValue is required");
  std::string currency;
  if (auto c = optText(b, "currency")) {
    // A currency without a rate is refused, because commissions and the dashboard's dollar figures
    // need one.
    if (!rates::perUsd(*c)) fail(422, "Unknown currency: " + *c);
    currency = *c;
  } else {
    currency = businessCurrency(ctx.db, businessId);
  }
  const auto closeDate = optDate(b, "expectedCloseDate");
  const auto notes = optText(b, "notes", http::kMaxLongText);
  const auto columnId = optText(b, "columnId");

  if (!ctx.db.query("SELECT 1 FROM re_property_units WHERE business_id = ? AND id = ?", businessId, *unitId).step())
    fail(404, "Unit not found");
  if (customerId) requireCustomer(ctx.db, businessId, *customerId);
  if (agentId) requireEmployee(ctx.db, businessId, *agentId);
  // Before the transaction, and before a column is looked for, so that a business's first deal
  // finds a board.
  ensureColumns(ctx.db, businessId, ctx.now());

  store::Transaction tx(ctx.db);
  Column column;
  if (columnId) {
    column = requireColumn(ctx.db, businessId, *columnId);
  } else {
    // Without a columnId the deal goes into the first column that is neither won nor lost, "New"
    // on an unchanged default board.
    auto s = ctx.db.query(std::string(kColumnSelect) + " AND is_won_stage = 0 AND is_lost_stage = 0 "
                                                       "ORDER BY position, seq LIMIT 1",
                          businessId);
    // Can happen, since deleteColumn lets all the plain columns go once they are empty.
    if (!s.step()) fail(409, "The board has no plain column to put the deal in");
    column = {s.text(0), s.text(1), false, false};
  }
  DealFields d;
  d.dealType = dealType;
  d.unitId = *unitId;
  d.customerId = customerId;
  d.agentId = agentId;
  d.dealValue = *value;
  d.currency = currency;
  d.expectedCloseDate = closeDate;
  d.notes = notes;
  const std::string id = insertDeal(ctx.db, businessId, d, column.id, ctx.now());
  // Read back for the joined names and the reference number given on insert.
  json saved = requireDeal(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Deal " + saved["referenceNumber"].get<std::string>() + " created");
}

Reply moveDeal(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const auto columnId = optText(b, "columnId");
  if (!columnId) fail(422, "columnId is required");
  auto it = b.find("order");
  // Accepts 2 and 2.0; refuses 2.5, -1 and the text "2".
  if (it == b.end() || !it->is_number() || (it->is_number_float() && it->get<double>() != std::floor(it->get<double>())) ||
      it->get<double>() < 0)
    fail(422, "order must be a whole number from 0");
  // Capped before the cast, as converting a double beyond the range of int64_t is undefined. The
  // cap costs nothing, because renumber clamps to the column's length anyway.
  const int64_t order = static_cast<int64_t>(std::min(it->get<double>(), 1e12));
  const auto lostReason = optReason(b, "lostReason");

  store::Transaction tx(ctx.db);
  // Read inside the transaction, so place() judges the deal by the status and column that it then
  // changes.
  const json deal = requireDeal(ctx.db, businessId, ctx.param("id"));
  const Column to = requireColumn(ctx.db, businessId, *columnId);
  place(ctx.db, businessId, deal, to, order, lostReason, ctx.now());
  json saved = requireDeal(ctx.db, businessId, deal["id"]);
  tx.commit();
  return http::ok(saved, "Deal moved");
}

Reply createLeaseFromDeal(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  LeaseFields l;
  auto start = optDate(b, "startDate"), end = optDate(b, "endDate");
  if (!start) fail(422, "startDate is required");
  if (!end) fail(422, "endDate is required");
  l.startDate = *start;
  l.endDate = *end;
  auto rent = optAmount(b, "rentAmount");
  if (!rent) fail(422, "rentAmount is required");
  l.rentAmount = *rent;
  if (auto cycle = optText(b, "billingCycle")) l.billingCycle = *cycle;
  l.dueDayOfMonth = 1;
  // Sees just the dates, rent, cycle and due day; the unit, tenant, agent and currency are filled
  // in further down from the deal.
  checkLeaseFields(l);
  // Brings the leases' statuses up to date before createCheckedLease runs.
  expireLeases(ctx.db, businessId, ctx.now());

  store::Transaction tx(ctx.db);
  const json deal = requireDeal(ctx.db, businessId, ctx.param("id"));
  // Checked inside the transaction. Once lease_id is stored, a repeated request fails here, so a
  // deal yields one lease at most.
  if (deal["dealType"] != "lease" || deal["status"] != "Won" || deal["leaseId"].is_string())
    fail(409, "Only a won lease deal without a lease can be made into a lease");
  // Unit, parties and currency come from the deal and cannot be set by the request. The rent does
  // come from the request, not from the deal's value.
  l.unitId = deal["unitId"];
  if (deal["customerId"].is_string()) l.tenantId = deal["customerId"].get<std::string>();
  if (deal["agentId"].is_string()) l.agentId = deal["agentId"].get<std::string>();
  l.currency = deal["currency"];
  const json lease = createCheckedLease(ctx.db, businessId, l, ctx.now());
  // The link is written in the same transaction as the lease. From then on leaveWon refuses to
  // take the deal out of the won column.
  ctx.db
      .query("UPDATE re_deals SET lease_id = ?, updated_at = ? WHERE id = ? AND business_id = ?",
             lease["id"].get<std::string>(), isoTime(ctx.now()), deal["id"].get<std::string>(), businessId)
      .run();
  json saved = requireDeal(ctx.db, businessId, deal["id"]);
  tx.commit();
  return http::created(json{{"deal", saved}, {"lease", {{"id", lease["id"]}, {"referenceNumber", lease["referenceNumber"]}}}},
                       "Lease created from deal");
}

}  // namespace

std::string insertDeal(store::Connection& db, const std::string& businessId, const DealFields& d,
                       const std::string& columnId, int64_t nowMs) {
  // Opens no transaction of its own; the caller should hold one, so that the deal, its number and
  // a possible commission are stored together.
  const Column column = requireColumn(db, businessId, columnId);
  const std::string id = resources::newId(nowMs);
  const std::string at = isoTime(nowMs);
  // The count of deals in the column is the next free position, because renumber keeps them
  // numbered from 0 without gaps: with 0, 1 and 2 taken the new deal gets 3.
  db.query("INSERT INTO re_deals(id, business_id, reference_number, deal_type, unit_id, customer_id, agent_id, "
           "deal_value, currency, expected_close_date, notes, column_id, position, status, created_at, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, (SELECT COUNT(*) FROM re_deals WHERE column_id = ?), ?, ?, ?)",
           id, businessId, resources::nextRecordNumber(db, kDealCounter, businessId, "DL-"), d.dealType, d.unitId,
           d.customerId, d.agentId, d.dealValue, d.currency, d.expectedCloseDate, d.notes, column.id, column.id,
           statusIn(column), at, at)
      .run();
  // A deal may be created straight in the won column. Its row already says "Won", but won_at and
  // the commission come from enterWon, which needs the stored deal.
  if (column.won) enterWon(db, businessId, requireDeal(db, businessId, id), nowMs);
  return id;
}

// The order of the calls gives positions 0 to 4. It does not look for existing columns;
// ensureColumns does that before calling it.
void seedDealColumns(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  insertColumn(db, businessId, "New", false, false, nowMs);
  insertColumn(db, businessId, "Viewing", false, false, nowMs);
  insertColumn(db, businessId, "Negotiation", false, false, nowMs);
  insertColumn(db, businessId, "Won", true, false, nowMs);
  insertColumn(db, businessId, "Lost", false, true, nowMs);
}

void registerDeals(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_re_deals"}};
  reg.route("GET", "/admin/real-estate/deal-columns", manage, listColumns);
  reg.route("POST", "/admin/real-estate/deal-columns", manage, createColumn);
  reg.route("DELETE", "/admin/real-estate/deal-columns/{id}", manage, deleteColumn);
  reg.route("GET", "/admin/real-estate/deals", manage, listDeals);
  reg.route("POST", "/admin/real-estate/deals", manage, createDeal);
  reg.route("PATCH", "/admin/real-estate/deals/{id}/move", manage, moveDeal);
  reg.route("POST", "/admin/real-estate/deals/{id}/create-lease", manage, createLeaseFromDeal);
}

}  // namespace tolvaro::realestate
