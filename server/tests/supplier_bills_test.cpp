// Supplier bills and payment accounts, on the manual clock with the business in America/New_York: status,
// days overdue and aging bucket over a table of due dates; the local day near midnight; part payments,
// a payment sent twice under one key, the overpayment and the edit below what was paid; the supplier's
// rename and deletion; filters; bulk deletes that stay in the business; and the refusals that store nothing.
#include <map>
#include <set>

#include "core/clock.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Both constants are in milliseconds, the unit of the test clock.
constexpr int64_t kDay = 86'400'000;
constexpr int64_t kHour = 3'600'000;

// Moves the clock forward to the next `hour`:00 UTC.
void toUtcHour(TestServer& srv, int hour) {
  const int64_t now = srv.clock.nowMs();
  // Midnight of the current UTC day plus the hour. At 10:00 with hour 1 this gives 01:00 today,
  // which has passed, so a day is added and the clock moves 15 hours. At exactly the asked hour it
  // moves a full day, so the clock always goes forward.
  int64_t target = now - now % kDay + hour * kHour;
  if (target <= now) target += kDay;
  srv.clock.advance(target - now);
}

// "YYYY-MM-DD" of the UTC day `days` from the clock's.
std::string utcDay(TestServer& srv, int days) { return isoDate(srv.clock.nowMs() + days * kDay); }

// One signed-in business and its supplier bills. Two of these on the same server let a test check
// that neither business reaches the other's records.
struct Books : SignedIn {
  // Fields in `extra` replace the defaults or add to them. The default issue date is far back
  // because a due date before the issue date is refused, and many tests need bills that are long
  // overdue. A refused bill fails the test here but does not stop it.
  json bill(const std::string& title, double amount, const std::string& due, json extra = json::object()) {
    json body = {{"title", title}, {"amount", amount}, {"issueDate", "2020-01-01"}, {"dueDate", due},
                 {"supplierId", ""}, {"notes", ""}};
    body.update(extra);
    Resp r = post("/admin/supplier-bills", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // Returns the response unchecked, since many callers expect a refusal. The idempotency header is
  // sent only for a non-empty key, so payments made without one are separate requests.
  Resp pay(const std::string& id, json amount, const std::string& key = {}) {
    httplib::Headers h;
    if (!key.empty()) h.emplace("Idempotency-Key", key);
    return srv.post("/api/v1/admin/supplier-bills/" + id + "/payments",
                    {{"amount", amount}, {"paymentDate", "2020-02-01"}, {"paymentMethod", "Bank Transfer"}, {"notes", ""}},
                    token, h);
  }
  json bills(const std::string& query = "") { return data("/admin/supplier-bills" + query); }
  // Gives the first bill with the title in list order, or a JSON null when there is none.
  json byTitle(const std::string& title) {
    for (const auto& b : bills())
      if (b["title"] == title) return b;
    return nullptr;
  }
  // Payments stored for the caller's business.
  int64_t payments() {
    // Counts in the database rather than through the API, so payments left behind by a deleted
    // bill would still show. The business is found from the signed-in user's id, and -1 means the
    // query gave no row.
    const std::string userId = me();
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT COUNT(*) FROM supplier_bill_payments WHERE business_id = "
                       "(SELECT business_id FROM users WHERE id = ?)",
                       userId);
    return s.step() ? s.i64(0) : -1;
  }
};

// The server is declared first because members are initialised in order and both businesses
// register on it. They share its clock and database, but only `shop` is switched to New York time.
struct Fixture {
  TestServer srv;
  Books shop{{srv, srv.registerBusiness("Ledger Shop", "ledger@x.test")}};
  Books other{{srv, srv.registerBusiness("Other Shop", "other@x.test")}};

