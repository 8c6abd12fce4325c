// Leads: the fields an agency keeps and a plain business does not, the refusals that change nothing, the
// pipeline's stages, conversion to one customer, e-mail through the business's mailboxes, the import's
// skipped rows, the dashboard's figures on the manual clock, the demo data and the walls between businesses.
#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kLeads = "/admin/real-estate/leads";
const std::string kRealty = "realty@demo.tolvaro.test";
const std::string kOutreach = "outreach@demo.tolvaro.test";
const std::string kAgent = "agent@demo.tolvaro.test";
const std::string kLettings = "lettings@demo-realty.example.com";
// 24 × 60 × 60 × 1000 milliseconds, the unit in which the manual clock is advanced.
constexpr int64_t kDayMs = 86'400'000;

// A complete mailbox setup in which only the address varies, so two businesses can each register
// one of their own.
json smtpBody(const std::string& address) {
  return {{"emailAddress", address}, {"smtpHost", "smtp.mail.example.com"}, {"smtpPort", 587}, {"smtpSecure", false},
          {"smtpPassword", "Pw-mailbox-1"}, {"imapHost", "imap.mail.example.com"}, {"imapPort", 993}};
}

// Looks up a mailbox id by address among those the caller can see. With no match it returns an
// empty string and reports no failure, so a mistyped address shows up only in the request that
// uses the id.
std::string accountId(SignedIn& me, const std::string& address) {
  for (const auto& a : me.data("/admin/email-accounts"))
    if (a["emailAddress"] == address) return a["id"];
  return {};
}

// Creates a lead and returns its stored form. A refusal is reported here but does not stop the
// test, because gtest's ASSERT macros need a function returning void.
json lead(SignedIn& me, const json& body) {
  Resp r = me.post(kLeads, body);
  EXPECT_EQ(r.status, 201) << r.raw;
  return r.body["data"];
}

// Returns the whole answer rather than just its data, since callers also read the total. The query
// is appended after the limit, so it has to start with "&".
json listed(SignedIn& me, const std::string& query = "") {
  Resp r = me.get(kLeads + "?limit=200" + query);
  EXPECT_EQ(r.status, 200) << r.raw;
  return r.body;
}

std::vector<std::string> names(const json& list) {
  std::vector<std::string> out;
  for (const auto& l : list["data"]) out.push_back(l["name"]);
  return out;
}

}  // namespace

