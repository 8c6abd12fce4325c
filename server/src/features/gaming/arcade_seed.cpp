// Demo data of the demo arcade only: its attendant, five stations (one in maintenance), a session type per
// billing method and an inactive one, snacks with a sales tax on top and a drink with the tax inside the
// price, regular players, a session running since seeding and one awaiting payment with a custom item.
// With the demo's history (Settings::seedPastSales), paid sessions of the last seven days, free play among
// them, each collected through the same checkout as at the till.
#include <cmath>

#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/gaming/arcade.hpp"
#include "features/gaming/common.hpp"
#include "features/gaming/gaming.hpp"
#include "features/pos/customers.hpp"
#include "features/products/catalogue.hpp"
#include "features/products/reference_data.hpp"
#include "seed/seed.hpp"

namespace tolvaro::gaming {

namespace {

using nlohmann::json;

// Builds a playable arcade in order of dependency: the attendant, the stations, session types and
// players, then the tax, the snacks that carry its id, and last the sessions that refer to all of
// these. The helpers insert the set-up rows and return the new ids. Sessions go through the arcade
// operations, with past times handed in as the clock, so stock, charges and station status follow
// from the calls and are not written by hand. All times derive from the seeding time in the
// context, and a business of another type is left untouched.
constexpr const char* kArcadeType = "Gaming Arcade";
constexpr const char* kAttendantEmail = "attendant@demo.tolvaro.test";

std::string insertStation(SeedContext& s, const char* name, int number, const char* status, const char* notes) {
  // The station number shifts the time given to newId, so each station passes a different one.
  const std::string id = resources::newId(s.now + number);
  const std::string at = isoTime(s.now);
  auto q = s.db.query("INSERT INTO gaming_tables(id, business_id, branch_id, lounge, name, table_number, status, notes, "
                      "created_at, updated_at) VALUES (?, ?, ?, 'arcade', ?, ?, ?, ?, ?, ?)",
                      id, s.businessId, s.mainBranchId, name, number, status);
  // The query call has filled parameters 1 to 6; 'arcade' is a literal and takes no parameter. A
  // null pointer is stored as SQL NULL rather than as an empty text.
  if (notes) q.bind(7, notes);
  else q.bind(7, nullptr);
  q.bind(8, at).bind(9, at).run();
  return id;
}

std::string insertArcadeType(SeedContext& s, int n, const char* name, const char* method, double rate,
                             const char* description, bool active) {
  const std::string id = resources::newId(s.now + 100 + n);
  // Each type is stamped n milliseconds after the seeding time, so the creation times keep the
  // order in which the types are seeded.
  const std::string at = isoTime(s.now + n);
  s.db.query("INSERT INTO gaming_session_types(id, business_id, lounge, name, billing_method, rate, description, "
             "is_active, created_at, updated_at) VALUES (?, ?, 'arcade', ?, ?, ?, ?, ?, ?, ?)",
             id, s.businessId, name, method, rate, description, active, at, at)
      .run();
  return id;
}

std::string insertArcadePlayer(SeedContext& s, const char* name, const char* phone) {
  // The totals start at zero, and the joining date lies 30 days back, before the oldest seeded
  // session, which is 7 days old.
  json doc = {{"name", name},       {"phone", phone},     {"email", ""},         {"address", ""},
              {"notes", "Regular"}, {"customerId", ""},   {"totalOrders", 0},    {"totalTickets", 0},
              {"totalSpent", 0},    {"totalSpentUSD", 0}, {"joinedDate", isoTime(s.now - 30 * kDay)}};
  return s.insert(pos::kCustomersCollection, s.mainBranchId, std::move(doc))["id"].get<std::string>();
}

// With taxOnTop the tax is added to the price; without it the price already contains the tax. At
// 10 percent, a snack of 120 then costs 132, while one of 220 still costs 220, of which 20 is tax.
std::string insertSnack(SeedContext& s, int n, const char* name, const char* sku, double price, const std::string& taxId,
                        bool taxOnTop) {
  // The cost is 55 percent of the price, rounded to cents: 120 * 55 = 6600, and 6600 / 100 = 66.
  json doc = {{"name", name},           {"sku", sku},       {"barcode", ""},         {"category", "Snacks"},
              {"price", price},         {"cost", std::round(price * 55) / 100},      {"stock", 150},
              {"lowStockThreshold", 15}, {"status", "active"}, {"isTaxExcluded", taxOnTop}, {"taxId", taxId},
              {"condition", "New"}};
  return products::addProduct(s.db, {s.businessId, s.mainBranchId}, doc, s.now + 200 + n);
}

}  // namespace

void seedArcadeDemo(SeedContext& s) {
  // Every demo business can be passed to this function; this test keeps arcade data out of the
  // others.
  if (s.businessType != kArcadeType) return;
  // The attendant signs in with the demo password: the owner's hash is copied, as the password is not kept.
  const std::string attendantId = seed::createUser(
      s.db, s.svc, s.businessId, s.mainBranchId, "Ari Attendant", kAttendantEmail, "", crypto::randomToken(16), "staff",
      {"manage_gaming_sessions", "manage_gaming_stations", "manage_gaming_tickets", "manage_customers"}, true);
  // Replaces the hash of the random password given to createUser. The "admin" entry must already
  // be in userIds.
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], attendantId)
      .run();
  s.userIds["attendant"] = attendantId;
  s.svc.log(std::string("demo account: arcade attendant ") + kAttendantEmail + " (the demo password)");

  // Stations used below are inserted as "Available", because arcade::start accepts no other
  // status; start and close then change it themselves. The booth in maintenance hosts no session,
  // so its id is dropped.
  const std::string console1 = insertStation(s, "Console 1", 1, "Available", "PS5, two controllers");
  const std::string console2 = insertStation(s, "Console 2", 2, "Available", nullptr);
  const std::string racing = insertStation(s, "Racing Sim", 3, "Available", "Wheel and pedals");
  const std::string airHockey = insertStation(s, "Air Hockey", 4, "Available", nullptr);
  insertStation(s, "VR Booth", 5, "Maintenance", "Headset lens replacement");

  // The rates follow the rules of gameFee: 90 minutes of Standard Play cost 90 / 60 * 400 = 600,
  // 25 minutes on the racing sim cost 250, and a match costs 150 however long it lasts.
  const std::string standard = insertArcadeType(s, 1, "Standard Play", "per_hour", 400, "Any console", true);
  const std::string racingType = insertArcadeType(s, 2, "Racing Sim", "per_minute", 10, "Billed by the minute", true);
  const std::string match = insertArcadeType(s, 3, "Air Hockey Match", "per_game", 150, "One match, flat rate", true);
  insertArcadeType(s, 4, "Tournament Night", "per_hour", 300, "Seasonal", false);

  const std::string nadia = insertArcadePlayer(s, "Nadia Khan", "+12025550501");
  const std::string leo = insertArcadePlayer(s, "Leo Park", "+12025550502");
  const std::string sara = insertArcadePlayer(s, "Sara Ahmed", "+12025550503");
  const std::string tom = insertArcadePlayer(s, "Tom Reyes", "+12025550504");

  // The tax has to exist before the snacks, since each product record stores its id.
  const std::string taxId =
      s.insert(products::kTaxes, s.mainBranchId, {{"name", "Sales Tax"}, {"percentage", 10}, {"isActive", true}})["id"]
          .get<std::string>();
  const std::string cola = insertSnack(s, 1, "Cola", "SNK-001", 120, taxId, true);
  const std::string chips = insertSnack(s, 2, "Potato Chips", "SNK-002", 80, taxId, true);
  const std::string energy = insertSnack(s, 3, "Energy Drink", "SNK-003", 220, taxId, false);

  const resources::Owner owner{s.businessId, s.mainBranchId};
  const json by = {{"id", attendantId}, {"name", "Ari Attendant"}};
  using arcade::StartRequest;
  // Customer, walk-in name and type are each optional; a session with neither customer nor name
  // belongs to nobody, and one without a type is free play.
  auto startAt = [&](const std::string& station, std::optional<std::string> customer, std::optional<std::string> walkIn,
                     std::optional<std::string> type, int64_t at) {
    return arcade::start(s.db, s.engine, owner, StartRequest{station, customer, walkIn, type, std::nullopt}, attendantId,
                         at);
  };

  const int64_t now = s.now;
  if (s.svc.settings.seedPastSales) {
    // Paid sessions of the past seven days, collected as at the till: each is one sales order.
    struct Past {
      // The row holds pointers to the id strings declared above, so that a null pointer can stand
      // for an absent value; those strings must outlive the loop.
      int daysAgo;
      const std::string* station;
      const std::string* customer;  // null: a walk-in
      const char* walkIn;
      const std::string* type;      // null: free play
      int minutes;
      std::vector<std::pair<const std::string*, int>> snacks;
      const char* method;
    };
    // Rows run from oldest to newest, so the sales are recorded in date order. A free-play row
    // needs at least one snack: with nothing to charge, close would settle it as "Paid", and
    // checkout takes a "Completed" session.
    const std::vector<Past> past = {
        {7, &console1, &nadia, nullptr, &standard, 90, {{&cola, 2}}, "Cash"},
        {6, &racing, nullptr, "Walk-in racer", &racingType, 25, {{&energy, 1}}, "Card"},
        {5, &airHockey, &leo, nullptr, &match, 12, {}, "Cash"},
        {4, &console2, nullptr, nullptr, nullptr, 40, {{&chips, 2}, {&cola, 1}}, "Cash"},  // free play
        {3, &console1, &sara, nullptr, &standard, 150, {{&chips, 1}}, "Bank Transfer"},
        {2, &racing, &tom, nullptr, &racingType, 45, {{&cola, 1}, {&energy, 1}}, "Card"},
        {1, &console2, &nadia, nullptr, &standard, 60, {}, "Cash"},
    };
    // Each pass closes its session before the next one starts, so a station used twice, such as
    // Console 1, is "Available" again.
    for (const auto& p : past) {
      const int64_t at = now - p.daysAgo * kDay;
      const std::string id = startAt(*p.station, p.customer ? std::optional(*p.customer) : std::nullopt,
                                     p.walkIn ? std::optional<std::string>(p.walkIn) : std::nullopt,
                                     p.type ? std::optional(*p.type) : std::nullopt, at);
      int k = 0;
      // The first snack is added 5 minutes after the start and the second after 10, which is
      // before the end of every row that has snacks.
      for (const auto& [snack, qty] : p.snacks) arcade::addProduct(s.db, owner, id, *snack, qty, at + ++k * 5 * kMinute);
      arcade::close(s.db, owner, id, at + p.minutes * kMinute);
      // Payment follows two minutes after the close; checkout comes second because it needs the
      // charge that close has fixed.
      arcade::checkout(s.db, s.engine, owner, id, p.method, by, at + p.minutes * kMinute + 2 * kMinute);
    }
  }

  // Awaiting payment: ended an hour before seeding, with a custom item.
  const std::string pending = startAt(console2, leo, std::nullopt, standard, now - 155 * kMinute);
  // Console 2 is free again after the past sessions. This one runs from 155 to 65 minutes before
  // seeding, so 90 minutes are billed, 600 at the Standard Play rate; with no checkout it stays
  // "Completed".
  arcade::addProduct(s.db, owner, pending, chips, 1, now - 140 * kMinute);
  arcade::addCustom(s.db, owner, pending, "Headset rental", 150, 1, now - 130 * kMinute);
  arcade::close(s.db, owner, pending, now - 65 * kMinute);

  // Running since seeding, on the racing sim.
  const std::string running = startAt(racing, std::nullopt, std::string("Walk-in guest"), racingType, now);
  // The session is not closed, so the racing sim stays "Occupied". It has to start after the past
  // sessions on that station.
  arcade::addProduct(s.db, owner, running, cola, 1, now);
  seedTickets(s, attendantId, {nadia, leo, sara});
}

}  // namespace tolvaro::gaming
