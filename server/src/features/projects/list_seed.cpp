// Demo data of the project list and its marketplaces, for the demo studio: three sales channels, a
// planned store on a channel that has since left the list (the project keeps the name), and a closed
// fixed-price video job with one expense.
#include "core/clock.hpp"
#include "features/projects/common.hpp"
#include "features/projects/projects.hpp"
#include "seed/seed.hpp"

namespace tolvaro::projects {

namespace {

using nlohmann::json;

}  // namespace

// Marketplaces are stored through the seed context's insert, while the two projects and the
// expense go straight into their tables by SQL. None of it passes through applyProjectBody, so
// each document must already keep that function's rules, including an isMilestone value that
// agrees with its income mode.
void seedListDemo(SeedContext& s) {
  for (const auto& [name, description, colour] : {
           std::tuple{"Own web shop", "The studio's clients' own storefronts", "#3b82f6"},
           std::tuple{"Clipstream Shop", "Short-video live selling", "#ec4899"},
           std::tuple{"Bazaarline", "Regional online marketplace", "#f59e0b"},
       })
    s.insert(kMarketplacesCollection, s.mainBranchId, {{"name", name}, {"description", description}, {"color", colour}});

  // Both projects share this creation time, so the project list, sorted by created_at and then
  // rowid, falls back on insertion order for them.
  const std::string at = isoTime(s.now);
  // Returns the new id because an entry row needs its project's id; the first call has no entries
  // and drops it.
  auto project = [&](const json& doc) {
    const std::string id = resources::newId(s.now);
    s.db.query("INSERT INTO projects(id, business_id, doc, created_at, updated_at) VALUES (?, ?, ?, ?, ?)", id,
               s.businessId, http::dumpJson(doc), at, at)
        .run();
    return id;
  };
  // The empty incomeMode defers to the category, and "ecommerce" is recurring, which is why
  // isMilestone is false.
  project({{"name", "Lumen Candles Store"},
           {"description", "Store launch planned for next month."},
           {"status", "Planning"},
           {"startDate", isoDate(s.now + 20 * kDay)},
           {"category", "ecommerce"},
           {"incomeMode", ""},
           {"marketplace", "Marketnest"},
           {"serviceCharge", 15},
           {"assigneeIds", json::array()},
           {"isMilestone", false}});
  // "fixed" is a mode video_editing may have, and fixedIncome then counts the 2400 budget as
  // income. The end date falls 25 days after the start.
  const std::string video = project({{"name", "Riverside Gym Promo Video"},
                                     {"description", "A one-minute promotional film."},
                                     {"status", "Completed"},
                                     {"startDate", isoDate(s.now - 70 * kDay)},
                                     {"endDate", isoDate(s.now - 45 * kDay)},
                                     {"category", "video_editing"},
                                     {"incomeMode", "fixed"},
                                     {"estimatedBudget", 2400},
                                     {"assigneeIds", json::array()},
                                     {"isMilestone", false}});
  // The row is inserted directly because addEntry refuses a closed project. The stored amountInUSD
  // of 350 makes usdOf skip the exchange rate.
  s.db.query("INSERT INTO project_entries(id, business_id, project_id, kind, doc, created_at, updated_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             resources::newId(s.now), s.businessId, video, kindName(EntryKind::Expense),
             http::dumpJson({{"title", "Camera rental"}, {"amount", 350}, {"currency", "USD"},
                             {"amountInUSD", 350}, {"expenseDate", isoDate(s.now - 60 * kDay)}}),
             at, at)
      .run();
}

}  // namespace tolvaro::projects
