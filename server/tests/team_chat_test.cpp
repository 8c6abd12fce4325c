// Team chat on the document channel: who may read and write conversations, messages and presence; the
// directory; the notify call; the demo chats; a change reaching the other participant only.
#include <thread>

#include "stream_reader.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const char* kManager = "manager@demo.tolvaro.test";
// This is a std::string, unlike the char pointer above, so that the tests can build document paths
// with a plain +, as in kChats + "/" + id.
const std::string kChats = "internal_chat_conversations";

// Reads the id straight from the users table, because login and registration hand the tests only a
// token. An unknown email gives an empty string rather than an error, so it shows up later as a
// failed comparison.
std::string userId(TestServer& srv, const std::string& email) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT id FROM users WHERE email = ?", email);
  return s.step() ? s.text(0) : "";
}

// One signed-in user. Each call below sends this member's token, while id is what the tests place
// in participant lists, reactions and presence paths. The fields are filled by position in brace
// lists, so their order matters, and srv is a reference, so the server must outlive the member.
struct Member {
  TestServer& srv;
  std::string token, id;
  // The four writing helpers share this one endpoint and differ only in the "op" field and the
  // data they send along.
  Resp write(const json& body) { return srv.post("/api/v1/documents/write", body, token); }
  Resp set(const std::string& path, const json& data) { return write({{"op", "set"}, {"path", path}, {"data", data}}); }
  Resp add(const std::string& path, const json& data) { return write({{"op", "add"}, {"path", path}, {"data", data}}); }
  Resp update(const std::string& path, const json& data) {
    return write({{"op", "update"}, {"path", path}, {"data", data}});
  }
  // Deleting a chat names its messages subcollection too. The same body is sent when the path is a
  // single message.
  Resp remove(const std::string& path) { return write({{"op", "delete"}, {"path", path}, {"subcollections", {"messages"}}}); }
  Resp get(const std::string& path) { return srv.post("/api/v1/documents/get", {{"path", path}}, token); }
  Resp query(const std::string& collection) {
    return srv.post("/api/v1/documents/query", {{"collection", collection}}, token);
  }
};

Member member(TestServer& srv, const std::string& email) { return {srv, srv.login(email), userId(srv, email)}; }

// Builds a conversation as its creator would send it. The first person stands for the creator and
// is the only one in readBy, so the list must not be empty. The serverTime marker asks the server
// to fill in the time.
json conversation(const std::string& type, const std::vector<std::string>& people) {
  json c = {{"type", type},
            {"participantIds", people},
            {"lastMessage", type == "group" ? "Group created" : ""},
            {"readBy", {people.front()}},
            {"lastMessageAt", {{"__op", "serverTime"}}}};
  // Only a group carries a name. The case that tests a missing one overwrites this field with a
  // blank.
  if (type == "group") c["name"] = "Team";
  return c;
}

// The sender fields are false on purpose: whoever posts this message, the stored copy must show
// the real sender instead, which the first test checks.
json message(const std::string& body) {
  return {{"text", body}, {"senderId", "someone-else"}, {"senderName", "Forged"}, {"createdAt", {{"__op", "serverTime"}}}};
}

}  // namespace

