// WhatsApp: the webhook's handshake and signed deliveries (refused unsigned, each platform id once, the
// number naming the business), conversations and messages, marking read, sending to the outbox, the
// refusals that change nothing and the walls between businesses.
#include <filesystem>

#include "standins/whatsapp.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kOutreach = "outreach@demo.tolvaro.test";
const std::string kRealty = "realty@demo.tolvaro.test";
const std::string kNumberId = "109876543210001";
const std::string kSecret = "app-secret-for-tests";
const std::string kVerify = "verify-me";
const std::string kWebhook = "/api/v1/whatsapp/webhook";

// Passed to the TestServer constructor by the tests that need a working webhook; a server started
// without it answers 503 to the handshake and to deliveries.
void configure(Settings& s) {
  s.whatsappVerifyToken = kVerify;
  s.whatsappAppSecret = kSecret;
}

// The type comes last with a default, so three values in braces build a text message and a fourth,
// such as "image", overrides the kind.
struct Msg {
  std::string id, from, text;
  std::string type = "text";
};

// A delivery as the platform sends it.
std::string delivery(const std::vector<Msg>& messages, const std::string& numberId = kNumberId,
                     const std::string& name = "Sam Sender") {
  json list = json::array();
  json contacts = json::array();
  for (const auto& m : messages) {
    json one = {{"from", m.from}, {"id", m.id}, {"timestamp", "1800000000"}, {"type", m.type}};
    // Only text messages carry a text object, so an image delivery reaches the server with no body
    // to store.
    if (m.type == "text") one["text"] = {{"body", m.text}};
    list.push_back(one);
    contacts.push_back({{"profile", {{"name", name}}}, {"wa_id", m.from}});
  }
  // The extra brace levels make entry and changes arrays holding one object each; dropping one
  // would turn the array into a plain object.
  json payload = {{"object", "whatsapp_business_account"},
                  {"entry",
                   {{{"id", "WABA"},
                     {"changes",
                      {{{"field", "messages"},
                        {"value",
                         {{"messaging_product", "whatsapp"},
                          {"metadata", {{"display_phone_number", "12025550140"}, {"phone_number_id", numberId}}},
                          {"contacts", contacts},
                          {"messages", list}}}}}}}}}};
  return payload.dump();
}

// An empty signature leaves the header out altogether, so it stands for an unsigned delivery and
// not for a header without a value.
Resp deliver(TestServer& srv, const std::string& body, const std::string& signature) {
  httplib::Headers h;
  if (!signature.empty()) h.emplace("X-Hub-Signature-256", signature);
  return srv.send("POST", kWebhook, body, {}, h);
}
// Signs exactly the bytes that are sent. The signature covers the raw body, so even one added
// space makes it invalid.
Resp deliverSigned(TestServer& srv, const std::string& body) {
  return deliver(srv, body, whatsapp::signatureOf(kSecret, body));
}

// Gives a null JSON value when the user has no conversation with that phone, which callers can
// test with is_null().
json conversation(SignedIn& me, const std::string& phone) {
  for (const auto& c : me.data("/whatsapp/conversations"))
    if (c["contactPhone"] == phone) return c;
  return nullptr;
}

// Reads the outbox as one JSON object per line. Before anything is sent the file may not exist;
// the stream then fails at once and the result is empty.
std::vector<json> sent(TestServer& srv) {
  std::vector<json> out;
  std::ifstream in(srv.dir / "whatsapp-outbox.jsonl");
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

// Counts the rows of all businesses, so a write to the wrong one would show up too. The -1 for a
// missing row can match no real count.
int64_t stored(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM whatsapp_messages");
  return s.step() ? s.i64(0) : -1;
}

}  // namespace

TEST(WhatsApp, TheWebhookRefusesEverythingUntilConfigured) {
  TestServer srv;
  const std::string body = delivery({{"wamid.1", "15550001111", "Hello"}});
  EXPECT_EQ(srv.get(kWebhook + "?hub.mode=subscribe&hub.verify_token=&hub.challenge=1").status, 503);
  EXPECT_EQ(deliver(srv, body, whatsapp::signatureOf("", body)).status, 503);
  EXPECT_EQ(stored(srv), 6);  // the demo conversations only
}