TEST(Leads, AnAgencyKeepsInterestAndBudgetAndAPlainBusinessDoesNot) {
  TestServer srv;
  SignedIn realty{srv, srv.login(kRealty)};
  const std::string agent = srv.userId(kAgent);
  // One budget is sent as text and the other as a number; both must come back as numbers. The name
  // is padded to show that it is trimmed.
  json first = lead(realty, {{"name", " Rae Renter "}, {"phone", "+12025550901"}, {"email", "rae@example.com"},
                             {"interestType", "rent"}, {"budgetMin", "1500"}, {"budgetMax", 2000},
                             {"assignedAgentId", agent}, {"notes", "Wants a balcony"}});
  // rfind with position 0 can only match at the start, so a result of 0 means the reference begins
  // with "LD-".
  EXPECT_EQ(first["referenceNumber"].get<std::string>().rfind("LD-", 0), 0u);
  EXPECT_EQ(first["name"], "Rae Renter");
  EXPECT_EQ(first["stage"], "New");
  // No source was sent, so this is the default, just as "buy" is the default interest for the next
  // lead.
  EXPECT_EQ(first["source"], "Walk-in");
  EXPECT_EQ(first["interestType"], "rent");
  EXPECT_EQ(first["budgetMin"], 1500.0);
  EXPECT_EQ(first["budgetMax"], 2000.0);
  EXPECT_EQ(first["assignedAgent"], (json{{"id", agent}, {"fullName", "Avery Agent"}}));
  EXPECT_TRUE(first["lastContactedAt"].is_null());
  json second = lead(realty, {{"name", "Bo Buyer"}, {"source", "Portal"}});
  EXPECT_EQ(second["interestType"], "buy");
  // substr(3) drops "LD-" and stoi ignores the leading zeros. If the first reference is LD-00012,
  // seq is 12 and the next must be LD-00013: "13" has two digits, so three zeros are put in front.
  const int seq = std::stoi(first["referenceNumber"].get<std::string>().substr(3));
  EXPECT_EQ(second["referenceNumber"], "LD-" + std::string(5 - std::to_string(seq + 1).size(), '0') +
                                           std::to_string(seq + 1));

  // Newest first; the filters and the search on name, reference and phone.
  EXPECT_EQ(names(listed(realty))[0], "Bo Buyer");
  EXPECT_EQ(names(listed(realty, "&search=renter")), std::vector<std::string>{"Rae Renter"});
  EXPECT_EQ(names(listed(realty, "&search=" + second["referenceNumber"].get<std::string>())),
            std::vector<std::string>{"Bo Buyer"});
  // The digits come from the middle of +12025550901, so the phone search matches any part of the
  // number and not just its start.
  EXPECT_EQ(names(listed(realty, "&search=555090")), std::vector<std::string>{"Rae Renter"});
  // %25 is an encoded percent sign. It must be searched for as a plain character; taken as an SQL
  // wildcard it would match every lead.
  EXPECT_EQ(names(listed(realty, "&search=%25")).size(), 0u);
  const json byAgent = listed(realty, "&assignedAgentId=" + agent);
  // A filter that returned nothing would make the loop below pass without a single check, so the
  // total is tested first. The same goes for the Lost filter.
  EXPECT_GT(byAgent["total"], 0);
  for (const auto& l : byAgent["data"]) EXPECT_EQ(l["assignedAgentId"], agent);
  const json lost = listed(realty, "&stage=Lost");
  EXPECT_GT(lost["total"], 0);
  for (const auto& l : lost["data"]) EXPECT_EQ(l["stage"], "Lost");
  // The total counts all matching leads, not those on the page, so it must not change with the
  // limit.
  EXPECT_EQ(listed(realty, "&limit=1")["total"], listed(realty)["total"]);

  // Cleared optional fields sent as null are cleared; absent ones stay.
  Resp changed = realty.patch(kLeads + "/" + first["id"].get<std::string>(),
                              {{"phone", nullptr}, {"budgetMax", nullptr}, {"assignedAgentId", nullptr}, {"notes", ""}});
  ASSERT_EQ(changed.status, 200) << changed.raw;
  EXPECT_TRUE(changed.body["data"]["phone"].is_null());
  EXPECT_TRUE(changed.body["data"]["budgetMax"].is_null());
  EXPECT_TRUE(changed.body["data"]["assignedAgent"].is_null());
  // Notes were sent as an empty string, not as null, and are cleared all the same.
  EXPECT_TRUE(changed.body["data"]["notes"].is_null());
  EXPECT_EQ(changed.body["data"]["email"], "rae@example.com");
  EXPECT_EQ(changed.body["data"]["budgetMin"], 1500.0);

  // Outside agencies interest and budgets are not kept, nor is "Viewing Scheduled" a stage.
  SignedIn plain{srv, srv.login(kOutreach)};
  // A minimum of 5 above a maximum of 1 would be refused for an agency. Here the lead is created,
  // because the budgets are dropped instead of being checked.
  json sales = lead(plain, {{"name", "Pat Prospect"}, {"interestType", "rent"}, {"budgetMin", 5}, {"budgetMax", 1}});
  EXPECT_TRUE(sales["interestType"].is_null());
  EXPECT_TRUE(sales["budgetMin"].is_null());
  EXPECT_TRUE(sales["budgetMax"].is_null());
  const std::string salesPath = kLeads + "/" + sales["id"].get<std::string>();
  EXPECT_EQ(plain.patch(salesPath, {{"stage", "Viewing Scheduled"}}).status, 422);
  // The stage just refused to the plain business is accepted for the agency, so the list of stages
  // depends on the kind of business.
  EXPECT_EQ(realty.patch(kLeads + "/" + second["id"].get<std::string>(), {{"stage", "Viewing Scheduled"}}).status, 200);
}

