// Expenses, expense categories and budgets: the exact spent, remaining, aggregate and profit-and-loss
// figures over one small fixture (budgets in US dollars and rupees; expenses approved, pending and
// rejected, linked and not, in euros and rupees; sales of two branches, a refunded one, one after the
// budget's last local day and one of another business), the US-dollar value the server fills in, the
// unlinking deletes, the approval rule, bulk deletes that stay in the business, the rate update that
// loses to a changed amount, and the refusals that store nothing.
#include <algorithm>
#include <cmath>
#include <set>

#include "core/clock.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Milliseconds: 60 × 60 × 1,000 = 3,600,000, the unit in which the fixture moves the server's
// clock.
constexpr int64_t kHour = 3'600'000;

// Test-only: a second branch of the caller's business, and a sale stored as it is given.
void fixtureRoutes(Registry& reg) {
  // The order handler runs long after this function has returned. Its capture refers to the
  // registry's engine itself, not to a copy, so that engine must outlive the route.
  resources::Engine& engine = reg.engine;
  reg.route("POST", "/test/branches", {http::Access::Business, {}}, [](http::Ctx& ctx) {
    const std::string id = resources::newId(ctx.now());
    ctx.db
        .query("INSERT INTO branches(id, business_id, name, is_main, country, phone, created_at) VALUES (?, ?, ?, 0, '', '', ?)",
               id, ctx.user().businessId, "Branch Two", isoTime(ctx.now()))
        .run();
    return http::created({{"id", id}});
  });
  reg.route("POST", "/test/orders", {http::Access::Business, {}}, [&engine](http::Ctx& ctx) {
    const auto& u = ctx.user();
    // The sale goes to the caller's current branch. Where the caller has none, the business id
    // stands in as the branch id, so the row still gets a branch value.
    return http::created(
        engine.insert(ctx.db, "orders", {u.businessId, u.branchId.empty() ? u.businessId : u.branchId}, ctx.object(), ctx.now()));
  });
}

// Adds to the signed-in client the two calls these tests repeat. It uses the inherited `token`, so
// replacing that member changes the session for every later call.
struct Shop : SignedIn {
  json expense(const std::string& id) { return data("/admin/expenses/" + id); }
  // Posts one sale and stops at a refusal. ASSERT_EQ needs a function returning void and leaves
  // just this function, so a failed sale marks the test failed while the caller carries on. A
  // branch other than the caller's usual one is chosen through the headers.
  void sale(double total, const std::string& status, httplib::Headers h = {}) {
    Resp r = srv.post("/api/v1/test/orders", {{"orderNumber", "S"}, {"totalAmount", total}, {"status", status}}, token, std::move(h));
    ASSERT_EQ(r.status, 201) << r.raw;
  }
};

// Returns a copy of the first item whose `key` equals `name`, or null when none does; reading a
// figure out of that null throws, so an absent record cannot pass as zero. Each item must have the
// key, because a const json lookup does not tolerate an absent one.
json byName(const json& list, const std::string& key, const std::string& name) {
  for (const auto& item : list)
    if (item[key] == name) return item;
  return nullptr;
}

// The fixture: a shop in rupees (signed up in Pakistan) whose days are Karachi's.
struct Fixture {
  // Must stay declared before `shop`: members are built in declaration order, and `shop` registers
  // its business on this server.
  TestServer srv{{}, fixtureRoutes};
  Shop shop{{srv, srv.registerBusiness("Ledger Shop", "ledger@x.test")}};
  std::string rent, usdBudget, pkrBudget, oldBudget;
  std::string approvedEur, approvedPkr, pendingUsd, rejectedPkr, unlinkedEur, uncategorisedPkr;

