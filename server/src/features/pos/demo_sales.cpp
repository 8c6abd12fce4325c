// Demo data: six weeks of past sales in the demo business's main branch, and fewer in its second, so that
// the dashboard's charts and lists have something to show on a fresh database. Each sale is recorded as the checkout records
// one: an order numbered in sale order, the stock of every product taken off, the customer's figures
// moved. Sales only take products that stay above their low-stock threshold. A few sales are refunded
// the way the invoices page refunds one (refundSale), so the customers' figures leave them out, some with
// their stock back and some without. Every line keeps the product's cost at the sale (unitCost). Some
// sales to customers are part-paid, and most of those are paid in full a day later (an order_payments
// record, as the invoices page collects one). Every few days a sale falls just before and one just after
// the business's local midnight, so that reports by local day have both sides of it.
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/pos/amounts.hpp"
#include "features/pos/checkout.hpp"
#include "features/pos/customers.hpp"
#include "features/pos/orders.hpp"
#include "features/products/catalogue.hpp"
#include "features/registry.hpp"
#include "features/reports/period.hpp"
#include "resources/doc_values.hpp"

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
// Every so many sales to customers are part-paid; all but every third of those are settled a day later.
constexpr int kPartPaidEveryCustomerSale = 5;
constexpr int kLateSalesEveryDays = 4;
constexpr int64_t kMinuteMs = 60'000;
// The second branch sells once every so many days.
constexpr int kQuietSaleEveryDays = 3;
constexpr int64_t kCustomerSpreadDays = 60;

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
  return resources::nextRecordNumber(db, kOrdersCollection, businessId, "ORD-");
}