TEST(Leads, BadInputIsRefusedAndChangesNothing) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealty)};
  // The stored budgets of 10 and 20 matter: the case that sends only a minimum of 30 is refused on
  // a change because it is measured against this 20.
  json target = lead(me, {{"name", "Stable Lead"}, {"budgetMin", 10}, {"budgetMax", 20}});
  const std::string path = kLeads + "/" + target["id"].get<std::string>();
  SignedIn other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  const std::string foreignAgent = other.me();
  struct Case {
    json body;
    int status;
    std::string message;  // part of the message
  } cases[] = {
      {{{"name", "  "}}, 422, "Name is required"},
      {{{"name", "A"}, {"email", "not-an-address"}}, 422, "Email must be an e-mail address"},
      {{{"name", "A"}, {"source", "Billboard"}}, 422, "Source must be one of"},
      {{{"name", "A"}, {"interestType", "lease"}}, 422, "Interested In must be buy or rent"},
      {{{"name", "A"}, {"budgetMin", -1}}, 422, "Budget Min must not be negative"},
      {{{"name", "A"}, {"budgetMax", "lots"}}, 422, "Budget Max must be a number"},
      {{{"name", "A"}, {"budgetMin", 30}}, 422, "Budget Min cannot be above Budget Max"},
      {{{"name", "A"}, {"assignedAgentId", foreignAgent}}, 404, "Agent not found"},
      {{{"stage", "Converted"}}, 422, "A lead becomes Converted through Convert"},
      {{{"stage", "Won"}}, 422, "stage must be one of"},
  };
  // The full answer is kept, so the comparisons below notice a new lead as well as a changed field
  // in any existing one.
  const json before = listed(me);
  for (const auto& c : cases) {
    for (const char* method : {"POST", "PATCH"}) {
      // The budget cases are checked against the stored budgets on a change.
      json body = c.body;
      // The two stage cases have no name. Posted, they would be refused for the missing name and
      // never reach the rule they are meant to test.
      if (std::string(method) == "POST" && !body.contains("name")) continue;
      // A new lead has no stored maximum to conflict with, so the post gets 20 in its own body,
      // giving 30 against 20 as in the change.
      if (std::string(method) == "POST" && c.message == "Budget Min cannot be above Budget Max") body["budgetMax"] = 20;
      // method is a plain C string, so it is compared through std::string; == on two char pointers
      // would compare addresses instead of text.
      Resp r = method == std::string("POST") ? me.post(kLeads, body) : me.patch(path, body);
      EXPECT_EQ(r.status, c.status) << method << " " << body.dump() << " " << r.raw;
      // Only a part of the message is looked for, so the texts that go on to list the allowed
      // values need not be repeated here. The default of "" turns a missing message into a failed
      // check instead of an exception.
      EXPECT_NE(r.body.value("message", "").find(c.message), std::string::npos) << r.raw;
    }
  }
  EXPECT_EQ(listed(me), before);
  EXPECT_EQ(me.post(kLeads + "/import", {{"rows", "Name,Phone"}}).status, 422);
  // An empty list of rows is not an error: it is accepted and imports nothing, while rows sent as
  // text are refused.
  EXPECT_EQ(me.post(kLeads + "/import", {{"rows", json::array()}}).body["imported"], 0);
  // One import does not take this many rows. It must be refused as a whole, and the final
  // comparison shows that no first part of it was stored.
  json tooMany = json::array();
  for (int i = 0; i < 5001; ++i) tooMany.push_back({{"name", "Row " + std::to_string(i)}});
  EXPECT_EQ(me.post(kLeads + "/import", {{"rows", tooMany}}).status, 422);
  EXPECT_EQ(listed(me), before);
}

