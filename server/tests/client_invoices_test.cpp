// Client invoices: the cent rule, the status through instalment and manual payments, a waiting payment
// proof, the refusals that change nothing, instalments kept across an update, payments recorded once per
// key, the summary per currency, the mail to the client, and who may reach them.
#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Each test builds its own Studio, so each starts from a new TestServer signed in as the demo
// studio. The members build on one another in the order they are declared: owner needs srv, client
// is created through owner, and base holds the id in client. Moving one above what it uses would
// read a member that is not built yet.
struct Studio {
  TestServer srv;
  SignedIn owner{srv, srv.login("studio@demo.tolvaro.test")};
  std::string client = owner.create("/admin/project-clients", {{"name", "Acme"}, {"email", "billing@acme.test"}});
  std::string base = "/admin/project-clients/" + client + "/invoices";

  Resp create(const json& body) { return owner.post(base, body); }
  // The short way for tests that need a stored invoice: it posts through create, expects 201 and
  // hands back only the reply's data. It uses EXPECT because gtest's ASSERT macros return without
  // a value and so do not compile in a function that returns one. A refused body is therefore
  // reported, and the test runs on.
  json invoice(const json& body) {
    Resp r = create(body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // Goes through srv.send instead of owner.patch because it has to pass its own headers. An empty
  // key sends no Idempotency-Key header at all, so two such calls are two separate payments.
  // Status codes are left to the caller, since many calls here expect a refusal.
  Resp pay(const std::string& id, double amount, const std::string& key = "") {
    httplib::Headers h;
    if (!key.empty()) h.emplace("Idempotency-Key", key);
    return srv.send("PATCH", kApi + base + "/" + id + "/record-payment", json{{"amount", amount}, {"note", "cash"}}.dump(),
                    owner.token, h);
  }
  Resp payInstallment(const std::string& id, const std::string& row) {
    return owner.patch(base + "/" + id + "/installments/" + row + "/pay", json::object());
  }
  // Reads the outbox afresh on each call and keeps only what went to the client's address, so mail
  // to others does not upset the counts. The result is a copy: a test must call this again after
  // an action to see new mail.
  std::vector<json> mails() {
    std::vector<json> out;
    for (const auto& m : srv.outbox())
      if (m["to"] == "billing@acme.test") out.push_back(m);
    return out;
  }
  // Counts the whole table, across all businesses and the demo data, so tests take a count first
  // and compare against it. The name is joined into the SQL because a bound parameter cannot stand
  // for a table; callers pass literals. It gives -1 if the query yields no row.
  int64_t count(const std::string& table) {
    auto db = srv.app->services().db.acquire();
    auto q = db->query("SELECT COUNT(*) FROM " + table);
    return q.step() ? q.i64(0) : -1;
  }
};

// The amount is json, not double, so a test can also send text: "99.99" is accepted as a number,
// "ten" is refused.
json line(const std::string& d, const json& amount) { return {{"description", d}, {"amount", amount}}; }
// Numbers the rows from 1 in the order of the amounts. plan({100, 100, 100}) gives numbers 1, 2
// and 3, due on 15 January, February and March 2027. The rows should add up to the invoice total
// wherever a test expects them to be accepted.
json plan(std::vector<double> amounts) {
  json out = json::array();
  for (size_t i = 0; i < amounts.size(); ++i)
    out.push_back({{"installmentNumber", i + 1}, {"amount", amounts[i]}, {"dueDate", "2027-0" + std::to_string(i + 1) + "-15"}});
  return out;
}

// Tax is rounded to the cent first, then the share is taken from the total with tax. For 99.99 at
// 17 the tax is 16.9983, kept as 17.00, and the total is 116.99; a cut of 10 is 11.699, kept as
// 11.70. At 7.5, 150.50 gives 11.2875, kept as 11.29. The figures are compared exactly, so 0.1 +
// 0.2 has to come back as 0.30 without a floating point tail.
TEST(ClientInvoices, FiguresAreKeptInCentsRoundedHalfUp) {
  Studio s;
  struct Case {
    json lines;
    // Both are percentages, not fractions. The four figures below are what the reply must hold,
    // with share checked against thirdPartyAmount.
    double rate, cut;
    double subtotal, tax, total, share;
  } cases[] = {
      {{line("Work", 99.99)}, 17, 0, 99.99, 17.00, 116.99, 0},
      {{line("Work", "99.99")}, 17, 10, 99.99, 17.00, 116.99, 11.70},
      {{line("Half", 150.50)}, 7.5, 0, 150.50, 11.29, 161.79, 0},
      {{line("A", 0.1), line("B", 0.2)}, 0, 50, 0.30, 0, 0.30, 0.15},
  };
  for (const auto& c : cases) {
    json body = {{"lineItems", c.lines}, {"taxRate", c.rate}};
    // With no cut the third party fields are left out of the body, so those cases also check that
    // the share is then 0.
    if (c.cut > 0) body.update({{"thirdPartyEnabled", true}, {"thirdPartyPercentage", c.cut}});
    json inv = s.invoice(body);
    EXPECT_EQ(inv["subtotal"], c.subtotal) << body.dump();
    EXPECT_EQ(inv["taxAmount"], c.tax) << body.dump();
    EXPECT_EQ(inv["total"], c.total) << body.dump();
    EXPECT_EQ(inv["thirdPartyAmount"], c.share) << body.dump();
    EXPECT_EQ(inv["status"], "Draft");
    // No currency was sent, and the invoice keeps it as null instead of filling in the business's
    // currency. The summary and the mail supply that currency when they need it.
    EXPECT_TRUE(inv["currency"].is_null());
  }
}

// Follows one invoice from 300 to 400 and from unpaid to paid. Its steps build on each other: 100
// by instalment, refusals, an edit to 400, 250 by hand, then the last 50. Changing an early amount
// shifts each later figure.
TEST(ClientInvoices, InstalmentAndManualPaymentsMoveTheStatusAndRefuseTooMuch) {
  Studio s;
  json inv = s.invoice({{"lineItems", {line("Build", 300)}}, {"installmentsEnabled", true}, {"installments", plan({100, 100, 100})}});
  const std::string id = inv["id"];
  ASSERT_EQ(inv["installments"].size(), 3u);
  const std::string first = inv["installments"][0]["id"];
  // The baseline for the check after the refusals, where exactly one payment, the first
  // instalment, may have been added.
  const int64_t payments = s.count("project_client_payments");

  Resp paid = s.payInstallment(id, first);
  ASSERT_EQ(paid.status, 200) << paid.raw;
  EXPECT_EQ(paid.body["data"]["status"], "Partially Paid");
  EXPECT_EQ(paid.body["data"]["amountPaid"], 100);
  EXPECT_EQ(paid.body["data"]["installments"][0]["status"], "Paid");
  EXPECT_FALSE(paid.body["data"]["installments"][0]["paidAt"].is_null());
  // A row already paid conflicts with the invoice's state and gives 409, while an amount that
  // can't be accepted gives 422.
  EXPECT_EQ(s.payInstallment(id, first).status, 409);

  // Refusals change nothing.
  EXPECT_EQ(s.pay(id, 200.01).status, 422);
  // At this point 200 is pending, so 200.01 above is one cent too much. Zero and negative amounts
  // are refused as well, so a payment cannot be used to lower what has been paid.
  EXPECT_EQ(s.pay(id, 0).status, 422);
  EXPECT_EQ(s.pay(id, -5).status, 422);
  // 100 is already paid, so a new total of 99.99 would fall one cent below it.
  EXPECT_EQ(s.owner.patch(s.base + "/" + id, {{"lineItems", {line("Build", 99.99)}}}).status, 422);
  EXPECT_EQ(s.count("project_client_payments"), payments + 1);

  // An update replaces the unpaid rows and keeps the paid one, by number.
  Resp edited = s.owner.patch(s.base + "/" + id, {{"lineItems", {line("Build", 400)}}, {"installmentsEnabled", true},
                                                  {"installments", plan({150, 125, 125})}});
  ASSERT_EQ(edited.status, 200) << edited.raw;
  // A reference into edited, so edited has to stay unchanged while rows is in use. The later
  // instalment calls take their ids from here because the edit replaced the unpaid rows.
  const json& rows = edited.body["data"]["installments"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["id"], first);
  // The edit sent 150 for number 1, but the paid row keeps its 100, its id and its status. Number
  // 2 takes the new 125.
  EXPECT_EQ(rows[0]["amount"], 100);
  EXPECT_EQ(rows[0]["status"], "Paid");
  EXPECT_EQ(rows[1]["amount"], 125);

  // 100 + 250 makes 350 of 400, which leaves 50. The last row is for 125, so paying it in full
  // would bring the sum to 475; the next call must take 50 and end at 400.
  EXPECT_EQ(s.pay(id, 250).body["data"]["status"], "Partially Paid");
  // The last instalment pays only what is still pending.
  Resp last = s.payInstallment(id, rows[2]["id"]);
  ASSERT_EQ(last.status, 200) << last.raw;
  EXPECT_EQ(last.body["data"]["amountPaid"], 400);
  EXPECT_EQ(last.body["data"]["status"], "Paid");
  // Once the invoice is paid in full, even an amount that is valid in itself gets 409, and so does
  // an instalment row that was never paid on its own.
  EXPECT_EQ(s.pay(id, 1).status, 409);
  EXPECT_EQ(s.payInstallment(id, rows[1]["id"]).status, 409);
}

// Three requests, two payments. The repeat of key-1 is answered with 200 and still shows 30, not
// 60. The same amount under key-2 counts as new and brings the sum to 60, so it is the key that
// marks a repeat, not the amount.
TEST(ClientInvoices, OneKeyTwiceRecordsOnePayment) {
  Studio s;
  const std::string id = s.invoice({{"lineItems", {line("Work", 100)}}})["id"];
  const int64_t payments = s.count("project_client_payments");
  Resp a = s.pay(id, 30, "key-1");
  Resp b = s.pay(id, 30, "key-1");
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(b.status, 200);
  EXPECT_EQ(b.body["data"]["amountPaid"], 30);
  EXPECT_EQ(s.pay(id, 30, "key-2").body["data"]["amountPaid"], 60);
  EXPECT_EQ(s.count("project_client_payments"), payments + 2);
}

TEST(ClientInvoices, AWaitingProofShowsUntilAPaymentAndOnlyTheBusinessesOwnUploadIsLinked) {
  Studio s;
  const std::string id = s.invoice({{"lineItems", {line("Work", 100)}}})["id"];
  const json upload = s.srv.upload(s.owner.token, "slip.png", std::string("\x89PNG\r\n\x1a\n", 8) + "data", "image/png");
  SignedIn stranger{s.srv, s.srv.registerBusiness("Far Agency", "far@x.test")};
  const json foreign = s.srv.upload(stranger.token, "other.png", std::string("\x89PNG\r\n\x1a\n", 8) + "data", "image/png");
  // Writes the proof columns straight into the table, past the portal's own checks, so that a
  // proof belonging to another business can be stored at all. It leaves the status column alone;
  // that is why the test makes an ordinary edit before it looks at the status.
  auto submit = [&](const std::string& proof) {
    auto db = s.srv.app->services().db.acquire();
    db->query("UPDATE project_client_invoices SET proof_url = ?, proof_submitted_at = '2027-01-01T00:00:00Z' WHERE id = ?",
              proof, id)
        .run();
  };
  // Looks the invoice up by id in the owner's list, so it shows what a plain read gives, with no
  // write in between. It returns a copy.
  auto read = [&] {
    for (const auto& inv : s.owner.data(s.base))
      if (inv["id"] == id) return inv;
    return json();
  };
  submit(foreign["key"]);
  // A write settles the status; the other business's upload is not handed out.
  Resp edited = s.owner.patch(s.base + "/" + id, {{"notes", "Proof sent"}});
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["data"]["status"], "Payment Submitted");
  EXPECT_TRUE(read()["paymentProofUrl"].is_null());
  // The first proof was stored as an upload key, this one as a full URL. The link handed out must
  // contain the upload's key.
  submit(upload["url"]);
  EXPECT_NE(read()["paymentProofUrl"].get<std::string>().find(upload["key"].get<std::string>()), std::string::npos);
  EXPECT_EQ(read()["status"], "Payment Submitted");
  // A payment outranks the waiting proof: with 40 of 100 paid the status leaves Payment Submitted.
  EXPECT_EQ(s.pay(id, 40).body["data"]["status"], "Partially Paid");
}

TEST(ClientInvoices, BadInputAndOtherOwnersAreRefusedStoringNothing) {
  Studio s;
  json lines = json::array();
  // Each of the 201 lines is valid by itself, so only their number can be the reason for the
  // refusal.
  for (int i = 0; i < 201; ++i) lines.push_back(line("L", 1));
  const json ok = {{"lineItems", {line("Work", 10)}}};
  const int64_t invoices = s.count("project_client_invoices"), payments = s.count("project_client_payments");
  // Lays the extra fields over a copy of the valid body, which keeps the line of 10 in place and
  // puts the fault in the added fields.
  auto with = [&](json extra) {
    json b = ok;
    b.update(extra);
    return b;
  };
  // Some rows sit close to valid input: plan({10}) matches the total but is a single instalment,
  // plan({10, 0}) adds up but has an empty row, and 2027-02-30 is well formed but no real day. The
  // two rows of 5 also add up, but the first lacks its due date.
  const json bad[] = {
      {{"lineItems", json::array()}},
      {{"lineItems", {line(" ", 10)}}},
      {{"lineItems", {line("Work", -1)}}},
      {{"lineItems", {line("Work", "ten")}}},
      {{"lineItems", lines}},
      with({{"taxRate", 101}}),
      with({{"taxRate", -1}}),
      with({{"thirdPartyEnabled", true}, {"thirdPartyPercentage", 100.5}}),
      with({{"currency", "XXX"}}),
      with({{"installmentsEnabled", true}, {"installments", plan({10})}}),
      with({{"installmentsEnabled", true}, {"installments", plan(std::vector<double>(25, 1))}}),
      with({{"installmentsEnabled", true}, {"installments", {{{"amount", 5}}, {{"amount", 5}, {"dueDate", "2027-01-01"}}}}}),
      with({{"installmentsEnabled", true}, {"installments", plan({10, 0})}}),
      with({{"dueDate", "next week"}}),
      with({{"dueDate", "2027-02-30"}}),
  };
  for (const auto& body : bad) {
    Resp r = s.create(body);
    EXPECT_EQ(r.status, 422) << body.dump() << " " << r.raw;
  }
  // A client without an e-mail address. The same body plus sendToClient is refused because there
  // is nowhere to send it, and the invoice is not stored either, as the count below shows.
  const std::string quiet = s.owner.create("/admin/project-clients", {{"name", "No mail"}});
  EXPECT_EQ(s.owner.post("/admin/project-clients/" + quiet + "/invoices", with({{"sendToClient", true}})).status, 422);
  EXPECT_EQ(s.count("project_client_invoices"), invoices);

  // Another client's path and another business are not found.
  const std::string id = s.invoice(ok)["id"];
  // The invoice exists and the caller owns it, but the path names a different client of the same
  // business. Both ids have to match, for deleting as well as for editing.
  EXPECT_EQ(s.owner.patch("/admin/project-clients/" + quiet + "/invoices/" + id, ok).status, 404);
  EXPECT_EQ(s.owner.del("/admin/project-clients/" + quiet + "/invoices/" + id).status, 404);
  SignedIn stranger{s.srv, s.srv.registerBusiness("Far Agency", "far@x.test")};
  // The answer is 404, not 403, so another business does not learn that the client exists.
  EXPECT_EQ(stranger.get(s.base).status, 404);
  EXPECT_EQ(stranger.patch(s.base + "/" + id + "/record-payment", {{"amount", 1}}).status, 404);
  EXPECT_TRUE(stranger.data("/admin/project-clients/invoice-summary")["byCurrency"].empty());
  EXPECT_EQ(s.count("project_client_payments"), payments);
}

// The invoice without a currency adds its 100 to the 50 in USD, giving 150 earned, 100 paid and 50
// pending. The EUR one is 200 plus 10 percent tax, so 220 earned, and 20 paid leaves 200.
TEST(ClientInvoices, TheSummaryGroupsByCurrencyWithTheBusinessCurrencyForNone) {
  Studio s;
  // Beside the demo studio's own invoices.
  const json seeded = s.owner.data("/admin/project-clients/invoice-summary")["byCurrency"];
  const std::string usd = s.invoice({{"lineItems", {line("A", 100)}}})["id"];
  s.invoice({{"lineItems", {line("B", 50)}}, {"currency", "USD"}});
  const std::string eur = s.invoice({{"lineItems", {line("C", 200)}}, {"currency", "EUR"}, {"taxRate", 10}})["id"];
  s.pay(usd, 100);
  s.pay(eur, 20);
  json by = s.owner.data("/admin/project-clients/invoice-summary")["byCurrency"];
  const json added = {{"USD", {{"earning", 150}, {"paid", 100}, {"pending", 50}}},
                      {"EUR", {{"earning", 220}, {"paid", 20}, {"pending", 200}}}};
  // Two entries in all, so the demo invoices may not use a third currency.
  ASSERT_EQ(by.size(), 2u) << by.dump();
  // Compares the growth since seeded, not the absolute sums. A currency the demo data lacks counts
  // as 0 through the value defaults. The tolerance is there because subtracting doubles can leave
  // a tiny remainder.
  for (const auto& [code, sums] : added.items())
    for (const char* key : {"earning", "paid", "pending"})
      EXPECT_NEAR(by[code][key].get<double>() - seeded.value(code, json::object()).value(key, 0.0), sums[key].get<double>(), 1e-9)
          << code << " " << key;
}

TEST(ClientInvoices, EachBusinessNumbersItsInvoicesInTheOrderTheyAreMadeAndKeepsTheDueDate) {
  Studio s;
  // The demo studio holds five invoices already.
  json first = s.invoice({{"lineItems", {line("Work", 10)}}, {"dueDate", "2027-03-01"}});
  json second = s.invoice({{"lineItems", {line("More", 10)}}});
  EXPECT_EQ(first["invoiceNumber"], "CI-0006");
  EXPECT_EQ(second["invoiceNumber"], "CI-0007");
  EXPECT_EQ(first["dueDate"], "2027-03-01");
  EXPECT_TRUE(second["dueDate"].is_null());
  // A deleted invoice's number is not given again; an edit keeps the number and may clear the due date.
  ASSERT_EQ(s.owner.del(s.base + "/" + second["id"].get<std::string>()).status, 200);
  EXPECT_EQ(s.invoice({{"lineItems", {line("Again", 10)}}})["invoiceNumber"], "CI-0008");
  Resp edited = s.owner.patch(s.base + "/" + first["id"].get<std::string>(), {{"notes", "n"}});
  EXPECT_EQ(edited.body["data"]["dueDate"], "2027-03-01");
  // An empty string clears the date, while the edit before it left the field out and kept the
  // date.
  edited = s.owner.patch(s.base + "/" + first["id"].get<std::string>(), {{"dueDate", ""}});
  EXPECT_EQ(edited.body["data"]["invoiceNumber"], "CI-0006");
  EXPECT_TRUE(edited.body["data"]["dueDate"].is_null());
  // Another business starts at 1.
  SignedIn other{s.srv, s.srv.registerBusiness("Far Agency", "far@x.test")};
  const std::string client = other.create("/admin/project-clients", {{"name", "Bee"}});
  Resp theirs = other.post("/admin/project-clients/" + client + "/invoices", {{"lineItems", {line("W", 1)}}});
  EXPECT_EQ(theirs.status, 201) << theirs.raw;
  EXPECT_EQ(theirs.body["data"]["invoiceNumber"], "CI-0001");
}

// 100 + 20 with 17 percent tax is 140.40, and a cut of 10 percent is 14.04. The mail must not name
// the cut until it is shown to the client. Amounts read USD although the invoice has no currency
// of its own.
TEST(ClientInvoices, SendingMailsTheClientOnceUntilWhatItWasSentChanges) {
  Studio s;
  json inv = s.invoice({{"lineItems", {line("Design", 100), line("Hosting", 20)}}, {"taxRate", 17}, {"thirdPartyEnabled", true},
                        {"thirdPartyPercentage", 10}, {"sendToClient", true}, {"dueDate", "2027-02-01"}});
  const std::string id = inv["id"];
  EXPECT_FALSE(inv["sentToClientAt"].is_null());
  // A sent invoice is no draft any more.
  EXPECT_EQ(inv["status"], "Sent");
  auto mails = s.mails();
  ASSERT_EQ(mails.size(), 1u);
  // A copy, so the text stays valid when mails is assigned again further down.
  const std::string text = mails[0]["text"];
  const std::string number = inv["invoiceNumber"];
  EXPECT_EQ(mails[0]["subject"], "Invoice " + number + " from Demo Projects Studio: USD 140.40");
  EXPECT_NE(text.find("sends you invoice " + number + "."), std::string::npos) << text;
  EXPECT_NE(text.find("Design: USD 100.00"), std::string::npos) << text;
  EXPECT_NE(text.find("Total: USD 140.40"), std::string::npos) << text;
  EXPECT_NE(text.find("Due: 2027-02-01"), std::string::npos) << text;
  EXPECT_EQ(text.find("3rd Party"), std::string::npos) << text;
  EXPECT_EQ(s.pay(id, 40).body["data"]["status"], "Partially Paid");

  // Sent later by an edit: the status follows.
  json later = s.invoice({{"lineItems", {line("Later", 10)}}});
  EXPECT_EQ(later["status"], "Draft");
  Resp sent = s.owner.patch(s.base + "/" + later["id"].get<std::string>(), {{"sendToClient", true}});
  EXPECT_EQ(sent.body["data"]["status"], "Sent");
  EXPECT_NE(s.mails().back()["text"].get<std::string>().find("Due: on receipt"), std::string::npos);
  EXPECT_EQ(s.mails().size(), 2u);
  s.owner.del(s.base + "/" + later["id"].get<std::string>());

  // Unchanged, or only the notes: no new mail. The cut shown: sent again, naming it.
  ASSERT_EQ(s.owner.patch(s.base + "/" + id, {{"sendToClient", true}, {"notes", "Thanks"}}).status, 200);
  EXPECT_EQ(s.mails().size(), 2u);
  // Showing the cut changes what the client gets to see, which is enough for a third mail,
  // although the total stays the same.
  ASSERT_EQ(s.owner.patch(s.base + "/" + id, {{"sendToClient", true}, {"showThirdPartyToClient", true}}).status, 200);
  mails = s.mails();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_NE(mails[2]["text"].get<std::string>().find("3rd Party Cut (10%): -USD 14.04"), std::string::npos);
  // Without sendToClient nothing goes out.
  ASSERT_EQ(s.owner.patch(s.base + "/" + id, {{"taxRate", 5}}).status, 200);
  EXPECT_EQ(s.mails().size(), 3u);
}

TEST(ClientInvoices, InvoicesNeedTheClientInvoiceCodeBesidesManageClients) {
  Studio s;
  s.invoice({{"lineItems", {line("Work", 10)}}});
  // Creates a staff member of the demo studio with exactly these codes and signs in as them. The
  // full kApi path is needed because this goes through srv, not through a SignedIn.
  auto employee = [&](const std::string& email, std::vector<std::string> codes) {
    Resp r = s.srv.post(kApi + "/admin/staff", {{"fullName", email}, {"email", email}, {"password", kPassword},
                                                {"role", "staff"}, {"permissionCodes", codes}},
                        s.owner.token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return SignedIn{s.srv, s.srv.login(email)};
  };
  SignedIn clientsOnly = employee("clients@studio.test", {"manage_clients"});
  SignedIn billing = employee("billing@studio.test", {"manage_clients", "client_invoice"});
  SignedIn pm{s.srv, s.srv.login("pm@demo.tolvaro.test")};
  // The POST body is valid, so 403 can only come from the missing code. The loop goes over
  // pointers to use the sign-ins themselves, without copying them.
  for (SignedIn* who : {&clientsOnly, &pm}) {
    EXPECT_EQ(who->get(s.base).status, 403);
    EXPECT_EQ(who->post(s.base, {{"lineItems", {line("X", 1)}}}).status, 403);
    EXPECT_EQ(who->get("/admin/project-clients/invoice-summary").status, 403);
  }
  // The refusals above concern invoices only: the client list stays open to manage_clients.
  EXPECT_EQ(clientsOnly.get("/admin/project-clients").status, 200);
  EXPECT_EQ(billing.data(s.base).size(), 1u);
  EXPECT_EQ(billing.get("/admin/project-clients/invoice-summary").status, 200);
}

TEST(ClientInvoices, TheDemoStudioHasItsClientsInvoicesAndPortalSignIn) {
  TestServer srv;
  SignedIn owner{srv, srv.login("studio@demo.tolvaro.test")};
  json clients = owner.data("/admin/project-clients");
  ASSERT_EQ(clients.size(), 2u);
  // Picks the client by e-mail, so the test does not depend on the order of the list.
  json northwind = clients[1]["email"] == "client@demo.tolvaro.test" ? clients[1] : clients[0];
  const std::string id = northwind["id"];
  EXPECT_EQ(owner.data("/admin/project-clients/" + id + "/portal-status")["hasPortalAccess"], true);
  // A multiset ignores order but counts repeats, so the client must have exactly four invoices,
  // one in each of these states.
  std::multiset<std::string> statuses;
  for (const auto& inv : owner.data("/admin/project-clients/" + id + "/invoices")) statuses.insert(inv["status"]);
  EXPECT_EQ(statuses, (std::multiset<std::string>{"Paid", "Partially Paid", "Sent", "Payment Submitted"}));
  // Stays false both when the project is missing and when it belongs to another client.
  bool linked = false;
  for (const auto& p : owner.data("/admin/projects"))
    if (p["name"] == "Northwind Online Store") linked = p["projectClient"]["id"] == id;
  EXPECT_TRUE(linked);
  Resp login = srv.post(kApi + "/user/login", {{"email", "client@demo.tolvaro.test"}, {"password", kPassword}});
  ASSERT_EQ(login.status, 200) << login.raw;
  EXPECT_EQ(login.body["data"]["user"]["role"], "project-client");
  // Other demo businesses have no clients.
  EXPECT_TRUE(SignedIn(srv, srv.login("owner@demo.tolvaro.test")).data("/admin/project-clients").empty());
}

}  // namespace

}  // namespace tolvaro::test