  Fixture() {
    EXPECT_EQ(shop.patch("/admin/settings", {{"timezone", "America/New_York"}}).status, 200);
  }
};

TEST(SupplierBills, StatusDaysOverdueAndBucketFollowTheDueDate) {
  Fixture f;
  toUtcHour(f.srv, 17);  // 12:00 or 13:00 in New York: the local and the UTC day agree
  // One row of the table: how the bill is set up, then the status, days overdue and aging bucket
  // it must show.
  struct Case {
    int dueIn;  // days from today
    bool partPaid;
    const char* status;
    int days;
    const char* bucket;
  };
  // The rows sit on both sides of each bucket edge: 30 and 31, 60 and 61, 90 and 91 days. A bill
  // due today is not overdue yet, and once the due date has passed, "Overdue" takes precedence
  // over "Partial".
  const Case cases[] = {
      {5, false, "Pending", 0, "Current"},       {5, true, "Partial", 0, "Current"},
      {0, false, "Pending", 0, "Current"},       {0, true, "Partial", 0, "Current"},
      {-1, false, "Overdue", 1, "1-30 days"},    {-1, true, "Overdue", 1, "1-30 days"},
      {-30, false, "Overdue", 30, "1-30 days"},  {-31, true, "Overdue", 31, "31-60 days"},
      {-60, false, "Overdue", 60, "31-60 days"}, {-61, true, "Overdue", 61, "61-90 days"},
      {-90, false, "Overdue", 90, "61-90 days"}, {-91, true, "Overdue", 91, "90+ days"},
      {-91, false, "Overdue", 91, "90+ days"},
  };
  std::map<std::string, double> expected = {{"Current", 0}, {"1-30 days", 0}, {"31-60 days", 0}, {"61-90 days", 0},
                                            {"90+ days", 0}};
  // Keyed by id because titles repeat, as with the two bills called "Due 5". The pointers lead
  // into `cases`, which outlives the map.
  std::map<std::string, const Case*> byId;
  for (const auto& c : cases) {
    json b = f.shop.bill("Due " + std::to_string(c.dueIn), 100, utcDay(f.srv, c.dueIn));
    if (c.partPaid) {
      ASSERT_EQ(f.shop.pay(b["id"], 40).status, 201);
    }
    // A bucket adds up what is still owed, not the bill's amount: 100 less the payment of 40
    // leaves 60.
    expected[c.bucket] += c.partPaid ? 60 : 100;
    byId[b["id"]] = &c;
  }
  // Due 200 days ago but fully paid, so it must show as "Paid" and stay out of the aging report.
  json paid = f.shop.bill("Settled", 70, utcDay(f.srv, -200));
  ASSERT_EQ(f.shop.pay(paid["id"], 70).status, 201);

  for (const auto& b : f.shop.bills()) {
    if (b["id"] == paid["id"]) {
      EXPECT_EQ(b["status"], "Paid");
      EXPECT_EQ(b["amountDue"], 0);
      continue;
    }
    // An id that no case created makes `at` throw, which fails the test instead of passing over a
    // stray bill.
    const Case& c = *byId.at(b["id"]);
    EXPECT_EQ(b["status"], c.status) << b["title"] << (c.partPaid ? " part paid" : "");
    EXPECT_EQ(b["amountDue"], c.partPaid ? 60 : 100) << b["title"];
  }

  json aging = f.shop.data("/admin/supplier-bills/aging");
  ASSERT_EQ(aging["summary"].size(), 5u);
  // The summary lists the buckets in this fixed order, including those with nothing in them.
  const char* order[] = {"Current", "1-30 days", "31-60 days", "61-90 days", "90+ days"};
  double sum = 0;
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(aging["summary"][i]["label"], order[i]);
    EXPECT_DOUBLE_EQ(aging["summary"][i]["amount"].get<double>(), expected[order[i]]) << order[i];
    sum += aging["summary"][i]["amount"].get<double>();
  }
  EXPECT_DOUBLE_EQ(aging["totalOutstanding"].get<double>(), sum);
  // The table has seven unpaid and six part-paid bills, so 700 + 360 = 1060. This checks the total
  // against a figure that does not come from the loop above.
  EXPECT_DOUBLE_EQ(sum, 100 * 7 + 60 * 6);
  ASSERT_EQ(aging["bills"].size(), std::size(cases));  // the paid bill is left out
  // Larger than the days in any row, so the first row passes and its due date is not compared with
  // the empty `lastDue`.
  int lastDays = 1'000'000;
  std::string lastDue;
  for (const auto& row : aging["bills"]) {
    const Case& c = *byId.at(row["id"]);
    EXPECT_EQ(row["daysOverdue"], c.days) << row["title"];
    EXPECT_DOUBLE_EQ(row["outstanding"].get<double>(), c.partPaid ? 60 : 100);
    const int days = row["daysOverdue"];
    EXPECT_LE(days, lastDays);
    // Rows run from most to least overdue, and equal days are ordered by due date. That matters at
    // 0 days, where bills due today come before those due in five days. ISO dates sort correctly
    // as text.
    if (days == lastDays) {
      EXPECT_LE(lastDue, row["dueDate"].get<std::string>());
    }
    lastDays = days;
    lastDue = row["dueDate"];
  }
  EXPECT_EQ(aging["bills"][0]["daysOverdue"], 91);
  EXPECT_EQ(aging["bills"].back()["daysOverdue"], 0);
}

