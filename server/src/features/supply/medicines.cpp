// The factory's catalogue: medicines with their stock, and production batches that raise it. The stock is
// the medicine's own count: set on create or edit, raised by an added batch, lowered by a deleted batch's
// remaining quantity and by dispatched orders (orders.cpp).
#include <cmath>

#include "core/clock.hpp"
#include "features/supply/supply.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::supply {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The order of these columns is the contract with medicineJson, which reads them by index. A
// column added or moved here must be added or moved there too.
const std::string kMedicineColumns =
    "id, name, composition, manufacturer, price_cents, stock, low_stock_threshold, created_at";

// Turns the row a statement stands on into the reply's shape, so step() must have returned true
// first. A threshold stored as NULL goes out as null, which keeps "no alert set" apart from an
// alert at 0.
json medicineJson(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"composition", s.text(2)},
          {"manufacturer", s.text(3)},
          {"price", money(s.i64(4))},
          {"stock", s.i64(5)},
          {"lowStockThreshold", s.isNull(6) ? json(nullptr) : json(s.i64(6))},
          {"createdAt", s.text(7)}};
}

std::optional<json> readMedicine(store::Connection& db, const std::string& factoryId, const std::string& id) {
  // The business is part of the condition, so another factory's medicine reads as missing and the
  // handlers answer 404 for it.
  auto s = db.query("SELECT " + kMedicineColumns + " FROM supply_medicines WHERE id = ? AND business_id = ?", id, factoryId);
  if (!s.step()) return std::nullopt;
  return medicineJson(s);
}

// A whole number of at least `min`: 400 when not a number, 422 when it has a fraction or is too small.
int64_t wholeValue(const json& v, const std::string& key, int64_t min) {
  // Negatives are let through here so that the minimum check below answers them: -3 for a minimum
  // of 0 gives "must be at least 0".
  const double d = http::amountValue(v, key, {.negativeAllowed = true});
  // The fraction is tested before the cast, which would otherwise quietly turn 2.5 into 2.
  if (d != std::floor(d)) fail(422, key + " must be a whole number");
  if (d < static_cast<double>(min)) fail(422, key + " must be at least " + std::to_string(min));
  return static_cast<int64_t>(d);
}

// A missing key and a null both give "", so callers cannot tell them apart from an empty text.
std::string optionalText(const json& body, const char* key, size_t max = http::kMaxText) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return {};
  return http::trim(http::textValue(*it, key, max));
}

std::string requiredText(const json& body, const char* key) {
  const std::string v = optionalText(body, key);
  // The text is already trimmed here, so one made of spaces alone is refused as well.
  if (v.empty()) fail(422, std::string(key) + " is required");
  return v;
}

// "YYYY-MM-DD" at `key` (a longer time keeps its date); "" when optional and left out.
std::string dateValue(const json& body, const char* key, bool required) {
  const std::string text = optionalText(body, key);
  if (text.empty()) {
    if (required) fail(422, std::string(key) + " is required");
    return {};
  }
  auto date = http::leadingDate(text);
  // Dates are kept as text in this fixed form because expiry is later compared and sorted as plain
  // strings.
  if (!date) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  return *date;
}

struct MedicineFields {
  std::string name, composition, manufacturer;
  // The zeros matter for stock: a form that leaves it out is read as 0, and an edit then writes
  // that 0. The price has no such fallback, since readFields refuses a form without one.
  int64_t priceCents = 0, stock = 0;
  std::optional<int64_t> threshold;
};

// The whole form: an edit sends it too, so a threshold left out is cleared.
MedicineFields readFields(const json& b) {
  MedicineFields f;
  f.name = requiredText(b, "name");
  f.composition = optionalText(b, "composition");
  f.manufacturer = optionalText(b, "manufacturer");
  auto price = b.find("price");
  if (price == b.end() || price->is_null()) fail(422, "price is required");
  // Rounds rather than truncates, because a decimal price times 100 may land just below the whole
  // number: 19.99 * 100 is 1998.9999999999998 as a double, which a plain cast would turn into 1998
  // instead of 1999.
  f.priceCents = static_cast<int64_t>(std::llround(http::amountValue(*price, "price") * 100));
  auto stock = b.find("stock");
  if (stock != b.end() && !stock->is_null()) f.stock = wholeValue(*stock, "stock", 0);
  auto threshold = b.find("lowStockThreshold");
  if (threshold != b.end() && !threshold->is_null()) f.threshold = wholeValue(*threshold, "lowStockThreshold", 0);
  return f;
}

// Binds the number or an SQL NULL. It is a separate step from bindAll, so the index passed in has
// to match the place of low_stock_threshold in the caller's statement.
void bindThreshold(store::Stmt& s, int index, const std::optional<int64_t>& t) {
  if (t) s.bind(index, *t);
  else s.bind(index, nullptr);
}

