// Demo data: six weeks of past sales in the demo business's main branch, so that the dashboard's charts
// and lists have something to show on a fresh database. Each sale is recorded as the checkout records
// one: an order numbered in sale order, the stock of every product taken off, the customer's figures
// moved. Sales only take products that stay above their low-stock threshold. A few sales are refunded
// the way the invoices page refunds one (refundSale), so the customers' figures leave them out.
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/pos/checkout.hpp"
#include "features/pos/customers.hpp"
#include "features/pos/orders.hpp"
#include "features/products/catalogue.hpp"
#include "features/registry.hpp"

namespace tolvaro {

namespace pos {

namespace {

using nlohmann::json;

constexpr int kDays = 42;
constexpr int64_t kDayMs = 86'400'000;
constexpr int64_t kHourMs = 3'600'000;
// Every so many sales of each kind come back.
constexpr int kRefundEveryCustomerSale = 8;
constexpr int kRefundEveryWalkIn = 25;

double cents(double v) { return std::round(v * 100) / 100; }

double number(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_number() ? it->get<double>() : 0;
}

std::string textOf(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> ids(store::Connection& db, const std::string& sql, const std::string& a,
                             const std::string& b) {
  std::vector<std::string> out;
  auto s = db.query(sql, a, b);
  while (s.step()) out.push_back(s.text(0));
  return out;
}

std::string orderNumber(store::Connection& db, const std::string& businessId) {
  auto s = db.query("INSERT INTO record_counters(collection, business_id, value) VALUES (?, ?, 1) "
                    "ON CONFLICT(collection, business_id) DO UPDATE SET value = value + 1 RETURNING value",
                    kOrdersCollection, businessId);
  int64_t n = s.step() ? s.i64(0) : 1;
  while (s.step()) {
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "ORD-%05lld", static_cast<long long>(n));
  return buf;
}

void seedPastSales(SeedContext& s) {
  if (!s.svc.settings.seedPastSales) return;
  const resources::Owner owner{s.businessId, s.mainBranchId};
  std::vector<std::string> productIds =
      ids(s.db, "SELECT id FROM products WHERE business_id = ? AND branch_id = ? AND status = 'active' ORDER BY seq",
          s.businessId, s.mainBranchId);
  if (productIds.empty()) return;
  std::vector<std::string> customerIds = ids(
      s.db, "SELECT id FROM records WHERE collection = ? AND business_id = ? ORDER BY seq", kCustomersCollection,
      s.businessId);
  std::string currency = "USD";
  {
    auto q = s.db.query("SELECT currency FROM businesses WHERE id = ?", s.businessId);
    if (q.step() && !q.text(0).empty()) currency = q.text(0);
    while (q.step()) {
    }
  }
  struct Seller {
    std::string id, name;
  };
  std::vector<Seller> sellers;
  for (const char* role : {"admin", "cashier", "manager"}) {
    auto it = s.userIds.find(role);
    if (it == s.userIds.end()) continue;
    auto q = s.db.query("SELECT name FROM users WHERE id = ?", it->second);
    if (q.step()) sellers.push_back({it->second, q.text(0)});
    while (q.step()) {
    }
  }

  uint32_t state = 20261215;  // a fixed sequence: the same demo every time
  auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  const char* methods[] = {"Cash", "Cash", "Card", "Digital Wallet"};

  json refunder = nullptr;
  if (auto it = s.userIds.find("admin"); it != s.userIds.end()) {
    auto q = s.db.query("SELECT name FROM users WHERE id = ?", it->second);
    if (q.step()) refunder = {{"id", it->second}, {"name", q.text(0)}};
    while (q.step()) {
    }
  }
  int customerSales = 0, walkIns = 0;

  const int64_t today = s.now - s.now % kDayMs;
  for (int day = kDays; day >= 1; --day) {
    // Busier towards the weekend and in recent weeks.
    int sales = 1 + static_cast<int>(next(3)) + (day % 7 < 2 ? 2 : 0) + (day < 14 ? 1 : 0);
    for (int n = 0; n < sales; ++n) {
      const int64_t at = today - day * kDayMs + (9 + 9 * n / sales) * 3'600'000LL + next(3'000) * 1'000LL;
      json lines = json::array();
      double subtotal = 0, excluded = 0;
      json taxes = json::array();
      const int lineCount = 1 + static_cast<int>(next(3));
      for (int l = 0; l < lineCount; ++l) {
        const std::string& pid = productIds[next(static_cast<uint32_t>(productIds.size()))];
        auto product = products::findProduct(s.db, owner, pid);
        if (!product) continue;
        const double qty = 1 + next(2);
        if (number(*product, "stock") - qty <= number(*product, "lowStockThreshold")) continue;
        const double price = number(*product, "price");
        if (price <= 0) continue;
        const double lineTotal = price * qty;
        json tax = nullptr;
        if (auto ref = product->find("taxRef"); ref != product->end() && ref->is_object()) {
          const double pct = number(*ref, "percentage");
          const bool isExcluded = product->value("isTaxExcluded", false);
          const double amount = cents(isExcluded ? lineTotal * pct / 100 : lineTotal * pct / (100 + pct));
          const std::string type = isExcluded ? "excluded" : "included";
          tax = {{"name", textOf(*ref, "name")}, {"percentage", pct}, {"type", type}, {"amount", amount}};
          taxes.push_back({{"name", textOf(*ref, "name")}, {"percentage", pct}, {"amount", amount}, {"type", type}});
          if (isExcluded) excluded += amount;
        }
        if (!products::changeStock(s.db, owner, pid, -qty, at)) continue;
        subtotal += lineTotal;
        lines.push_back({{"id", resources::newId(at)},
                         {"productId", pid},
                         {"product",
                          {{"id", pid}, {"name", textOf(*product, "name")}, {"sku", textOf(*product, "sku")},
                           {"barcode", textOf(*product, "barcode")}}},
                         {"quantity", qty},
                         {"unitPrice", price},
                         {"lineTotal", cents(lineTotal)},
                         {"tax", tax}});
      }
      if (lines.empty()) continue;
      const double total = cents(subtotal + excluded);
      const Seller seller = sellers.empty() ? Seller{} : sellers[next(static_cast<uint32_t>(sellers.size()))];
      json order = {{"orderNumber", orderNumber(s.db, s.businessId)},
                    {"placedAt", isoTime(at)},
                    {"status", "Completed"},
                    {"paymentMethod", methods[next(4)]},
                    {"currency", currency},
                    {"createdBy", {{"id", seller.id}, {"name", seller.name}}},
                    {"lines", std::move(lines)},
                    {"subtotal", cents(subtotal)},
                    {"taxAmount", cents(excluded)},
                    {"taxes", taxes},
                    {"taxesJson", http::dumpJson(taxes)},
                    {"miscCharges", json::array()},
                    {"miscChargesJson", "[]"},
                    {"miscChargesTotal", 0},
                    {"computedTotal", total},
                    {"totalAmount", total},
                    {"amountPaid", total},
                    {"balanceDue", 0}};
      // About one sale in three is to a known customer.
      if (!customerIds.empty() && next(3) == 0) {
        const std::string& cid = customerIds[next(static_cast<uint32_t>(customerIds.size()))];
        if (auto c = s.engine.find(s.db, kCustomersCollection, {s.businessId, ""}, cid);
            c && recordCustomerSale(s.db, {s.businessId, ""}, cid, total, at)) {
          order["customerId"] = cid;
          order["customer"] = {{"id", cid}, {"name", textOf(*c, "name")}, {"phone", textOf(*c, "phone")},
                               {"email", textOf(*c, "email")}};
        }
      }
      json saved = s.engine.insert(s.db, kOrdersCollection, owner, std::move(order), at);
      // The latest sale of a day is before 18:00, yesterday at the latest: two hours on is still in the past.
      const bool refunded = saved.contains("customerId") ? ++customerSales % kRefundEveryCustomerSale == 0
                                                         : ++walkIns % kRefundEveryWalkIn == 0;
      if (refunded && !refunder.is_null()) {
        refundSale(s.db, s.engine, owner, saved, true, "Returned unopened", refunder, at + 2 * kHourMs);
      }
    }
  }
}

}  // namespace

}  // namespace pos

void registerDemoSales(Registry& reg) { reg.seed(pos::seedPastSales); }

}  // namespace tolvaro