TEST(SupplierBills, TodayIsTheBusinessLocalDay) {
  Fixture f;
  toUtcHour(f.srv, 1);  // 20:00 or 21:00 of the day before in New York
  // If the UTC day is the 10th, New York is still on the 9th. A bill due on the 9th is then due
  // today, and one due on the 8th is one day late.
  json utcYesterday = f.shop.bill("Due UTC yesterday", 50, utcDay(f.srv, -1));
  json localYesterday = f.shop.bill("Due New York yesterday", 50, utcDay(f.srv, -2));
  EXPECT_EQ(utcYesterday["status"], "Pending");
  EXPECT_EQ(localYesterday["status"], "Overdue");
  json aging = f.shop.data("/admin/supplier-bills/aging");
  ASSERT_EQ(aging["bills"].size(), 2u);
  EXPECT_EQ(aging["bills"][0]["id"], localYesterday["id"]);
  EXPECT_EQ(aging["bills"][0]["daysOverdue"], 1);
  EXPECT_EQ(aging["bills"][1]["daysOverdue"], 0);
  // Only the bill due on the local day counts here. Counting by the UTC day would make it overdue
  // and leave this bucket at 0.
  EXPECT_EQ(aging["summary"][0]["amount"], 50);  // "Current"
  // The status filter must use the same local day as the status itself; by the UTC day it would
  // return both bills.
  EXPECT_EQ(f.shop.bills("?status=Overdue").size(), 1u);
}