  // A constructor cannot use the ASSERT macros, as they return a value-less result from the middle
  // of a function, so the set-up reports with EXPECT and continues.
  Fixture() {
    EXPECT_EQ(shop.patch("/admin/settings", {{"timezone", "Asia/Karachi"}}).status, 200);
    rent = shop.create("/admin/expense-categories", {{"name", "Rent"}, {"color", "#ef4444"}});
    // Sent without a US-dollar value, to show that for a dollar budget the server takes the amount
    // itself.
    usdBudget = shop.create("/admin/budgets", {{"name", "January"}, {"period", "monthly"}, {"startDate", "2027-01-01"},
                                               {"endDate", "2027-01-31"}, {"amount", 1000}, {"currency", "USD"}});
    // 280,600 rupees at 1,000 dollars is 280.6 per dollar, the same rate as the table's, so
    // figures reached by either route agree.
    pkrBudget = shop.create("/admin/budgets", {{"name", "Fair week"}, {"period", "custom"}, {"startDate", "2027-01-10"},
                                               {"endDate", "2027-01-20"}, {"amount", 280600}, {"currency", "PKR"},
                                               {"amountInUSD", 1000}});
    // No expense is linked to this one, so it adds 500 to the total budget and nothing to the
    // total spent.
    oldBudget = shop.create("/admin/budgets", {{"name", "Last year"}, {"period", "yearly"}, {"startDate", "2026-01-01"},
                                               {"endDate", "2026-12-31"}, {"amount", 500}, {"currency", "USD"}});
    // Builds an expense from common fields; `update` lets `extra` add keys or replace the
    // defaults, including the date.
    auto add = [&](const std::string& title, double amount, const std::string& currency, json extra) {
      json body = {{"title", title}, {"amount", amount}, {"currency", currency}, {"expenseDate", "2027-01-12"}};
      body.update(extra);
      return shop.create("/admin/expenses", body);
    };
    // 108 dollars for 100 euros here and 80 for 70 in "Lunch" are two different rates. Totals
    // built on them come out right only if the stored dollar values are used and not one euro
    // rate.
    approvedEur = add("Stand", 100, "EUR", {{"amountInUSD", 108}, {"status", "Approved"}, {"budgetId", usdBudget}, {"categoryId", rent}});
    // No US-dollar value is sent, so the server must work it out: 28,060 / 280.6 = 100.
    approvedPkr = add("Hall", 28060, "PKR", {{"status", "Approved"}, {"budgetId", pkrBudget}, {"categoryId", rent}});
    pendingUsd = add("Printing", 200, "USD", {{"status", "Pending"}, {"budgetId", usdBudget}});
    rejectedPkr = add("Taxi", 14030, "PKR", {{"status", "Rejected"}, {"budgetId", pkrBudget}});
    // Approved but without a budget: its 80 dollars must appear in no budget's spent figure.
    unlinkedEur = add("Lunch", 70, "EUR", {{"amountInUSD", 80}, {"status", "Approved"}});
    // Has a budget but no category, which gives the summary its "Uncategorised" row.
    uncategorisedPkr = add("Power", 14030, "PKR", {{"amountInUSD", 50}, {"status", "Approved"}, {"budgetId", pkrBudget}});

    // Sales on 2027-01-15 (the clock's day) in both branches, a refunded one, then one at 01:00 on the
    // 21st in Karachi (still the 20th in UTC).
    const std::string branch = srv.post(kApi + "/test/branches", json::object(), shop.token).body["data"]["id"];
    shop.sale(5000, "Completed");
    // The header places this sale in the second branch, so a revenue figure limited to one branch
    // would come out 3,000 short.
    shop.sale(3000, "Completed", {{"X-Branch-Id", branch}});
    shop.sale(2000, "Refunded");
    // Adds 132 hours to a clock that stood at 2027-01-15T08:00Z. Karachi is five hours ahead of
    // UTC, so 20:00Z is already 01:00 on the next day there.
    srv.clock.advance(5 * 24 * kHour + 12 * kHour);  // 2027-01-20T20:00Z
    // Replaces the session opened before the jump with one issued at the new time, so the last
    // sale and all calls made by the tests use the fresh token.
    shop.token = srv.login("ledger@x.test");
    shop.sale(7000, "Completed");
  }
};

}  // namespace

