// Supply orders: a pharmacy orders from a factory it has an APPROVED connection with; the server prices
// every line from the factory's catalogue and the factory moves the order on. Dispatch takes the stock.
#include <cmath>
#include <set>

#include "core/clock.hpp"
#include "features/supply/supply.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::supply {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The refusal in readRequest spells out the number 200 in its text, so a change here needs one
// there.
constexpr size_t kMaxItems = 200;
// Only says which words are known. Which step may follow which is decided in mayMove, so a new
// status needs an entry in both.
const std::set<std::string> kStatuses = {"PENDING", "APPROVED", "DISPATCHED", "DELIVERED", "REJECTED"};

// Hands back the very string it was given, so a caller passing a temporary must copy the result at
// once, as move does by storing it in a std::string.
const std::string& checkedStatus(const std::string& status) {
  if (!kStatuses.count(status)) fail(422, "Unknown status: " + status.substr(0, 40));
  return status;
}

// DELIVERED and REJECTED have no way out, and no status may move to itself. The latter keeps a
// repeated dispatch from taking the stock a second time.
bool mayMove(const std::string& from, const std::string& to) {
  if (from == "PENDING") return to == "APPROVED" || to == "REJECTED";
  if (from == "APPROVED") return to == "DISPATCHED";
  if (from == "DISPATCHED") return to == "DELIVERED";
  return false;
}

// The side's orders, with the status and the one order's id when not empty.
json ordersOf(store::Connection& db, const std::string& side, const std::string& businessId, const std::string& status,
              const std::string& id) {
  // Whatever the side, only one of two fixed words enters the SQL text; all the values are bound.
  // Both queries below share this clause, so both must call the orders table "o" and bind status
  // and id twice each, in this order.
  const std::string where = " WHERE o." + std::string(side == "factory" ? "factory" : "pharmacy") +
                            "_business_id = ? AND (? = '' OR o.status = ?) AND (? = '' OR o.id = ?)";
  json out = json::array();
  {
    // Joins both businesses for their names. The currency is the factory's, as its catalogue sets
    // the prices.
    auto s = db.query("SELECT o.id, o.order_number, o.status, o.notes, o.total_cents, o.created_at, p.name, f.name, "
                      "f.currency "
                      "FROM supply_orders o JOIN businesses p ON p.id = o.pharmacy_business_id "
                      "JOIN businesses f ON f.id = o.factory_business_id" +
                          where + " ORDER BY o.seq DESC",
                      businessId, status, status, id, id);
    while (s.step()) {
      // Each order starts with an empty list of lines, so one without any still shows "lines" as a
      // list.
      out.push_back({{"id", s.text(0)},
                     {"orderNumber", s.text(1)},
                     {"status", s.text(2)},
                     {"notes", s.text(3)},
                     {"totalAmount", money(s.i64(4))},
                     {"currency", currencyCode(s.text(8))},
                     {"createdAt", s.text(5)},
                     {"pharmacy", {{"name", s.text(6)}}},
                     {"factory", {{"name", s.text(7)}}},
                     {"lines", json::array()}});
    }
  }
  if (out.empty()) return out;
  // The lines in the orders' own order, so that each joins the order being filled.
  auto l = db.query("SELECT l.order_id, l.id, l.medicine_id, l.medicine_name, l.quantity, l.unit_price_cents, "
                    "l.subtotal_cents FROM supply_orders o CROSS JOIN supply_order_lines l ON l.order_id = o.id" +
                        where + " ORDER BY o.seq DESC, l.position",
                    businessId, status, status, id, id);
  // A merge in one pass: both queries sort by o.seq descending, so the index only ever moves
  // forward. With orders B, A and lines of B, B, A it stays at 0 for two lines and then steps to
  // 1. Changing one ORDER BY without the other would lose lines.
  size_t at = 0;
  while (l.step()) {
    const std::string orderId = l.text(0);
    while (at < out.size() && out[at]["id"].get_ref<const std::string&>() != orderId) ++at;
    // The index never goes back, so once it has run past the last order no later line could find
    // its own.
    if (at == out.size()) break;
    out[at]["lines"].push_back({{"id", l.text(1)},
                                {"medicineId", l.text(2)},
                                {"medicine", {{"name", l.text(3)}}},
                                {"quantity", l.i64(4)},
                                {"unitPrice", money(l.i64(5))},
                                {"subtotal", money(l.i64(6))}});
  }
  return out;
}