TEST(Leads, StagesMoveUntilConvertedOrLostAndConvertingMakesOneCustomer) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealty)};
  json l = lead(me, {{"name", "Cleo Convert"}, {"phone", "+12025550977"}, {"email", "cleo@example.com"}});
  const std::string path = kLeads + "/" + l["id"].get<std::string>();

  // The clock moves on after the lead is created, so the stamp checked below must come from the
  // change to Contacted and cannot be the creation time.
  srv.clock.advance(60'000);
  Resp contacted = me.patch(path, {{"stage", "Contacted"}});
  ASSERT_EQ(contacted.status, 200) << contacted.raw;
  EXPECT_EQ(contacted.body["data"]["lastContactedAt"], isoTime(srv.clock.nowMs()));
  ASSERT_EQ(me.patch(path, {{"stage", "Lost"}}).status, 200);
  // Once a lead is Lost, an ordinary change of stage is a conflict. The lead is read again
  // afterwards to show that the refusal left the stage alone.
  Resp stuck = me.patch(path, {{"stage", "Qualified"}});
  EXPECT_EQ(stuck.status, 409) << stuck.raw;
  EXPECT_EQ(me.data(kLeads + "?search=Cleo")[0]["stage"], "Lost");

  // A lost lead may still be converted, once.
  Resp converted = me.post(path + "/convert", json::object());
  ASSERT_EQ(converted.status, 200) << converted.raw;
  EXPECT_EQ(converted.body["message"], "Converted to customer: Cleo Convert");
  const json& customer = converted.body["data"]["customer"];
  EXPECT_EQ(customer["name"], "Cleo Convert");
  EXPECT_EQ(customer["phone"], "+12025550977");
  EXPECT_EQ(customer["email"], "cleo@example.com");
  EXPECT_EQ(customer["address"], "");
  // The customer's notes carry the lead's reference, while the lead keeps the customer's id, so
  // each can be found from the other.
  EXPECT_EQ(customer["notes"], "Lead " + l["referenceNumber"].get<std::string>());
  EXPECT_EQ(converted.body["data"]["lead"]["stage"], "Converted");
  EXPECT_EQ(converted.body["data"]["lead"]["customerId"], customer["id"]);
  // A converted lead can be neither converted again nor moved back to New.
  EXPECT_EQ(me.post(path + "/convert", json::object()).status, 409);
  EXPECT_EQ(me.patch(path, {{"stage", "New"}}).status, 409);
  // Exactly one match shows that the refused second conversion did not create another customer.
  json found = me.data("/admin/customers?search=Cleo%20Convert");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["id"], customer["id"]);
  EXPECT_EQ(me.post(kLeads + "/no-such-lead/convert", json::object()).status, 404);
}

