// The outreach area over the local mailbox stand-in: accounts and their sealed secrets, the consent page,
// templates, sending, the inbox taken in from mailbox files, bulk e-mail, and isolation between businesses.
#include <sys/stat.h>

#include <set>
#include <sstream>

#include "features/outreach/outreach.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Drives a fresh server in each test and checks outreach from the outside: the answers, the outbox
// lines, the files in the mailbox folders and a few database values. The helpers build request
// bodies, drop mail files and look up accounts or threads by listing them again, so a lookup shows
// the state at that moment. Listing threads also takes in waiting mail, so the order of calls
// matters. Connecting through a provider takes two steps: askConsent obtains a state and
// answerConsent uses it up. A file named "offline" in a mailbox folder plays a mail server that
// does not answer.
const std::string kLettings = "lettings@demo-realty.example.com";
const std::string kBuyer = "buyer.prospect@example.com";
const std::string kApp = "http://app.test:5173";
const std::string kMailboxPassword = "Pw-7Qz!mailbox-secret";

// The body is accepted as it stands, so a test that overwrites one field sees how that field alone
// is judged. The default password is an unusual string: finding it in some other text can only
// mean that it was written there.
json smtpBody(const std::string& address, const std::string& password = kMailboxPassword) {
  return {{"emailAddress", address}, {"smtpHost", "smtp.mail.example.com"}, {"smtpPort", 587}, {"smtpSecure", false},
          {"smtpPassword", password}, {"imapHost", "imap.mail.example.com"}, {"imapPort", 993},
          {"displayName", "Sales"}};
}

// Binary mode keeps every byte, zeros and line ends included, so the same substring search works
// on a database file and on a line of text.
std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creating the folders first lets this work for a mailbox that has received nothing yet. The
// stream is a temporary, so the file is complete and closed at the end of the statement, before
// the next request can read it.
void dropMail(TestServer& srv, const std::string& address, const std::string& name, const json& mail) {
  auto dir = std::filesystem::path(srv.app->services().settings.mailboxesDir) / address / "inbox";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name) << mail.dump();
}

// The comparison is exact, letter case included. No match gives a JSON null, which callers tell
// apart with is_object() or is_null(); since the list is fetched at each call, an earlier result
// does not change with the account.
json accountByAddress(SignedIn& me, const std::string& address) {
  for (const auto& a : me.data("/admin/email-accounts"))
    if (a["emailAddress"] == address) return a;
  return nullptr;
}

// Keys are lower-case addresses, so pass them that way. The request behind this lookup also takes
// in mail waiting in the mailbox, which means that calling it can itself add messages and raise
// unread counts.
json threadOf(SignedIn& me, const std::string& key) {
  for (const auto& t : me.data("/admin/email-inbox/threads"))
    if (t["threadKey"] == key) return t;
  return nullptr;
}

// With key "state", the URL "/consent?state=abc&x=1" gives "abc": the cut starts after "state="
// and stops before the "&". Without a following "&" the rest of the URL is the value, and a
// missing key gives an empty string. Nothing is percent-decoded.
std::string queryValue(const std::string& url, const std::string& key) {
  size_t at = url.find(key + "=");
  if (at == std::string::npos) return {};
  size_t end = url.find('&', at);
  return url.substr(at + key.size() + 1, end == std::string::npos ? std::string::npos : end - at - key.size() - 1);
}

// The Origin header matters beyond this request: it is the address the browser is sent back to
// once the consent is answered. Finding the expected prefix at position 0 checks host, port,
// provider and path while leaving the state itself open.
std::string askConsent(TestServer& srv, const std::string& token, const std::string& provider = "gmail") {
  Resp r = srv.get("/api/v1/admin/email-accounts/" + provider + "/auth-url", token, {{"Origin", kApp}});
  EXPECT_EQ(r.status, 200) << r.raw;
  std::string url = r.body["data"].value("url", "");
  EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(srv.port) + "/api/v1/email-accounts/" + provider +
                          "/consent?state=",
                      0),
            0u)
      << url;
  return queryValue(url, "state");
}