TEST(WhatsApp, TheHandshakeAnswersTheChallengeForTheVerifyTokenOnly) {
  TestServer srv(configure);
  Resp ok = srv.get(kWebhook + "?hub.mode=subscribe&hub.verify_token=" + kVerify + "&hub.challenge=4711");
  EXPECT_EQ(ok.status, 200);
  // The challenge must come back as the bare body, not wrapped in JSON as other answers are.
  EXPECT_EQ(ok.raw, "4711");
  // The second query has the right token with the wrong mode, so the token alone must not be
  // enough.
  for (const std::string& query : std::vector<std::string>{"?hub.mode=subscribe&hub.verify_token=wrong&hub.challenge=1",
                                                           "?hub.mode=unsubscribe&hub.verify_token=" + kVerify + "&hub.challenge=1",
                                                           "?hub.challenge=1"})
    EXPECT_EQ(srv.get(kWebhook + query).status, 403) << query;
}

TEST(WhatsApp, OnlySignedDeliveriesAreStoredEachMessageOnce) {
  TestServer srv(configure);
  SignedIn me{srv, srv.login(kOutreach)};
  const std::string body = delivery({{"wamid.new1", "15550001111", "Is the offer still on?"}});
  const int64_t before = stored(srv);
  // In turn: no header, a well-formed digest that is wrong, a signature made with another secret,
  // and the right secret over a body that differs by one space.
  const std::string badSignatures[] = {"", "sha256=" + std::string(64, '0'), whatsapp::signatureOf("other", body),
                                       whatsapp::signatureOf(kSecret, body + " ")};
  for (const auto& sig : badSignatures) EXPECT_EQ(deliver(srv, body, sig).status, 401) << sig;
  EXPECT_EQ(stored(srv), before);
  // A refused delivery must not leave an empty conversation behind either.
  EXPECT_TRUE(conversation(me, "15550001111").is_null());

  ASSERT_EQ(deliverSigned(srv, body).status, 200);
  // A repeated delivery is still answered with 200, but its message id is already stored, so the
  // row count rises by one and the unread count stays at 1.
  ASSERT_EQ(deliverSigned(srv, body).status, 200);
  EXPECT_EQ(stored(srv), before + 1);
  json c = conversation(me, "15550001111");
  EXPECT_EQ(c["contactName"], "Sam Sender");
  EXPECT_EQ(c["lastMessage"], "Is the offer still on?");
  EXPECT_EQ(c["unreadCount"], 1);

  // Another type is kept as its name; an unknown number is answered and ignored.
  ASSERT_EQ(deliverSigned(srv, delivery({{"wamid.new2", "15550001111", "", "image"}})).status, 200);
  EXPECT_EQ(conversation(me, "15550001111")["lastMessage"], "[image]");
  EXPECT_EQ(conversation(me, "15550001111")["unreadCount"], 2);
  EXPECT_EQ(deliverSigned(srv, delivery({{"wamid.new3", "15550002222", "Hi"}}, "999")).status, 200);
  // Two new rows come from wamid.new1 and wamid.new2; the message for number id 999 adds none.
  EXPECT_EQ(stored(srv), before + 2);
  // Signed but not JSON.
  EXPECT_EQ(deliverSigned(srv, "{not json").status, 400);
}

TEST(WhatsApp, ConversationsMessagesReadAndSend) {
  TestServer srv(configure);
  SignedIn me{srv, srv.login(kOutreach)};
  json list = me.data("/whatsapp/conversations");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["contactName"], "Marco Rossi");  // newest first
  EXPECT_EQ(list[0]["unreadCount"], 2);
  EXPECT_EQ(list[1]["unreadCount"], 0);

  const std::string marco = list[0]["contactPhone"];
  json messages = me.data("/whatsapp/messages/" + marco)["messages"];
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["body"], "Good morning, do you ship to the UK?");
  EXPECT_EQ(messages[0]["direction"], "inbound");
  EXPECT_EQ(messages[0]["type"], "text");
  // Reading messages marks nothing; read does.
  EXPECT_EQ(conversation(me, marco)["unreadCount"], 2);
  EXPECT_EQ(me.patch("/whatsapp/messages/" + marco + "/read", json::object()).status, 200);
  EXPECT_EQ(conversation(me, marco)["unreadCount"], 0);

  // The spaces around the text must be gone from the outbox, the stored message and the
  // conversation's last message alike.
  Resp r = me.post("/whatsapp/send", {{"to", marco}, {"message", "  Yes, we ship to the UK.  "}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["success"], true);
  auto out = sent(srv);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["from"], "+12025550140");
  EXPECT_EQ(out[0]["to"], marco);
  EXPECT_EQ(out[0]["text"], "Yes, we ship to the UK.");
  // The id in the answer is the one written to the outbox, so a caller can match the two.
  EXPECT_EQ(out[0]["id"], r.body["data"]["id"]);
  messages = me.data("/whatsapp/messages/" + marco)["messages"];
  EXPECT_EQ(messages.back()["direction"], "outbound");
  EXPECT_EQ(messages.back()["body"], "Yes, we ship to the UK.");
  EXPECT_EQ(conversation(me, marco)["lastMessage"], "Yes, we ship to the UK.");
  // An outbound message becomes the last message without counting as unread.
  EXPECT_EQ(conversation(me, marco)["unreadCount"], 0);
  // 4096 characters is the longest text accepted; the refusals test sends 4097 and expects 422.
  EXPECT_EQ(me.post("/whatsapp/send", {{"to", marco}, {"message", std::string(4096, 'a')}}).status, 200);
}