TEST(Leads, SendEmailFillsTheNameAndStampsTheContact) {
  TestServer srv;
  SignedIn agent{srv, srv.login(kAgent)};
  // The markup in the name tests escaping, and the capitals in the address are there for the reply
  // below, which uses lower case.
  json l = lead(agent, {{"name", "Ivy <b>Bold</b>"}, {"email", "Ivy@Example.com"}});
  const std::string path = kLeads + "/" + l["id"].get<std::string>() + "/send-email";
  const std::string lettings = accountId(agent, kLettings);
  srv.clock.advance(5'000);
  Resp sent = agent.post(path, {{"accountId", lettings}, {"subject", "For {{leadName}}"},
                                {"body", "Dear {{leadName}},\nhello"}, {"cc", ""}, {"bcc", ""}});
  ASSERT_EQ(sent.status, 200) << sent.raw;
  // The outbox is read from its end, since the message just sent is the last one in it.
  const json line = srv.outbox().back();
  EXPECT_EQ(line["to"], "Ivy@Example.com");
  EXPECT_EQ(line["subject"], "For Ivy <b>Bold</b>");
  // Subject and text carry the name as it is. Only the HTML version escapes it and turns the line
  // break into <br>.
  EXPECT_EQ(line["text"], "Dear Ivy <b>Bold</b>,\nhello");
  // Only the start of the HTML is compared, so anything placed after the message does not matter
  // here.
  EXPECT_EQ(sent.body["data"]["bodyHtml"].get<std::string>().rfind("Dear Ivy &lt;b&gt;Bold&lt;/b&gt;,<br>hello", 0), 0u);
  EXPECT_EQ(agent.data(kLeads + "?search=Ivy")[0]["lastContactedAt"], isoTime(srv.clock.nowMs()));

  // A reply from the inbox to the lead's address (any case) stamps it too.
  srv.clock.advance(5'000);
  Resp reply = agent.post("/admin/email-inbox/threads/ivy@example.com/reply",
                          {{"accountId", lettings}, {"subject", "Re"}, {"body", "Hi {{leadName}}"}});
  ASSERT_EQ(reply.status, 201) << reply.raw;
  EXPECT_EQ(reply.body["data"]["bodyHtml"].get<std::string>().rfind("Hi Ivy &lt;b&gt;", 0), 0u);
  EXPECT_EQ(agent.data(kLeads + "?search=Ivy")[0]["lastContactedAt"], isoTime(srv.clock.nowMs()));

  // Refusals: no address, a mailbox switched off, another business's mailbox, an unknown lead.
  auto mailsToIvy = [&] {
    size_t n = 0;
    for (const auto& m : srv.outbox()) n += m.value("to", "") == "Ivy@Example.com";
    return n;
  };
  const size_t mails = mailsToIvy();
  // A lead may be stored with just a phone number; mailing it is then a conflict, not bad input.
  json silent = lead(agent, {{"name", "No Mail"}, {"phone", "+12025550911"}});
  const json mail = {{"accountId", lettings}, {"subject", "S"}, {"body", "B"}};
  EXPECT_EQ(agent.post(kLeads + "/" + silent["id"].get<std::string>() + "/send-email", mail).status, 409);
  json off = mail;
  off["accountId"] = accountId(agent, "demorealty.listings@gmail.com");
  EXPECT_EQ(agent.post(path, off).status, 409);
  SignedIn other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  // The other business registers a real mailbox, so the id sent below does exist. The 404 then
  // comes from who owns it.
  ASSERT_EQ(other.post("/admin/email-accounts/smtp", smtpBody("shop@shop.test")).status, 201);
  json foreign = mail;
  foreign["accountId"] = accountId(other, "shop@shop.test");
  EXPECT_EQ(agent.post(path, foreign).status, 404);
  EXPECT_EQ(agent.post(kLeads + "/unknown/send-email", mail).status, 404);
  EXPECT_EQ(mailsToIvy(), mails);
}

TEST(Leads, ImportSkipsNamelessBadAndDuplicateRowsInOneGo) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealty)};
  // Stored with spaces, brackets and a hyphen. The second import sends the same number as bare
  // digits and must still be recognised as a duplicate.
  lead(me, {{"name", "Existing"}, {"phone", "+1 (202) 555-0950"}});
  const size_t before = listed(me)["total"];
  // Rows 2 and 3 are the ones to be skipped: a blank name, and row 1's address in different case.
  // The good rows around them must still be imported, 3 of the 5.
  json rows = json::array({
      {{"name", "Uma One"}, {"email", "uma@example.com"}, {"source", ""}},
      {{"name", "  "}, {"email", "blank@example.com"}},
      {{"name", "Uma Again"}, {"email", "UMA@example.com"}},
      {{"name", "Vic Two"}, {"phone", "+12025550951"}, {"source", "Trade fair"}, {"notes", "Met at the stand"}},
      {{"name", "Wes Three"}, {"email", "wes@example.com"}},
  });
  Resp r = me.post(kLeads + "/import", {{"rows", rows}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["imported"], 3);
  EXPECT_EQ(r.body["skipped"], 2);
  // Each skipped row is named by its place among the posted rows, with the reason.
  EXPECT_EQ(r.body["skippedRows"], json::parse(R"([{"row": 2, "reason": "Name is required"},
                                                  {"row": 3, "reason": "the same e-mail as an earlier row"}])"));
  json list = listed(me);
  EXPECT_EQ(list["total"], before + 3);
  // References follow the row order (newest first in the list).
  EXPECT_EQ(names(list)[0], "Wes Three");
  EXPECT_EQ(names(list)[1], "Vic Two");
  EXPECT_EQ(names(list)[2], "Uma One");
  // References compare correctly as text because of their zero padding: LD-00009 sorts before
  // LD-00010.
  EXPECT_LT(list["data"][1]["referenceNumber"], list["data"][0]["referenceNumber"]);
  EXPECT_EQ(list["data"][1]["source"], "Trade fair");
  // This row sent an empty source, which counts as none and gets the same default as a lead
  // created by hand.
  EXPECT_EQ(list["data"][2]["source"], "Walk-in");
  EXPECT_EQ(list["data"][2]["stage"], "New");

  // Against the stored leads: the same phone however it is written, a bad address.
  Resp again = me.post(kLeads + "/import", {{"rows", json::array({{{"name", "Dup Phone"}, {"phone", "+12025550950"}},
                                                                   {{"name", "Bad"}, {"email", "nope"}},
                                                                   {{"name", "Dup Mail"}, {"email", "wes@EXAMPLE.com"}}})}});
  // All three rows fail, yet the request itself is answered with counts and reasons, numbered from
  // 1 in the order they were posted.
  EXPECT_EQ(again.body["imported"], 0) << again.raw;
  EXPECT_EQ(again.body["skipped"], 3);
  EXPECT_EQ(again.body["skippedRows"], json::parse(R"([{"row": 1, "reason": "a lead with this phone already exists"},
                                                      {"row": 2, "reason": "Email is not an e-mail address"},
                                                      {"row": 3, "reason": "a lead with this e-mail already exists"}])"));
  EXPECT_EQ(again.body["message"], "0 leads imported · 3 skipped");
}