// No sign-in token is passed. The state alone ties the answer to the business that asked for it,
// which is why the tests below try it twice, late and with another provider.
Resp answerConsent(TestServer& srv, const std::string& state, const std::string& decision, const std::string& address,
                   const std::string& provider = "gmail") {
  std::string form = "state=" + state + "&address=" + address + "&decision=" + decision;
  return srv.send("POST", "/api/v1/email-accounts/" + provider + "/consent", form, {}, {},
                  "application/x-www-form-urlencoded");
}

}  // namespace

// Follows one password through connecting, reconnecting and sending, then searches everything the
// server wrote for it. Quiet is off and stdout is captured for the whole run, so that the log is
// part of that search.
TEST(Outreach, SmtpConnectSealsThePasswordAndSendsWithTheSignature) {
  TestServer srv([](Settings& s) { s.quiet = false; });
  testing::internal::CaptureStdout();
  SignedIn me{srv, srv.login(kRealtyOwner)};
  Resp r = me.post("/admin/email-accounts/smtp", smtpBody("Sales@Demo-Realty.example.com"));
  ASSERT_EQ(r.status, 201) << r.raw;
  json account = r.body["data"];
  std::set<std::string> keys;
  for (auto it = account.begin(); it != account.end(); ++it) keys.insert(it.key());
  // Comparing the whole set of keys, rather than looking for the expected ones, makes the test
  // fail as soon as an answer gains a field, such as one that shows part of the credentials.
  EXPECT_EQ(keys, (std::set<std::string>{"id", "emailAddress", "displayName", "provider", "isActive", "isDefault",
                                         "lastError", "signatureHtml"}));
  EXPECT_EQ(account["provider"], "smtp");
  EXPECT_FALSE(account["isDefault"]);  // the seeded lettings mailbox is the default
  const std::string id = account["id"];
  ASSERT_EQ(me.patch("/admin/email-accounts/" + id, {{"signatureHtml", "<p>Sales <b>team</b></p>"}}).status, 200);

  // The same address in another case reconnects the one account.
  Resp again = me.post("/admin/email-accounts/smtp", smtpBody("sales@demo-realty.example.com"));
  // The status tells the two outcomes apart: 201 for a new account, 200 for one that was connected
  // again. The id and the signature must survive, so a reconnect may replace the credentials but
  // not the row.
  ASSERT_EQ(again.status, 200) << again.raw;
  EXPECT_EQ(again.body["data"]["id"], id);
  EXPECT_EQ(again.body["data"]["signatureHtml"], "<p>Sales <b>team</b></p>");

  Resp sent = me.post("/admin/email-inbox/threads/" + kBuyer + "/reply",
                      {{"accountId", id}, {"subject", "Re: Viewing"}, {"body", "Hi {{leadName}},\nsee you & soon"},
                       {"cc", " , boss@demo-realty.example.com ,"}});
  ASSERT_EQ(sent.status, 201) << sent.raw;
  EXPECT_EQ(sent.body["data"]["direction"], "outbound");
  // Shows the order in which the HTML is built. The typed text has its placeholder filled, "&"
  // turned into "&amp;" and the line break into "<br>"; the signature follows after two breaks
  // with its tags intact, because it is HTML already.
  EXPECT_EQ(sent.body["data"]["bodyHtml"], "Hi Bailey Prospect,<br>see you &amp; soon<br><br><p>Sales <b>team</b></p>");
  const std::string log = testing::internal::GetCapturedStdout();

  auto out = srv.outbox();
  ASSERT_FALSE(out.empty());
  const json& line = out.back();
  EXPECT_EQ(line["from"], "Sales@Demo-Realty.example.com");  // as first connected
  EXPECT_EQ(line["to"], kBuyer);
  // The blank entries around the commas are dropped instead of being refused as bad addresses.
  EXPECT_EQ(line["cc"], json::array({"boss@demo-realty.example.com"}));
  // The plain-text part keeps the line break and the bare "&", and carries no signature.
  EXPECT_EQ(line["text"], "Hi Bailey Prospect,\nsee you & soon");

  // The password is in no answer, log, outbox line or database byte.
  for (const std::string& text : {r.raw, again.raw, sent.raw, me.get("/admin/email-accounts").raw, log,
                                  fileText(srv.dir / "outbox.jsonl"), fileText(srv.dir / "test.sqlite"),
                                  fileText(srv.dir / "test.sqlite-wal")}) {
    EXPECT_EQ(text.find(kMailboxPassword), std::string::npos);
  }
  struct stat st {};
  ASSERT_EQ(::stat((srv.dir / "secret.key").c_str(), &st), 0);
  // The mask removes the file-type bits from st_mode, leaving the permissions: only the owner of
  // the file may read or write the key.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
}

