// Demo data of the demo restaurant only: its waiter, tables in each status, a menu across the four
// categories (two dishes off), and orders in each status, some of them today.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/reports/period.hpp"
#include "features/reports/zone.hpp"
#include "features/restaurant/restaurant.hpp"
#include "resources/engine.hpp"
#include "seed/seed.hpp"

namespace tolvaro::restaurant {

namespace {

using nlohmann::json;

constexpr const char* kRestaurantType = "Restaurant";
constexpr const char* kWaiterEmail = "waiter@demo.tolvaro.test";
constexpr int64_t kMinute = 60'000;
constexpr int64_t kDay = 24 * 60 * kMinute;

// What an order row copies from its table: the id and the number.
struct Table {
  std::string id;
  int number;
};

Table insertTable(SeedContext& s, int number, int capacity, const char* status) {
  // Adding the number gives each table's id its own millisecond, though the rows share one
  // created_at.
  const std::string id = resources::newId(s.now + number), at = isoTime(s.now);
  s.db.query("INSERT INTO restaurant_tables(id, business_id, branch_id, table_number, capacity, status, created_at, "
             "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             id, s.businessId, s.mainBranchId, number, capacity, status, at, at)
      .run();
  return {id, number};
}

// The price is text because it fills two columns: price_text as it stands, and price through
// std::stod.
struct DemoDish {
  const char* name;
  const char* description;
  const char* category;
  const char* price;
  bool available;
};

// The demo orders find dishes by these names through dish, so each name must be unique, and a
// rename here must be made in the orders as well.
const DemoDish kMenu[] = {
    {"Garlic Bread", "Toasted with herb butter", "Appetizer", "4.50", true},
    {"Tomato Soup", "Roasted tomatoes and basil", "Appetizer", "5.25", true},
    {"Calamari", "Lightly fried, lemon aioli", "Appetizer", "8.75", false},
    {"Grilled Salmon", "With seasonal greens", "Main Course", "18.90", true},
    {"Chicken Alfredo", "Fettuccine in a cream sauce", "Main Course", "15.50", true},
    {"Beef Burger", "Cheddar, pickles, fries", "Main Course", "13.00", true},
    {"Lamb Shank", "Slow braised, mashed potatoes", "Main Course", "22.00", false},
    {"Chocolate Cake", "Warm, with vanilla ice cream", "Dessert", "6.50", true},
    {"Cheesecake", "New York style", "Dessert", "6.00", true},
    {"Lemonade", "Fresh squeezed", "Beverage", "3.00", true},
    {"Espresso", "", "Beverage", "2.50", true},
    {"Iced Tea", "Peach", "Beverage", "1.25", true},
};

const DemoDish& dish(const char* name) {
  for (const DemoDish& d : kMenu) {
    if (std::string(d.name) == name) return d;
  }
  // An order line naming no known dish stops the seeding with an exception instead of storing an
  // order with a line missing.
  throw std::logic_error(std::string("no demo dish ") + name);
}

struct Line {
  int quantity;
  const char* dish;
};

// A null table makes an order without one. Lines are priced from kMenu, not from the stored menu
// rows, and each item carries its own copy of the dish's name and price. The time fills created_ms
// and, as text, created_at.
void insertOrder(SeedContext& s, int number, const Table* table, std::vector<Line> lines, const char* status,
                 int64_t at, const char* notes) {
  json items = json::array();
  double total = 0;
  for (const Line& l : lines) {
    const DemoDish& d = dish(l.dish);
    items.push_back({{"quantity", l.quantity}, {"name", d.name}, {"price", d.price}});
    // Order 1, for example, comes to 2 * 18.90 + 1 * 3.00 = 40.80.
    total += l.quantity * std::stod(d.price);
  }
  char orderNumber[32];
  std::snprintf(orderNumber, sizeof orderNumber, "ORD-%04d", number);
  // The query call binds the first five parameters. The other eight are bound by position from 6
  // on, because the two for the table may be null; a column added to the list shifts these
  // positions.
  auto q = s.db.query("INSERT INTO restaurant_orders(id, business_id, branch_id, number, order_number, table_id, "
                      "table_number, items, notes, status, total, created_ms, created_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      resources::newId(at + number), s.businessId, s.mainBranchId, number, std::string(orderNumber));
  if (table) q.bind(6, table->id).bind(7, table->number);
  else q.bind(6, nullptr).bind(7, nullptr);
  // Rounding to two decimals drops the small binary remainder that adding prices as doubles can
  // leave.
  q.bind(8, items.dump()).bind(9, notes).bind(10, status).bind(11, std::round(total * 100) / 100).bind(12, at);
  q.bind(13, isoTime(at));
  q.run();
}

}  // namespace

void seedDemo(SeedContext& s) {
  // Businesses of another type return before the first write, so they get neither the waiter nor
  // the data below.
  if (s.businessType != kRestaurantType) return;
  // The waiter signs in with the demo password: the owner's hash is copied, as the password is not kept.
  const std::string waiterId = seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, "Wren Waiter", kWaiterEmail,
                                                "", crypto::randomToken(16), "staff", {kModule}, true);
  // The owner must have been created by now, since its id is read from userIds.
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], waiterId)
      .run();
  s.userIds["waiter"] = waiterId;
  s.svc.log(std::string("demo account: waiter ") + kWaiterEmail + " (the demo password)");

