// Demo data of the studio's entry tables: two call-center agents (staff without codes), a call-center
// project with two weeks of both agents' daily statistics (most with an amount, one in euros, one
// without), and an SEO project with three monthly entries and their extra fields. Dates count back from
// the seeding day and keep off the page's period edges (6 and 29 days back).
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/projects/common.hpp"
#include "features/projects/projects.hpp"
#include "seed/seed.hpp"

namespace tolvaro::projects {

namespace {

using nlohmann::json;

// Stores the whole project as one JSON text in doc; only the id, the business and the two
// timestamps get columns of their own. Returns the new id, which the caller needs for addEntry and
// for the paths it logs.
std::string insertProject(SeedContext& s, const json& doc) {
  const std::string id = resources::newId(s.now);
  const std::string at = isoTime(s.now);
  s.db.query("INSERT INTO projects(id, business_id, doc, created_at, updated_at) VALUES (?, ?, ?, ?, ?)", id,
             s.businessId, http::dumpJson(doc), at, at)
      .run();
  return id;
}

}  // namespace

void seedEntriesDemo(SeedContext& s) {
  // Leaves before the first write, so a business of another type gets neither the agents nor the
  // projects nor the log line.
  if (s.businessType != kBusinessType) return;
  // Each date is derived from the one s.now, so the entries keep their distance from each other
  // whenever the seeding runs.
  const auto daysAgo = [&](int days) { return isoDate(s.now - days * kDay); };
  const char* const agents[] = {"Maya Torres", "Sam Okafor"};
  const char* const emails[] = {"maya.agent@demo.tolvaro.test", "sam.agent@demo.tolvaro.test"};
  // The token is made inside the call and neither kept nor logged here, so nothing in this seeder
  // can show it later.
  for (int a = 0; a < 2; ++a)
    seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, agents[a], emails[a], "", crypto::randomToken(16),
                     "staff", {}, true);

  const std::string helpline = insertProject(s, {{"name", "Helpline Outsourcing"},
                                                 {"description", "Inbound support line run for a utility client."},
                                                 {"status", "Active"},
                                                 {"startDate", daysAgo(40)},
                                                 {"category", "call_center"},
                                                 {"incomeMode", ""},
                                                 {"serviceCharge", 15},
                                                 {"assigneeIds", json::array()},
                                                 {"isMilestone", false}});
  int day = 0;
  // day counts the days written and back the days gone back. They part at the skipped 6: back runs
  // 1 to 5 and then 7 to 15, which makes 14 days. The continue must come before ++day, or the
  // skipped day would count as written.
  for (int back = 1; day < 14; ++back) {
    if (back == 6) continue;
    for (int a = 0; a < 2; ++a) {
      // Numbers the entries 0 to 27, two per day, and varies the figures without randomness, so
      // each run gives the same ones. For k = 8, calls is 60 + 56 % 30 = 86 and timeMinutes is 420
      // + 0 = 420.
      const int k = day * 2 + a;
      json e = {{"entryDate", daysAgo(back)},
                {"calls", 60 + (k * 7) % 30},
                {"sale", 2 + k % 5},
                {"timeMinutes", 420 + (k % 4) * 15},
                {"pauseMinutes", 25 + k % 10},
                {"talkMinutes", 280 + (k * 11) % 60},
                {"dispoMinutes", 50 + k % 12},
                {"deadMinutes", 20 + k % 9},
                {"employeeName", agents[a]}};
      // k = 5 is day 2 with the second agent, dated 3 days back. It gets a note and neither amount
      // nor currency, the case of an entry without money.
      if (k == 5) {
        e["notes"] = "Training day, no billable calls";
      } else if (k == 8) {
        // k = 8 is day 4 with the first agent, dated 5 days back, the single entry in euros.
        e["amount"] = 120;
        e["currency"] = "EUR";
      } else {
        // Amounts run from 110 to 160 in steps of 10; k = 11 gives 110 + 5 * 10 = 160.
        e["amount"] = 110 + (k % 6) * 10;
        e["currency"] = "USD";
      }
      addEntry(s.db, s.businessId, helpline, EntryKind::CallCenter, e, s.now);
    }
    ++day;
  }

  const std::string seo = insertProject(s, {{"name", "Lakeside Dental SEO"},
                                            {"description", "Local search ranking for a dental practice."},
                                            {"status", "Active"},
                                            {"startDate", daysAgo(95)},
                                            {"category", "seo"},
                                            {"incomeMode", ""},
                                            {"serviceCharge", 10},
                                            {"assigneeIds", json::array()},
                                            {"isMilestone", false}});
  // One row per monthly entry, each with a different status. The rankings are strings and go into
  // extraFields as JSON text, not as numbers.
  const struct {
    int daysAgo;
    const char* status;
    const char* keywords;
    const char* current;
    const char* target;
  } months[] = {
      {65, "Paid", "dentist lakeside", "14", "5"},
      {35, "Recorded", "dentist lakeside, teeth whitening", "8", "3"},
      {3, "Pending", "emergency dentist", "11", "3"},
  };
  for (const auto& m : months)
    addEntry(s.db, s.businessId, seo, EntryKind::CategoryEntry,
             {{"title", "Monthly SEO retainer"},
              {"amount", 800},
              {"currency", "USD"},
              {"entryDate", daysAgo(m.daysAgo)},
              {"status", m.status},
              {"extraFields", {{"keywords", m.keywords}, {"currentRanking", m.current}, {"targetRanking", m.target}}}},
             s.now);

  s.svc.log("demo entry projects of " + std::string(kBusinessType) + ":\n  /admin/projects/" + helpline +
            "  Helpline Outsourcing\n  /admin/projects/" + seo + "  Lakeside Dental SEO");
}

}  // namespace tolvaro::projects