// Each case spoils one field of an otherwise valid body, so the message can be traced to that
// field. Ports are tried just outside the range at 0 and 65536, and blank text counts as missing.
// The two hosts that cannot be reached are reported with the port from the same body, 587 for SMTP
// and 993 for IMAP.
TEST(Outreach, BadAccountInputIsRefusedAndChangesNothing) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealtyOwner)};
  const size_t before = me.data("/admin/email-accounts").size();
  struct Case {
    const char* key;
    json value;
    int status;
    std::string message;
  } cases[] = {
      {"emailAddress", "not-an-address", 422, "emailAddress must be an e-mail address"},
      {"smtpHost", "  ", 422, "smtpHost is required"},
      {"smtpPassword", " ", 422, "smtpPassword is required"},
      {"smtpPort", 0, 422, "smtpPort must be a whole number from 1 to 65535"},
      {"smtpPort", 65536, 422, "smtpPort must be a whole number from 1 to 65535"},
      {"imapPort", 99999, 422, "imapPort must be a whole number from 1 to 65535"},
      {"smtpHost", "mail.down.invalid", 422, "Could not connect to mail.down.invalid:587"},
      {"imapHost", "imap.down.invalid", 422, "Could not connect to imap.down.invalid:993"},
  };
  for (const auto& c : cases) {
    json body = smtpBody("new@demo-realty.example.com");
    body[c.key] = c.value;
    Resp r = me.post("/admin/email-accounts/smtp", body);
    EXPECT_EQ(r.status, c.status) << c.key << " " << r.raw;
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.key;
  }
  // One count after the loop is enough: had any case stored its account before failing, the list
  // would be longer than at the start.
  EXPECT_EQ(me.data("/admin/email-accounts").size(), before);
}