// Sets up one direct chat with one message, then runs a table of allowed and refused calls against
// it and finally checks what was really stored, since a status alone does not show that.
TEST(TeamChatRules, WhoMayReadAndWriteWhat) {
  TestServer srv;
  Member owner = member(srv, kOwner), staff = member(srv, kStaff), manager = member(srv, kManager),
         cashier = member(srv, kCashier);
  // Registration returns a token but no id, so the member is built by hand and its id looked up
  // once the user's row exists.
  Member other{srv, srv.registerBusiness("Other Shop", "other-owner@example.com"), ""};
  other.id = userId(srv, "other-owner@example.com");

  // The owner opens a direct chat with the staff employee; the sender fields are the server's.
  Resp made = owner.add(kChats, conversation("direct", {owner.id, staff.id}));
  // Stops the test here on failure, because the next line needs an id from the response and would
  // throw without one.
  ASSERT_EQ(made.status, 200) << made.raw;
  const std::string chat = kChats + "/" + made.body["data"]["id"].get<std::string>();
  Resp sent = owner.add(chat + "/messages", message("Hello"));
  ASSERT_EQ(sent.status, 200) << sent.raw;
  const std::string msg = chat + "/messages/" + sent.body["data"]["id"].get<std::string>();
  // Read by the staff member rather than the sender, so this also shows that the other participant
  // can open the message.
  json stored = staff.get(msg).body["data"]["document"]["data"];
  EXPECT_EQ(stored["senderId"], owner.id);
  EXPECT_EQ(stored["senderName"], "Demo Owner") << stored;
  // The marker object sent as createdAt has been replaced by a number.
  EXPECT_TRUE(stored["createdAt"].is_number());

  struct Case {
    const char* what;
    std::function<Resp()> call;
    int status;
  };
  // The cases run in this order on the same chat and message, and the checks after the loop depend
  // on what they leave behind: the one accepted reaction must be stored and the refused ones must
  // not. The lambdas capture by reference and are called only in the loop below, while all the
  // members are alive.
  const std::vector<Case> cases = {
      {"a participant reads the chat", [&] { return staff.get(chat); }, 200},
      {"a co-worker outside it does not", [&] { return cashier.get(chat); }, 403},
      {"nor its messages", [&] { return cashier.get(msg); }, 403},
      {"another business cannot reach it", [&] { return other.get(chat); }, 200},  // a different scope: not found
      {"an outsider cannot post", [&] { return cashier.add(chat + "/messages", message("Hi")); }, 403},
      {"an outsider cannot mark read", [&] { return cashier.update(chat, {{"readBy", {cashier.id}}}); }, 403},
      {"a participant marks read", [&] { return staff.update(chat, {{"readBy", {{"__op", "arrayUnion"}, {"values", {staff.id}}}}}); }, 200},
      {"a participant reacts as itself", [&] { return staff.update(msg, {{"reactions.👍", {{"__op", "arrayUnion"}, {"values", {staff.id}}}}}); }, 200},
      {"but not as someone else", [&] { return staff.update(msg, {{"reactions.👍", {{"__op", "arrayUnion"}, {"values", {owner.id}}}}}); }, 403},
      {"an outsider cannot react", [&] { return cashier.update(msg, {{"reactions.👍", {{"__op", "arrayUnion"}, {"values", {cashier.id}}}}}); }, 403},
      {"only the sender deletes a message", [&] { return staff.remove(msg); }, 403},
      {"a group from an employee without the group code", [&] { return staff.add(kChats, conversation("group", {staff.id, owner.id})); }, 403},
      {"a direct chat must name its creator first", [&] { return staff.add(kChats, conversation("direct", {owner.id, staff.id})); }, 422},
      {"participants stay inside the business", [&] { return owner.add(kChats, conversation("direct", {owner.id, other.id})); }, 422},
      {"a direct chat has two people", [&] { return owner.add(kChats, conversation("direct", {owner.id, staff.id, manager.id})); }, 422},
      {"presence is one's own", [&] { return staff.set("internal_chat_presence/" + owner.id, {{"lastSeenAt", 1}}); }, 403},
      {"presence written as oneself", [&] { return staff.set("internal_chat_presence/" + staff.id, {{"lastSeenAt", {{"__op", "serverTime"}}}}); }, 200},
      {"presence read by a co-worker", [&] { return cashier.get("internal_chat_presence/" + staff.id); }, 200},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after one fails, and the label in the
  // output tells which one it was.
  for (const auto& c : cases) {
    Resp r = c.call();
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
  }
  // For another business the answer is 200 with a null document, the same as for a path that does
  // not exist. The table checked only the status, so the null is checked here.
  EXPECT_TRUE(other.get(chat).body["data"]["document"].is_null());
  EXPECT_TRUE(other.get("internal_chat_presence/" + staff.id).body["data"]["document"].is_null());

  // A participant cannot change who takes part; the sender's reaction stands, the forged one does not.
  ASSERT_EQ(staff.update(chat, {{"participantIds", {staff.id, cashier.id}}}).status, 200);
  // The update above is answered with 200 although the list stays as it was, so only reading the
  // chat back proves the rule. The extra parentheses keep the comma inside the braces from
  // splitting the macro's arguments.
  EXPECT_EQ(owner.get(chat).body["data"]["document"]["data"]["participantIds"], (json{owner.id, staff.id}));
  // One id remains under the emoji: the staff member's own. The owner's id, sent by staff, and the
  // cashier's were both refused with 403.
  EXPECT_EQ(owner.get(msg).body["data"]["document"]["data"]["reactions"], (json{{"👍", {staff.id}}}));

  // Groups: made by the owner, deleted by their creator (or the owner) only; direct chats by either side.
  Resp group = owner.add(kChats, conversation("group", {owner.id, staff.id, manager.id}));
  ASSERT_EQ(group.status, 200) << group.raw;
  const std::string groupPath = kChats + "/" + group.body["data"]["id"].get<std::string>();
  // The refused attempt has to come first, since the owner's delete on the next line removes the
  // group.
  EXPECT_EQ(staff.remove(groupPath).status, 403);
  EXPECT_EQ(owner.remove(groupPath).status, 200);
  // The message goes before the chat that holds it. Then staff deletes the chat the owner opened,
  // showing that the creator has no special right over a direct one.
  EXPECT_EQ(owner.remove(msg).status, 200);
  EXPECT_EQ(staff.remove(chat).status, 200);
  EXPECT_TRUE(owner.get(chat).body["data"]["document"].is_null());
}

// Each refused case is posted by the owner, who may write here, so a 422 comes from the data and
// not from missing rights. Afterwards the stored messages and groups are counted to show that
// nothing slipped in.
TEST(TeamChatRules, RefuseBadMessagesAndGroupsStoringNothing) {
  TestServer srv;
  Member owner = member(srv, kOwner), staff = member(srv, kStaff);
  std::string other = srv.registerBusiness("Other Shop", "other-owner@example.com");
  Resp made = owner.add(kChats, conversation("direct", {owner.id, staff.id}));
  ASSERT_EQ(made.status, 200) << made.raw;
  const std::string chat = kChats + "/" + made.body["data"]["id"].get<std::string>();
  // One file belongs to this business and one to another. A missing url becomes an empty string,
  // which the two assertions below catch before the cases use it.
  const std::string ownUrl = srv.upload(owner.token, "shelf.png", "\x89PNG picture", "image/png").value("url", "");
  const std::string foreignUrl = srv.upload(other, "theirs.png", "\x89PNG theirs", "image/png").value("url", "");
  ASSERT_FALSE(ownUrl.empty());
  ASSERT_FALSE(foreignUrl.empty());
  // The text is left empty so that the attachment is all the message has. The same helper
  // therefore serves the refused attachments and the accepted photo without text further down.
  auto withFile = [](const std::string& url, const std::string& type) {
    json m = message("");
    m["attachmentUrl"] = url;
    m["attachmentType"] = type;
    m["attachmentName"] = "shelf.png";
    return m;
  };

  struct Case {
    const char* what;
    std::string path;
    json data;
  };
  // The text of 4001 characters is one over the limit, and the last line of this test posts
  // exactly 4000 to show that the limit itself is allowed. The group without a name is built by a
  // lambda called on the spot, which swaps the default name for a blank one. The group without
  // members lists only its creator.
  const std::vector<Case> cases = {
      {"an empty message", chat + "/messages", message("   ")},
      {"text over 4000 characters", chat + "/messages", message(std::string(4001, 'a'))},
      {"an attachment of another business", chat + "/messages", withFile(foreignUrl, "image")},
      {"an attachment that is a link elsewhere", chat + "/messages", withFile("https://example.com/x.png", "image")},
      {"an unknown attachment kind", chat + "/messages", withFile(ownUrl, "video")},
      {"text that is not text", chat + "/messages", {{"text", 42}}},
      {"a group without a name", kChats, [&] { json g = conversation("group", {owner.id, staff.id}); g["name"] = " "; return g; }()},
      {"a group without members", kChats, conversation("group", {owner.id})},
  };
  for (const auto& c : cases) {
    Resp r = owner.add(c.path, c.data);
    EXPECT_EQ(r.status, 422) << c.what << ": " << r.raw;
  }
  // Must be checked before the valid messages below are added, as they go into the same
  // collection.
  EXPECT_EQ(owner.query(chat + "/messages").body["data"]["documents"].size(), 0u);
  size_t groups = 0;
  Resp all = owner.query(kChats);
  // The comparison yields 0 or 1, so the sum counts the groups. Had either refused group been
  // stored, the total would be 2 or more instead of 1.
  for (const auto& c : all.body["data"]["documents"]) groups += c["data"]["type"] == "group";
  EXPECT_EQ(groups, 1u) << "only the seeded group";

  // A photo alone is a message; the text is stored trimmed and the quote cut to 120 characters.
  EXPECT_EQ(owner.add(chat + "/messages", withFile(ownUrl, "image")).status, 200);
  json reply = message("  Noted  ");
  // No message with the id "m1" is created in this test, yet the reply is accepted.
  reply["replyToId"] = "m1";
  // Of these 300 characters 120 are kept. Each is a single byte, so size() below equals the number
  // of characters.
  reply["replyToText"] = std::string(300, 'q');
  Resp r = owner.add(chat + "/messages", reply);
  ASSERT_EQ(r.status, 200) << r.raw;
  json stored = owner.get(chat + "/messages/" + r.body["data"]["id"].get<std::string>()).body["data"]["document"]["data"];
  EXPECT_EQ(stored["text"], "Noted");
  EXPECT_EQ(stored["replyToText"].get<std::string>().size(), 120u);
  EXPECT_EQ(owner.add(chat + "/messages", message(std::string(4000, 'a'))).status, 200);
}

// Three people add a reaction to one message at the same time. If each update read the list and
// wrote it back without regard to the others, one could overwrite another and fewer than three ids
// would remain.
TEST(TeamChatRules, ReactionsAtTheSameMomentAreAllKept) {
  TestServer srv([](Settings& s) { s.threads = 16; });
  Member owner = member(srv, kOwner), staff = member(srv, kStaff), manager = member(srv, kManager);
  json group = conversation("group", {owner.id, staff.id, manager.id});
  Resp made = owner.add(kChats, group);
  ASSERT_EQ(made.status, 200) << made.raw;
  const std::string chat = kChats + "/" + made.body["data"]["id"].get<std::string>();
  Resp sent = owner.add(chat + "/messages", message("Who is in on Friday?"));
  const std::string msg = chat + "/messages/" + sent.body["data"]["id"].get<std::string>();
  // The position in this list also picks the slot in status, so every thread has its own place for
  // its result.
  std::vector<Member*> people = {&owner, &staff, &manager};
  // Each round starts from an empty reaction list, because the previous one ends by taking all
  // three ids out again. Repeating gives a lost update more chances to appear.
  for (int round = 0; round < 5; ++round) {
    std::vector<std::thread> threads;
    // Sized before any thread starts and never resized, so the threads can write to separate
    // elements without a lock.
    std::vector<int> status(people.size());
    for (size_t i = 0; i < people.size(); ++i) {
      // The index is captured by value because the loop goes on changing it while the thread runs.
      // Everything else is captured by reference and outlives the join below.
      threads.emplace_back([&, i] {
        status[i] = people[i]->update(msg, {{"reactions.🎉", {{"__op", "arrayUnion"}, {"values", {people[i]->id}}}}}).status;
      });
    }
    // All threads are joined before the first assertion. A failed ASSERT returns from the test,
    // and destroying a thread that is still joinable would end the whole process.
    for (auto& t : threads) t.join();
    for (int s : status) ASSERT_EQ(s, 200);
    json kept = owner.get(msg).body["data"]["document"]["data"]["reactions"]["🎉"];
    EXPECT_EQ(kept.size(), 3u) << "round " << round << ": " << kept;
    for (size_t i = 0; i < people.size(); ++i) {
      // The removals run one after another, so only the adding is tested under contention.
      ASSERT_EQ(people[i]->update(msg, {{"reactions.🎉", {{"__op", "arrayRemove"}, {"values", {people[i]->id}}}}}).status, 200);
    }
    // Holds both for an empty list and for an emoji key that is gone altogether.
    EXPECT_TRUE(owner.get(msg).body["data"]["document"]["data"]["reactions"]["🎉"].empty());
  }
}

// Checks that the directory shows co-workers only, and that a notification reaches just those
// recipients who take part in the named conversation.
TEST(TeamChatRest, DirectoryAndNotifyStayInsideTheConversation) {
  TestServer srv;
  Member owner = member(srv, kOwner), staff = member(srv, kStaff), cashier = member(srv, kCashier);
  std::string other = srv.registerBusiness("Other Shop", "other-owner@example.com");

  Resp dir = srv.get("/api/v1/admin/internal-chat/directory", owner.token);
  ASSERT_EQ(dir.status, 200) << dir.raw;
  // Without this flag the test would also pass on an empty directory, since the checks inside the
  // loop would never run.
  bool foundStaff = false;
  for (const auto& person : dir.body["data"]) {
    EXPECT_NE(person["id"], owner.id) << "the caller is not in its own directory";
    EXPECT_NE(person["email"], "other-owner@example.com");
    if (person["id"] == staff.id) {
      foundStaff = true;
      EXPECT_EQ(person["fullName"], "Sam Staff");
      EXPECT_EQ(person["isAdmin"], false);
    }
  }
  EXPECT_TRUE(foundStaff);
  // The newly registered owner is the only user of that business, and callers are left out of
  // their own list, so nobody remains.
  EXPECT_EQ(srv.get("/api/v1/admin/internal-chat/directory", other).body["data"].size(), 0u);

  Resp made = owner.add(kChats, conversation("direct", {owner.id, staff.id}));
  const std::string chatId = made.body["data"]["id"];
  // Counts are compared with the values taken before the call, so notifications already there do
  // not matter.
  auto unread = [&](const std::string& token) {
    return srv.get("/api/v1/notifications/unread-count", token).body["data"].value("count", -1);
  };
  const int staffBefore = unread(staff.token), cashierBefore = unread(cashier.token);
  std::string longText(150, 'x');
  // Three recipients are named but one notification is sent: the cashier is not in the chat and
  // the owner is the caller. The sender name is false on purpose, and the title checked below must
  // be the caller's real name. The preview of 150 characters must arrive cut to 100.
  Resp n = srv.post("/api/v1/admin/internal-chat/notify",
                    {{"recipientIds", {staff.id, cashier.id, owner.id}},
                     {"senderName", "Somebody Else"},
                     {"messagePreview", longText},
                     {"conversationId", chatId}},
                    owner.token);
  ASSERT_EQ(n.status, 200) << n.raw;
  EXPECT_EQ(n.body["data"]["sent"], 1);
  EXPECT_EQ(unread(staff.token), staffBefore + 1);
  EXPECT_EQ(unread(cashier.token), cashierBefore) << "not a participant";
  json latest = srv.get("/api/v1/notifications", staff.token).body["data"]["data"][0];
  EXPECT_EQ(latest["title"], "Demo Owner");
  EXPECT_EQ(latest["message"].get<std::string>().size(), 100u);

  // Leaves the staff member out, to have somebody who may use chat but is not in this
  // conversation.
  Resp group = owner.add(kChats, conversation("group", {owner.id, userId(srv, kManager)}));
  ASSERT_EQ(group.status, 200) << group.raw;
  const std::string groupId = group.body["data"]["id"];
  struct Case {
    const char* what;
    std::string token;
    json body;
    int status;
  };
  // An outsider with the chat right gets the same 404 as another business. The cashier is outside
  // the chat as well but gets 403, so the missing right is what decides the answer there.
  const std::vector<Case> cases = {
      {"another business", other, {{"recipientIds", {staff.id}}, {"conversationId", chatId}}, 404},
      {"not a participant", staff.token, {{"recipientIds", {owner.id}}, {"conversationId", groupId}}, 404},
      {"no chat right", cashier.token, {{"recipientIds", {staff.id}}, {"conversationId", chatId}}, 403},
      {"no conversation", owner.token, {{"recipientIds", {staff.id}}}, 422},
      {"recipients not a list", owner.token, {{"recipientIds", staff.id}, {"conversationId", chatId}}, 422},
  };
  for (const auto& c : cases) {
    Resp r = srv.post("/api/v1/admin/internal-chat/notify", c.body, c.token);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
  }
}

// Staff and cashier each listen on an event stream while the owner writes a chat, a message and a
// presence. The first two may reach only staff, the last one both.
TEST(TeamChatChanges, ReachTheOtherParticipantOnly) {
  TestServer srv([](Settings& s) { s.threads = 16; });
  Member owner = member(srv, kOwner), staff = member(srv, kStaff), cashier = member(srv, kCashier);
  EventStream staffStream(srv.port, {{"Authorization", "Bearer " + staff.token}});
  EventStream cashierStream(srv.port, {{"Authorization", "Bearer " + cashier.token}});
  // Declared after the streams and so destroyed before them: the server stops first, also when a
  // failed ASSERT leaves the test early.
  struct StopAtEnd {
    TestServer& srv;
    ~StopAtEnd() { srv.app->stop(); }
  } stop{srv};
  // Both streams must be open before the first write, otherwise the counts below could miss a
  // change.
  ASSERT_EQ(staffStream.open(), 200);
  ASSERT_EQ(cashierStream.open(), 200);

  Resp made = owner.add(kChats, conversation("direct", {owner.id, staff.id}));
  ASSERT_EQ(made.status, 200);
  const std::string chat = kChats + "/" + made.body["data"]["id"].get<std::string>();
  ASSERT_EQ(owner.add(chat + "/messages", message("Only for you")).status, 200);
  // Then a presence both may read: the cashier's first change must be that one.
  ASSERT_EQ(owner.set("internal_chat_presence/" + owner.id, {{"lastSeenAt", {{"__op", "serverTime"}}}}).status, 200);
  // Staff expects three changes in the order of the writes: the chat, the message, the presence.
  ASSERT_TRUE(staffStream.waitForEvents("document", 3));
  ASSERT_TRUE(cashierStream.waitForEvents("document", 1));
  auto staffSeen = staffStream.events("document");
  EXPECT_EQ(staffSeen[0]["path"], chat);
  EXPECT_EQ(staffSeen[1]["collection"], chat + "/messages");
  EXPECT_EQ(staffSeen[1]["document"]["data"]["text"], "Only for you");
  auto cashierSeen = cashierStream.events("document");
  // The presence was written last, so a chat or message change sent to the cashier would have come
  // before it. Exactly one event, with the presence path, means that neither was delivered.
  ASSERT_EQ(cashierSeen.size(), 1u);
  EXPECT_EQ(cashierSeen[0]["path"], "internal_chat_presence/" + owner.id);
}

// Looks at the demo chats through the staff member's own queries, so only what that user may read
// is counted.
TEST(TeamChatSeed, HasADirectAndAGroupChatWithAReplyAndAReaction) {
  TestServer srv;
  Member staff = member(srv, kStaff);
  Resp list = staff.query(kChats);
  ASSERT_EQ(list.status, 200) << list.raw;
  int direct = 0, group = 0, replies = 0, reactions = 0;
  // Anything that is not a group counts as direct. The messages are fetched chat by chat, and the
  // totals are lower bounds, so more demo chats can be added without touching this test.
  for (const auto& c : list.body["data"]["documents"]) {
    (c["data"]["type"] == "group" ? group : direct)++;
    Resp messages = staff.query(c["path"].get<std::string>() + "/messages");
    for (const auto& m : messages.body["data"]["documents"]) {
      if (m["data"].contains("replyToId")) ++replies;
      if (m["data"].contains("reactions")) ++reactions;
    }
  }
  EXPECT_GE(direct, 1);
  EXPECT_GE(group, 1);
  EXPECT_GE(replies, 1);
  EXPECT_GE(reactions, 1);
}

}  // namespace tolvaro::test