// Gives null when the business has no such order on that side. The id must not be empty, since
// ordersOf takes an empty one as "no filter" and the first of all the orders would come back.
json readOrder(store::Connection& db, const std::string& side, const std::string& businessId, const std::string& id) {
  json list = ordersOf(db, side, businessId, "", id);
  return list.empty() ? json(nullptr) : list[0];
}

}  // namespace

json listOrders(store::Connection& db, const std::string& side, const std::string& businessId,
                const std::string& status) {
  return ordersOf(db, side, businessId, status, "");
}

// Checks the whole request first and writes only afterwards, so a refused item leaves no half-made
// order. It opens no transaction itself; the order and its lines are separate inserts, so grouping
// them is up to the caller. Stock is not looked at here but at dispatch, so an order may ask for
// more than there is.
json placeOrder(store::Connection& db, const std::string& pharmacyId, const std::string& userId,
                const OrderRequest& r, int64_t now) {
  if (r.factoryId.empty()) fail(422, "factoryId is required");
  if (!connected(db, pharmacyId, r.factoryId)) fail(403, "You are not connected to this factory");
  if (r.items.empty()) fail(422, "An order needs at least one medicine");
  struct Priced {
    std::string medicineId, name;
    int64_t quantity, unitCents;
  };
  std::vector<Priced> lines;
  std::set<std::string> seen;
  int64_t total = 0;
  for (const auto& item : r.items) {
    // Name and price come from the named factory's catalogue, so another factory's medicine counts
    // as not found.
    auto s = db.query("SELECT name, price_cents FROM supply_medicines WHERE id = ? AND business_id = ?", item.medicineId,
                      r.factoryId);
    if (!s.step()) fail(404, "Medicine not found: " + item.medicineId.substr(0, 64));
    const std::string name = s.text(0);
    // Checked after the lookup so that the message can give the name. Uniqueness also matters
    // later: moveOrder compares each line with the stock on its own, which is enough only while a
    // medicine has a single line.
    if (!seen.insert(item.medicineId).second) fail(422, name + " is named more than once");
    // Also catches fractions, which readRequest has turned into 0.
    if (item.quantity < 1) fail(422, name + ": the quantity must be a whole number of at least 1");
    const int64_t unit = s.i64(1);
    // Multiplied as floating point before the integer product below, so a huge quantity is refused
    // here instead of overflowing int64_t.
    if (money(unit) * static_cast<double>(item.quantity) > http::kMaxAmount) fail(422, name + ": the amount is too large");
    total += unit * item.quantity;
    // Tested after every item, so the running sum stays bounded however many lines follow.
    if (money(total) > http::kMaxAmount) fail(422, "The order's total is too large");
    lines.push_back({item.medicineId, name, item.quantity, unit});
  }
  const std::string id = resources::newId(now);
  const std::string at = isoTime(now);
  db.query("INSERT INTO supply_orders(id, order_number, pharmacy_business_id, factory_business_id, placed_by, status, "
           "notes, total_cents, created_at, updated_at) VALUES (?, ?, ?, ?, ?, 'PENDING', ?, ?, ?, ?)",
           id, resources::nextRecordNumber(db, "supply_orders", "", "SO-"), pharmacyId, r.factoryId, userId, r.notes,
           total, at, at)
      .run();
  int position = 0;
  for (const auto& l : lines) {
    // The line keeps its own copy of the name and unit price, so later edits to the catalogue, or
    // a deletion, leave the order as it was placed. Its id is the order's id with the position
    // added, from "-0" on.
    db.query("INSERT INTO supply_order_lines(id, order_id, position, medicine_id, medicine_name, quantity, "
             "unit_price_cents, subtotal_cents) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             id + "-" + std::to_string(position), id, position, l.medicineId, l.name, l.quantity, l.unitCents,
             l.unitCents * l.quantity)
        .run();
    ++position;
  }
  return readOrder(db, "pharmacy", pharmacyId, id);
}