TEST(Budgets, SpentRemainingAndTheAggregateCountApprovedLinkedExpensesOnly) {
  Fixture f;
  json all = f.shop.data("/admin/budgets");
  // Fatal, since the lookups by name below make no sense on a shorter list.
  ASSERT_EQ(all["items"].size(), 3u);
  const json usd = byName(all["items"], "name", "January");
  const json pkr = byName(all["items"], "name", "Fair week");
  EXPECT_DOUBLE_EQ(usd["amountInUSD"].get<double>(), 1000);  // a USD budget without it: its amount
  EXPECT_DOUBLE_EQ(usd["spent"].get<double>(), 108);         // the euro expense at its stored US-dollar value
  EXPECT_DOUBLE_EQ(usd["remaining"].get<double>(), 892);
  EXPECT_DOUBLE_EQ(pkr["spent"].get<double>(), 150);  // 28,060 PKR filled in as 100 USD, plus 50
  EXPECT_DOUBLE_EQ(pkr["remaining"].get<double>(), 850);
  // Budgets: 1,000 + 1,000 + 500 = 2,500. Spent: 108 + 150 + 0 = 258. The pending 200, the
  // rejected taxi and the unlinked 80 are absent.
  EXPECT_EQ(all["aggregate"], json({{"totalBudgetUSD", 2500}, {"totalSpentAllUSD", 258}, {"totalRemainingUSD", 2242}}));

  struct Case {
    std::string range;
    std::vector<std::string> names;
    double budget, spent;
  };
  // The range picks budgets whose days overlap it, with both ends included: "Fair week" ends on 20
  // January and drops out from the 21st, while a range of 31 December to 1 January touches the
  // last day of one budget and the first of another. It does not cut the expenses: the second row
  // still counts 108, though that expense is dated the 12th. No match gives zeros.
  const Case cases[] = {
      {"from=2027-01-01&to=2027-01-31", {"January", "Fair week"}, 2000, 258},
      {"from=2027-01-21&to=2027-02-28", {"January"}, 1000, 108},
      {"from=2026-12-31&to=2027-01-01", {"January", "Last year"}, 1500, 108},
      {"from=2027-02-01&to=2027-02-28", {}, 0, 0},
  };
  for (const auto& c : cases) {
    json r = f.shop.data("/admin/budgets?" + c.range);
    std::vector<std::string> names;
    for (const auto& b : r["items"]) names.push_back(b["name"]);
    // Both lists are sorted before comparing, so the order in which the server returns budgets is
    // left open.
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = c.names;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want) << c.range;
    EXPECT_DOUBLE_EQ(r["aggregate"]["totalBudgetUSD"].get<double>(), c.budget) << c.range;
    EXPECT_DOUBLE_EQ(r["aggregate"]["totalSpentAllUSD"].get<double>(), c.spent) << c.range;
    EXPECT_DOUBLE_EQ(r["aggregate"]["totalRemainingUSD"].get<double>(), c.budget - c.spent) << c.range;
  }
}

TEST(Budgets, TheSummaryIsInTheBudgetsCurrencyWithTheKeptSalesOfItsLocalDays) {
  Fixture f;
  // Rupees at the budget's own rate (280,600 / 1,000); sales already in rupees: 5,000 + 3,000 (the
  // refunded sale and the one on the 21st, Karachi time, left out).
  json pkr = f.shop.data("/admin/budgets/" + f.pkrBudget + "/summary");
  EXPECT_DOUBLE_EQ(pkr["budget"]["amount"].get<double>(), 280600);
  // 100 + 50 dollars at 280.6 is 42,090 rupees, which leaves 280,600 - 42,090 = 238,510.
  EXPECT_DOUBLE_EQ(pkr["spent"].get<double>(), 42090);
  EXPECT_DOUBLE_EQ(pkr["totalExpenses"].get<double>(), 42090);
  EXPECT_DOUBLE_EQ(pkr["remaining"].get<double>(), 238510);
  // Json arrays compare in order, so the larger category must come first. The amounts must match
  // exactly: 100 × 280.6 and 50 × 280.6.
  EXPECT_EQ(pkr["expensesByCategory"], json::parse(R"([{"name":"Rent","amount":28060},{"name":"Uncategorised","amount":14030}])"));
  EXPECT_DOUBLE_EQ(pkr["totalRevenue"].get<double>(), 8000);
  // A loss is reported as a negative number, here -34,090.
  EXPECT_DOUBLE_EQ(pkr["netProfit"].get<double>(), 8000 - 42090);

  // US dollars: the month's rupee sales (15,000) through the rate table (280.6 per dollar).
  json usd = f.shop.data("/admin/budgets/" + f.usdBudget + "/summary");
  EXPECT_DOUBLE_EQ(usd["spent"].get<double>(), 108);
  EXPECT_DOUBLE_EQ(usd["remaining"].get<double>(), 892);
  EXPECT_EQ(usd["expensesByCategory"], json::parse(R"([{"name":"Rent","amount":108}])"));
  // 15,000 / 280.6 is 53.4569…, expected rounded to cents as 53.46.
  EXPECT_DOUBLE_EQ(usd["totalRevenue"].get<double>(), std::round(15000 / 280.6 * 100) / 100);
  // The tolerance of one cent covers the rounding: 53.46 - 108 = -54.54 against the unrounded
  // -54.5431.
  EXPECT_NEAR(usd["netProfit"].get<double>(), 15000 / 280.6 - 108, 0.01);

  // Another business sees none of it.
  const std::string other = f.srv.registerBusiness("Other Shop", "other@x.test");
  // Answered as if the budget did not exist, so the reply does not reveal that the id belongs to
  // someone else.
  EXPECT_EQ(f.srv.get(kApi + "/admin/budgets/" + f.pkrBudget + "/summary", other).status, 404);
  EXPECT_EQ(f.srv.get(kApi + "/admin/budgets", other).body["data"]["items"], json::array());
}