TEST(SupplierBills, PartPaymentsIdempotencyOverpaymentAndEdits) {
  Fixture f;
  json bill = f.shop.bill("Stock", 500, utcDay(f.srv, 10));
  const std::string id = bill["id"];
  EXPECT_EQ(bill["billNumber"], "BILL-00001");
  EXPECT_EQ(bill["status"], "Pending");
  EXPECT_EQ(bill["amountDue"], 500);
  // Bill numbers count up within a business, so the other shop starts again at 00001.
  EXPECT_EQ(f.shop.bill("Second", 10, utcDay(f.srv, 10))["billNumber"], "BILL-00002");
  EXPECT_EQ(f.other.bill("Elsewhere", 10, utcDay(f.srv, 10))["billNumber"], "BILL-00001");

  Resp first = f.shop.pay(id, 200, "pay-1");
  ASSERT_EQ(first.status, 201) << first.raw;
  EXPECT_EQ(first.body["data"]["amountDue"], 300);
  EXPECT_EQ(first.body["data"]["status"], "Partial");
  // The same key and body again: the answer repeats the first one, the payment count stays at 1
  // and the amount due stays at 300.
  Resp again = f.shop.pay(id, 200, "pay-1");
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.body["data"], first.body["data"]);
  EXPECT_EQ(f.shop.payments(), 1);
  EXPECT_EQ(f.shop.byTitle("Stock")["amountDue"], 300);

  // One cent more than the 300 still owed. The refusal names the open amount with two decimals.
  Resp over = f.shop.pay(id, 300.01);
  EXPECT_EQ(over.status, 422);
  EXPECT_EQ(over.body["message"], "Payment is more than the amount due (300.00)");
  // 200 has been paid, so lowering the amount to 150 would make the amount due negative.
  Resp below = f.shop.patch("/admin/supplier-bills/" + id, {{"amount", 150}});
  EXPECT_EQ(below.status, 422);
  EXPECT_EQ(below.body["message"], "amount must not be less than what was paid (200.00)");
  EXPECT_EQ(f.shop.payments(), 1);
  EXPECT_EQ(f.shop.byTitle("Stock")["amount"], 500);

  // A payment rounds to cents first, halves away from zero: 0.004 is nothing, 1.005 is 1.01.
  EXPECT_EQ(f.shop.pay(id, 0.004).status, 422);
  // The double nearest to 1.005 lies slightly below it, so rounding the raw binary value would
  // give 1.00. The expected 300 - 1.01 = 298.99 shows that it is rounded as the decimal that was
  // sent.
  Resp rounded = f.shop.pay(id, 1.005);
  ASSERT_EQ(rounded.status, 201) << rounded.raw;
  EXPECT_DOUBLE_EQ(rounded.body["data"]["amountDue"].get<double>(), 298.99);
  // Brings the total paid to 200 + 1.01 + 98.99 = 300, which the edit below relies on.
  ASSERT_EQ(f.shop.pay(id, 98.99).status, 201);
  // Bill amounts follow the same rounding, and 2.675 too has a nearest double just below it.
  EXPECT_EQ(f.shop.bill("Rounded", 2.675, utcDay(f.srv, 10))["amount"], 2.68);

  // Lowering the amount to exactly what was paid is allowed and settles the bill without another
  // payment. Notes are trimmed, and the title, which is not sent, stays.
  Resp edited = f.shop.patch("/admin/supplier-bills/" + id, {{"amount", 300}, {"notes", "  part of June  "}});
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["data"]["amountDue"], 0);
  EXPECT_EQ(edited.body["data"]["status"], "Paid");
  EXPECT_EQ(edited.body["data"]["notes"], "part of June");
  EXPECT_EQ(edited.body["data"]["title"], "Stock");
  // Paying a settled bill is a conflict with its state, 409, unlike the 422 for paying too much on
  // an open one.
  Resp onPaid = f.shop.pay(id, 1);
  EXPECT_EQ(onPaid.status, 409);
  // Payments of 200, 1.01 and 98.99 are stored; the repeated and refused ones added nothing.
  EXPECT_EQ(f.shop.payments(), 3);
}

TEST(SupplierBills, TheSupplierNameFollowsRenamesAndOutlivesTheSupplier) {
  Fixture f;
  const std::string acme = f.shop.create("/admin/suppliers", {{"name", "Acme Parts"}});
  const std::string bolt = f.shop.create("/admin/suppliers", {{"name", "Bolt Supply"}});
  // Belongs to the other business, so naming it on a bill here must be refused as a bad
  // supplierId, just like an id that does not exist.
  const std::string foreign = f.other.create("/admin/suppliers", {{"name", "Not Yours"}});
  json a = f.shop.bill("From Acme", 100, utcDay(f.srv, 3), {{"supplierId", acme}});
  json b = f.shop.bill("From Bolt", 100, utcDay(f.srv, 3), {{"supplierId", bolt}});
  EXPECT_EQ(a["supplier"], (json{{"id", acme}, {"name", "Acme Parts"}}));
  // A null supplierId creates a bill without a supplier.
  EXPECT_EQ(f.shop.bill("Nobody", 5, utcDay(f.srv, 3), {{"supplierId", nullptr}})["supplier"], nullptr);

  Resp refused = f.shop.post("/admin/supplier-bills", {{"title", "X"}, {"amount", 1}, {"issueDate", "2020-01-01"},
                                                      {"dueDate", "2020-01-02"}, {"supplierId", foreign}});
  EXPECT_EQ(refused.status, 422);
  EXPECT_NE(refused.body["message"].get<std::string>().find("supplierId"), std::string::npos);

  // The rename must reach bills that already exist, not only those created later.
  ASSERT_EQ(f.shop.patch("/admin/suppliers/" + acme, {{"name", "Acme Wholesale"}}).status, 200);
  EXPECT_EQ(f.shop.byTitle("From Acme")["supplier"], (json{{"id", acme}, {"name", "Acme Wholesale"}}));

  // One supplier goes by the single delete and one by the bulk delete, because both routes must
  // clear the id on the bills and leave the name. For Acme that is the name after the rename.
  ASSERT_EQ(f.shop.del("/admin/suppliers/" + acme).status, 200);
  ASSERT_EQ(f.shop.del("/admin/suppliers/bulk", {{"ids", {bolt}}}).status, 200);
  EXPECT_EQ(f.shop.byTitle("From Acme")["supplier"], (json{{"id", nullptr}, {"name", "Acme Wholesale"}}));
  EXPECT_EQ(f.shop.byTitle("From Bolt")["supplier"], (json{{"id", nullptr}, {"name", "Bolt Supply"}}));
  // An edit that leaves the supplier out keeps the kept name.
  Resp edit = f.shop.patch("/admin/supplier-bills/" + b["id"].get<std::string>(), {{"title", "From Bolt, June"}});
  EXPECT_EQ(edit.body["data"]["supplier"]["name"], "Bolt Supply");
}