Reply listOwnMedicines(Ctx& ctx) { return http::ok(listMedicines(ctx.db, ctx.user().businessId)); }

Reply create(Ctx& ctx) {
  // The form is read before the transaction opens, so a bad request is refused without touching
  // the database.
  const MedicineFields f = readFields(ctx.object());
  const std::string& business = ctx.user().businessId;
  const int64_t now = ctx.now();
  store::Transaction tx(ctx.db);
  const std::string id = resources::newId(now);
  auto s = ctx.db.prepare(
      "INSERT INTO supply_medicines(id, business_id, name, composition, manufacturer, price_cents, stock, "
      "low_stock_threshold, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // Fills the first seven placeholders; the threshold and the creation time follow by hand as 8
  // and 9.
  s.bindAll(id, business, f.name, f.composition, f.manufacturer, f.priceCents, f.stock);
  bindThreshold(s, 8, f.threshold);
  s.bind(9, isoTime(now));
  s.run();
  // The reply is built from the stored row rather than from the form. The dereference relies on
  // the insert above having used the same id and business.
  json out = *readMedicine(ctx.db, business, id);
  tx.commit();
  return http::created(out, "Medicine added");
}

Reply update(Ctx& ctx) {
  const MedicineFields f = readFields(ctx.object());
  const std::string& business = ctx.user().businessId;
  store::Transaction tx(ctx.db);
  auto s = ctx.db.prepare(
      "UPDATE supply_medicines SET name = ?, composition = ?, manufacturer = ?, price_cents = ?, stock = ?, "
      "low_stock_threshold = ? WHERE id = ? AND business_id = ?");
  // Five values here, then the threshold as 6 and the two of the WHERE clause as 7 and 8. A new
  // column in the SET list shifts all the later indexes.
  s.bindAll(f.name, f.composition, f.manufacturer, f.priceCents, f.stock);
  bindThreshold(s, 6, f.threshold);
  s.bind(7, ctx.param("id"));
  s.bind(8, business);
  // No row matched means that the id is unknown or belongs to another business; both get the same
  // answer.
  if (s.run() == 0) fail(404, "Medicine not found");
  json out = *readMedicine(ctx.db, business, ctx.param("id"));
  tx.commit();
  return http::ok(out, "Medicine updated");
}

Reply remove(Ctx& ctx) {
  const std::string& business = ctx.user().businessId;
  store::Transaction tx(ctx.db);
  // Read before the delete because the name is still needed afterwards, for ctx.removed.
  auto found = readMedicine(ctx.db, business, ctx.param("id"));
  if (!found) fail(404, "Medicine not found");
  // Its batches go with it (ON DELETE CASCADE); orders keep their copied lines.
  ctx.db.query("DELETE FROM supply_medicines WHERE id = ? AND business_id = ?", ctx.param("id"), business).run();
  tx.commit();
  ctx.removed = {{"name", (*found)["name"]}};
  return http::ok({{"id", ctx.param("id")}}, "Medicine deleted");
}

// The caller passes today's date so that one list is judged by a single day. The comparison is
// strict: a batch that expires today is not yet expired, which agrees with the expiry_date >=
// today test in moveOrder.
json batchJson(const store::Stmt& s, const std::string& today) {
  const std::string expiry = s.text(3);
  return {{"id", s.text(0)},
          {"batchNumber", s.text(1)},
          {"manufacturingDate", s.text(2).empty() ? json(nullptr) : json(s.text(2))},
          {"expiryDate", expiry},
          {"quantity", s.i64(4)},
          {"remainingQty", s.i64(5)},
          {"isExpired", expiry < today},
          {"createdAt", s.text(6)}};
}

// Read by index in batchJson, so both change together.
const std::string kBatchColumns =
    "id, batch_number, manufacturing_date, expiry_date, quantity, remaining_qty, created_at";

Reply batches(Ctx& ctx) {
  const std::string& business = ctx.user().businessId;
  // Without this check an unknown medicine would give an empty list instead of a 404.
  if (!readMedicine(ctx.db, business, ctx.param("id"))) fail(404, "Medicine not found");
  const std::string today = localToday(ctx.db, business, ctx.now());
  // The same order in which a dispatch uses up batches: earliest expiry first, then by seq for
  // equal dates.
  auto s = ctx.db.query("SELECT " + kBatchColumns +
                            " FROM supply_batches WHERE medicine_id = ? AND business_id = ? ORDER BY expiry_date, seq",
                        ctx.param("id"), business);
  json out = json::array();
  while (s.step()) out.push_back(batchJson(s, today));
  return http::ok(out);
}

Reply addBatch(Ctx& ctx) {
  const json& b = ctx.object();
  const std::string number = requiredText(b, "batchNumber");
  const std::string made = dateValue(b, "manufacturingDate", false);
  const std::string expiry = dateValue(b, "expiryDate", true);
  auto q = b.find("quantity");
  if (q == b.end() || q->is_null()) fail(422, "quantity is required");
  const int64_t quantity = wholeValue(*q, "quantity", 1);
  const std::string& business = ctx.user().businessId;
  const int64_t now = ctx.now();
  // The new batch and the raised stock belong together, so both are written before the one commit.
  store::Transaction tx(ctx.db);
  if (!readMedicine(ctx.db, business, ctx.param("id"))) fail(404, "Medicine not found");
  const std::string id = resources::newId(now);
  // The quantity is bound twice: a new batch starts with everything remaining. A manufacturing
  // date left out is stored as "" and comes back as null through batchJson.
  ctx.db
      .query("INSERT INTO supply_batches(id, medicine_id, business_id, batch_number, manufacturing_date, expiry_date, "
             "quantity, remaining_qty, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, ctx.param("id"), business, number, made, expiry, quantity, quantity, isoTime(now))
      .run();
  // Adds to the current count rather than summing the batches, so stock entered by hand is kept:
  // 50 by hand plus a batch of 200 gives 250.
  ctx.db
      .query("UPDATE supply_medicines SET stock = stock + ? WHERE id = ? AND business_id = ?", quantity,
             ctx.param("id"), business)
      .run();
  auto s = ctx.db.query("SELECT " + kBatchColumns + " FROM supply_batches WHERE id = ?", id);
  // Moves onto the row just inserted; batchJson may read columns only after this.
  s.step();
  json out = batchJson(s, localToday(ctx.db, business, now));
  tx.commit();
  return http::created(out, "Batch added");
}

Reply removeBatch(Ctx& ctx) {
  const std::string& business = ctx.user().businessId;
  store::Transaction tx(ctx.db);
  // Copied out of the row, since the stock update and the reply need them after the batch is
  // deleted.
  std::string medicine, number;
  int64_t remaining = 0;
  {
    auto s = ctx.db.query("SELECT medicine_id, batch_number, remaining_qty FROM supply_batches WHERE id = ? AND business_id = ?",
                          ctx.param("id"), business);
    if (!s.step()) fail(404, "Batch not found");
    medicine = s.text(0);
    number = s.text(1);
    remaining = s.i64(2);
  }
  ctx.db.query("DELETE FROM supply_batches WHERE id = ? AND business_id = ?", ctx.param("id"), business).run();
  // Takes off only what remains, because dispatches have already lowered the stock by the rest. A
  // batch of 100 with 60 left lowers a stock of 160 to 100. A stock edited down to 30 would go
  // below zero, so MAX stops it at 0.
  ctx.db
      .query("UPDATE supply_medicines SET stock = MAX(stock - ?, 0) WHERE id = ? AND business_id = ?", remaining,
             medicine, business)
      .run();
  tx.commit();
  ctx.removed = {{"batchNumber", number}};
  return http::ok({{"id", ctx.param("id")}}, "Batch deleted");
}

}  // namespace

// Serves both the factory's own list and the pharmacy's view of it in orders.cpp. It filters by
// factory only, so whether the reader may see that catalogue is for the caller to check.
json listMedicines(store::Connection& db, const std::string& factoryId) {
  auto s = db.query("SELECT " + kMedicineColumns + " FROM supply_medicines WHERE business_id = ? ORDER BY seq", factoryId);
  json out = json::array();
  while (s.step()) out.push_back(medicineJson(s));
  return out;
}

void registerMedicines(Registry& reg) {
  // One guard serves all the routes below, and the handlers rely on it: they take the signed-in
  // user's business to be the factory.
  const http::Guard factory{http::Access::Business, {kFactoryCode}, kFactoryCode};
  reg.route("GET", "/admin/factory/medicines", factory, listOwnMedicines);
  reg.route("POST", "/admin/factory/medicines", factory, create);
  reg.route("PATCH", "/admin/factory/medicines/{id}", factory, update);
  reg.route("DELETE", "/admin/factory/medicines/{id}", factory, remove);
  reg.route("GET", "/admin/factory/medicines/{id}/batches", factory, batches);
  reg.route("POST", "/admin/factory/medicines/{id}/batches", factory, addBatch);
  // Here {id} is a batch, while in the routes above it is a medicine; removeBatch finds the
  // medicine from the batch's row.
  reg.route("DELETE", "/admin/factory/batches/{id}", factory, removeBatch);
}

}  // namespace tolvaro::supply