// Carries out one step of an order for its factory and returns the order as it then stands. Like
// placeOrder it opens no transaction, and a dispatch writes to medicines, batches and the order in
// turn, so the caller must hold them together.
json moveOrder(store::Connection& db, const std::string& factoryId, const std::string& orderId, const std::string& to,
               int64_t now) {
  std::string from;
  {
    auto s = db.query("SELECT status FROM supply_orders WHERE id = ? AND factory_business_id = ?", orderId, factoryId);
    if (!s.step()) fail(404, "Order not found");
    from = s.text(0);
  }
  // A 409 rather than a 422: the status itself is a known one, but the order is not at the point
  // where it could follow.
  if (!mayMove(from, to)) fail(409, "A " + from + " order cannot be moved to " + to);
  if (to == "DISPATCHED") {
    struct Take {
      std::string medicineId;
      int64_t quantity;
    };
    // Every line is checked and collected here before any stock is lowered, so a shortage in the
    // last line stops the dispatch while nothing has been taken.
    std::vector<Take> takes;
    {
      // The LEFT JOIN keeps lines whose medicine has since been deleted. They come back with a
      // NULL m.id and are refused by name below; an inner join would silently skip them.
      auto l = db.query("SELECT l.medicine_id, l.medicine_name, l.quantity, m.stock, m.id FROM supply_order_lines l "
                        "LEFT JOIN supply_medicines m ON m.id = l.medicine_id AND m.business_id = ? "
                        "WHERE l.order_id = ? ORDER BY l.position",
                        factoryId, orderId);
      while (l.step()) {
        const std::string name = l.text(1);
        if (l.isNull(4)) fail(409, name + " is no longer in the catalogue");
        if (l.i64(3) < l.i64(2))
          fail(409, "Not enough stock of " + name + ": " + std::to_string(l.i64(3)) + " left, " +
                        std::to_string(l.i64(2)) + " ordered");
        takes.push_back({l.text(0), l.i64(2)});
      }
    }
    // The factory's local date at the given moment, not the clock's, so a step with a past time
    // judges expiry as of that day.
    const std::string today = localToday(db, factoryId, now);
    for (const auto& t : takes) {
      // The medicine's count drops by the full quantity, whatever the batches below can cover.
      db.query("UPDATE supply_medicines SET stock = stock - ? WHERE id = ? AND business_id = ?", t.quantity,
               t.medicineId, factoryId)
          .run();
      // Unexpired batches, earliest expiry first; stock set by hand beyond the batches has none to take from.
      int64_t left = t.quantity;
      // Noted first and written after the query has ended, so the batches are not changed while
      // they are being read.
      std::vector<std::pair<std::string, int64_t>> used;
      {
        auto b = db.query("SELECT id, remaining_qty FROM supply_batches WHERE medicine_id = ? AND remaining_qty > 0 "
                          "AND expiry_date >= ? ORDER BY expiry_date, seq",
                          t.medicineId, today);
        while (left > 0 && b.step()) {
          // For 500 wanted from batches holding 400 and 600, the first gives 400 and the second
          // the last 100.
          const int64_t take = std::min(left, b.i64(1));
          used.emplace_back(b.text(0), take);
          left -= take;
        }
      }
      for (const auto& [batch, take] : used)
        db.query("UPDATE supply_batches SET remaining_qty = remaining_qty - ? WHERE id = ? AND business_id = ?", take,
                 batch, factoryId)
            .run();
    }
  }
  // Reached only when the move is allowed and, for a dispatch, the stock has been taken.
  db.query("UPDATE supply_orders SET status = ?, updated_at = ? WHERE id = ? AND factory_business_id = ?", to,
           isoTime(now), orderId, factoryId)
      .run();
  return readOrder(db, "factory", factoryId, orderId);
}