// Walks one account through its states: inactive, active, default, disconnected. The order
// matters, because the account has to be active before it can become the default, and it must hold
// the default mark when it is disconnected to show that the mark is lost.
TEST(Outreach, AccountsDisconnectDefaultAndReconnect) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealtyOwner)};
  json lettings = accountByAddress(me, kLettings);
  ASSERT_TRUE(lettings.is_object());
  EXPECT_TRUE(lettings["isDefault"]);
  json gmail = accountByAddress(me, "demorealty.listings@gmail.com");
  EXPECT_FALSE(gmail["isActive"]);
  const std::string gid = gmail["id"];

  // An inactive account cannot be the default; once active it takes the mark alone.
  EXPECT_EQ(me.post("/admin/email-accounts/" + gid + "/set-default", json::object()).status, 409);
  ASSERT_EQ(me.patch("/admin/email-accounts/" + gid, {{"isActive", true}}).status, 200);
  Resp d = me.post("/admin/email-accounts/" + gid + "/set-default", json::object());
  ASSERT_EQ(d.status, 200) << d.raw;
  EXPECT_TRUE(d.body["data"]["isDefault"]);
  EXPECT_FALSE(accountByAddress(me, kLettings)["isDefault"]);

  // Disconnecting keeps the row, inactive and not default, with its credentials erased.
  Resp gone = me.del("/admin/email-accounts/" + gid);
  ASSERT_EQ(gone.status, 200) << gone.raw;
  json after = accountByAddress(me, "demorealty.listings@gmail.com");
  EXPECT_FALSE(after["isActive"]);
  EXPECT_FALSE(after["isDefault"]);
  {
    // Looks into the table because no answer shows the sealed secret. The block ends the life of
    // the statement and the connection handle before the next request is made.
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT secret_sealed IS NULL FROM email_accounts WHERE id = ?", gid);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.i64(0), 1);
  }
  Resp back = me.patch("/admin/email-accounts/" + gid, {{"isActive", true}});
  // The same patch succeeded earlier in this test. The difference is the erased secret: an account
  // without credentials cannot be switched on again, only connected anew.
  EXPECT_EQ(back.status, 409);
  EXPECT_EQ(back.body["message"], "Connect this mailbox again");
  Resp sendFrom = me.post("/admin/email-inbox/threads/" + kBuyer + "/reply",
                          {{"accountId", gid}, {"subject", "Hi"}, {"body", "Hello"}});
  EXPECT_EQ(sendFrom.status, 409);
  EXPECT_EQ(sendFrom.body["message"], "This e-mail account is not connected");

  // A blank signature is stored as none.
  Resp sig = me.patch("/admin/email-accounts/" + lettings["id"].get<std::string>(), {{"signatureHtml", "  "}});
  EXPECT_TRUE(sig.body["data"]["signatureHtml"].is_null());
}

// A state is good for one answer, for one provider and for a limited time. Showing the page does
// not use it up, and neither does trying it with the wrong provider, since the "allow" that
// follows still succeeds.
TEST(Outreach, ConsentAllowDenyReplayExpiryAndAddress) {
  TestServer srv;
  const std::string token = srv.login(kRealtyOwner);
  SignedIn me{srv, token};
  const std::string state = askConsent(srv, token);
  Resp page = srv.get("/api/v1/email-accounts/gmail/consent?state=" + state);
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.raw.find("name=\"address\""), std::string::npos);
  // A state is bound to its provider.
  EXPECT_EQ(srv.get("/api/v1/email-accounts/outlook/consent?state=" + state).status, 400);

  Resp ok = answerConsent(srv, state, "allow", "owner.mail@gmail.com");
  ASSERT_EQ(ok.status, 303) << ok.raw;
  // Success and failure both end in a redirect to the app that asked, with the outcome in the
  // query, so the Location header is where the result has to be read.
  EXPECT_EQ(ok.header("Location"), kApp + "/admin/email-accounts?connected=gmail");
  json added = accountByAddress(me, "owner.mail@gmail.com");
  ASSERT_TRUE(added.is_object());
  EXPECT_EQ(added["provider"], "gmail");
  EXPECT_TRUE(added["isActive"]);
  EXPECT_EQ(answerConsent(srv, state, "allow", "owner.mail@gmail.com").header("Location"),
            kApp + "/admin/email-accounts?error=invalid_state");

  // Each case gets a state of its own, as an answered one would give invalid_state and hide the
  // error under test. The wait falls between asking and answering: 11 * 60 * 1000 ms is eleven
  // minutes, which is past the life of a state.
  struct Case {
    std::string decision, address, error;
    int64_t waitMs;
  } cases[] = {
      {"deny", "x@gmail.com", "access_denied", 0},
      {"allow", "not an address", "invalid_address", 0},
      {"allow", "late@gmail.com", "expired_state", 11 * 60 * 1000},
  };
  for (const auto& c : cases) {
    const std::string s = askConsent(srv, token, "outlook");
    srv.clock.advance(c.waitMs);
    EXPECT_EQ(answerConsent(srv, s, c.decision, c.address, "outlook").header("Location"),
              kApp + "/admin/email-accounts?error=" + c.error);
  }
  // The redirect alone would not show whether an account was stored in spite of the error, so the
  // list is checked as well.
  EXPECT_TRUE(accountByAddress(me, "late@gmail.com").is_null());
  EXPECT_TRUE(accountByAddress(me, "x@gmail.com").is_null());
}

