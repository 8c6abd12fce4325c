// Demo seed of the legal texts and of a week of the retail demo's activity (sign-ins, product changes,
// the operator acting as the business), written through the same functions the server uses, and two
// failed requests in the error log.
#include "app/services.hpp"
#include "features/platform/activity.hpp"
#include "features/platform/common.hpp"
#include "features/platform/settings.hpp"

namespace tolvaro::platform {

namespace {

using nlohmann::json;

// A seed callback builds a past for the demo business, with every time counted back from s.now. It
// stores the legal texts, reads up to four products and the accounts involved, then writes
// activity through the local entry lambda, which shares those reads by reference. Last come two
// hand-built httplib::Request objects that go to recordFailure without having been served. Users,
// products and the business must be stored before the callback runs, because names and ids come
// from queries.
const std::pair<const char*, const char*> kLegal[] = {
    {"terms",
     "Terms of Service\n\n1. Using Tolvaro\nBy creating an account you agree to use the service lawfully and to keep "
     "your sign-in details private.\n\n2. Your data\nYou own the records you store. We keep them safe and back them up.\n\n"
     "3. Payment\nPaid plans are billed monthly in advance.\n\n4. Ending the service\nYou may close your account at any "
     "time; we may suspend accounts that break these terms."},
    {"privacy",
     "Privacy Policy\n\nWe collect the details you enter to run your business on Tolvaro: products, customers, sales "
     "and staff records. We never sell them. Staff e-mails are used only to send sign-in codes and notices."},
    {"refund",
     "Refund Policy\n\nIf you are not satisfied within the first 14 days of a paid plan, write to support and we refund "
     "the month in full. Later months are not refunded, but you may cancel at any time."},
};

struct Person {
  std::string id, name, role;
};

// An id with no row gives a Person with three blank texts and no error, so callers can log with
// the result unchecked.
Person person(store::Connection& db, const std::string& id) {
  auto s = db.query("SELECT id, name, role FROM users WHERE id = ?", id);
  if (!s.step()) return {};
  return {s.text(0), s.text(1), s.text(2)};
}

}  // namespace

void registerDemoLogs(Registry& reg) {
  reg.seed([](SeedContext& s) {
    // Any other business type gets nothing from this seed, not even the legal pages.
    if (s.businessType != "Retail Store") return;
    for (const auto& [type, text] : kLegal) {
      // OR IGNORE skips a row that would break a uniqueness rule, so a page that is already stored
      // keeps its text.
      s.db.query("INSERT OR IGNORE INTO legal_pages(type, content, updated_at) VALUES (?, ?, ?)", type, text,
                 isoTime(s.now - 3 * kDay))
          .run();
    }
    std::vector<std::pair<std::string, std::string>> products;
    {
      // Ordering by seq keeps the choice repeatable. With fewer than four products the list is
      // shorter, and the code below checks for an empty one before it indexes.
      auto q = s.db.query("SELECT id, name FROM products WHERE business_id = ? ORDER BY seq LIMIT 4", s.businessId);
      while (q.step()) products.emplace_back(q.text(0), q.text(1));
    }
    const Person owner = person(s.db, s.userIds["admin"]);
    const Person op = person(s.db, s.platformUserId);
    std::string businessName;
    {
      auto q = s.db.query("SELECT name FROM businesses WHERE id = ?", s.businessId);
      if (q.step()) businessName = q.text(0);
    }
    // Files one entry under the account in who. When the operator acts as that account, acting
    // adds the operator's id and name beside it, and the user fields still name the account.
    auto entry = [&](const Person& who, int64_t at, const char* action, const std::string& type, const std::string& id,
                     json details, const Person* acting = nullptr) {
      ActivityEntry e;
      e.atMs = at;
      e.action = action;
      e.entityType = type;
      e.entityId = id;
      e.details = std::move(details);
      e.userId = who.id;
      e.userName = who.name;
      e.userRole = who.role;
      if (acting) {
        e.impersonatorId = acting->id;
        e.impersonatorName = acting->name;
      }
      e.businessId = s.businessId;
      e.branchId = s.mainBranchId;
      e.businessName = businessName;
      recordActivity(s.db, e);
    };
    const std::vector<std::string> staffRoles = {"manager", "cashier"};
    for (int day = 6; day >= 1; --day) {
      // Times are offsets from the moment of seeding, not clock hours: day 6 starts 152 hours
      // before now, day 1 starts 32 hours before.
      const int64_t morning = s.now - day * kDay - 8 * kHour;
      entry(owner, morning, "CREATE", "session", owner.id, {{"name", owner.name}});
      for (size_t i = 0; i < staffRoles.size(); ++i) {
        auto it = s.userIds.find(staffRoles[i]);
        // A business without this role loses only that sign-in; the rest of the day is still
        // written.
        if (it == s.userIds.end()) continue;
        const Person p = person(s.db, it->second);
        // Staff follow the owner at ten-minute steps: the manager at 10 minutes, the cashier at
        // 20.
        entry(p, morning + static_cast<int64_t>(i + 1) * 10 * 60 * 1000, "CREATE", "session", p.id, {{"name", p.name}});
      }
      if (!products.empty()) {
        // The modulo keeps the index in range for one to four products. With four, days 6 to 1
        // pick indexes 2, 1, 0, 3, 2, 1.
        const auto& [id, name] = products[static_cast<size_t>(day) % products.size()];
        entry(owner, morning + 2 * kHour, "UPDATE", "products", id,
              {{"name", name}, {"updates", {{"stock", std::to_string(10 + day)}}}});
      }
    }
    if (!products.empty()) {
      // The operator worked inside the business two days ago and corrected a price.
      const int64_t at = s.now - 2 * kDay - 3 * kHour;
      // This falls between the entries of day 2 and day 1 in time but is written after both, so
      // insertion order is not time order here.
      entry(owner, at, "CREATE", "session", owner.id, {{"name", owner.name}}, &op);
      entry(owner, at + 5 * 60 * 1000, "UPDATE", "products", products[0].first,
            {{"name", products[0].second}, {"updates", {{"price", 24.99}}}}, &op);
    }

    // A refused sign-in and a request for a page that does not exist.
    httplib::Request refused;
    refused.method = "POST";
    refused.path = "/api/v1/user/login";
    refused.remote_addr = "127.0.0.1";
    refused.headers.emplace("User-Agent", "Mozilla/5.0 (X11; Linux x86_64)");
    refused.body = json{{"email", "owner@demo.tolvaro.test"}, {"password", "not-the-password"}}.dump();
    // No caller is passed, since a refused sign-in has no known user.
    recordFailure(s.svc, s.db, refused, std::nullopt, 400, "Invalid email or password", {}, nullptr);
    httplib::Request missing;
    missing.method = "GET";
    missing.path = "/api/v1/admin/reports/yearly";
    missing.remote_addr = "127.0.0.1";
    missing.headers.emplace("User-Agent", "Mozilla/5.0 (X11; Linux x86_64)");
    http::Caller caller;
    // Here the owner counts as signed in, so the failure can be tied to a user and a business.
    caller.userId = owner.id;
    caller.businessId = s.businessId;
    recordFailure(s.svc, s.db, missing, caller, 404, "Not found: GET /api/v1/admin/reports/yearly", {}, nullptr);
  });
}

}  // namespace tolvaro::platform