TEST(WhatsApp, TheLatestFiveHundredMessagesOldestFirst) {
  TestServer srv(configure);
  SignedIn me{srv, srv.login(kOutreach)};
  std::vector<Msg> many;
  // All 505 messages share one timestamp, so their order has to come from something else, such as
  // the order within the delivery.
  for (int i = 1; i <= 505; ++i) many.push_back({std::string("wamid.bulk").append(std::to_string(i)), "15550003333", std::string("n").append(std::to_string(i))});
  ASSERT_EQ(deliverSigned(srv, delivery(many)).status, 200);
  json messages = me.data("/whatsapp/messages/15550003333")["messages"];
  ASSERT_EQ(messages.size(), 500u);
  // Keeping the latest 500 of 505 drops n1 to n5, so the list starts at n6.
  EXPECT_EQ(messages.front()["body"], "n6");
  EXPECT_EQ(messages.back()["body"], "n505");
}

TEST(WhatsApp, RefusalsChangeNothingAndOtherBusinessesSeeNothing) {
  TestServer srv(configure);
  SignedIn me{srv, srv.login(kOutreach)};
  const std::string marco = "447700900321";
  const int64_t before = stored(srv);
  // A missing, blank or overlong field gives 422, a number without a conversation 404, and a
  // message of the wrong JSON type 400.
  const struct {
    json body;
    int status;
  } cases[] = {
      {{{"to", marco}, {"message", "   "}}, 422},
      {{{"to", marco}}, 422},
      {{{"to", marco}, {"message", std::string(4097, 'a')}}, 422},
      {{{"message", "Hi"}}, 422},
      {{{"to", "15559999999"}, {"message", "Hi"}}, 404},
      {{{"to", marco}, {"message", 5}}, 400},
  };
  for (const auto& c : cases) EXPECT_EQ(me.post("/whatsapp/send", c.body).status, c.status) << c.body.dump();

  SignedIn realty{srv, srv.login(kRealty)};
  EXPECT_TRUE(realty.data("/whatsapp/conversations").empty());
  // Another business gets the same 404 as for an unknown number, so the answer doesn't reveal that
  // the conversation exists.
  EXPECT_EQ(realty.get("/whatsapp/messages/" + marco).status, 404);
  EXPECT_EQ(realty.patch("/whatsapp/messages/" + marco + "/read", json::object()).status, 404);
  EXPECT_EQ(realty.post("/whatsapp/send", {{"to", marco}, {"message", "Hi"}}).status, 404);
  // Still 2 unread, so the other business's attempt to mark the conversation read had no effect.
  EXPECT_EQ(conversation(me, marco)["unreadCount"], 2);

  {
    // The inner block releases the database handle before the next request. With the number rows
    // gone, a send that would otherwise succeed must give 409.
    auto db = srv.app->services().db.acquire();
    db->query("DELETE FROM whatsapp_numbers").run();
  }
  Resp r = me.post("/whatsapp/send", {{"to", marco}, {"message", "Hi"}});
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.body["message"], "WhatsApp is not set up for this business");
  // Compared with the count taken at the start, so this covers all the refused sends above.
  EXPECT_EQ(stored(srv), before);
  EXPECT_TRUE(sent(srv).empty());

  SignedIn cashier{srv, srv.login("cashier@demo.tolvaro.test")};
  EXPECT_EQ(cashier.get("/whatsapp/conversations").status, 403);
}

}  // namespace tolvaro::test