TEST(Expenses, ListFiltersJoinsAndTheUsDollarValueTheServerFillsIn) {
  Fixture f;
  json hall = f.shop.expense(f.approvedPkr);
  EXPECT_NEAR(hall["amountInUSD"].get<double>(), 100, 1e-9);  // 28,060 / 280.6, none sent
  // Whole objects are compared, so the joined category may hold the id and the name and nothing
  // more.
  EXPECT_EQ(hall["category"], json({{"id", f.rent}, {"name", "Rent"}}));
  EXPECT_EQ(hall["budget"], json({{"id", f.pkrBudget}, {"name", "Fair week"}}));
  EXPECT_DOUBLE_EQ(f.shop.expense(f.approvedEur)["amountInUSD"].get<double>(), 108);  // stored as sent

  // A changed amount without a US-dollar value is valued again; a title change keeps the stored one.
  ASSERT_EQ(f.shop.patch("/admin/expenses/" + f.approvedPkr, {{"amount", 56120}}).status, 200);
  // 56,120 / 280.6 = 200. Had the old value been kept, it would still read 100.
  EXPECT_NEAR(f.shop.expense(f.approvedPkr)["amountInUSD"].get<double>(), 200, 1e-9);
  ASSERT_EQ(f.shop.patch("/admin/expenses/" + f.approvedEur, {{"title", "Stand hire"}}).status, 200);
  EXPECT_DOUBLE_EQ(f.shop.expense(f.approvedEur)["amountInUSD"].get<double>(), 108);
  // Sent without currency, an expense takes the business's.
  const std::string plain = f.shop.create("/admin/expenses", {{"title", "Tea"}, {"amount", 561.2}, {"expenseDate", "2027-01-31"}});
  EXPECT_EQ(f.shop.expense(plain)["currency"], "PKR");
  EXPECT_EQ(f.shop.expense(plain)["status"], "Approved");
  EXPECT_NEAR(f.shop.expense(plain)["amountInUSD"].get<double>(), 2, 1e-9);

  struct Case {
    std::string query;
    std::vector<std::string> ids;
  };
  // Each row lists the complete result, so an extra expense fails it as much as an absent one.
  // Filters combine: approved within the dollar budget leaves out the pending printing. In the
  // last row "all" lifts the status filter, and the end date of the 12th, itself included, keeps
  // out the one made above.
  const Case cases[] = {
      {"budgetId=" + f.pkrBudget, {f.approvedPkr, f.rejectedPkr, f.uncategorisedPkr}},
      {"categoryId=" + f.rent, {f.approvedEur, f.approvedPkr}},
      {"status=Pending", {f.pendingUsd}},
      {"status=Approved&budgetId=" + f.usdBudget, {f.approvedEur}},
      {"from=2027-01-31&to=2027-01-31", {plain}},  // both days included
      {"from=2027-01-13&to=2027-01-30", {}},
      {"from=1970-01-01&to=2027-01-12&status=all", {f.approvedEur, f.approvedPkr, f.pendingUsd, f.rejectedPkr,
                                                    f.unlinkedEur, f.uncategorisedPkr}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> ids;
    for (const auto& e : f.shop.data("/admin/expenses?" + c.query)) ids.push_back(e["id"]);
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> want = c.ids;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ids, want) << c.query;
  }
  // 30 February has the right shape but is no real day. In a query it is refused with 400, whereas
  // the same date in a body gives 422.
  EXPECT_EQ(f.shop.get("/admin/expenses?from=2027-02-30").status, 400);
}