TEST(SupplierBills, FiltersOrderAndBulkDeletesWithinTheBusiness) {
  Fixture f;
  json jan = f.shop.bill("January", 10, "2027-02-01", {{"issueDate", "2027-01-05"}});
  json feb = f.shop.bill("February", 10, "2027-03-01", {{"issueDate", "2027-02-05"}});
  // The expected statuses need the test clock to stand after this due date and no later than
  // February's, 2027-03-01. Otherwise the "Overdue" filter would not return this bill alone.
  json late = f.shop.bill("Late", 10, "2020-02-01", {{"issueDate", "2020-01-05"}});
  json future = f.shop.bill("Next year", 10, "2099-01-01", {{"issueDate", "2099-01-01"}});
  ASSERT_EQ(f.shop.pay(jan["id"], 10).status, 201);
  json theirs = f.other.bill("Theirs", 10, "2020-02-01");
  // Gives the other business a payment of its own, so the counts at the end would reveal a delete
  // that reached across.
  ASSERT_EQ(f.other.pay(theirs["id"], 4).status, 201);

  auto titles = [](const json& list) {
    std::vector<std::string> out;
    for (const auto& b : list) out.push_back(b["title"]);
    return out;
  };
  // Newest issue date first, which here differs from the order of creation.
  EXPECT_EQ(titles(f.shop.bills()), (std::vector<std::string>{"Next year", "February", "January", "Late"}));
  // The range applies to the issue date and includes both ends: January is issued on its first day
  // and February on its last. By due date, February's 2027-03-01 would fall outside.
  EXPECT_EQ(titles(f.shop.bills("?from=2027-01-05&to=2027-02-05")), (std::vector<std::string>{"February", "January"}));
  EXPECT_EQ(titles(f.shop.bills("?status=Overdue")), (std::vector<std::string>{"Late"}));
  EXPECT_EQ(titles(f.shop.bills("?status=Paid")), (std::vector<std::string>{"January"}));
  // "Draft" is accepted as a status and merely matches nothing, while an unknown status or a
  // malformed date is refused with 400.
  EXPECT_EQ(f.shop.bills("?status=Draft").size(), 0u);
  for (const char* q : {"?status=Late", "?from=2027-13-01", "?to=yesterday"}) EXPECT_EQ(f.shop.get(std::string("/admin/supplier-bills") + q).status, 400) << q;

  const std::string theirId = theirs["id"];
  // Another business's bill answers 404 as if it did not exist, so the reply does not reveal that
  // the id is in use.
  EXPECT_EQ(f.shop.patch("/admin/supplier-bills/" + theirId, {{"title", "Mine now"}}).status, 404);
  EXPECT_EQ(f.shop.pay(theirId, 1).status, 404);
  EXPECT_EQ(f.shop.del("/admin/supplier-bills/" + theirId).status, 404);
  // A foreign id in a bulk delete is passed over without failing the request: three are asked for,
  // two deleted, and the counts in the answer show the difference.
  Resp bulk = f.shop.del("/admin/supplier-bills/bulk", {{"ids", {jan["id"], late["id"], theirId}}});
  ASSERT_EQ(bulk.status, 200) << bulk.raw;
  EXPECT_EQ(bulk.body["data"], (json{{"deleted", 2}, {"requested", 3}}));
  EXPECT_EQ(titles(f.shop.bills()), (std::vector<std::string>{"Next year", "February"}));
  EXPECT_EQ(titles(f.other.bills()), (std::vector<std::string>{"Theirs"}));
  EXPECT_EQ(f.shop.payments(), 0);  // January's went with it
  EXPECT_EQ(f.other.payments(), 1);
  EXPECT_EQ(f.shop.del("/admin/supplier-bills/" + future["id"].get<std::string>()).status, 200);
  EXPECT_EQ(titles(f.shop.bills()), (std::vector<std::string>{"February"}));
}

