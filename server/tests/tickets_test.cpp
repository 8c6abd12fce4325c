// Repair tickets and their statuses: numbering, stock and customer figures moving with a create and a
// delete, the refusals that change nothing, the payment and status rules, who sees what (the unlock code
// above all), the list's search and counts, and the demo desk.
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The demo account that plays the assignee: its user id goes into assignedUserId and its sign-in
// shows what an assigned technician sees. Answers name it "Taylor Technician".
const std::string kTechnician = "technician@demo.tolvaro.test";

// Adds the ticket calls to a signed-in caller. It is an aggregate with a base, so it is built as
// Desk{{srv, token}}: the inner braces fill SignedIn. It keeps a reference to the server, so the
// TestServer must outlive it.
struct Desk : SignedIn {
  // Gives the whole body, not just its data, because the tests need the "total" that stands beside
  // the rows. The query brings its own "?" and must already be percent-encoded, as in
  // "?status=In%20Progress".
  json list(const std::string& query = "") {
    Resp r = srv.get(kApi + "/admin/tickets" + query, token);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body;
  }
  // Unlike create(), this expects no particular status and hands back the full answer, so the same
  // call serves accepted tickets and refusals.
  Resp open(const json& body) { return srv.post(kApi + "/admin/tickets", body, token); }
  // Reads the ticket afresh from the server, so a check sees what was stored and not what a create
  // or change answered.
  json ticket(const std::string& id) { return srv.get(kApi + "/admin/tickets/" + id, token).body["data"]; }
  Resp change(const std::string& id, const json& body) { return srv.patch(kApi + "/admin/tickets/" + id, body, token); }
};

// The smallest body the desk accepts, with the extra keys laid over it. update() replaces a
// top-level key whole, so {"issue", ""} blanks the issue and leaves the other defaults; a case
// therefore has to state only what differs.
json minimal(json extra = json::object()) {
  json body = {{"customerName", "Rita Repair"}, {"issue", "Cracked screen"}, {"priority", "Normal"},
               {"isTaxExcluded", false}};
  body.update(extra);
  return body;
}

// TestServer turns past sales off before it runs the setup function, so this turns them back on.
// The setting is part of the seed template's key, so these servers copy a different template from
// the others.
void withPastSales(Settings& s) { s.seedPastSales = true; }

}  // namespace