TEST(Expenses, DeletingACategoryOrABudgetUnlinksItsExpenses) {
  Fixture f;
  ASSERT_EQ(f.shop.del("/admin/expense-categories/" + f.rent).status, 200);
  json stand = f.shop.expense(f.approvedEur);
  EXPECT_TRUE(stand["category"].is_null());
  // Checked apart from the joined object: a join also yields null when the stored id points at a
  // deleted row, so this is what proves the link itself was cleared.
  EXPECT_TRUE(stand["categoryId"].is_null());
  EXPECT_EQ(stand["budget"]["id"], f.usdBudget);  // the budget link stays
  EXPECT_EQ(f.shop.data("/admin/expense-categories"), json::array());

  // The bulk route must unlink as the single delete further down does, whatever the status of the
  // expense.
  ASSERT_EQ(f.shop.del("/admin/budgets/bulk", {{"ids", {f.pkrBudget, f.oldBudget}}}).status, 200);
  for (const auto& id : {f.approvedPkr, f.rejectedPkr, f.uncategorisedPkr}) {
    json e = f.shop.expense(id);
    EXPECT_TRUE(e["budget"].is_null()) << id;
    EXPECT_TRUE(e["budgetId"].is_null()) << id;
  }
  ASSERT_EQ(f.shop.del("/admin/budgets/" + f.usdBudget).status, 200);
  EXPECT_TRUE(f.shop.expense(f.approvedEur)["budgetId"].is_null());
  EXPECT_EQ(f.shop.data("/admin/budgets")["items"], json::array());
  EXPECT_EQ(f.shop.data("/admin/expenses").size(), 6u);  // the expenses themselves stay
}

TEST(Expenses, OnlyAPendingExpenseIsApprovedOrRejected) {
  Fixture f;
  ASSERT_EQ(f.shop.patch("/admin/expenses/" + f.pendingUsd, {{"adminNotes", "checked"}}).status, 200);
  // An empty body is enough to approve; the notes written just before must survive it.
  Resp approved = f.shop.patch("/admin/expenses/" + f.pendingUsd + "/approve", json::object());
  ASSERT_EQ(approved.status, 200) << approved.raw;
  EXPECT_EQ(approved.body["data"]["status"], "Approved");
  EXPECT_EQ(approved.body["data"]["adminNotes"], "checked");  // kept: none were sent
  // The 200 dollars start to count once approved: 108 + 200 = 308.
  EXPECT_DOUBLE_EQ(byName(f.shop.data("/admin/budgets")["items"], "name", "January")["spent"].get<double>(), 308);

  struct Case {
    std::string id, action, status;
  };
  // `status` is what must still be stored after the refusal. The first two rows rely on the
  // approval above having happened; even repeating the decision already taken is a conflict.
  const Case cases[] = {
      {f.pendingUsd, "approve", "Approved"}, {f.pendingUsd, "reject", "Approved"},
      {f.rejectedPkr, "approve", "Rejected"}, {f.rejectedPkr, "reject", "Rejected"},
  };
  for (const auto& c : cases) {
    Resp r = f.shop.patch("/admin/expenses/" + c.id + "/" + c.action, {{"adminNotes", "again"}});
    EXPECT_EQ(r.status, 409) << c.action << " " << r.raw;
    json e = f.shop.expense(c.id);
    EXPECT_EQ(e["status"], c.status);
    // The notes sent with a refused decision must be dropped too, not just the status change.
    EXPECT_NE(e["adminNotes"], "again");
  }
  // A fresh pending expense is needed, because the fixture's one has been approved by now.
  const std::string pending = f.shop.create("/admin/expenses", {{"title", "Ink"}, {"amount", 5}, {"currency", "USD"},
                                                              {"expenseDate", "2027-01-02"}, {"status", "Pending"}});
  Resp rejected = f.shop.patch("/admin/expenses/" + pending + "/reject", {{"adminNotes", "not ours"}});
  ASSERT_EQ(rejected.status, 200);
  EXPECT_EQ(rejected.body["data"]["status"], "Rejected");
  EXPECT_EQ(rejected.body["data"]["adminNotes"], "not ours");
  EXPECT_EQ(f.shop.patch("/admin/expenses/" + pending + "/approve", json::object()).status, 409);
  // An unknown id is told apart from a decided expense: 404, not 409.
  EXPECT_EQ(f.shop.patch("/admin/expenses/nope/approve", json::object()).status, 404);
}