  const Table t1 = insertTable(s, 1, 2, "available");
  const Table t2 = insertTable(s, 2, 4, "occupied");
  const Table t3 = insertTable(s, 3, 4, "occupied");
  const Table t4 = insertTable(s, 4, 6, "reserved");
  insertTable(s, 5, 8, "available");
  insertTable(s, 6, 2, "available");

  int n = 0;
  for (const DemoDish& d : kMenu) {
    // n runs from 1 to 12, so the dishes are created one millisecond apart. Their ids start at
    // s.now + 101, clear of the offsets 1 to 6 used for the tables.
    const std::string at = isoTime(s.now + ++n);
    s.db.query("INSERT INTO restaurant_menu_items(id, business_id, branch_id, name, description, category, price, "
               "price_text, is_available, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               resources::newId(s.now + 100 + n), s.businessId, s.mainBranchId, d.name, d.description, d.category,
               std::stod(d.price), d.price, d.available, at, at)
        .run();
  }

  // Today's orders lie between the local midnight and the seeding; the served and cancelled ones of the
  // past days stay out of today's revenue.
  const auto zone = reports::TimeZone::load(reports::branchTimezone(s.db, {s.businessId, s.mainBranchId}));
  // The day starts at midnight in the branch's time zone, not in UTC.
  const int64_t midnight = zone->startOfDay(zone->localDay(s.now));
  // Stops at midnight instead of slipping into yesterday: seeded at 00:30 local time, today(90)
  // gives 00:00 and not 23:00 of the day before, while today(25) gives 00:05.
  auto today = [&](int64_t minutesAgo) { return std::max(midnight, s.now - minutesAgo * kMinute); };
  insertOrder(s, 1, &t1, {{2, "Grilled Salmon"}, {1, "Lemonade"}}, "Served", s.now - 2 * kDay, "");
  insertOrder(s, 2, nullptr, {{3, "Beef Burger"}}, "Cancelled", s.now - kDay, "Customer left");
  insertOrder(s, 3, &t4, {{1, "Chicken Alfredo"}, {2, "Cheesecake"}}, "Served", s.now - kDay, "");
  insertOrder(s, 4, &t2, {{2, "Garlic Bread"}, {1, "Iced Tea"}}, "Served", today(90), "");
  // The open orders, 5 to 7, belong to tables 2 and 3, the two seeded as occupied, so a change to
  // either side should keep them in step.
  insertOrder(s, 5, &t2, {{1, "Beef Burger"}, {1, "Espresso"}}, "Ready", today(40), "");
  insertOrder(s, 6, &t3, {{2, "Tomato Soup"}, {2, "Grilled Salmon"}}, "Preparing", today(25), "One soup without basil");
  insertOrder(s, 7, &t3, {{2, "Chocolate Cake"}}, "Pending", today(10), "");
  insertOrder(s, 8, nullptr, {{1, "Lemonade"}}, "Cancelled", today(5), "");
}

}  // namespace tolvaro::restaurant