TEST(SupplierBills, BadInputIsRefusedAndStoresNothing) {
  Fixture f;
  json bill = f.shop.bill("Kept", 100, "2027-02-01", {{"issueDate", "2027-01-01"}});
  const std::string id = bill["id"];
  // A valid body in which each case below changes one field, so a refusal can be put down to that
  // field.
  const json good = {{"title", "T"}, {"amount", 10}, {"issueDate", "2027-01-01"}, {"dueDate", "2027-01-31"}, {"supplierId", ""}};
  struct Case {
    json change;
    const char* field;
  };
  // Some values are only wrong on a closer look: 0.004 rounds to nothing, February has no 30th,
  // and 2026-12-31 is a real date but lies before the issue date.
  const Case creates[] = {
      {{{"title", "   "}}, "title"},
      {{{"amount", nullptr}}, "amount"},
      {{{"amount", "12"}}, "amount"},
      {{{"amount", 0}}, "amount"},
      {{{"amount", -5}}, "amount"},
      {{{"amount", 0.004}}, "amount"},
      {{{"amount", 2e12}}, "amount"},
      {{{"issueDate", "2027-02-30"}}, "issueDate"},
      {{{"dueDate", "31/01/2027"}}, "dueDate"},
      {{{"dueDate", "2026-12-31"}}, "dueDate"},
      {{{"supplierId", "no-such-supplier"}}, "supplierId"},
  };
  for (const auto& c : creates) {
    json body = good;
    // `update` stores a null as a value, so the null amount really is sent. A missing amount is
    // tested separately below.
    body.update(c.change);
    Resp r = f.shop.post("/admin/supplier-bills", body);
    EXPECT_EQ(r.status, 422) << c.change.dump();
    EXPECT_NE(r.body.value("message", "").find(c.field), std::string::npos) << r.raw;
    // The same change is sent as an edit of the stored bill. Its issue date is also 2027-01-01, so
    // the due date of 2026-12-31 is wrong there too, although the edit names only one of the
    // dates.
    Resp e = f.shop.patch("/admin/supplier-bills/" + id, c.change);
    EXPECT_EQ(e.status, 422) << c.change.dump();
  }
  json missing = good;
  missing.erase("amount");
  EXPECT_EQ(f.shop.post("/admin/supplier-bills", missing).status, 422);

  // Here `field` is a piece of the message to look for. For 100.01 against a bill of 100 that is
  // "amount due", from the overpayment message, not the name of a field.
  const Case payments[] = {
      {{{"amount", 0}}, "amount"},
      {{{"amount", -1}}, "amount"},
      {{{"amount", 100.01}}, "amount due"},
      {{{"paymentMethod", "Barter"}}, "paymentMethod"},
      {{{"paymentDate", "2027-1-5"}}, "paymentDate"},
  };
  for (const auto& c : payments) {
    json body = {{"amount", 10}, {"paymentDate", "2027-01-05"}, {"paymentMethod", "Cash"}, {"notes", ""}};
    body.update(c.change);
    Resp r = f.shop.post("/admin/supplier-bills/" + id + "/payments", body);
    EXPECT_EQ(r.status, 422) << c.change.dump();
    EXPECT_NE(r.body.value("message", "").find(c.field), std::string::npos) << r.raw;
  }
  EXPECT_EQ(f.shop.bills().size(), 1u);
  EXPECT_EQ(f.shop.payments(), 0);
  json kept = f.shop.byTitle("Kept");
  EXPECT_EQ(kept["amount"], 100);
  EXPECT_EQ(kept["issueDate"], "2027-01-01");
  EXPECT_EQ(kept["dueDate"], "2027-02-01");
  EXPECT_EQ(kept["billNumber"], "BILL-00001");
  // The refused bills used up no numbers, so the next one directly follows the first.
  EXPECT_EQ(f.shop.bill("Next", 1, "2027-02-01")["billNumber"], "BILL-00002");
}