namespace {

// An empty filter means every status, while an unknown word is refused with 422 instead of giving
// an empty list.
std::string statusQuery(const Ctx& ctx) {
  const std::string status = http::trim(ctx.query("status"));
  return status.empty() ? status : checkedStatus(status);
}

Reply factoryOrders(Ctx& ctx) {
  return http::ok(listOrders(ctx.db, "factory", ctx.user().businessId, statusQuery(ctx)));
}

Reply pharmacyOrders(Ctx& ctx) {
  return http::ok(listOrders(ctx.db, "pharmacy", ctx.user().businessId, statusQuery(ctx)));
}

Reply move(Ctx& ctx) {
  const json& b = ctx.object();
  auto status = b.find("status");
  if (status == b.end() || status->is_null()) fail(422, "status is required");
  // The word must match exactly once trimmed; "approved" in small letters is refused.
  const std::string to = checkedStatus(http::trim(http::textValue(*status, "status")));
  const int64_t now = ctx.now();
  // Holds the stock, the batches and the status of a dispatch together until the commit.
  store::Transaction tx(ctx.db);
  json out = moveOrder(ctx.db, ctx.user().businessId, ctx.param("id"), to, now);
  tx.commit();
  return http::ok(out, "Order " + out["orderNumber"].get<std::string>() + " is " + to);
}

// Lists only approved connections, so a request still waiting does not offer its factory for
// orders.
Reply factories(Ctx& ctx) {
  auto s = ctx.db.query("SELECT c.id, f.id, f.name, f.currency FROM supply_connections c "
                        "JOIN businesses f ON f.id = c.factory_business_id "
                        "WHERE c.pharmacy_business_id = ? AND c.status = 'APPROVED' ORDER BY f.name, c.seq",
                        ctx.user().businessId);
  json out = json::array();
  while (s.step())
    out.push_back({{"connectionId", s.text(0)},
                   {"factory", {{"id", s.text(1)}, {"name", s.text(2)}, {"currency", currencyCode(s.text(3))}}}});
  return http::ok(out);
}

Reply factoryMedicines(Ctx& ctx) {
  // This check has to come first, as listMedicines itself shows any factory's catalogue.
  if (!connected(ctx.db, ctx.user().businessId, ctx.param("factoryId"))) fail(403, "You are not connected to this factory");
  return http::ok(listMedicines(ctx.db, ctx.param("factoryId")));
}

// Checks the shape of the request alone; whether a medicine exists or a quantity makes sense is
// left to placeOrder, which knows the names. An empty list passes here and is refused there.
OrderRequest readRequest(const json& b) {
  OrderRequest r;
  auto factory = b.find("factoryId");
  if (factory == b.end() || factory->is_null()) fail(422, "factoryId is required");
  r.factoryId = http::trim(http::textValue(*factory, "factoryId"));
  auto items = b.find("items");
  if (items == b.end() || !items->is_array()) fail(400, "items must be a list");
  if (items->size() > kMaxItems) fail(400, "An order may have at most 200 medicines");
  size_t n = 0;
  for (const auto& i : *items) {
    // Counts from 1, so the messages number the items as a reader would.
    const std::string where = "Item " + std::to_string(++n);
    if (!i.is_object()) fail(400, where + " must be an object");
    auto id = i.find("medicineId");
    if (id == i.end() || !id->is_string() || id->get<std::string>().empty()) fail(400, where + ": medicineId must be text");
    auto q = i.find("quantity");
    if (q == i.end() || q->is_null()) fail(422, where + ": quantity is required");
    // Negatives pass at this point so that they reach placeOrder's check and are refused with the
    // medicine's name.
    const double qty = http::amountValue(*q, where + ": quantity", {.negativeAllowed = true});
    // A fraction or a quantity below 1 is refused by name once the medicine is known.
    r.items.push_back({id->get<std::string>(), qty == std::floor(qty) ? static_cast<int64_t>(qty) : 0});
  }
  auto notes = b.find("notes");
  if (notes != b.end() && !notes->is_null()) r.notes = http::trim(http::textValue(*notes, "notes", http::kMaxLongText));
  return r;
}

Reply postOrder(Ctx& ctx) {
  const OrderRequest r = readRequest(ctx.object());
  const int64_t now = ctx.now();
  // The request is read before this call, so a malformed one never reaches the write. The lambda
  // refers to r and now of this function and must therefore run before it returns.
  return http::idempotentWrite(ctx, [&] {
    return http::created(placeOrder(ctx.db, ctx.user().businessId, ctx.user().userId, r, now), "Order placed");
  });
}

}  // namespace

void registerOrders(Registry& reg) {
  // Each side has its own guard, and the handlers build on it: they pass the user's business on as
  // the factory or as the pharmacy without checking its kind again.
  const http::Guard factory{http::Access::Business, {kFactoryCode}, kFactoryCode};
  const http::Guard pharmacy{http::Access::Business, {kPharmacyCode}, kPharmacyCode};
  reg.route("GET", "/admin/factory/orders", factory, factoryOrders);
  reg.route("PATCH", "/admin/factory/orders/{id}/status", factory, move);
  reg.route("GET", "/admin/pharmacy/factories", pharmacy, factories);
  reg.route("GET", "/admin/pharmacy/factories/{factoryId}/medicines", pharmacy, factoryMedicines);
  reg.route("POST", "/admin/pharmacy/orders", pharmacy, postOrder);
  reg.route("GET", "/admin/pharmacy/orders", pharmacy, pharmacyOrders);
}

}  // namespace tolvaro::supply