// The sales of one branch. The main branch is busy, with late sales around local midnight; a quiet one
// sells now and then.
void seedBranchSales(SeedContext& s, const std::string& branchId, bool busy, uint32_t state) {
  const resources::Owner owner{s.businessId, branchId};
  std::vector<std::string> productIds =
      ids(s.db, "SELECT id FROM products WHERE business_id = ? AND branch_id = ? AND status = 'active' ORDER BY seq",
          s.businessId, branchId);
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
  // The main branch's till staff sell there; the owner minds the other counter.
  const std::vector<const char*> roles = busy ? std::vector<const char*>{"admin", "cashier", "manager"}
                                              : std::vector<const char*>{"admin"};
  for (const char* role : roles) {
    auto it = s.userIds.find(role);
    if (it == s.userIds.end()) continue;
    auto q = s.db.query("SELECT name FROM users WHERE id = ?", it->second);
    if (q.step()) sellers.push_back({it->second, q.text(0)});
    while (q.step()) {
    }
  }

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
  int customerSales = 0, walkIns = 0, partPaid = 0, refunds = 0;
  const auto zone = reports::TimeZone::load(reports::branchTimezone(s.db, owner));

  // One sale at the time, as the checkout records it.
  auto sell = [&](int64_t at) {
      json lines = json::array();
      double subtotal = 0, excluded = 0;
      json taxes = json::array();
      const int lineCount = busy ? 1 + static_cast<int>(next(3)) : 1;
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
                         {"unitCost", number(*product, "cost")},
                         {"tax", tax}});
      }
      if (lines.empty()) return;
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
      // About one sale in three is to a known customer; the quiet counter serves walk-ins only.
      if (busy && !customerIds.empty() && next(3) == 0) {
        const std::string& cid = customerIds[next(static_cast<uint32_t>(customerIds.size()))];
        if (auto c = s.engine.find(s.db, kCustomersCollection, {s.businessId, ""}, cid);
            c && recordCustomerSale(s.db, {s.businessId, ""}, cid, total, at)) {
          order["customerId"] = cid;
          order["customer"] = {{"id", cid}, {"name", textOf(*c, "name")}, {"phone", textOf(*c, "phone")},
                               {"email", textOf(*c, "email")}};
        }
      }
      const bool toCustomer = order.contains("customerId");
      if (toCustomer) ++customerSales;
      else ++walkIns;
      const bool partly = toCustomer && customerSales % kPartPaidEveryCustomerSale == 0;
      if (partly) {
        const double paid = cents(total * 0.6);
        order["amountPaid"] = paid;
        order["balanceDue"] = cents(total - paid);
        order["status"] = "Partially Paid";
      }
      json saved = s.engine.insert(s.db, kOrdersCollection, owner, std::move(order), at);
      // Every sale is a day before now at the latest: a payment or a refund hours on is still in the past.
      const bool refunded = toCustomer ? customerSales % kRefundEveryCustomerSale == 0 : walkIns % kRefundEveryWalkIn == 0;
      if (partly && !refunded && ++partPaid % 3 != 0) {
        const int64_t paidAt = std::min(at + kDayMs, s.now - kHourMs);
        const double before = number(saved, "amountPaid"), full = number(saved, "totalAmount");
        saved["amountPaid"] = full;
        saved["balanceDue"] = 0;
        saved["status"] = "Paid";
        s.engine.replace(s.db, kOrdersCollection, owner, textOf(saved, "id"), saved, paidAt);
        s.engine.insert(s.db, kOrderPaymentsCollection, owner,
                        {{"orderId", textOf(saved, "id")},
                         {"orderNumber", textOf(saved, "orderNumber")},
                         {"customerName", saved["customer"].value("name", "Walk-in")},
                         {"amount", cents(full - before)},
                         {"amountPaid", full},
                         {"balanceDue", 0},
                         {"status", "Paid"},
                         {"paymentMethod", textOf(saved, "paymentMethod")},
                         {"paidAt", isoTime(paidAt)},
                         {"receivedBy", refunder}},
                        paidAt);
      }
      if (refunded && !refunder.is_null()) {
        const bool restock = ++refunds % 2 == 1;
        refundSale(s.db, s.engine, owner, saved, restock, restock ? "Returned unopened" : "Faulty, kept for the supplier",
                   refunder, at + 2 * kHourMs);
      }
  };

  const int64_t today = s.now - s.now % kDayMs;
  for (int day = kDays; day >= 1; --day) {
    // Busier towards the weekend and in recent weeks.
    int sales = busy ? 1 + static_cast<int>(next(3)) + (day % 7 < 2 ? 2 : 0) + (day < 14 ? 1 : 0)
                     : (day % kQuietSaleEveryDays == 0 ? 1 : 0);
    for (int n = 0; n < sales; ++n) {
      sell(today - day * kDayMs + (9 + 9 * n / sales) * 3'600'000LL + next(3'000) * 1'000LL);
    }
    // 23:30 and 00:30 around the local midnight that ends this day (two days back at the latest).
    if (busy && day >= 2 && day % kLateSalesEveryDays == 0) {
      const int64_t midnight = zone->startOfDay(zone->localDay(today - day * kDayMs + 12 * kHourMs) + 1);
      sell(midnight - 30 * kMinuteMs);
      sell(midnight + 30 * kMinuteMs);
    }
  }
}

// The retail customers joined over the last two months, in the order they were stored (the last one
// newest), so that a period's new customers are not all of them or none.
void spreadCustomerDates(SeedContext& s) {
  std::vector<std::string> customerIds = ids(
      s.db, "SELECT id FROM records WHERE collection = ? AND business_id = ? ORDER BY seq", kCustomersCollection,
      s.businessId);
  const int64_t n = static_cast<int64_t>(customerIds.size());
  for (int64_t k = 0; k < n; ++k) {
    const std::string at = isoTime(s.now - (n - k) * kCustomerSpreadDays * kDayMs / n);
    s.db.query("UPDATE records SET created_at = ?, updated_at = ? WHERE collection = ? AND business_id = ? AND id = ?",
               at, at, kCustomersCollection, s.businessId, customerIds[static_cast<size_t>(k)])
        .run();
  }
}

void seedPastSales(SeedContext& s) {
  if (s.businessType != "Retail Store") return;  // retail demo data only
  if (!s.svc.settings.seedPastSales) return;
  spreadCustomerDates(s);
  // Fixed sequences: the same demo every time.
  seedBranchSales(s, s.mainBranchId, true, 20261215);
  if (!s.secondBranchId.empty()) seedBranchSales(s, s.secondBranchId, false, 20261216);
}

}  // namespace

}  // namespace pos

void registerDemoSales(Registry& reg) { reg.seed(pos::seedPastSales); }

}  // namespace tolvaro