TEST(Leads, TheDashboardCountsTheWeeksMailsRepliesAndFollowUps) {
  TestServer srv;
  // A newly registered business has no leads or mail yet, so every figure below comes from this
  // test alone.
  SignedIn me{srv, srv.registerBusiness("Dash Shop", "dash@shop.test")};
  // Tokens last seven days.
  auto signIn = [&] { me.token = srv.login("dash@shop.test"); };
  ASSERT_EQ(me.post("/admin/email-accounts/smtp", smtpBody("sales@dash.test")).status, 201);
  const std::string account = accountId(me, "sales@dash.test");
  std::map<std::string, std::string> ids;
  // Five leads are created but only A to D are mailed. E stays without any contact and is the
  // first one expected to be due.
  for (const char* n : {"A", "B", "C", "D", "E"})
    ids[n] = lead(me, {{"name", std::string("Lead ") + n}, {"email", std::string(n) + "@leads.test"}})["id"];
  auto mail = [&](const std::string& who) {
    Resp r = me.post(kLeads + "/" + ids[who] + "/send-email", {{"accountId", account}, {"subject", "Hi"}, {"body", "B"}});
    EXPECT_EQ(r.status, 200) << r.raw;
  };
  // Day 0 D; day 5 C; day 6 B; day 8 A, which answers.
  mail("D");
  // The test runs over eight days, longer than a token lasts, so it signs in again after the jumps
  // to day 5 and day 8.
  srv.clock.advance(5 * kDayMs);
  signIn();
  mail("C");
  srv.clock.advance(kDayMs);
  mail("B");
  srv.clock.advance(2 * kDayMs);
  signIn();
  mail("A");
  // A JSON file placed in the mailbox's inbox folder plays the part of an incoming message. The
  // folder is named after the address registered above.
  auto inbox = std::filesystem::path(srv.app->services().settings.mailboxesDir) / "sales@dash.test" / "inbox";
  std::filesystem::create_directories(inbox);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the next request reads the inbox. The sender's case differs from the lead's address on
  // purpose.
  std::ofstream(inbox / "1.json") << json{{"from", "a@LEADS.test"}, {"subject", "Re: Hi"}, {"text", "Yes"}}.dump();
  // Called for its effect, as the result is dropped: the threads are requested before the
  // dashboard so that the reply has been taken in when the rate is worked out.
  me.data("/admin/email-inbox/threads");

  json d = me.data(kLeads + "/dashboard");
  EXPECT_EQ(d["totalLeads"], 5);
  // On day 8 the mails to C, B and A are 3, 2 and 0 days old and count. The one to D is 8 days old
  // and does not.
  EXPECT_EQ(d["emailsSentWeek"], 3);
  // One answer to four mails gives 25. D's older mail is included, since the week's three alone
  // would give 33.
  EXPECT_EQ(d["replyRate"], 25);
  // Due are E, never contacted, and D, last contacted 8 days ago. C, contacted 3 days ago, is not
  // due yet.
  EXPECT_EQ(d["followUpsDue"], 2);
  ASSERT_EQ(d["urgent"].size(), 2u);
  // A lead that was never contacted comes before one whose contact is merely old.
  EXPECT_EQ(d["urgent"][0]["name"], "Lead E");
  EXPECT_TRUE(d["urgent"][0]["lastContactedAt"].is_null());
  EXPECT_EQ(d["urgent"][1]["name"], "Lead D");
  EXPECT_EQ(d["urgent"][1]["email"], "D@leads.test");

  // Converted and lost leads are never due; with no mail at all the rate is 0.
  ASSERT_EQ(me.post(kLeads + "/" + ids["E"] + "/convert", json::object()).status, 200);
  ASSERT_EQ(me.patch(kLeads + "/" + ids["D"], {{"stage", "Lost"}}).status, 200);
  EXPECT_EQ(me.data(kLeads + "/dashboard")["followUpsDue"], 0);
  SignedIn fresh{srv, srv.registerBusiness("Fresh Shop", "fresh@shop.test")};
  // The address is that of the lead who answered the other business. A rate of 0 here shows that
  // the reply is not counted across businesses, and that having sent no mail is handled.
  lead(fresh, {{"name", "Only"}, {"email", "a@leads.test"}});
  json empty = fresh.data(kLeads + "/dashboard");
  EXPECT_EQ(empty["replyRate"], 0);
  EXPECT_EQ(empty["emailsSentWeek"], 0);
  EXPECT_EQ(empty["totalLeads"], 1);
}

