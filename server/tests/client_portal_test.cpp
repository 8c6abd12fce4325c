// The client portal: each client reads only its own projects and invoices, the dashboard and list
// figures, the detail's public fields, the third party's share, and the payment proof checks.
#include <map>

#include "core/clock.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kClients = "/admin/project-clients";
// The eight bytes that open a PNG. Followed by any filler they pass as an image, so the tests need
// no real picture.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8);
// 5,242,880 bytes, the largest proof that is accepted.
constexpr size_t kFiveMiB = 5 * 1024 * 1024;

// Two businesses on one server: clients a and b belong to owner, c to other. This lets a test tell
// a neighbour within the same business from a client of another one. The members are built in the
// order declared, so srv must stay first and the sign-ins above the clients they create.
struct Portal {
  TestServer srv;
  SignedIn owner{srv, srv.login("studio@demo.tolvaro.test")};
  SignedIn other{srv, srv.registerBusiness("Far Agency", "far@x.test")};
  std::string a = owner.create(kClients, {{"name", "Client A"}, {"email", "a@client.test"}});
  std::string b = owner.create(kClients, {{"name", "Client B"}, {"email", "b@client.test"}});
  std::string c = other.create(kClients, {{"name", "Client C"}, {"email", "c@client.test"}});

  // Portal access has to be opened by the client's own business, so by must be the one that
  // created the client. Only then can the client sign in with the password set here.
  SignedIn portal(SignedIn& by, const std::string& client, const std::string& email) {
    Resp r = by.post(kClients + "/" + client + "/portal-access", {{"email", email}, {"password", "Client-pass-1"}});
    EXPECT_EQ(r.status, 200) << r.raw;
    return SignedIn{srv, srv.login(email, "Client-pass-1")};
  }
  std::string project(SignedIn& by, json body) { return by.create("/admin/projects", body); }
  // Posts as owner whatever the project, so it suits only projects of that business. The kind is
  // the last part of the path, such as incomes or milestones.
  std::string entry(const std::string& project, const std::string& kind, const json& body) {
    return owner.create("/admin/projects/" + project + "/" + kind, body);
  }
  json invoice(SignedIn& by, const std::string& client, json body) {
    Resp r = by.post(kClients + "/" + client + "/invoices", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // The type is only what the uploader claims; the bytes may be something else, which the proof
  // test makes use of. A reply without a url gives an empty string.
  std::string upload(SignedIn& who, const std::string& name, const std::string& bytes, const std::string& type) {
    return srv.upload(who.token, name, bytes, type).value("url", "");
  }
  // The url is json so that null can be sent as well as text.
  Resp proof(SignedIn& who, const std::string& invoice, const json& url) {
    return who.patch("/client/invoices/" + invoice + "/submit-proof", {{"proofUrl", url}});
  }
};

json portalLine(const std::string& d, double amount) { return {{"description", d}, {"amount", amount}}; }

// Keeps the order of the rows, so comparing the result checks the sorting along with the content.
std::vector<std::string> names(const json& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r["name"]);
  return out;
}

// Sets up projects and invoices for three clients and one project without a client, then reads as
// each of them. The project named "Nobody's" must turn up in no client's list.
TEST(ClientPortal, EachClientReadsOnlyItsOwnProjectsAndInvoices) {
  Portal s;
  const std::string a1 = s.project(s.owner, {{"name", "A first"}, {"projectClientId", s.a}});
  s.project(s.owner, {{"name", "A second"}, {"projectClientId", s.a}, {"description", "Second one"}});
  const std::string b1 = s.project(s.owner, {{"name", "B only"}, {"projectClientId", s.b}});
  s.project(s.owner, {{"name", "Nobody's"}});
  const std::string c1 = s.project(s.other, {{"name", "C only"}, {"projectClientId", s.c}});
  const json invA = s.invoice(s.owner, s.a, {{"lineItems", {portalLine("A work", 100)}}});
  const json invA2 = s.invoice(s.owner, s.a, {{"lineItems", {portalLine("A more", 50)}}});
  const json invB = s.invoice(s.owner, s.b, {{"lineItems", {portalLine("B work", 70)}}});
  const json invC = s.invoice(s.other, s.c, {{"lineItems", {portalLine("C work", 90)}}});
  SignedIn clientA = s.portal(s.owner, s.a, "a@client.test");
  SignedIn clientB = s.portal(s.owner, s.b, "b@client.test");
  SignedIn clientC = s.portal(s.other, s.c, "c@client.test");

  json listed = clientA.data("/client/projects");
  EXPECT_EQ(names(listed), (std::vector<std::string>{"A first", "A second"}));
  EXPECT_EQ(listed[1]["description"], "Second one");
  EXPECT_EQ(clientA.data("/client/dashboard")["totalProjects"], 2);
  json invoices = clientA.data("/client/invoices");
  ASSERT_EQ(invoices.size(), 2u);
  EXPECT_EQ(invoices[0]["id"], invA2["id"]);  // newest first
  EXPECT_EQ(invoices[1]["id"], invA["id"]);
  EXPECT_EQ(names(clientB.data("/client/projects")), (std::vector<std::string>{"B only"}));
  EXPECT_EQ(names(clientC.data("/client/projects")), (std::vector<std::string>{"C only"}));

  EXPECT_EQ(clientA.get("/client/projects/" + a1).status, 200);
  // A project of a neighbour, one of another business and one that does not exist all give the
  // same 404, so the answer does not reveal which ids are real.
  for (const auto& id : {b1, c1, std::string("nope")}) EXPECT_EQ(clientA.get("/client/projects/" + id).status, 404) << id;
  // A proper PNG uploaded by the client itself, so the refusals that follow cannot be blamed on
  // the file.
  const std::string png = s.upload(clientA, "slip.png", kPng + "data", "image/png");
  for (const json& inv : {invB, invC}) EXPECT_EQ(s.proof(clientA, inv["id"], png).status, 404);
  // Client B's invoice is still a draft, so the refused proof left no trace on it.
  EXPECT_EQ(s.owner.data(kClients + "/" + s.b + "/invoices")[0]["status"], "Draft");

  // No other role reaches the portal; the client reaches no business route.
  SignedIn pm{s.srv, s.srv.login("pm@demo.tolvaro.test")};
  // Here the role is refused with 403 before ownership matters: even the business that owns the
  // project and the invoice cannot use the client's routes.
  for (SignedIn* who : {&s.owner, &pm, &s.other}) {
    EXPECT_EQ(who->get("/client/dashboard").status, 403);
    EXPECT_EQ(who->get("/client/projects/" + a1).status, 403);
    EXPECT_EQ(s.proof(*who, invA["id"], png).status, 403);
  }
  EXPECT_EQ(clientA.get("/admin/projects").status, 403);
}

// Six projects, each with its own source of figures. Shop earns 1000 and spends 300, Site earns
// its completed milestone of 500, Logo its fixed budget of 300, Minus only spends 50, and Zeta and
// Alpha have nothing. That makes 1800 in, 350 out and 1450 net.
TEST(ClientPortal, FiguresAreTheListsTotalsOverAllDatesWithMilestoneIncome) {
  Portal s;
  auto mine = [&](json body) {
    body["projectClientId"] = s.a;
    return s.project(s.owner, body);
  };
  const std::string shop = mine({{"name", "Shop"}, {"category", "ecommerce"}});
  // The item cost is typed as total, so it counts once as 100 although the quantity is 2. With the
  // 200 for ads the expense is 300 and the profit 700. The dates lie far apart, in 2001 and 2030,
  // so any date window would lose one of the entries. The buyer, order number and notes are there
  // to be looked for in the detail later.
  s.entry(shop, "incomes", {{"title", "Order 1"}, {"amount", 1000}, {"currency", "USD"}, {"incomeDate", "2001-01-05"},
                            {"customerName", "Secret Buyer"}, {"orderNumber", "ORD-9"}, {"notes", "private"},
                            {"itemCost", 100}, {"itemCostType", "total"}, {"quantity", 2}});
  s.entry(shop, "expenses", {{"title", "Ads"}, {"amount", 200}, {"currency", "USD"}, {"expenseDate", "2030-01-01"}});
  const std::string site = mine({{"name", "Site"}, {"category", "web_development"}});
  s.entry(site, "milestones", {{"title", "Done step"}, {"status", "Completed"}, {"amount", 500}, {"currency", "USD"},
                               {"dueDate", "2026-01-01"}});
  // Still pending, so its 900 must not count as income.
  s.entry(site, "milestones", {{"title", "Later"}, {"status", "Pending"}, {"amount", 900}, {"currency", "USD"},
                               {"dueDate", "2027-01-01"}});
  // With a fixed income mode the estimated budget of 300 is the income, even while the project is
  // only planned. Its status also makes it the one project not counted as active.
  mine({{"name", "Logo"}, {"category", "graphic_design"}, {"incomeMode", "fixed"}, {"estimatedBudget", 300},
        {"status", "Planning"}});
  mine({{"name", "Zeta"}});
  mine({{"name", "Alpha"}});
  const std::string minus = mine({{"name", "Minus"}});
  s.entry(minus, "expenses", {{"title", "Fee"}, {"amount", 50}, {"currency", "USD"}, {"expenseDate", "2020-01-01"}});
  SignedIn client = s.portal(s.owner, s.a, "a@client.test");

  json d = client.data("/client/dashboard");
  EXPECT_EQ(d["totalProjects"], 6);
  EXPECT_EQ(d["activeProjects"], 5);
  EXPECT_DOUBLE_EQ(d["totalIncomeUSD"].get<double>(), 1000 + 500 + 300);
  EXPECT_DOUBLE_EQ(d["totalExpenseUSD"].get<double>(), 300 + 50);
  EXPECT_DOUBLE_EQ(d["netProfitUSD"].get<double>(), 1800 - 350);
  // The five best by profit: 700, 500, 300, 0 and 0. Alpha comes before Zeta although it was
  // created later, so equal profits go by name. Minus, at -50, drops off this list but still
  // counts in the totals.
  EXPECT_EQ(names(d["projects"]), (std::vector<std::string>{"Shop", "Site", "Logo", "Alpha", "Zeta"}));
  // Compares the whole object, so a field added to the dashboard rows fails here until it is
  // listed.
  EXPECT_EQ(d["projects"][0], (json{{"id", shop}, {"name", "Shop"}, {"status", "Active"}, {"profit", 700.0}, {"income", 1000.0}}));

  json listed = client.data("/client/projects");
  ASSERT_EQ(listed.size(), 6u);
  EXPECT_EQ(listed[0], (json{{"id", shop}, {"name", "Shop"}, {"status", "Active"}, {"description", ""},
                             {"totalIncome", 1000.0}, {"totalExpense", 300.0}, {"profit", 700.0}}));

  // The detail: the ten public fields, entries without buyers, orders, notes or staff.
  json detail = client.data("/client/projects/" + shop);
  std::set<std::string> keys;
  for (const auto& [k, v] : detail["project"].items()) keys.insert(k);
  // The set has to match exactly: a new field in the client's view of a project breaks this test,
  // which makes exposing one a deliberate step.
  EXPECT_EQ(keys, (std::set<std::string>{"id", "name", "status", "description", "startDate", "endDate", "marketplace",
                                         "accountCode", "estimatedBudget", "monthlyRevenuePlan", "isMilestone"}));
  ASSERT_EQ(detail["incomes"].size(), 1u);
  const json& income = detail["incomes"][0];
  // The entry's title reaches the client under the name description, which is why title itself is
  // among the hidden names below.
  EXPECT_EQ(income["description"], "Order 1");
  EXPECT_EQ(income["incomeDate"], "2001-01-05");
  EXPECT_EQ(income["itemCost"], 100);
  EXPECT_EQ(income["quantity"], 2);
  for (const char* hidden : {"customerName", "orderNumber", "notes", "employeeName", "title"})
    EXPECT_FALSE(income.contains(hidden)) << hidden;
  ASSERT_EQ(detail["expenses"].size(), 1u);
  EXPECT_EQ(detail["expenses"][0]["description"], "Ads");
  EXPECT_EQ(detail["expenses"][0]["expenseDate"], "2030-01-01");
  json siteDetail = client.data("/client/projects/" + site);
  EXPECT_EQ(siteDetail["project"]["isMilestone"], true);
  ASSERT_EQ(siteDetail["milestones"].size(), 2u);
  EXPECT_EQ(siteDetail["milestones"][0]["title"], "Done step");
  EXPECT_EQ(siteDetail["milestones"][0]["amountInUSD"], 500.0);
  // The completed milestone counts as income in the totals but is not listed as an income entry.
  // The field must be an empty array, not null or absent.
  EXPECT_EQ(siteDetail["incomes"], json::array());
}

// Both invoices carry a cut of 10 percent; only the second is marked as shown. The list is newest
// first, so index 0 is the shown one, with 20 out of 200. The hidden one must look as if it had no
// third party at all, with amount and percentage 0 and the flag off, while its total of 100 stays.
TEST(ClientPortal, TheThirdPartysShareShowsOnlyWhenShownToTheClient) {
  Portal s;
  s.invoice(s.owner, s.a, {{"lineItems", {portalLine("Hidden cut", 100)}}, {"thirdPartyEnabled", true}, {"thirdPartyPercentage", 10}});
  s.invoice(s.owner, s.a, {{"lineItems", {portalLine("Shown cut", 200)}}, {"thirdPartyEnabled", true}, {"thirdPartyPercentage", 10},
                           {"showThirdPartyToClient", true}, {"currency", "EUR"}});
  SignedIn client = s.portal(s.owner, s.a, "a@client.test");
  json invoices = client.data("/client/invoices");
  ASSERT_EQ(invoices.size(), 2u);
  EXPECT_EQ(invoices[0]["thirdPartyAmount"], 20.0);
  EXPECT_EQ(invoices[0]["thirdPartyEnabled"], true);
  EXPECT_EQ(invoices[0]["currency"], "EUR");
  EXPECT_EQ(invoices[1]["thirdPartyAmount"], 0);
  EXPECT_EQ(invoices[1]["thirdPartyPercentage"], 0);
  EXPECT_EQ(invoices[1]["thirdPartyEnabled"], false);
  EXPECT_EQ(invoices[1]["total"], 100.0);
}

// Uses one sent invoice that can take a proof and one that is already paid. As the list is newest
// first, open sits at index 1 and paid at index 0, until the draft at the end moves both down by
// one.
TEST(ClientPortal, AProofIsTheClientsOwnImageUploadCheckedOnItsStoredBytes) {
  Portal s;
  const json open = s.invoice(s.owner, s.a, {{"lineItems", {portalLine("Work", 100)}}, {"sendToClient", true}});
  const json paid = s.invoice(s.owner, s.a, {{"lineItems", {portalLine("Done", 40)}}});
  ASSERT_EQ(s.owner.patch(kClients + "/" + s.a + "/invoices/" + paid["id"].get<std::string>() + "/record-payment",
                          {{"amount", 40}, {"note", "cash"}})
                .status,
            200);
  SignedIn clientA = s.portal(s.owner, s.a, "a@client.test");
  SignedIn clientB = s.portal(s.owner, s.b, "b@client.test");
  const std::string id = open["id"];

  const std::string fromB = s.upload(clientB, "b.png", kPng + "b", "image/png");
  // Name and declared type both say PNG; only the stored bytes show otherwise.
  const std::string text = s.upload(clientA, "fake.png", "just text, not a picture", "image/png");
  // The filler is 5,242,873 bytes, which with the 8 of the signature makes 5,242,881, one over the
  // limit.
  const std::string tooBig = s.upload(clientA, "big.png", kPng + std::string(kFiveMiB + 1 - kPng.size(), 'x'), "image/png");
  // Belongs to the same business as the invoice and is a valid image, yet it is refused because
  // someone other than the client uploaded it.
  const std::string byOwner = s.upload(s.owner, "owner.png", kPng + "o", "image/png");
  // The text beside each value only names the case when a check fails.
  const std::pair<json, std::string> refused[] = {
      {fromB, "another client's upload"},
      {byOwner, "the business's own upload"},
      {"https://evil.example/slip.png", "an outside link"},
      {text, "a text file"},
      {tooBig, "5 MiB and one byte"},
      {"", "nothing"},
      {nullptr, "null"},
  };
  for (const auto& [url, what] : refused) EXPECT_EQ(s.proof(clientA, id, url).status, 422) << what;
  // After all the refusals the invoice is as it was: still Sent, and without a proof.
  json held = clientA.data("/client/invoices")[1];
  EXPECT_EQ(held["status"], "Sent");
  EXPECT_EQ(held["paymentProofUrl"], nullptr);

  // Exactly 5 MiB of PNG passes, as do JPEG and WEBP; the stored link is the server's own.
  const std::string exact = s.upload(clientA, "exact.png", kPng + std::string(kFiveMiB - kPng.size(), 'x'), "image/png");
  const std::string jpeg = s.upload(clientA, "p.jpg", std::string("\xff\xd8\xff\xe0", 4) + "jfif", "image/jpeg");
  // The length is given because the bytes contain zeros; without it the string would end at the
  // first one.
  const std::string webp = s.upload(clientA, "p.webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp");
  // Both go to the same invoice as the exact-size file later, so a client may replace a proof that
  // is still waiting.
  for (const auto& url : {jpeg, webp}) EXPECT_EQ(s.proof(clientA, id, url).status, 200) << url;
  // Moves the clock on by 60 seconds, so the submission time checked below can only match the last
  // proof and not the two before it.
  s.srv.clock.advance(60'000);
  Resp ok = s.proof(clientA, id, exact);
  ASSERT_EQ(ok.status, 200) << ok.raw;
  const json inv = ok.body["data"];
  EXPECT_EQ(inv["status"], "Payment Submitted");
  EXPECT_EQ(inv["paymentSubmittedAt"], isoTime(s.srv.clock.nowMs()));
  // The part after the last slash is the upload's key. The stored link is expected to be the
  // server's public address followed by this key, with a signature added.
  const std::string key = exact.substr(exact.rfind('/') + 1);
  EXPECT_EQ(withoutSignature(inv["paymentProofUrl"]), s.srv.app->services().publicUrl + "/api/v1/uploads/" + key);
  EXPECT_TRUE(isSignedLink(inv["paymentProofUrl"]));
  json forBusiness = s.owner.data(kClients + "/" + s.a + "/invoices")[1];
  EXPECT_EQ(forBusiness["status"], "Payment Submitted");
  EXPECT_EQ(forBusiness["paymentProofUrl"], inv["paymentProofUrl"]);

  // The file was just accepted for the other invoice, so the 409 comes from this one being paid
  // already.
  EXPECT_EQ(s.proof(clientA, paid["id"], exact).status, 409);
  EXPECT_EQ(clientA.data("/client/invoices")[0]["status"], "Paid");

  // A draft was never sent: there is nothing to pay yet, and nothing changes.
  const json draft = s.invoice(s.owner, s.a, {{"lineItems", {portalLine("Not yet", 10)}}});
  // Again a file that was accepted before, so the draft status is what stops it, and the message
  // confirms that.
  Resp early = s.proof(clientA, draft["id"], jpeg);
  EXPECT_EQ(early.status, 409) << early.raw;
  EXPECT_EQ(early.body.value("message", ""), "This invoice has not been sent to you yet");
  EXPECT_EQ(clientA.data("/client/invoices")[0]["status"], "Draft");
  EXPECT_EQ(clientA.data("/client/invoices")[0]["paymentProofUrl"], nullptr);
}

}  // namespace

}  // namespace tolvaro::test