// Counts are taken relative to the seeded templates, so the test does not depend on how many there
// are. In the loop two fields are valid and one is blank, which shows that each field is required
// on its own, both when creating and when changing.
TEST(Outreach, TemplatesAreKeptNewestFirstAndChecked) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealtyOwner)};
  const size_t seeded = me.data("/admin/email-templates").size();
  std::string id = me.create("/admin/email-templates", {{"name", "Hello"}, {"subject", "Hi {{leadName}}"}, {"body", "Body"}});
  json list = me.data("/admin/email-templates");
  ASSERT_EQ(list.size(), seeded + 1);
  EXPECT_EQ(list[0]["id"], id);
  for (const char* key : {"name", "subject", "body"}) {
    json body = {{"name", "N"}, {"subject", "S"}, {"body", "B"}};
    body[key] = " ";
    EXPECT_EQ(me.post("/admin/email-templates", body).status, 422) << key;
    EXPECT_EQ(me.patch("/admin/email-templates/" + id, body).status, 422) << key;
  }
  Resp up = me.patch("/admin/email-templates/" + id, {{"name", "Hello 2"}, {"subject", "S"}, {"body", "B"}});
  EXPECT_EQ(up.body["data"]["name"], "Hello 2");
  EXPECT_EQ(me.del("/admin/email-templates/" + id).status, 200);
  EXPECT_EQ(me.data("/admin/email-templates").size(), seeded);
}

// The steps build on each other: the unread count is checked before the thread is opened, since
// opening it is what sets the count to zero, and the reply is sent last so that it becomes the
// third message.
TEST(Outreach, DroppedMailIsTakenInOnceReadOnOpeningAndAnswered) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealtyOwner)};
  // The seeded reply waits in the lettings mailbox.
  json t = threadOf(me, kBuyer);
  ASSERT_TRUE(t.is_object());
  EXPECT_EQ(t["unreadCount"], 1);
  EXPECT_EQ(t["lastSubject"], "Re: Viewing at Harbor View Drive");

  // Long enough to force a cut. The visible text is "Hello there " with 12 characters plus 300
  // times "x", 312 in all, and the snippet must be exactly 140. The script element has to vanish
  // together with its content, or "alert(1)" would show up in the prefix.
  const std::string longText(300, 'x');
  dropMail(srv, kLettings, "a.json",
           {{"from", "New.Person@Example.com"}, {"fromName", "New Person"}, {"subject", "Question"},
            {"html", "<p>Hello <script>alert(1)</script><b>there</b></p>" + longText}, {"date", "2027-01-15T10:00:00Z"}});
  // Dumped, this is a quoted string: valid JSON, but not an object. It therefore tests the check
  // on the shape of a mail, not the parser, and it must not keep a.json from being taken in.
  dropMail(srv, kLettings, "broken.json", json("not an object"));
  json threads = me.data("/admin/email-inbox/threads");
  ASSERT_GE(threads.size(), 2u);
  EXPECT_EQ(threads[0]["threadKey"], "new.person@example.com");  // newest first
  EXPECT_EQ(threads[0]["unreadCount"], 1);
  const std::string snippet = threads[0]["lastSnippet"];
  EXPECT_EQ(snippet.rfind("Hello there xxx", 0), 0u) << snippet;
  EXPECT_EQ(snippet.size(), 140u);
  auto box = std::filesystem::path(srv.app->services().settings.mailboxesDir) / kLettings;
  // Moving the files out of the inbox folder is visible proof of intake: good mail ends in
  // "fetched" and bad mail in "rejected".
  EXPECT_TRUE(std::filesystem::exists(box / "fetched" / "a.json"));
  EXPECT_TRUE(std::filesystem::exists(box / "rejected" / "broken.json"));
  // Taken in once: listing again adds nothing.
  EXPECT_EQ(me.data("/admin/email-inbox/threads"), me.data("/admin/email-inbox/threads"));

  json messages = me.data("/admin/email-inbox/threads/" + kBuyer);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["direction"], "outbound");  // oldest first
  EXPECT_EQ(messages[1]["direction"], "inbound");
  EXPECT_EQ(threadOf(me, kBuyer)["unreadCount"], 0);

  const std::string account = accountByAddress(me, kLettings)["id"];
  Resp r = me.post("/admin/email-inbox/threads/" + kBuyer + "/reply",
                   {{"accountId", account}, {"subject", "Re: Viewing at Harbor View Drive"}, {"body", "Yes, there is parking."}});
  ASSERT_EQ(r.status, 201) << r.raw;
  const json line = srv.outbox().back();
  EXPECT_EQ(line["to"], kBuyer);
  EXPECT_NE(line["html"].get<std::string>().find("<strong>Demo Realty Lettings</strong>"), std::string::npos);
  EXPECT_EQ(me.data("/admin/email-inbox/threads/" + kBuyer).size(), 3u);
  // The snippet shows the typed text only, although the HTML that was sent also carries the
  // signature.
  EXPECT_EQ(threadOf(me, kBuyer)["lastSnippet"], "Yes, there is parking.");

  std::string many;
  for (int i = 0; i < 21; ++i) many.append("p").append(std::to_string(i)).append("@x.com,");
  const std::pair<std::string, std::string> bad[] = {
      {"a@b.com, nope", "cc holds something that is not an e-mail address: nope"},
      {many, "cc may name at most 20 addresses"},
  };
  for (const auto& [cc, message] : bad) {
    Resp refused = me.post("/admin/email-inbox/threads/" + kBuyer + "/reply",
                           {{"accountId", account}, {"subject", "S"}, {"body", "B"}, {"cc", cc}});
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(refused.body["message"], message);
  }
  EXPECT_EQ(me.post("/admin/email-inbox/threads/" + kBuyer + "/reply", {{"accountId", account}, {"subject", "S"}, {"body", " "}}).status,
            422);
}

