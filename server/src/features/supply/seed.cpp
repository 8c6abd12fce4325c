// Demo seed of the supply area, beside the retail demo's other tenants: Northwind Factory's medicines (one
// out of stock, one at its low-stock alert) and batches (one expired), its APPROVED connection with Green
// Cross Pharmacy and an order of Green Cross in every status, moved there by the status machine; and a new
// factory tenant whose connection request waits at Green Cross.
#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/supply/supply.hpp"
#include "resources/doc_values.hpp"
#include "seed/seed.hpp"

namespace tolvaro::supply {

namespace {

using nlohmann::json;

// A day in milliseconds, the unit of the seed's times.
constexpr int64_t kDay = 24LL * 3600 * 1000;

// Dates are kept as distances from the moment of seeding, so the demo has the same mix of fresh
// and expired batches whenever it is set up.
struct Batch {
  const char* number;
  int madeDaysAgo;
  int expiresInDays;  // below 0: expired
  int quantity;
};

struct Medicine {
  const char* name;
  const char* composition;
  double price;
  int stock;  // besides the batches
  std::optional<int> threshold;
  std::vector<Batch> batches;
};

// The order of this list matters: seedDemo collects the ids in the same order, and its sample
// orders pick medicines by index, such as ids[3] for Cetirizine. Insert new entries at the end.
const std::vector<Medicine>& medicines() {
  static const std::vector<Medicine> list = {
      {"Paracetamol Tablets", "Paracetamol 500mg", 2.50, 0, 100,
       {{"B2025-031", 560, -20, 150}, {"B2026-004", 200, 160, 400}, {"B2026-019", 60, 700, 600}}},
      {"Amoxicillin Capsules", "Amoxicillin 250mg", 6.80, 50, 50, {}},
      {"Ibuprofen Tablets", "Ibuprofen 400mg", 3.20, 0, 40, {}},
      {"Cetirizine Tablets", "Cetirizine 10mg", 1.90, 0, 60, {{"B2026-011", 120, 420, 500}}},
      {"Omeprazole Capsules", "Omeprazole 20mg", 4.75, 240, std::nullopt, {}},
  };
  return list;
}

// Gives "" when there is no such admin, which seedDemo takes as a sign to skip the whole seed.
std::string businessOf(store::Connection& db, const std::string& email) {
  auto q = db.query("SELECT business_id, id FROM users WHERE email = ? AND role = 'admin'", email);
  return q.step() ? q.text(0) : std::string();
}

std::string ownerOf(store::Connection& db, const std::string& businessId) {
  // With several admins the one created first is taken, so the result does not depend on row
  // order.
  auto q = db.query("SELECT id FROM users WHERE business_id = ? AND role = 'admin' ORDER BY created_at LIMIT 1", businessId);
  return q.step() ? q.text(0) : std::string();
}

// The flag decides which of the two businesses is stored as the one that asked. A PENDING
// connection has no answer time; any other status is given one a quarter of a day, six hours,
// after the request.
void connect(store::Connection& db, const std::string& pharmacy, const std::string& factory, bool byPharmacy,
             const std::string& status, int64_t at) {
  db.query("INSERT INTO supply_connections(id, pharmacy_business_id, factory_business_id, requester_business_id, status, "
           "created_at, answered_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
           resources::newId(at), pharmacy, factory, byPharmacy ? pharmacy : factory, status, isoTime(at),
           status == "PENDING" ? std::optional<std::string>() : std::optional<std::string>(isoTime(at + kDay / 4)))
      .run();
}

}  // namespace

void seedDemo(SeedContext& s) {
  if (s.businessType != "Retail Store" || !s.svc.settings.seedPastSales) return;
  const std::string factory = businessOf(s.db, "factory@demo.tolvaro.test");
  const std::string pharmacy = businessOf(s.db, "pharmacy@demo.tolvaro.test");
  // Checked before anything is written, so without both tenants no supply data is added.
  if (factory.empty() || pharmacy.empty()) return;

  std::vector<std::string> ids;
  // Medicines are dated one day apart, from 120 to 116 days ago, ahead of the connection at 100
  // days and the first order at 60.
  int64_t at = s.now - 120 * kDay;
  for (const Medicine& m : medicines()) {
    int64_t stock = m.stock;
    // The stored stock has to include the batches, just as addBatch would have raised it:
    // Paracetamol gets 0 + 150 + 400 + 600 = 1150.
    for (const Batch& b : m.batches) stock += b.quantity;
    const std::string id = resources::newId(at);
    auto ins = s.db.prepare(
        "INSERT INTO supply_medicines(id, business_id, name, composition, manufacturer, price_cents, stock, "
        "low_stock_threshold, created_at) VALUES (?, ?, ?, ?, 'Northwind Labs', ?, ?, ?, ?)");
    // Adding 0.5 before the cast rounds to the nearest cent. The manufacturer is written into the
    // SQL, so these values fill placeholders 1 to 6 and the threshold is the seventh.
    ins.bindAll(id, factory, m.name, m.composition, static_cast<int64_t>(m.price * 100 + 0.5), stock);
    if (m.threshold) ins.bind(7, static_cast<int64_t>(*m.threshold));
    else ins.bind(7, nullptr);
    ins.bind(8, isoTime(at));
    ins.run();
    for (const Batch& b : m.batches) {
      s.db.query("INSERT INTO supply_batches(id, medicine_id, business_id, batch_number, manufacturing_date, expiry_date, "
                 "quantity, remaining_qty, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 resources::newId(at + 1), id, factory, b.number, isoDate(s.now - b.madeDaysAgo * kDay),
                 isoDate(s.now + b.expiresInDays * kDay), b.quantity, b.quantity, isoTime(at))
          .run();
    }
    ids.push_back(id);
    at += kDay;
  }

  // Must come before the orders, because placeOrder refuses a pharmacy that is not connected.
  connect(s.db, pharmacy, factory, true, "APPROVED", s.now - 100 * kDay);
  const std::string buyer = ownerOf(s.db, pharmacy);
  struct Order {
    const char* status;
    int daysAgo;
    std::vector<OrderItem> items;
    const char* notes;
  };
  // Paracetamol, Cetirizine and Omeprazole only: the out-of-stock and the at-alert medicines stay as they are.
  const std::vector<Order> orders = {
      {"DELIVERED", 60, {{ids[0], 100}, {ids[3], 100}, {ids[4], 40}}, "Monthly restock"},
      {"REJECTED", 45, {{ids[4], 500}}, "Urgent: flu season"},
      {"DISPATCHED", 20, {{ids[0], 120}, {ids[3], 80}}, ""},
      {"APPROVED", 6, {{ids[3], 60}, {ids[4], 30}}, "Deliver to the main branch"},
      {"PENDING", 1, {{ids[0], 50}, {ids[1], 20}, {ids[4], 10}}, "Please include the batch certificates"},
  };
  // The steps in the only order mayMove accepts; each sample order walks along it until it reaches
  // its own status.
  const std::vector<std::string> path = {"APPROVED", "DISPATCHED", "DELIVERED"};
  for (const Order& o : orders) {
    int64_t t = s.now - o.daysAgo * kDay;
    // Placed through the same function as a real order, so prices and totals come from the
    // medicines seeded above. The rejected order can ask for 500 Omeprazole out of 240 because
    // stock counts only at dispatch.
    json placed = placeOrder(s.db, pharmacy, buyer, {factory, o.items, o.notes}, t);
    const std::string id = placed["id"];
    const std::string status = o.status;
    if (status == "REJECTED") {
      moveOrder(s.db, factory, id, "REJECTED", t + kDay / 2);
      continue;
    }
    for (const std::string& step : path) {
      // A pending order takes no step at all, so its 20 Amoxicillin leave that stock at 50, equal
      // to its threshold.
      if (status == "PENDING") break;
      t += kDay / 2;
      // Passing the past time matters for expiry. The order of 60 days ago is dispatched 59 days
      // ago, when batch B2025-031 was still good, so its 100 Paracetamol come from there and leave
      // 50.
      moveOrder(s.db, factory, id, step, t);
      if (step == status) break;
    }
  }

  // A factory that signed up last week and asked Green Cross to connect.
  std::string passwordHash;
  {
    // Read before the new tenant is made, so when the user is missing the seed stops without a
    // half-finished one.
    auto q = s.db.query("SELECT password_hash FROM users WHERE id = ?", s.platformUserId);
    if (!q.step()) return;
    passwordHash = q.text(0);
  }
  seed::BusinessSeed tenant{"Factory", "Meridian Pharma Works", "Mira Meridian", "meridian@demo.tolvaro.test",
                            "demo-owner-password", "Pakistan", "+12025550388", "", ""};
  tenant.currency = accounts::currencyForCountry(tenant.country);
  seed::SeededBusiness made = seed::seedBusiness(s.db, s.svc, tenant);
  if (!made.error.empty()) return;
  // The new business, its branches and its owner are moved back to the same day, a week ago, so
  // that the request of two days ago falls after the sign-up.
  const std::string joined = isoTime(s.now - 7 * kDay);
  s.db.query("UPDATE businesses SET created_at = ? WHERE id = ?", joined, made.businessId).run();
  s.db.query("UPDATE branches SET created_at = ? WHERE business_id = ?", joined, made.businessId).run();
  s.db.query("UPDATE users SET created_at = ?, password_hash = ? WHERE id = ?", joined, passwordHash, made.ownerId).run();
  // Asked for by the factory and left unanswered, so it does not show up among the pharmacy's
  // factories.
  connect(s.db, pharmacy, made.businessId, false, "PENDING", s.now - 2 * kDay);
  s.svc.log("supply: Northwind Factory (factory@) supplies Green Cross Pharmacy (pharmacy@); Meridian Pharma Works "
            "(meridian@, demo password) waits for Green Cross to approve its connection");
}

}  // namespace tolvaro::supply