TEST(Tickets, ACreateNumbersTheTicketTakesItsPartsOffStockAndCountsItForTheCustomer) {
  TestServer srv;
  Desk desk{{srv, srv.login(kOwner)}};
  std::string screen = desk.create("/admin/products", {{"name", "Screen X5"}, {"price", 90}, {"stock", 10}});
  std::string glue = desk.create("/admin/products", {{"name", "Adhesive"}, {"price", 2}, {"stock", 5}});
  std::string customer = desk.create("/admin/customers", {{"name", "Rita Repair"}, {"phone", "+12025550111"}});
  std::string tech = srv.userId(kTechnician);

  // The two product lines take 2 screens and 1 adhesive, and customerId, not the matching name,
  // ties the ticket to the customer. The advance of 20 stays within the estimate of 120, as the
  // payment rules demand.
  Resp first = desk.open(minimal({{"customerId", customer},
                                  {"customerPhone", "+12025550111"},
                                  {"assignedUserId", tech},
                                  {"estimatedCost", 120},
                                  {"advancePayment", 20},
                                  {"products", {{{"productId", screen}, {"quantity", 2}, {"unitPrice", 90}},
                                                {{"productId", glue}, {"quantity", 1}, {"unitPrice", 2}}}},
                                  {"miscCharges", {{{"name", "Labour"}, {"amount", 10}, {"type", "percentage"}}}},
                                  {"lockType", "pattern"},
                                  {"lockCode", "0-4-8"},
                                  {"warrantyDays", 60},
                                  {"expectedCompletion", "2027-01-20"},
                                  {"specifications", {{{"key", " Storage "}, {"value", " 256GB "}}, {{"key", " "}}}}}));
  // Must stop the test on failure: t below is a const reference into this answer, and a const json
  // may not be indexed by a key it lacks.
  ASSERT_EQ(first.status, 201) << first.raw;
  const json& t = first.body["data"];
  EXPECT_EQ(t["ticketNumber"], "TKT-00001");
  EXPECT_EQ(t["status"], "New");  // the demo business's default status
  EXPECT_EQ(t["assignedUser"]["name"], "Taylor Technician");
  EXPECT_EQ(t["products"][0]["product"]["name"], "Screen X5");
  // Keys and values are stored trimmed, and the second entry, whose key is only a space, is
  // dropped rather than refused.
  EXPECT_EQ(t["specifications"], json::parse(R"([{"key":"Storage","value":"256GB"}])"));
  // 10 in stock less the 2 on the ticket leaves 8; the adhesive goes from 5 to 4 in the same
  // create.
  EXPECT_EQ(desk.product(screen)["stock"], 8);
  EXPECT_EQ(desk.product(glue)["stock"], 4);
  EXPECT_EQ(desk.customer(customer)["totalTickets"], 1);

  // A status named in the body wins over the business's default, and the number follows on from
  // the first ticket.
  Resp second = desk.open(minimal({{"status", "In Progress"}}));
  ASSERT_EQ(second.status, 201) << second.raw;
  EXPECT_EQ(second.body["data"]["ticketNumber"], "TKT-00002");
  EXPECT_EQ(second.body["data"]["status"], "In Progress");

  // Numbers are per business; a business without statuses of its own works with the built-in ones.
  Desk other{{srv, srv.registerBusiness("Other Repairs", "other@repairs.test")}};
  Resp theirs = other.open(minimal({{"status", "Waiting for Parts"}}));
  ASSERT_EQ(theirs.status, 201) << theirs.raw;
  EXPECT_EQ(theirs.body["data"]["ticketNumber"], "TKT-00001");
  Resp plain = other.open(minimal());
  EXPECT_EQ(plain.body["data"]["status"], "New");
  // Four tickets exist on the server by now, two for each business, and a list counts only the
  // caller's own.
  EXPECT_EQ(other.list()["total"], 2);
  // Another business's ticket answers 404, just as an id that does not exist would, so the answer
  // does not give away that the ticket is there.
  EXPECT_EQ(other.srv.get(kApi + "/admin/tickets/" + t["id"].get<std::string>(), other.token).status, 404);

  // Deleting gives the parts and the customer's count back.
  std::string id = t["id"];
  ASSERT_EQ(srv.del(kApi + "/admin/tickets/" + id, desk.token).status, 200);
  EXPECT_EQ(desk.product(screen)["stock"], 10);
  EXPECT_EQ(desk.product(glue)["stock"], 5);
  // The second ticket still stands and bears the same customer name, but it was opened without a
  // customerId, so it never counted: 1 less the deleted ticket is 0.
  EXPECT_EQ(desk.customer(customer)["totalTickets"], 0);
  EXPECT_EQ(srv.get(kApi + "/admin/tickets/" + id, desk.token).status, 404);
}