// A send that fails has to leave three things behind correctly: the error on the account, an
// unchanged outbox and no message in the thread. The file is empty because its presence is what
// counts, and removing it brings the mailbox back.
TEST(Outreach, AnOfflineMailboxFailsWith502UntilItAnswersAgain) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealtyOwner)};
  const std::string account = accountByAddress(me, kLettings)["id"];
  auto offline = std::filesystem::path(srv.app->services().settings.mailboxesDir) / kLettings / "offline";
  std::ofstream(offline) << "";
  const size_t sentBefore = srv.outbox().size();
  json reply = {{"accountId", account}, {"subject", "Hi"}, {"body", "Hello"}};
  Resp r = me.post("/admin/email-inbox/threads/" + kBuyer + "/reply", reply);
  EXPECT_EQ(r.status, 502);
  EXPECT_EQ(r.body["message"], "The mail server did not answer");
  EXPECT_EQ(accountByAddress(me, kLettings)["lastError"], "The mail server did not answer");
  EXPECT_EQ(srv.outbox().size(), sentBefore);
  // The one message is the seeded outbound mail. The buyer's seeded reply is still in the mailbox,
  // which cannot be read while it is offline, and the failed answer was not stored.
  EXPECT_EQ(me.data("/admin/email-inbox/threads/" + kBuyer).size(), 1u);  // nothing kept
  std::filesystem::remove(offline);
  ASSERT_EQ(me.post("/admin/email-inbox/threads/" + kBuyer + "/reply", reply).status, 201);
  // A successful send clears the error, so lastError describes the latest attempt and is not a
  // history.
  EXPECT_TRUE(accountByAddress(me, kLettings)["lastError"].is_null());
}