TEST(Expenses, BulkDeletesLeaveAnotherBusinesssRecords) {
  Fixture f;
  // Registered on the same server, so both businesses share one database and an unscoped delete
  // would reach these records.
  Shop other{{f.srv, f.srv.registerBusiness("Other Shop", "other@x.test")}};
  const std::string theirs = other.create("/admin/expenses", {{"title", "Theirs"}, {"amount", 1}, {"expenseDate", "2027-01-02"}});
  const std::string theirBudget = other.create("/admin/budgets", {{"name", "Theirs"}, {"startDate", "2027-01-01"},
                                                                  {"endDate", "2027-01-31"}, {"amount", 10}});
  // Two own ids and a foreign one: the foreign id is skipped without failing the request, and
  // `deleted` counts the rows really removed, 2 of 3. Six expenses become four.
  Resp r = f.shop.del("/admin/expenses/bulk", {{"ids", {f.pendingUsd, f.unlinkedEur, theirs}}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["deleted"], 2);
  EXPECT_EQ(f.shop.data("/admin/expenses").size(), 4u);
  EXPECT_EQ(other.expense(theirs)["title"], "Theirs");
  EXPECT_EQ(f.shop.del("/admin/budgets/bulk", {{"ids", {theirBudget}}}).body["data"]["deleted"], 0);
  EXPECT_EQ(other.data("/admin/budgets")["items"].size(), 1u);
  // A single delete has nothing else to act on, so a foreign id gives 404 where the bulk route
  // reports 0.
  EXPECT_EQ(f.shop.del("/admin/expenses/" + theirs).status, 404);
  // An empty list is refused as invalid input, not accepted as a delete of nothing.
  EXPECT_EQ(f.shop.del("/admin/expenses/bulk", {{"ids", json::array()}}).status, 422);
}

TEST(Budgets, ARateUpdateAppliesOnlyWhileItsAmountAndCurrencyAreStored) {
  Fixture f;
  const std::string path = "/admin/budgets/" + f.pkrBudget;
  // `basis` names the amount and currency the new dollar value was worked out from. It matches
  // what is stored, so 1,060 replaces the 1,000.
  Resp applied = f.shop.patch(path, {{"amountInUSD", 1060}, {"basis", {{"amount", 280600}, {"currency", "PKR"}}}});
  ASSERT_EQ(applied.status, 200) << applied.raw;
  EXPECT_DOUBLE_EQ(applied.body["data"]["amountInUSD"].get<double>(), 1060);
  EXPECT_EQ(applied.body["data"]["name"], "Fair week");

  // The amount changed meanwhile (its US-dollar value from the rate table): the stale update loses.
  ASSERT_EQ(f.shop.patch(path, {{"amount", 561200}}).status, 200);
  EXPECT_NEAR(f.shop.data(path)["amountInUSD"].get<double>(), 2000, 1e-9);
  // Each row breaks one half of the basis: the first has the former amount, the second the current
  // amount in another currency. Either is enough for a conflict.
  const json stale[] = {
      {{"amountInUSD", 1000}, {"basis", {{"amount", 280600}, {"currency", "PKR"}}}},
      {{"amountInUSD", 1000}, {"basis", {{"amount", 561200}, {"currency", "INR"}}}},
  };
  for (const auto& body : stale) {
    EXPECT_EQ(f.shop.patch(path, body).status, 409) << body;
    EXPECT_NEAR(f.shop.data(path)["amountInUSD"].get<double>(), 2000, 1e-9);
  }
  // A rate update carries nothing else.
  EXPECT_EQ(f.shop.patch(path, {{"amountInUSD", 1}, {"name", "x"}, {"basis", {{"amount", 561200}, {"currency", "PKR"}}}}).status, 400);
  EXPECT_EQ(f.shop.data(path)["name"], "Fair week");
}

TEST(Expenses, RefusedInputStoresNothing) {
  Fixture f;
  Shop other{{f.srv, f.srv.registerBusiness("Other Shop", "other@x.test")}};
  const std::string theirCategory = other.create("/admin/expense-categories", {{"name", "Theirs"}});
  const std::string theirBudget = other.create("/admin/budgets", {{"name", "Theirs"}, {"startDate", "2027-01-01"},
                                                                  {"endDate", "2027-01-31"}, {"amount", 10}});
  // These two bodies are complete and valid, and a case changes a single field, so a refusal can
  // be put down to that field.
  const json expense = {{"title", "Ok"}, {"amount", 5}, {"currency", "EUR"}, {"expenseDate", "2027-01-05"}};
  const json budget = {{"name", "Ok"}, {"period", "monthly"}, {"startDate", "2027-01-01"}, {"endDate", "2027-01-31"}, {"amount", 5}};
  struct Case {
    std::string path;
    json change;
    int status;
    std::string field;  // named in the message
  };
  // A wrong json type, such as the amount as text, gives 400; a value of the right type that
  // breaks a rule gives 422. Another business's category or budget counts as an invalid value for
  // its field. The category rows carry their whole body, since they start from an empty object.
  const Case cases[] = {
      {"/admin/expenses", {{"title", "  "}}, 422, "title"},
      {"/admin/expenses", {{"amount", nullptr}}, 422, "amount"},
      {"/admin/expenses", {{"amount", -1}}, 422, "amount"},
      {"/admin/expenses", {{"amount", 1e300}}, 422, "amount"},
      {"/admin/expenses", {{"amount", "5"}}, 400, "amount"},
      {"/admin/expenses", {{"amountInUSD", -2}}, 422, "amountInUSD"},
      {"/admin/expenses", {{"expenseDate", "2027-02-30"}}, 422, "expenseDate"},
      {"/admin/expenses", {{"expenseDate", "2027-01-05T10:00"}}, 422, "expenseDate"},
      {"/admin/expenses", {{"currency", "XYZ"}}, 422, "currency"},
      {"/admin/expenses", {{"status", "Paid"}}, 422, "status"},
      {"/admin/expenses", {{"receiptUrl", "javascript:alert(1)"}}, 422, "receiptUrl"},
      {"/admin/expenses", {{"receiptUrl", "ftp://x.test/r.pdf"}}, 422, "receiptUrl"},
      {"/admin/expenses", {{"categoryId", theirCategory}}, 422, "categoryId"},
      {"/admin/expenses", {{"budgetId", theirBudget}}, 422, "budgetId"},
      {"/admin/budgets", {{"name", ""}}, 422, "name"},
      {"/admin/budgets", {{"endDate", "2026-12-31"}}, 422, "endDate"},
      {"/admin/budgets", {{"startDate", "01/01/2027"}}, 422, "startDate"},
      {"/admin/budgets", {{"period", "weekly"}}, 422, "period"},
      {"/admin/budgets", {{"currency", "usd"}}, 422, "currency"},
      {"/admin/budgets", {{"amount", -0.01}}, 422, "amount"},
      {"/admin/expense-categories", {{"name", " "}}, 422, "name"},
      {"/admin/expense-categories", {{"name", "Ok"}, {"color", "#abc"}}, 422, "color"},
      {"/admin/expense-categories", {{"name", "Ok"}, {"color", "red"}}, 422, "color"},
  };
  // Counted after the set-up and compared at the end, so a refused request that still left a row
  // behind would show.
  const size_t expenses = f.shop.data("/admin/expenses").size();
  const size_t budgets = f.shop.data("/admin/budgets")["items"].size();
  const size_t categories = f.shop.data("/admin/expense-categories").size();
  for (const auto& c : cases) {
    json body = c.path == "/admin/expenses" ? expense : c.path == "/admin/budgets" ? budget : json::object();
    body.update(c.change);
    Resp r = f.srv.post(kApi + c.path, body, f.shop.token);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.change << " " << r.raw;
    // The reply must name the offending field. Without a message the default empty text holds no
    // field name and the check fails.
    EXPECT_NE(r.body.value("message", "").find(c.field), std::string::npos) << r.raw;
  }
  // The same checks hold for a change.
  EXPECT_EQ(f.shop.patch("/admin/expenses/" + f.approvedEur, {{"budgetId", theirBudget}}).status, 422);
  // Just the end date is sent, so it has to be checked against the stored start, 2027-01-01.
  EXPECT_EQ(f.shop.patch("/admin/budgets/" + f.usdBudget, {{"endDate", "2026-12-01"}}).status, 422);
  EXPECT_EQ(f.shop.patch("/admin/expense-categories/" + f.rent, {{"color", "#12345g"}}).status, 422);
  EXPECT_EQ(f.shop.expense(f.approvedEur)["budgetId"], f.usdBudget);
  EXPECT_EQ(f.shop.data("/admin/budgets/" + f.usdBudget)["endDate"], "2027-01-31");
  // "Rent" is this business's sole category, hence index 0.
  EXPECT_EQ(f.shop.data("/admin/expense-categories")[0]["color"], "#ef4444");

  EXPECT_EQ(f.shop.data("/admin/expenses").size(), expenses);
  EXPECT_EQ(f.shop.data("/admin/budgets")["items"].size(), budgets);
  EXPECT_EQ(f.shop.data("/admin/expense-categories").size(), categories);
}

TEST(Expenses, TheCashierIsRefusedAndProjectsMayReadTheCategories) {
  TestServer srv;
  const std::string owner = srv.login("owner@demo.tolvaro.test");
  // A staff member whose one permission is for projects, to separate reading the categories from
  // the rest of the expense routes.
  Resp made = srv.post(kApi + "/admin/staff",
                       {{"fullName", "Pat Projects"}, {"email", "projects@x.test"}, {"password", "long-enough-1"},
                        {"role", "staff"}, {"permissionCodes", {"manage_projects"}}},
                       owner);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string projects = srv.login("projects@x.test", "long-enough-1");
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");

  // The demo: four categories, two budgets, expenses in three currencies in every status.
  json categories = srv.get(kApi + "/admin/expense-categories", projects).body["data"];
  EXPECT_EQ(categories.size(), 4u);
  json expenses = srv.get(kApi + "/admin/expenses", owner).body["data"];
  std::set<std::string> currencies, statuses;
  // Two flags rather than counts: the demo must hold at least one expense with a budget and one
  // without.
  bool linked = false, unlinked = false;
  for (const auto& e : expenses) {
    currencies.insert(e["currency"].get<std::string>());
    statuses.insert(e["status"].get<std::string>());
    (e["budget"].is_null() ? unlinked : linked) = true;
    EXPECT_TRUE(e["amountInUSD"].is_number());
  }
  EXPECT_EQ(currencies, (std::set<std::string>{"EUR", "PKR", "USD"}));
  EXPECT_EQ(statuses, (std::set<std::string>{"Approved", "Pending", "Rejected"}));
  EXPECT_TRUE(linked && unlinked);
  EXPECT_EQ(srv.get(kApi + "/admin/budgets", owner).body["data"]["items"].size(), 2u);

  struct Case {
    std::string method, path, token;
  };
  // The cashier is refused on all three resources, reading included. The projects user fails on
  // expenses and budgets, and on writing the categories that the same token has just read.
  const Case refused[] = {
      {"GET", "/admin/expenses", cashier},           {"POST", "/admin/expenses", cashier},
      {"DELETE", "/admin/expenses/bulk", cashier},    {"GET", "/admin/budgets", cashier},
      {"POST", "/admin/budgets", cashier},            {"GET", "/admin/expense-categories", cashier},
      {"POST", "/admin/expense-categories", cashier}, {"POST", "/admin/expense-categories", projects},
      {"GET", "/admin/expenses", projects},           {"GET", "/admin/budgets", projects},
  };
  for (const auto& c : refused) {
    // One body serves every route. It is a valid category, so for that route the permission is the
    // sole obstacle; for expenses and budgets it lacks required fields, so 403 instead of 422
    // shows that permission is checked before the body.
    Resp r = srv.send(c.method, kApi + c.path, "{\"name\":\"x\",\"ids\":[\"x\"]}", c.token);
    EXPECT_EQ(r.status, 403) << c.method << " " << c.path;
  }
  EXPECT_EQ(srv.get(kApi + "/admin/expense-categories", projects).body["data"].size(), 4u);  // nothing was added
}

}  // namespace tolvaro::test
