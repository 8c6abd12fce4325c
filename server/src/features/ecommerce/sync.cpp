// One sync of a store connection (see ecommerce.hpp): orders into sales or project income, once each, the
// store's stock set to ours, or the catalogue published to Google Shopping.
#include <cmath>
#include <mutex>
#include <set>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/ecommerce/ecommerce.hpp"
#include "features/finance/finance.hpp"
#include "features/pos/checkout.hpp"
#include "features/projects/projects.hpp"
#include "http/validate.hpp"

namespace tolvaro::ecommerce {

using http::fail;
using nlohmann::json;

namespace {

// Counted in bytes, because it is compared with std::string::size().
constexpr size_t kMaxErrorText = 1000;

// Syncs under way, by business and platform.
std::mutex runningMutex;
// An entry is "<business id>/<platform>", added and erased by RunGuard under runningMutex. The set
// lives in memory alone, so a restarted server begins with no sync marked as running.
std::set<std::string> running;

// Keeps its key in `running` for as long as the object lives, so the key is released however
// syncConnection ends, a thrown error included. Copies are ruled out because the destructor of one
// would erase the key while the other still stood for it.
class RunGuard {
public:
  explicit RunGuard(std::string key) : key_(std::move(key)) {
    std::lock_guard lock(runningMutex);
    // insert().second is false when the key is already there. Throwing from the constructor means
    // the destructor does not run, so a refused call leaves the key of the sync under way in
    // place.
    if (!running.insert(key_).second) fail(409, "This store is being synchronised already");
  }
  ~RunGuard() {
    std::lock_guard lock(runningMutex);
    running.erase(key_);
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

private:
  std::string key_;
};

// loadConnection fills the members by position, so a change of their order must be made there too.
struct Conn {
  std::string platform, host, branchId, sealed, target, projectId;
};

Conn loadConnection(store::Connection& db, const std::string& businessId, const std::string& platform) {
  // A null target or project is read as "", which lets syncConnection test c.target.empty()
  // without a separate null case.
  auto s = db.query("SELECT store_host, branch_id, credentials_sealed, COALESCE(sync_target, ''), COALESCE(project_id, '') "
                    "FROM ecommerce_connections WHERE business_id = ? AND platform = ?",
                    businessId, platform);
  if (!s.step()) fail(404, "This platform is not connected");
  return {platform, s.text(0), s.text(1), s.text(2), s.text(3), s.text(4)};
}

// Overwrites the outcome of the previous run, so a run without problems passes nullopt and no old
// message stays behind.
void recordRun(store::Connection& db, const std::string& businessId, const std::string& platform,
               const std::optional<std::string>& error, int64_t nowMs) {
  db.query("UPDATE ecommerce_connections SET last_sync_at = ?, last_sync_error = ?, updated_at = ? "
           "WHERE business_id = ? AND platform = ?",
           isoTime(nowMs), error, isoTime(nowMs), businessId, platform)
      .run();
}

// The host is part of the key: order 1001 of one store does not hide order 1001 of another on the
// same platform. The target is not, so an order already taken as a sale is not taken again as
// project income after the target changes.
bool imported(store::Connection& db, const std::string& businessId, const Conn& c, const std::string& remoteId) {
  auto s = db.query("SELECT 1 FROM ecommerce_imported_orders WHERE business_id = ? AND platform = ? AND store_host = ? "
                    "AND remote_id = ?",
                    businessId, c.platform, c.host, remoteId);
  return s.step();
}

// Belongs in the same transaction as the record it points to. Committed apart, a failure between
// the two would let the next sync import the order twice, or mark an order as imported that has no
// record.
void remember(store::Connection& db, const std::string& businessId, const Conn& c, const std::string& remoteId,
              const std::string& recordId, int64_t nowMs) {
  db.query("INSERT INTO ecommerce_imported_orders(business_id, platform, store_host, remote_id, target, record_id, "
           "imported_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
           businessId, c.platform, c.host, remoteId, c.target, recordId, isoTime(nowMs))
      .run();
}

struct Local {
  std::string id, name, barcode;
  double stock = 0, price = 0, cost = 0;
};

std::optional<Local> productBySku(store::Connection& db, const resources::Owner& owner, const std::string& sku) {
  if (sku.empty()) return std::nullopt;
  // INDEXED BY makes SQLite reject the statement instead of scanning the table, so the
  // products_sku index must exist and suit this WHERE clause. When several products share a SKU,
  // the lowest seq wins.
  auto s = db.query("SELECT id, name, barcode, stock, data FROM products INDEXED BY products_sku "
                    "WHERE business_id = ? AND branch_id = ? AND sku = ? ORDER BY seq LIMIT 1",
                    owner.businessId, owner.branchId, sku);
  if (!s.step()) return std::nullopt;
  // With exceptions off, broken JSON gives a discarded value that is not an object. num then
  // answers 0 and the product is still found, with its name and stock from the columns.
  json doc = json::parse(s.text(4), nullptr, false);
  auto num = [&](const char* k) { return doc.is_object() && doc.contains(k) && doc[k].is_number() ? doc[k].get<double>() : 0.0; };
  return Local{s.text(0), s.text(1), s.text(2), s.dbl(3), num("price"), num("cost")};
}

std::string orderLabel(const RemoteOrder& o) { return "Order " + o.number; }

bool goodQuantity(double q) { return std::isfinite(q) && q > 0 && q <= http::kMaxAmount; }

// Imports the new orders first, then sends stock. An order with a problem becomes a note and is
// not remembered, so the next sync tries it again; an unreadable store ends the whole run with
// 422.
void syncPosOrders(store::Connection& db, resources::Engine& engine, StorePlatform& stores, const Platform& p,
                   const std::string& businessId, const Conn& c, const Credentials& creds,
                   std::vector<std::string>& notes, int64_t nowMs) {
  auto orders = stores.orders(p.id, c.host, creds);
  if (!orders) fail(422, "The store could not be read; reconnect it");
  const resources::Owner owner{businessId, c.branchId};
  const std::string currency = finance::businessCurrency(db, businessId);
  for (const RemoteOrder& o : *orders) {
    if (imported(db, businessId, c, o.id)) continue;
    // An order without a currency is taken to be in the business's own. No conversion is made, so
    // another currency is skipped rather than booked at the wrong value.
    if (!o.currency.empty() && o.currency != currency) {
      notes.push_back(orderLabel(o) + ": currency " + o.currency + " is not " + currency);
      continue;
    }
    pos::OrderInput in;
    std::vector<std::string> unknown;
    // An order without lines starts out bad, as the loop below would never get to mark it.
    bool bad = o.lines.empty();
    for (const RemoteLine& l : o.lines) {
      auto local = productBySku(db, owner, l.sku);
      if (!local) {
        unknown.push_back(l.sku.empty() ? "(none)" : l.sku);
        continue;
      }
      // A price of 0 passes, so free items are accepted. The line is still appended after being
      // marked bad, but the whole order is dropped below before anything is recorded.
      if (!goodQuantity(l.quantity) || !std::isfinite(l.price) || l.price < 0) bad = true;
      pos::OrderLine line;
      line.productId = local->id;
      line.name = local->name;
      line.sku = l.sku;
      line.barcode = local->barcode;
      line.quantity = l.quantity;
      line.unitPrice = l.price;
      line.lineTotal = l.price * l.quantity;
      // Quantity and selling price come from the store, while the cost comes from our product.
      line.unitCost = local->cost;
      in.lines.push_back(std::move(line));
    }
    // One unknown SKU holds back the whole order, since a sale of the known lines alone would not
    // match what the buyer ordered. The loop runs to its end first, so the note names all the
    // unknown SKUs at once.
    if (!unknown.empty()) {
      std::string list;
      for (const auto& sku : unknown) list += (list.empty() ? "" : ", ") + sku;
      notes.push_back(orderLabel(o) + ": unknown SKU " + list);
      continue;
    }
    if (bad) {
      notes.push_back(orderLabel(o) + ": has no valid lines");
      continue;
    }
    in.paymentMethod = p.name;
    in.createdBy = {{"id", ""}, {"name", p.name}};
    in.extra = {{"source", "ecommerce"},
                {"storePlatform", p.id},
                {"storeOrderId", o.id},
                {"storeOrderNumber", o.number}};
    // The store's buyer, by name only: no customer record of ours is made or changed.
    if (!o.customer.empty()) in.extra["customer"] = {{"name", o.customer}, {"phone", ""}, {"email", ""}};
    try {
      // Opened per order, so one that fails does not undo those committed before it.
      store::Transaction tx(db);
      json order = pos::recordOrder(db, engine, owner, in, nowMs);
      remember(db, businessId, c, o.id, order.value("id", ""), nowMs);
      tx.commit();
    } catch (const http::ApiError& e) {
      notes.push_back(orderLabel(o) + ": " + e.message);
    }
  }
  // The store's stock of the SKUs we hold follows ours.
  auto remote = stores.products(p.id, c.host, creds);
  if (!remote) fail(422, "The store could not be read; reconnect it");
  for (const RemoteProduct& rp : *remote) {
    // Looked up afresh after the imports, so the figure sent includes any change they made to our
    // stock.
    auto local = productBySku(db, owner, rp.sku);
    // Stocks are doubles, so a difference below 1e-9 counts as equal and saves a needless call.
    if (!local || std::fabs(local->stock - rp.stock) < 1e-9) continue;
    if (!stores.setStock(p.id, c.host, creds, rp.sku, local->stock)) notes.push_back("Stock of " + rp.sku + " was not updated");
  }
}

// Books each order not yet imported as one paid income entry with the order's total. SKUs are not
// looked up and stock is not touched, so orders with products unknown to us are imported too.
void syncProjectIncome(store::Connection& db, StorePlatform& stores, const Platform& p, const std::string& businessId,
                       const Conn& c, const Credentials& creds, std::vector<std::string>& notes, int64_t nowMs) {
  // The project must still be open before anything is read.
  if (projects::isClosed(projects::loadProject(db, businessId, c.projectId))) fail(409, "Project is closed");
  auto orders = stores.orders(p.id, c.host, creds);
  if (!orders) fail(422, "The store could not be read; reconnect it");
  const std::string currency = finance::businessCurrency(db, businessId);
  const std::string today = finance::localToday(db, businessId, nowMs);
  for (const RemoteOrder& o : *orders) {
    if (imported(db, businessId, c, o.id)) continue;
    int64_t quantity = 0;
    // Lines are rounded one by one, halves upwards: 2 and 1.5 give 2 + 2 = 4. A lone 0.4 gives 0,
    // which the body raises to 1. Lines with an unusable quantity are left out, but the amount
    // still comes from the order's total.
    for (const RemoteLine& l : o.lines)
      if (goodQuantity(l.quantity)) quantity += std::llround(l.quantity);
    json body = {{"title", std::string(p.name) + " order " + o.number},
                 {"amount", o.total},
                 {"receivedAmount", o.total},
                 {"status", "Paid"},
                 {"incomeDate", http::leadingDate(o.createdAt).value_or(today)},
                 {"paymentMethod", p.name},
                 {"orderNumber", o.number},
                 {"quantity", std::max<int64_t>(quantity, 1)},
                 {"currency", o.currency.empty() ? currency : o.currency}};
    if (!o.customer.empty()) body["customerName"] = o.customer;
    try {
      store::Transaction tx(db);
      json entry = projects::addEntry(db, businessId, c.projectId, projects::EntryKind::Income, body, nowMs);
      remember(db, businessId, c, o.id, entry.value("id", ""), nowMs);
      tx.commit();
    } catch (const http::ApiError& e) {
      notes.push_back(orderLabel(o) + ": " + e.message);
    }
  }
}

void publishCatalogue(store::Connection& db, StorePlatform& stores, const Platform& p, const std::string& businessId,
                      const Conn& c, const Credentials& creds) {
  std::vector<RemoteProduct> list;
  auto s = db.query("SELECT sku, name, stock, data FROM products WHERE business_id = ? AND branch_id = ? "
                    "AND status = 'active' AND sku <> '' ORDER BY seq",
                    businessId, c.branchId);
  while (s.step()) {
    json doc = json::parse(s.text(3), nullptr, false);
    // A product with no numeric price is still published, at 0.
    double price = doc.is_object() && doc.contains("price") && doc["price"].is_number() ? doc["price"].get<double>() : 0;
    list.push_back({s.text(0), s.text(1), price, s.dbl(2)});
  }
  if (!stores.publish(p.id, c.host, creds, list)) fail(422, "The catalogue could not be published; reconnect the store");
}

}  // namespace

// Loads the connection, opens its credentials, runs the one job its platform or target calls for,
// then stores the outcome and answers the connection as it now stands.
json syncConnection(store::Connection& db, resources::Engine& engine, StorePlatform& stores, Services& svc,
                    const std::string& businessId, const std::string& platform, int64_t nowMs) {
  const Platform* p = findPlatform(platform);
  if (!p) fail(422, "Unknown platform");
  Conn c = loadConnection(db, businessId, platform);
  // Taken outside the try block: the 409 for a second sync goes to its caller without being
  // recorded as the outcome of the one still running.
  RunGuard guard(businessId + "/" + platform);
  const bool publishes = platform == kGoogleShopping;
  if (!publishes && c.target.empty()) fail(409, "Choose a sync target first");
  std::vector<std::string> notes;
  try {
    auto opened = svc.secrets.open(c.sealed);
    json parsed = opened ? json::parse(*opened, nullptr, false) : json();
    if (!parsed.is_object()) fail(422, "The store's credentials cannot be read; reconnect it");
    Credentials creds;
    // Values that are not strings are dropped, as Credentials holds text only.
    for (const auto& [k, v] : parsed.items())
      if (v.is_string()) creds[k] = v.get<std::string>();
    if (publishes) publishCatalogue(db, stores, *p, businessId, c, creds);
    else if (c.target == kPosOrders) syncPosOrders(db, engine, stores, *p, businessId, c, creds, notes, nowMs);
    else if (c.target == kProjectIncome) syncProjectIncome(db, stores, *p, businessId, c, creds, notes, nowMs);
    else fail(409, "Choose a sync target first");
  } catch (const http::ApiError& e) {
    // Recorded before the rethrow, so the failure shows on the connection and the caller still
    // gets the original status.
    recordRun(db, businessId, platform, e.message, nowMs);
    throw;
  }
  std::optional<std::string> error;
  for (const auto& n : notes) {
    std::string next = error ? *error + "; " + n : n;
    // Notes are kept whole: with 990 bytes stored, a note of 20 would make 990 + 2 + 20 = 1012, so
    // it and those after it are left out.
    if (next.size() > kMaxErrorText) break;
    error = std::move(next);
  }
  recordRun(db, businessId, platform, error, nowMs);
  // Read after recordRun, so the answer can show this run's outcome.
  return connectionJson(db, businessId, platform);
}

}  // namespace tolvaro::ecommerce