// Setting publicSite supplies the value for {{websiteLink}}, as the body names no link of its own.
// The four recipients mix good and bad addresses so that a failure in the middle can be seen not
// to stop the ones after it.
TEST(Outreach, BulkEscapesPerRecipientAndFailsBadAddressesAlone) {
  TestServer srv([](Settings& s) { s.publicSite = "https://site.demo-realty.example.com"; });
  SignedIn me{srv, srv.login(kRealtyOwner)};
  const std::string account = accountByAddress(me, kLettings)["id"];
  json body = {{"accountId", account},
               {"subject", "For {{name}}"},
               {"bodyTemplate", "Dear {{name}},\nsee {{websiteLink}}"},
               {"recipients", json::array({{{"name", "Tom & <b>Jerry</b>"}, {"to", "tom@example.com"}},
                                           {{"name", "Nope"}, {"to", "x@mail.invalid"}},
                                           {{"name", "Bad"}, {"to", "not-an-address"}},
                                           {{"name", ""}, {"to", "amy@example.com"}, {"cc", "boss@example.com"}}})}};
  Resp r = me.post("/admin/bulk-email/send", body);
  ASSERT_EQ(r.status, 200) << r.raw;
  // Two refused addresses still give status 200. Callers have to read the results, which stand in
  // the order of the recipients.
  EXPECT_EQ(r.body["message"], "2/4 emails sent");
  const json& results = r.body["data"]["results"];
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0]["status"], "sent");
  EXPECT_EQ(results[1]["status"], "failed");
  EXPECT_EQ(results[1]["error"], "Recipient address rejected: x@mail.invalid");
  EXPECT_EQ(results[2]["status"], "failed");
  EXPECT_EQ(results[3]["to"], "amy@example.com");
  EXPECT_EQ(results[3]["status"], "sent");
  auto out = srv.outbox();
  ASSERT_GE(out.size(), 2u);
  // Failed recipients write no outbox line, so the last two lines belong to Tom and Amy, in that
  // order.
  const json& tom = out[out.size() - 2];
  // The same name is treated in two ways: it stays as typed in the subject, which is plain text,
  // but is escaped in the HTML body. Without the latter, a recipient's name could add markup to
  // the mail.
  EXPECT_EQ(tom["subject"], "For Tom & <b>Jerry</b>");
  EXPECT_EQ(tom["html"].get<std::string>().rfind(
                "Dear Tom &amp; &lt;b&gt;Jerry&lt;/b&gt;,<br>see https://site.demo-realty.example.com", 0),
            0u)
      << tom["html"];
  EXPECT_EQ(out.back()["cc"], json::array({"boss@example.com"}));
  EXPECT_TRUE(threadOf(me, "tom@example.com").is_object());

  struct Case {
    std::function<void(json&)> change;
    int status;
  } cases[] = {
      {[](json& b) { b["recipients"] = json::array(); }, 422},
      {[](json& b) {
         b["recipients"] = json::array();
         for (int i = 0; i < 11; ++i) b["recipients"].push_back({{"name", "n"}, {"to", "r@example.com"}});
       },
       422},
      {[](json& b) { b["websiteLink"] = "ftp://example.com"; }, 422},
      {[](json& b) { b["subject"] = ""; }, 422},
      {[](json& b) { b["bodyTemplate"] = " "; }, 422},
  };
  const size_t before = srv.outbox().size();
  for (auto& c : cases) {
    // Each case changes its own copy, so one bad value cannot carry over into the next case and
    // cause its refusal.
    json changed = body;
    c.change(changed);
    EXPECT_EQ(me.post("/admin/bulk-email/send", changed).status, c.status) << changed.dump();
  }
  // An inactive account sends nothing.
  ASSERT_EQ(me.patch("/admin/email-accounts/" + account, {{"isActive", false}}).status, 200);
  Resp off = me.post("/admin/bulk-email/send", body);
  EXPECT_EQ(off.status, 409);
  EXPECT_EQ(srv.outbox().size(), before);
}