TEST(PaymentAccounts, BanksAndWalletsAreCleanedAndChecked) {
  Fixture f;
  auto account = [&](json body) {
    Resp r = f.shop.post("/admin/payment-accounts", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  };
  // Outer spaces are trimmed from the title and number. The IBAN also loses its inner spaces and
  // is put in capitals.
  json bank = account({{"type", "bank"}, {"bankName", "Meezan Bank"}, {"accountTitle", "  Ledger Shop "},
                       {"accountNumber", " 0123456789 "}, {"iban", " pk36 mezn 0001 2345 6789 0123 "}, {"isActive", true}});
  EXPECT_EQ(bank["accountTitle"], "Ledger Shop");
  EXPECT_EQ(bank["accountNumber"], "0123456789");
  EXPECT_EQ(bank["iban"], "PK36MEZN0001234567890123");
  EXPECT_EQ(bank["isActive"], true);
  // A wallet has no IBAN, so the one sent here is dropped rather than refused.
  json wallet = account({{"type", "wallet"}, {"bankName", "EasyPaisa"}, {"accountTitle", "Ledger"},
                         {"accountNumber", "03001234567"}, {"iban", "PK36MEZN0001234567890123"}, {"isActive", true}});
  EXPECT_EQ(wallet["iban"], nullptr);
  // Leaves out isActive and sends an empty IBAN, which is stored as null. The refused edits below
  // are aimed at this account.
  json plain = account({{"type", "bank"}, {"bankName", "HBL"}, {"accountTitle", "L"}, {"accountNumber", "1"}, {"iban", ""}});
  EXPECT_EQ(plain["iban"], nullptr);

  const std::string bankPath = "/admin/payment-accounts/" + bank["id"].get<std::string>();
  Resp toggled = f.shop.patch(bankPath, {{"isActive", false}});
  ASSERT_EQ(toggled.status, 200) << toggled.raw;
  EXPECT_EQ(toggled.body["data"]["isActive"], false);
  EXPECT_EQ(toggled.body["data"]["iban"], "PK36MEZN0001234567890123");
  // Turning a bank account into a wallet clears the IBAN even when the edit sends one. isActive is
  // not sent and keeps the value from the edit before.
  Resp intoWallet = f.shop.patch(bankPath, {{"type", "wallet"}, {"bankName", "JazzCash"}, {"iban", "PK36MEZN0001234567890123"}});
  ASSERT_EQ(intoWallet.status, 200) << intoWallet.raw;
  EXPECT_EQ(intoWallet.body["data"]["iban"], nullptr);
  EXPECT_EQ(intoWallet.body["data"]["isActive"], false);

  const json good = {{"type", "bank"}, {"bankName", "UBL"}, {"accountTitle", "T"}, {"accountNumber", "1"}, {"iban", nullptr}};
  // The bank name must fit the type, so a wallet name on a bank is refused as well as the reverse.
  // In the IBANs, spaces are removed but dashes are not; the others are too short at 12 characters
  // and too long at 35.
  const std::pair<json, const char*> bad[] = {
      {{{"type", "card"}}, "type"},
      {{{"bankName", "JazzCash"}}, "bankName"},
      {{{"type", "wallet"}}, "bankName"},  // UBL is no wallet
      {{{"accountTitle", "   "}}, "accountTitle"},
      {{{"accountNumber", ""}}, "accountNumber"},
      {{{"iban", "PK36 MEZN 0001"}}, "iban"},
      {{{"iban", "PK36-MEZN-0001-2345-6789-0123"}}, "iban"},
      {{{"iban", std::string(35, 'A')}}, "iban"},
  };
  for (const auto& [change, key] : bad) {
    json body = good;
    body.update(change);
    Resp r = f.shop.post("/admin/payment-accounts", body);
    EXPECT_EQ(r.status, 422) << change.dump();
    EXPECT_NE(r.body.value("message", "").find(key), std::string::npos) << r.raw;
    // Each change is also tried on the stored HBL account and checked against what is already
    // there: the type "wallet" alone fails because HBL stays as the bank name.
    EXPECT_EQ(f.shop.patch("/admin/payment-accounts/" + plain["id"].get<std::string>(), change).status, 422) << change.dump();
  }

  json list = f.shop.data("/admin/payment-accounts");
  ASSERT_EQ(list.size(), 3u);  // oldest first
  EXPECT_EQ(list[0]["id"], bank["id"]);
  EXPECT_EQ(list[1]["id"], wallet["id"]);
  // Comparing the whole record shows that none of the refused edits changed it; the count of 3
  // shows that no refused account was stored.
  EXPECT_EQ(list[2], plain);

  EXPECT_EQ(f.other.patch(bankPath, {{"isActive", true}}).status, 404);
  EXPECT_EQ(f.other.del(bankPath).status, 404);
  EXPECT_EQ(f.other.data("/admin/payment-accounts").size(), 0u);
  EXPECT_EQ(f.shop.del(bankPath).status, 200);
  EXPECT_EQ(f.shop.data("/admin/payment-accounts").size(), 2u);
}

TEST(SupplierBills, TheCashierIsRefusedAndTheDemoHasItsBooks) {
  // Uses the demo accounts the server starts with instead of registering businesses through the
  // fixture.
  TestServer srv;
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");
  for (const char* path : {"/api/v1/admin/supplier-bills", "/api/v1/admin/supplier-bills/aging", "/api/v1/admin/payment-accounts"})
    EXPECT_EQ(srv.get(path, cashier).status, 403) << path;
  EXPECT_EQ(srv.post("/api/v1/admin/supplier-bills", {{"title", "X"}, {"amount", 1}, {"issueDate", "2027-01-01"}, {"dueDate", "2027-01-01"}}, cashier).status, 403);
  // The body lacks required fields, yet the answer is 403 and not 422: the role is checked before
  // the input.
  EXPECT_EQ(srv.post("/api/v1/admin/payment-accounts", {{"type", "bank"}}, cashier).status, 403);

  Books owner{{srv, srv.login("owner@demo.tolvaro.test")}};
  std::map<std::string, int> statuses;
  std::set<std::string> suppliers;
  for (const auto& b : owner.bills()) {
    ++statuses[b["status"]];
    // A bill without a supplier carries null here, which has no name to read.
    if (b["supplier"].is_object()) suppliers.insert(b["supplier"]["name"]);
  }
  // Which bills are pending or overdue depends on the day, so the demo due dates have to fit the
  // test clock.
  EXPECT_EQ(statuses, (std::map<std::string, int>{{"Pending", 2}, {"Partial", 1}, {"Overdue", 1}, {"Paid", 1}}));
  EXPECT_EQ(suppliers, (std::set<std::string>{"Prime Parts Wholesale", "Metro Electronics Supply"}));
  json partial = owner.bills("?status=Partial")[0];
  EXPECT_EQ(partial["amount"], 500);
  EXPECT_EQ(partial["amountDue"], 300);
  json accounts = owner.data("/admin/payment-accounts");
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0]["bankName"], "HBL");
  EXPECT_TRUE(accounts[0]["iban"].is_string());
  EXPECT_EQ(accounts[1]["bankName"], "JazzCash");
  EXPECT_EQ(accounts[1]["isActive"], false);

  // A second demo business with books of its own, seen only through its own login.
  Books studio{{srv, srv.login("studio@demo.tolvaro.test")}};
  EXPECT_EQ(studio.bills("?status=Overdue").size(), 1u);
  EXPECT_EQ(studio.bills("?status=Pending").size(), 1u);
}

}  // namespace

}  // namespace tolvaro::test