TEST(Leads, TheDemoHasEveryStageAndTheOutreachDashboard) {
  TestServer srv;
  SignedIn agent{srv, srv.login(kAgent)};
  json all = listed(agent);
  std::set<std::string> stages;
  size_t assigned = 0, withoutEmail = 0;
  for (const auto& l : all["data"]) {
    stages.insert(l["stage"].get<std::string>());
    assigned += l["assignedAgent"].is_object();
    withoutEmail += l["email"].is_null();
    // Comparing a null e-mail with a string simply gives false, so the one lead without an address
    // passes through this test unharmed.
    if (l["email"] == "buyer.prospect@example.com") {
      EXPECT_FALSE(l["lastContactedAt"].is_null());
    }
  }
  EXPECT_EQ(stages.size(), 7u);
  // More than half of the leads must have an agent. Doubling the count avoids the rounding of an
  // integer division.
  EXPECT_GT(assigned * 2, all["data"].size());
  EXPECT_EQ(withoutEmail, 1u);

  SignedIn outreach{srv, srv.login(kOutreach)};
  json d = outreach.data(kLeads + "/dashboard");
  // These figures, like the total of 7 below, are fixed by the demo data, so a change to that data
  // has to be matched here.
  EXPECT_EQ(d["emailsSentWeek"], 4);
  EXPECT_EQ(d["replyRate"], 25);
  EXPECT_EQ(d["followUpsDue"], 2);
  const json sales = listed(outreach);
  EXPECT_EQ(sales["total"], 7);
  for (const auto& l : sales["data"]) EXPECT_TRUE(l["interestType"].is_null());
}

TEST(Leads, AnotherBusinessSeesAndTouchesNoneOfThem) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealty)};
  json l = lead(me, {{"name", "Private Lead"}, {"email", "private@example.com"}});
  const std::string path = kLeads + "/" + l["id"].get<std::string>();
  SignedIn other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  EXPECT_EQ(listed(other)["total"], 0);
  EXPECT_EQ(other.data(kLeads + "/dashboard")["totalLeads"], 0);
  // Another business gets 404 and not 403, the same answer as for a lead that does not exist.
  EXPECT_EQ(other.patch(path, {{"name", "Taken"}}).status, 404);
  EXPECT_EQ(other.post(path + "/convert", json::object()).status, 404);
  EXPECT_EQ(other.post(path + "/send-email", {{"accountId", "x"}, {"subject", "S"}, {"body", "B"}}).status, 404);
  // Its import does not see this business's addresses.
  EXPECT_EQ(other.post(kLeads + "/import", {{"rows", json::array({{{"name", "P"}, {"email", "private@example.com"}}})}})
                .body["imported"],
            1);
  // Read again by its owner, the lead still has its name, so the refused change to "Taken" had no
  // effect.
  EXPECT_EQ(me.data(kLeads + "?search=Private")[0]["name"], "Private Lead");
  // A caller without the code is refused; one with only the code reads the staff it assigns leads to.
  SignedIn cashier{srv, srv.login("cashier@demo.tolvaro.test")};
  EXPECT_EQ(cashier.get(kLeads).status, 403);
  // The new member gets the leads code and no other, so both successful reads below must be
  // allowed by that code alone.
  ASSERT_EQ(me.post("/admin/staff", {{"fullName", "Lee Leads"}, {"email", "lee@realty.test"}, {"password", kPassword},
                                     {"permissionCodes", json::array({"manage_re_leads"})}})
                .status,
            201);
  SignedIn lee{srv, srv.login("lee@realty.test")};
  EXPECT_EQ(lee.get("/admin/staff").status, 200);
  EXPECT_EQ(lee.get(kLeads).status, 200);
}

}  // namespace tolvaro::test