// Contrasts with a bad address, which fails alone: here the account itself is down, so both
// recipients get the same error and the request still answers 200 with a count of zero.
TEST(Outreach, AnAccountFailureFailsTheRestOfABulkSend) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealtyOwner)};
  const std::string account = accountByAddress(me, kLettings)["id"];
  std::ofstream(std::filesystem::path(srv.app->services().settings.mailboxesDir) / kLettings / "offline") << "";
  Resp r = me.post("/admin/bulk-email/send",
                   {{"accountId", account}, {"subject", "S"}, {"bodyTemplate", "B"},
                    {"recipients", json::array({{{"name", "A"}, {"to", "a@example.com"}}, {{"name", "B"}, {"to", "b@example.com"}}})}});
  ASSERT_EQ(r.status, 200) << r.raw;
  for (const auto& res : r.body["data"]["results"]) {
    EXPECT_EQ(res["status"], "failed");
    EXPECT_EQ(res["error"], "The mail server did not answer");
  }
  EXPECT_EQ(r.body["message"], "0/2 emails sent");
}

TEST(Outreach, ARepliesLeadNameComesFromTheLeads) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealtyOwner)};
  // Installs a lookup that knows the buyer under a different name from the one used without it,
  // "Bailey Prospect", so the expected subject can only come from here.
  outreach::setLeadNames([](store::Connection&, const std::string&, const std::string& email) -> std::optional<std::string> {
    if (email == kBuyer) return "Bailey the Lead";
    return std::nullopt;
  });
  const std::string account = accountByAddress(me, kLettings)["id"];
  Resp r = me.post("/admin/email-inbox/threads/" + kBuyer + "/reply",
                   {{"accountId", account}, {"subject", "Hi {{leadName}}"}, {"body", "Dear {{leadName}}"}});
  // The lookup is set outside the server object and would outlast this test. It is removed before
  // the ASSERT, because a failing ASSERT returns at once and would leave it in place for later
  // tests.
  outreach::setLeadNames({});
  ASSERT_EQ(r.status, 201) << r.raw;
  EXPECT_EQ(r.body["data"]["subject"], "Hi Bailey the Lead");
}

// Ids that exist but belong to another business are answered with 404, just like ids that do not
// exist. The default mark is kept per business: the first account of the new shop gets it, while
// the lettings account keeps its own.
TEST(Outreach, AnotherBusinessSeesNoneOfIt) {
  TestServer srv;
  SignedIn me{srv, srv.login(kRealtyOwner)};
  const std::string account = accountByAddress(me, kLettings)["id"];
  const std::string tpl = me.data("/admin/email-templates")[0]["id"];
  SignedIn other{srv, srv.registerBusiness("Other Shop", "other@shop.test")};
  EXPECT_TRUE(other.data("/admin/email-accounts").empty());
  EXPECT_TRUE(other.data("/admin/email-templates").empty());
  EXPECT_TRUE(other.data("/admin/email-inbox/threads").empty());
  EXPECT_EQ(other.patch("/admin/email-accounts/" + account, {{"isActive", false}}).status, 404);
  EXPECT_EQ(other.del("/admin/email-accounts/" + account).status, 404);
  EXPECT_EQ(other.post("/admin/email-accounts/" + account + "/set-default", json::object()).status, 404);
  EXPECT_EQ(other.patch("/admin/email-templates/" + tpl, {{"name", "N"}, {"subject", "S"}, {"body", "B"}}).status, 404);
  EXPECT_EQ(other.del("/admin/email-templates/" + tpl).status, 404);
  EXPECT_EQ(other.get("/admin/email-inbox/threads/" + kBuyer).status, 404);
  EXPECT_EQ(other.post("/admin/bulk-email/send", {{"accountId", account}, {"subject", "S"}, {"bodyTemplate", "B"},
                                                  {"recipients", json::array({{{"to", "a@example.com"}}})}})
                .status,
            404);
  // The other business's first account becomes its default.
  Resp first = other.post("/admin/email-accounts/smtp", smtpBody("shop@shop.test"));
  ASSERT_EQ(first.status, 201) << first.raw;
  EXPECT_TRUE(first.body["data"]["isDefault"]);
  EXPECT_TRUE(accountByAddress(me, kLettings)["isDefault"]);
}

}  // namespace tolvaro::test