TEST(Tickets, BadInputIsRefusedWithNothingStoredAndNoStockMoved) {
  TestServer srv;
  Desk desk{{srv, srv.login(kOwner)}};
  std::string part = desk.create("/admin/products", {{"name", "Battery Pack"}, {"price", 30}, {"stock", 7}});
  std::string customer = desk.create("/admin/customers", {{"name", "Nora"}});
  Desk other{{srv, srv.registerBusiness("Other Repairs", "other@repairs.test")}};
  std::string theirCustomer = other.create("/admin/customers", {{"name", "Theirs"}});
  std::string theirPart = other.create("/admin/products", {{"name", "Their Part"}, {"price", 1}, {"stock", 3}});
  std::string theirOwner = srv.userId("other@repairs.test");
  // A valid line to set before a bad one, or beside a bad charge. If a create took stock line by
  // line before checking the rest, this part's stock of 7 would show it after the refusal.
  const json goodPart = {{"productId", part}, {"quantity", 1}, {"unitPrice", 30}};

  // The label goes into the trace, so a failure in the loop names the case that caused it.
  struct Case {
    const char* what;
    json body;
    int status;
  };
  // Each case bends the minimal body in one respect. Limits are tried just past the edge: an
  // advance of 11 on an estimate of 10, 33 characters where 32 are allowed, and dot 9 where the
  // dots end at 8. A bad value answers 422, while products of the wrong JSON shape answer 400.
  const std::vector<Case> cases = {
      {"blank customer", minimal({{"customerName", "  "}}), 422},
      {"blank issue", minimal({{"issue", ""}}), 422},
      {"invalid phone", minimal({{"customerPhone", "12345"}}), 422},
      {"negative estimate", minimal({{"estimatedCost", -1}}), 422},
      {"unreadable advance", minimal({{"advancePayment", "lots"}}), 422},
      {"advance over the estimate", minimal({{"estimatedCost", 10}, {"advancePayment", 11}}), 422},
      {"quantity below 1", minimal({{"products", {{{"productId", part}, {"quantity", 0}, {"unitPrice", 30}}}}}), 422},
      {"negative unit price", minimal({{"products", {{{"productId", part}, {"quantity", 1}, {"unitPrice", -5}}}}}), 422},
      {"unknown status", minimal({{"status", "Teleported"}}), 422},
      {"unknown priority", minimal({{"priority", "Whenever"}}), 422},
      {"another business's customer", minimal({{"customerId", theirCustomer}}), 422},
      {"another business's product", minimal({{"products", {goodPart, {{"productId", theirPart}, {"quantity", 1}}}}}), 422},
      {"another business's staff", minimal({{"assignedUserId", theirOwner}}), 422},
      {"lock code without its type", minimal({{"lockCode", "1234"}}), 422},
      {"lock type without its code", minimal({{"lockType", "passcode"}}), 422},
      {"passcode over 32", minimal({{"lockType", "passcode"}, {"lockCode", std::string(33, '7')}}), 422},
      {"pattern dot out of range", minimal({{"lockType", "pattern"}, {"lockCode", "0-4-9"}}), 422},
      {"pattern dot twice", minimal({{"lockType", "pattern"}, {"lockCode", "0-4-0"}}), 422},
      {"pattern not joined by dashes", minimal({{"lockType", "pattern"}, {"lockCode", "048"}}), 422},
      {"unknown lock type", minimal({{"lockType", "face"}, {"lockCode", "x"}}), 422},
      {"bad date", minimal({{"expectedCompletion", "soon"}}), 422},
      {"charge of unknown type", minimal({{"products", {goodPart}}, {"miscCharges", {{{"name", "Fee"}, {"amount", 1}, {"type", "weird"}}}}}), 422},
      {"products not a list", minimal({{"products", "screen"}}), 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Resp r = desk.open(c.body);
    EXPECT_EQ(r.status, c.status) << r.raw;
    // The refusal never repeats the unlock code.
    EXPECT_EQ(r.raw.find("7777777"), std::string::npos);
  }
  // Checked once after all the cases, since a single stored ticket or moved unit from any of them
  // would still show here.
  EXPECT_EQ(desk.list()["total"], 0);
  EXPECT_EQ(desk.product(part)["stock"], 7);
  EXPECT_EQ(other.product(theirPart)["stock"], 3);
  // The default of 0 lets the check hold whether the customer's record carries a zero count or
  // leaves the field out.
  EXPECT_EQ(desk.customer(customer).value("totalTickets", 0), 0);
  // The numbering did not move either.
  EXPECT_EQ(desk.open(minimal()).body["data"]["ticketNumber"], "TKT-00001");
}

TEST(Tickets, TheUnlockCodeReachesOnlyTheDeskDetail) {
  TestServer srv;
  Desk desk{{srv, srv.login(kOwner)}};
  // The code is a digit run that nothing else in the test uses, so the searches through raw
  // answers below find it under whatever key it might appear.
  Resp made = desk.open(minimal({{"lockType", "passcode"}, {"lockCode", "918273"}, {"estimatedCost", 50},
                                 {"assignedUserId", srv.userId(kTechnician)}}));
  ASSERT_EQ(made.status, 201) << made.raw;
  std::string id = made.body["data"]["id"];
  EXPECT_EQ(desk.ticket(id)["lockCode"], "918273");
  EXPECT_EQ(desk.ticket(id)["lockType"], "passcode");

  Resp list = srv.get(kApi + "/admin/tickets?search=Rita", desk.token);
  // The ticket must really be in the list; an empty list would also lack the code and prove
  // nothing.
  ASSERT_EQ(list.body["total"], 1) << list.raw;
  EXPECT_EQ(list.raw.find("918273"), std::string::npos);
  Resp unified = srv.get(kApi + "/admin/orders/unified?type=repair", desk.token);
  ASSERT_EQ(unified.status, 200) << unified.raw;
  ASSERT_EQ(unified.body["total"], 1);
  // The unified orders list shows a ticket in an order's terms: its number as invoiceNumber and
  // its estimated cost of 50 as totalAmount.
  EXPECT_EQ(unified.body["data"][0]["invoiceNumber"], "TKT-00001");
  EXPECT_EQ(unified.body["data"][0]["totalAmount"], 50);
  EXPECT_EQ(unified.raw.find("918273"), std::string::npos);

  // The invoices desk prints the ticket but does not see the code; the technician does.
  Resp cashier = srv.get(kApi + "/admin/tickets/" + id, srv.login(kCashier));
  ASSERT_EQ(cashier.status, 200) << cashier.raw;
  EXPECT_FALSE(cashier.body["data"].contains("lockCode"));
  EXPECT_EQ(cashier.raw.find("918273"), std::string::npos);
  // The ticket was opened with this technician as its assignee, which matters: a ticket that is
  // not assigned to them answers 404.
  EXPECT_EQ(srv.get(kApi + "/admin/tickets/" + id, srv.login(kTechnician)).body["data"]["lockCode"], "918273");
}

TEST(Tickets, PaymentsAndStatusFollowTheRulesOnTheServer) {
  TestServer srv;
  Desk desk{{srv, srv.login(kOwner)}};
  std::string id = desk.open(minimal({{"estimatedCost", 100}, {"advancePayment", 50}})).body["data"]["id"];

  // The advance and ticket status are what the ticket must hold once the call is over, whether it
  // was accepted or refused.
  struct Case {
    const char* what;
    json body;
    int status;
    double advance;  // recorded afterwards
    const char* ticketStatus;
  };
  // The cases share one ticket and run in order, so the last two depend on what came before. With
  // 50 of 100 paid, Completed and a lower advance clash with the record and answer 409; values
  // wrong in themselves, such as 130 on an estimate of 100, answer 422. Then 99.995 is recorded as
  // 100, nothing is outstanding, and Completed goes through.
  const std::vector<Case> cases = {
      {"Completed while 50 is outstanding", {{"status", "Completed"}}, 409, 50, "New"},
      {"an advance below the recorded one", {{"advancePayment", 40}}, 409, 50, "New"},
      {"an advance above the estimate", {{"advancePayment", 130}}, 422, 50, "New"},
      {"a negative advance", {{"advancePayment", -1}}, 422, 50, "New"},
      {"an unknown status", {{"status", "Lost"}}, 422, 50, "New"},
      {"a field the desk does not change", {{"estimatedCost", 1}}, 422, 50, "New"},
      {"collecting up to 0.005 short", {{"advancePayment", 99.995}}, 200, 100, "New"},
      {"then Completed", {{"status", "Completed"}}, 200, 100, "Completed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Resp r = desk.change(id, c.body);
    EXPECT_EQ(r.status, c.status) << r.raw;
    // Read back after each case, because a refusal must leave both the advance and the status as
    // they were.
    json t = desk.ticket(id);
    EXPECT_DOUBLE_EQ(t["advancePayment"].get<double>(), c.advance);
    EXPECT_EQ(t["status"], c.ticketStatus);
  }
  // A fresh ticket with no advance, so the whole 80 is outstanding; the message gives the amount
  // with two decimals.
  Resp refused = desk.change(desk.open(minimal({{"estimatedCost", 80}})).body["data"]["id"], {{"status", "Completed"}});
  EXPECT_EQ(refused.body["message"], "Cannot mark as Completed — outstanding balance of 80.00 must be collected first.");

  // Assignment: a staff member of the business or nobody.
  std::string tech = srv.userId(kTechnician);
  // By now this ticket is Completed, and its assignee can still be changed. An explicit null
  // clears the assignee, while an id that matches no user is refused.
  EXPECT_EQ(desk.change(id, {{"assignedUserId", tech}}).body["data"]["assignedUser"]["name"], "Taylor Technician");
  EXPECT_EQ(desk.change(id, {{"assignedUserId", nullptr}}).body["data"]["assignedUser"], nullptr);
  EXPECT_EQ(desk.change(id, {{"assignedUserId", "nobody"}}).status, 422);

  // The status sub-path keeps the same rules.
  std::string other = desk.open(minimal({{"estimatedCost", 10}})).body["data"]["id"];
  EXPECT_EQ(srv.patch(kApi + "/admin/tickets/" + other + "/status", {{"status", "Completed"}}, desk.token).status, 409);
  Resp moved = srv.patch(kApi + "/admin/tickets/" + other + "/status", {{"status", "In Progress"}}, desk.token);
  ASSERT_EQ(moved.status, 200) << moved.raw;
  EXPECT_EQ(desk.ticket(other)["status"], "In Progress");
}

TEST(Tickets, TechniciansWorkTheirOwnTicketsAndUpdatesNeedTheirCode) {
  TestServer srv;
  Desk desk{{srv, srv.login(kOwner)}};
  const std::string tech = srv.userId(kTechnician);
  // One ticket is assigned to the technician and the other to nobody, so each call below shows
  // both sides of the limit.
  std::string mine = desk.open(minimal({{"customerName", "Assigned One"}, {"assignedUserId", tech}})).body["data"]["id"];
  std::string theirs = desk.open(minimal({{"customerName", "Someone Else"}})).body["data"]["id"];

  Desk technician{{srv, srv.login(kTechnician)}};
  json list = technician.list();
  ASSERT_EQ(list["total"], 1);
  EXPECT_EQ(list["data"][0]["id"], mine);
  EXPECT_EQ(srv.get(kApi + "/admin/tickets/" + theirs, technician.token).status, 404);
  EXPECT_EQ(technician.change(mine, {{"status", "In Progress"}}).status, 200);
  // Someone else's ticket answers 404 to a technician, for a change as for a read. Deleting their
  // own ticket below answers 403: that ticket they can see, but may not remove.
  EXPECT_EQ(technician.change(theirs, {{"status", "In Progress"}}).status, 404);
  EXPECT_EQ(srv.del(kApi + "/admin/tickets/" + mine, technician.token).status, 403);
  EXPECT_EQ(desk.list()["total"], 2);

  // A desk clerk who may open tickets but not update them.
  Resp clerk = srv.post(kApi + "/admin/staff",
                        {{"fullName", "Desk Clerk"}, {"email", "clerk@repairs.test"}, {"password", "long-enough-1"},
                         {"role", "staff"}, {"permissionCodes", {"create_tickets"}}},
                        desk.token);
  ASSERT_EQ(clerk.status, 201) << clerk.raw;
  std::string clerkToken = srv.login("clerk@repairs.test", "long-enough-1");
  EXPECT_EQ(srv.post(kApi + "/admin/tickets", minimal(), clerkToken).status, 201);
  // The values sent break no payment or status rule, so the 403 comes from the missing permission
  // and not from the ticket's state.
  EXPECT_EQ(srv.patch(kApi + "/admin/tickets/" + theirs, {{"advancePayment", 0}}, clerkToken).status, 403);
  EXPECT_EQ(srv.patch(kApi + "/admin/tickets/" + theirs + "/status", {{"status", "New"}}, clerkToken).status, 403);
  // The cashier may read a single ticket, as the unlock code test shows, but not the list.
  EXPECT_EQ(srv.get(kApi + "/admin/tickets", srv.login(kCashier)).status, 403);
}

TEST(Tickets, TheListSearchesFiltersAndCountsOnTheServer) {
  TestServer srv;
  Desk desk{{srv, srv.login(kOwner)}};
  std::string maker = desk.create("/admin/manufacturers", {{"name", "Orbit"}});
  std::string device = desk.create("/admin/manufacturers/" + maker + "/devices", {{"name", "Orbit Fold"}, {"model", "OF-2"}});
  // The order of these creates is part of the test: it gives Bo Lind number TKT-00002 and puts Cy
  // Moor first in a newest-first list.
  desk.open(minimal({{"customerName", "Alma Quist"}, {"customerPhone", "+12025550177"}, {"brand", "Zentek"}}));
  // Only ids tie this ticket to its device, so the search for "orbit fold" has to match the
  // device's name.
  desk.open(minimal({{"customerName", "Bo Lind"}, {"manufacturerId", maker}, {"deviceId", device}, {"model", "OF-2"},
                     {"status", "In Progress"}}));
  std::string third = desk.open(minimal({{"customerName", "Cy Moor"}, {"status", "In Progress"}})).body["data"]["id"];

  // The total counts every match, not the rows on the page: page 2 of size 2 holds one customer
  // and still reports 3.
  struct Case {
    std::string query;
    std::vector<std::string> customers;  // newest first
    int total;
  };
  // "all" filters nothing, and a search and a status must both hold: "moor" finds Cy Moor, who is
  // In Progress, so with status New the list is empty.
  const std::vector<Case> cases = {
      {"", {"Cy Moor", "Bo Lind", "Alma Quist"}, 3},
      {"?status=all", {"Cy Moor", "Bo Lind", "Alma Quist"}, 3},
      {"?status=In%20Progress", {"Cy Moor", "Bo Lind"}, 2},
      {"?search=quist", {"Alma Quist"}, 1},      // customer name, any case
      {"?search=550177", {"Alma Quist"}, 1},     // phone
      {"?search=TKT-00002", {"Bo Lind"}, 1},     // number
      {"?search=orbit%20fold", {"Bo Lind"}, 1},  // device
      {"?search=zentek", {"Alma Quist"}, 1},     // brand
      {"?search=OF", {"Bo Lind"}, 1},            // model, shorter than the trigram index reads
      {"?search=moor&status=New", {}, 0},
      {"?limit=2&page=2", {"Alma Quist"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    json r = desk.list(c.query);
    std::vector<std::string> got;
    for (const auto& t : r["data"]) got.push_back(t["customerName"]);
    // Compares whole vectors, so the order of the rows is checked along with their content.
    EXPECT_EQ(got, c.customers);
    EXPECT_EQ(r["total"], c.total);
  }
  // Counts follow status changes and deletes.
  ASSERT_EQ(desk.change(third, {{"status", "New"}}).status, 200);
  EXPECT_EQ(desk.list("?status=New")["total"], 2);
  EXPECT_EQ(desk.list("?status=In%20Progress")["total"], 1);
  ASSERT_EQ(srv.del(kApi + "/admin/tickets/" + third, desk.token).status, 200);
  EXPECT_EQ(desk.list("?status=New")["total"], 1);
  EXPECT_EQ(desk.list()["total"], 2);
}

TEST(TicketStatuses, NamesAreUniqueOneIsDefaultARenameMovesItsTicketsAndAStatusInUseStays) {
  TestServer srv;
  Desk desk{{srv, srv.registerBusiness("Fresh Repairs", "fresh@repairs.test")}};
  const std::string path = kApi + "/admin/ticket-statuses";
  // The built-in statuses a new business works with are not listed here; the list holds only
  // statuses the business made itself.
  EXPECT_EQ(srv.get(path, desk.token).body["data"], json::array());

  std::string received = desk.create("/admin/ticket-statuses", {{"name", " Received "}, {"color", "#3B82F6"}, {"isDefault", true}});
  // Also asks to be the default, which must take the mark from the first status, as a business has
  // one default at a time.
  std::string bench = desk.create("/admin/ticket-statuses", {{"name", "On Bench"}, {"sortOrder", 2}, {"isDefault", true}});
  json statuses = srv.get(path, desk.token).body["data"];
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[0]["name"], "Received");
  EXPECT_EQ(statuses[0]["isDefault"], false);  // the newer default took over
  EXPECT_EQ(statuses[1]["isDefault"], true);

  struct Case {
    const char* what;
    json body;
    int status;
  };
  // Names are compared without regard to case, so "received" clashes with "Received" and answers
  // 409; malformed values answer 422.
  for (const Case& c : std::vector<Case>{{"a name in use, other case", {{"name", "received"}}, 409},
                                          {"a blank name", {{"name", "  "}}, 422},
                                          {"a colour that is not hex", {{"name", "Odd"}, {"color", "red"}}, 422},
                                          {"a fractional order", {{"name", "Odd"}, {"sortOrder", 1.5}}, 422}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(srv.post(path, c.body, desk.token).status, c.status);
  }
  EXPECT_EQ(srv.get(path, desk.token).body["data"].size(), 2u);

  // Tickets start in the default status; the built-in names no longer apply.
  std::string t = desk.open(minimal()).body["data"]["id"];
  EXPECT_EQ(desk.ticket(t)["status"], "On Bench");
  // This refusal also stores nothing, which keeps the ticket above the only one in the status when
  // its deletion is tried below.
  EXPECT_EQ(desk.open(minimal({{"status", "In Progress"}})).status, 422);

  Resp renamed = srv.patch(path + "/" + bench, {{"name", "At The Bench"}}, desk.token);
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  // The ticket was not touched itself, yet both its detail and the list's filter follow the new
  // name.
  EXPECT_EQ(desk.ticket(t)["status"], "At The Bench");
  EXPECT_EQ(desk.list("?status=At%20The%20Bench")["total"], 1);
  // The uniqueness rule holds for a rename too, not just for a create.
  EXPECT_EQ(srv.patch(path + "/" + bench, {{"name", "Received"}}, desk.token).status, 409);

  // One ticket is still in this status, so it cannot be deleted, and the message says how many
  // hold it. The other status has no tickets and goes.
  Resp inUse = srv.del(path + "/" + bench, desk.token);
  EXPECT_EQ(inUse.status, 409);
  EXPECT_NE(inUse.body.value("message", "").find("1 ticket"), std::string::npos) << inUse.raw;
  EXPECT_EQ(srv.del(path + "/" + received, desk.token).status, 200);
  EXPECT_EQ(srv.get(path, desk.token).body["data"].size(), 1u);
}

TEST(TicketStatuses, TheDemoDeskHasTheSixStatusesAndTicketsInEach) {
  TestServer srv(withPastSales);
  Desk desk{{srv, srv.login(kOwner)}};
  json statuses = srv.get(kApi + "/admin/ticket-statuses", desk.token).body["data"];
  std::vector<std::string> names;
  for (const auto& s : statuses) names.push_back(s["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"New", "In Progress", "Waiting for Parts", "Completed", "Delivered", "Cancelled"}));
  EXPECT_EQ(statuses[0]["isDefault"], true);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    std::string q = name;
    // Replaces one space per round until none is left, which ends because "%20" holds no space
    // itself: "Waiting for Parts" takes two rounds.
    for (size_t p; (p = q.find(' ')) != std::string::npos;) q.replace(p, 1, "%20");
    EXPECT_GE(desk.list("?status=" + q)["total"].get<int>(), 1);
  }
  // The limit is set high so that one page can hold every demo ticket; the total read here, before
  // another ticket is opened, also gives the next number at the end.
  json all = desk.list("?limit=50");
  int passcodes = 0, patterns = 0;
  for (const auto& t : all["data"]) {
    EXPECT_FALSE(t.contains("lockCode"));
    // The list rows must not carry the code, so the lock types are counted from each ticket's
    // detail.
    json full = desk.ticket(t["id"]);
    if (full.value("lockType", "") == "passcode") ++passcodes;
    if (full.value("lockType", "") == "pattern") ++patterns;
    EXPECT_FALSE(full["products"].is_null());
  }
  EXPECT_EQ(passcodes, 1);
  EXPECT_EQ(patterns, 1);
  Desk technician{{srv, srv.login(kTechnician)}};
  EXPECT_GE(technician.list()["total"].get<int>(), 1);
  // A new ticket continues the demo's numbering.
  std::string next = desk.open(minimal()).body["data"]["ticketNumber"];
  // The four fixed zeros fit only while the next number has one digit: a total of 8 gives
  // TKT-00009. A demo with nine or more tickets needs different padding here.
  EXPECT_EQ(next, "TKT-0000" + std::to_string(all["total"].get<int>() + 1));
}

}  // namespace tolvaro::test
