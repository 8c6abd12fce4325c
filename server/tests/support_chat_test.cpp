// The support chats: the document rules of visitor and owner chats (who reads and writes what, sender
// fields), and the REST side (visitor sessions, their end, the announcements).
#include <map>

#include "app/services.hpp"
#include "features/documents/channel.hpp"
#include "features/support/chat_rules.hpp"
#include "stream_reader.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

using documents::Document;
using documents::Identity;
using documents::Op;

// Gives the rules their stored documents from a map instead of a database. A path that is not in
// the map answers nullopt, which is how a rule learns that a parent is missing, as with
// "guest_conversations/gone" in the write table below. A hit is returned as a copy, so a rule that
// changes what it was handed leaves the map as it was.
class MapReader : public documents::Reader {
public:
  // Public because world() fills it directly, and reads() and writes() look up the stored state of
  // a path in it before the rules are asked.
  std::map<std::string, json> docs;
  std::optional<json> get(const std::string& path) override {
    auto it = docs.find(path);
    if (it == docs.end()) return std::nullopt;
    return it->second;
  }
};

// A visitor is marked by the anonymous flag alone; role and permission codes keep their defaults.
Identity visitorId(const std::string& uid) {
  Identity id;
  id.uid = uid;
  id.anonymous = true;
  return id;
}
// The super-admin flag follows from the role text, so a row cannot carry the role without the
// flag. Codes given here are what the rules see; "super-admin" is listed below without any, so its
// access cannot come from codes.
Identity identityOf(const std::string& uid, const std::string& role, std::vector<std::string> codes = {}) {
  Identity id;
  id.uid = uid;
  id.role = role;
  id.permissionCodes = std::move(codes);
  id.superAdmin = role == "super-admin";
  return id;
}

// The people of the table.
const std::map<std::string, Identity>& people() {
  // Built at the first call and then shared, so the references handed to the rules stay valid for
  // the whole run. The uids tie in with world(): v1 is the guest of s1, o1 the customer of the
  // three owner chats, a1 the assignee of "mine". Rows look people up with at(), so a misspelled
  // name throws instead of testing an empty identity.
  static const std::map<std::string, Identity> all = {
      {"visitor", visitorId("v1")},
      {"other visitor", visitorId("v2")},
      {"owner", identityOf("o1", "admin")},
      {"other owner", identityOf("o2", "admin")},
      {"cashier", identityOf("c1", "cashier", {"chat_support", "view_customers"})},
      {"super-admin", identityOf("sa", "super-admin")},
      {"chat agent", identityOf("a1", "support-staff", {"chat_support"})},
      {"viewer", identityOf("a2", "support-staff", {"view_customers"})},
      {"agent without codes", identityOf("a3", "support-staff", {"sa_dashboard"})},
  };
  return all;
}

// Each call builds a fresh copy, so a table row cannot see the effect of an earlier one. The three
// owner chats differ in their assignee only: nobody for "free", a1 (the chat agent) for "mine",
// and for "taken" a9, who is nobody in people().
MapReader world() {
  MapReader r;
  // The status starts as "completed", so the visitor's update to "open" in the write table is a
  // visitor reopening a finished chat.
  r.docs["guest_conversations/s1"] = {{"guestUid", "v1"}, {"guestName", "Vera"}, {"status", "completed"},
                                      {"isReadBySupport", false}, {"lastMessage", ""}};
  r.docs["support_conversations/free"] = {{"customerId", "o1"}, {"customerName", "Olive"}, {"assignedToId", nullptr}};
  r.docs["support_conversations/mine"] = {{"customerId", "o1"}, {"customerName", "Olive"}, {"assignedToId", "a1"}};
  r.docs["support_conversations/taken"] = {{"customerId", "o1"}, {"customerName", "Olive"}, {"assignedToId", "a9"}};
  r.docs["support_conversations/taken/messages/m1"] = {{"content", "Hello"}, {"senderRole", "admin"}};
  r.docs["guest_conversations/s1/messages/m1"] = {{"content", "Hi"}, {"senderRole", "guest"}};
  return r;
}

// Asks the rule set that belongs to the path whether this person may read the document, against a
// new world().
bool reads(const std::string& who, const std::string& path) {
  MapReader r = world();
  // rfind with start position 0 can match only at the very beginning, so this tests for the
  // prefix: "guest_conversations/s1" gives 0, while "support_conversations/free" gives npos and
  // gets the owner chat rules.
  const bool guest = path.rfind("guest_", 0) == 0;
  auto rules = guest ? support::guestChatRules() : support::supportChatRules();
  // A path that world() does not hold, such as "support_conversations/mine/messages/m1", still
  // gets a small document, so the answer depends on the path and its parent conversation. The
  // count comes first because operator[] would otherwise insert an empty entry into the map the
  // rules read.
  Document doc{path, r.docs.count(path) ? r.docs[path] : json{{"content", "x"}}};
  return rules.canRead(r, people().at(who), doc);
}

// The status of the write (200 when allowed), and the document as it would be stored.
std::pair<int, json> writes(const std::string& who, Op op, const std::string& path, const json& data) {
  MapReader r = world();
  const bool guest = path.rfind("guest_", 0) == 0;
  auto rules = guest ? support::guestChatRules() : support::supportChatRules();
  // Stays empty when the path is not stored, and the rules then get a null pointer. That is the
  // normal case for a create: "n1" and "m9" are not in world().
  std::optional<Document> before;
  if (r.docs.count(path)) before = Document{path, r.docs[path]};
  std::optional<Document> after;
  if (op != Op::Delete) {
    // Top-level keys in data replace the stored ones and the others stay: {"status": "open"} on s1
    // turns "completed" into "open" and keeps guestUid "v1". A null value is stored as null and
    // does not remove its key. The rules therefore judge the whole resulting document next to the
    // earlier one, and not just the keys that were sent.
    json merged = before ? before->data : json::object();
    for (auto it = data.begin(); it != data.end(); ++it) merged[it.key()] = it.value();
    after = Document{path, merged};
  }
  try {
    // The rules refuse by throwing. They get a pointer to the resulting document itself, so
    // corrections they make to it, such as the sender fields, show up in what is returned below.
    // An exception of another type is not caught and fails the test.
    rules.checkWrite(r, people().at(who), op, before ? &*before : nullptr, after ? &*after : nullptr);
  } catch (const http::ApiError& e) {
    // A refused write has no stored document, so callers must check the status before they look at
    // the second value.
    return {e.status, nullptr};
  }
  // An allowed delete also returns a null document, since nothing is left to store.
  return {200, after ? after->data : json(nullptr)};
}

}  // namespace

// Messages follow their conversation: "taken/messages/m1" names no assignee, yet the chat agent is
// refused it because its parent belongs to a9. The cashier holds both chat codes and is still
// refused, so codes count only together with a fitting role. The last row shows that a
// subcollection other than "messages" is closed even to the super-admin.
TEST(SupportChatRules, WhoReadsWhich) {
  struct Case {
    std::string who, path;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"visitor", "guest_conversations/s1", true},
      {"visitor", "guest_conversations/s1/messages/m1", true},
      {"other visitor", "guest_conversations/s1", false},
      {"other visitor", "guest_conversations/s1/messages/m1", false},
      {"owner", "guest_conversations/s1", false},
      {"cashier", "guest_conversations/s1", false},
      {"viewer", "guest_conversations/s1/messages/m1", true},
      {"agent without codes", "guest_conversations/s1", false},
      {"owner", "support_conversations/taken", true},
      {"owner", "support_conversations/taken/messages/m1", true},
      {"other owner", "support_conversations/free", false},
      {"visitor", "support_conversations/free", false},
      {"super-admin", "support_conversations/taken/messages/m1", true},
      {"chat agent", "support_conversations/free", true},
      {"chat agent", "support_conversations/mine/messages/m1", true},
      {"chat agent", "support_conversations/taken", false},
      {"chat agent", "support_conversations/taken/messages/m1", false},
      {"viewer", "support_conversations/free", true},
      {"viewer", "support_conversations/taken", false},
      {"cashier", "support_conversations/free", false},
      {"super-admin", "guest_conversations/s1/other/x", false},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the text names the row, which the
  // line of the loop could not tell.
  for (const auto& c : cases) EXPECT_EQ(reads(c.who, c.path), c.allowed) << c.who << " reading " << c.path;
}

// The status tells the kinds of refusal apart. 403 means that this person may not write this
// document or field, 422 that the value is not acceptable, 404 that the conversation above the
// message does not exist. So "onhold" from the visitor is 403, as that status is not the visitor's
// to set, while "closed" from the chat agent is 422.
TEST(SupportChatRules, WhoWritesWhat) {
  // It claims the role "super-admin" whoever sends it, and still passes for those who may write. A
  // false sender is thus no ground for refusal; the test after this one checks what is stored in
  // its place.
  const json message = {{"content", "Hello"}, {"senderName", "Anyone"}, {"senderRole", "super-admin"}, {"timestamp", 5}};
  struct Case {
    std::string who;
    Op op;
    std::string path;
    // Null in the delete rows, where writes() does not look at it.
    json data;
    int status;
  };
  // Some rows work as pairs. Content of 10000 letters passes and 10001 fails; three spaces count
  // as no content. The owner may set "completed" only along with isDeletedByCustomer. The chat
  // agent a1 may take "free" for itself and give "mine" back with null, but may neither pass
  // "mine" on to a7 nor take "taken" from a9. Change such rows together, since one alone does not
  // show where the limit lies.
  const std::vector<Case> cases = {
      // Visitor chats: the visitor writes its own fields of its own chat; conversations come from the server.
      {"visitor", Op::Create, "guest_conversations/new", {{"guestUid", "v1"}}, 403},
      {"visitor", Op::Update, "guest_conversations/s1", {{"lastMessage", "hi"}, {"isReadBySupport", false}, {"status", "open"}}, 200},
      {"visitor", Op::Update, "guest_conversations/s1", {{"isReadBySupport", true}}, 403},
      {"visitor", Op::Update, "guest_conversations/s1", {{"completedAt", 9}}, 403},
      {"visitor", Op::Update, "guest_conversations/s1", {{"status", "onhold"}}, 403},
      {"visitor", Op::Delete, "guest_conversations/s1", nullptr, 403},
      {"other visitor", Op::Update, "guest_conversations/s1", {{"lastMessage", "hi"}}, 403},
      {"visitor", Op::Create, "guest_conversations/s1/messages/m9", message, 200},
      {"other visitor", Op::Create, "guest_conversations/s1/messages/m9", message, 403},
      {"visitor", Op::Create, "guest_conversations/gone/messages/m9", message, 404},
      {"visitor", Op::Create, "guest_conversations/s1/messages/m9", {{"content", "   "}}, 422},
      {"visitor", Op::Create, "guest_conversations/s1/messages/m9", {{"content", std::string(10001, 'a')}}, 422},
      {"visitor", Op::Create, "guest_conversations/s1/messages/m9", {{"content", std::string(10000, 'a')}}, 200},
      {"visitor", Op::Create, "guest_conversations/s1/messages/m9", {{"content", "x"}, {"pinned", true}}, 403},
      {"chat agent", Op::Create, "guest_conversations/s1/messages/m9", message, 200},
      {"chat agent", Op::Update, "guest_conversations/s1", {{"status", "onhold"}, {"isReadByGuest", false}}, 200},
      {"chat agent", Op::Update, "guest_conversations/s1", {{"guestName", "Renamed"}}, 403},
      {"chat agent", Op::Update, "guest_conversations/s1", {{"status", "closed"}}, 422},
      {"viewer", Op::Create, "guest_conversations/s1/messages/m9", message, 403},
      {"viewer", Op::Update, "guest_conversations/s1", {{"isReadBySupport", true}}, 403},
      {"owner", Op::Create, "guest_conversations/s1/messages/m9", message, 403},
      {"chat agent", Op::Delete, "guest_conversations/s1/messages/m1", nullptr, 403},
      // Owner chats: the owner creates and ends its own; agents by codes and assignment.
      {"owner", Op::Create, "support_conversations/n1", {{"customerId", "o1"}, {"customerName", "Olive"}, {"assignedToId", nullptr}}, 200},
      {"owner", Op::Create, "support_conversations/n1", {{"customerId", "o1"}, {"assignedToId", "a1"}}, 403},
      {"owner", Op::Create, "support_conversations/n1", {{"customerId", "o1"}, {"customerEmail", "x@y.z"}}, 403},
      {"chat agent", Op::Create, "support_conversations/n1", {{"customerId", "o1"}}, 403},
      {"owner", Op::Update, "support_conversations/taken", {{"lastMessage", "more"}, {"isReadBySupport", false}}, 200},
      {"owner", Op::Update, "support_conversations/taken", {{"assignedToId", "o1"}}, 403},
      {"owner", Op::Update, "support_conversations/taken", {{"status", "completed"}}, 403},
      {"owner", Op::Update, "support_conversations/taken", {{"status", "completed"}, {"isDeletedByCustomer", true}}, 200},
      {"other owner", Op::Update, "support_conversations/free", {{"lastMessage", "x"}}, 403},
      {"owner", Op::Delete, "support_conversations/taken/messages/m1", nullptr, 200},
      {"other owner", Op::Delete, "support_conversations/taken/messages/m1", nullptr, 403},
      {"owner", Op::Delete, "support_conversations/taken", nullptr, 403},
      {"super-admin", Op::Update, "support_conversations/taken", {{"assignedToId", "a1"}, {"assignedToName", "Ann"}}, 200},
      {"chat agent", Op::Update, "support_conversations/free", {{"assignedToId", "a1"}, {"assignedToName", "Ann"}}, 200},
      {"chat agent", Op::Update, "support_conversations/taken", {{"assignedToId", "a1"}}, 403},
      {"chat agent", Op::Update, "support_conversations/mine", {{"assignedToId", "a7"}}, 403},
      {"chat agent", Op::Update, "support_conversations/mine", {{"assignedToId", nullptr}, {"assignedToName", nullptr}}, 200},
      {"chat agent", Op::Update, "support_conversations/mine", {{"status", "completed"}, {"completedAt", 7}}, 200},
      {"chat agent", Op::Update, "support_conversations/mine", {{"customerName", "Other"}}, 403},
      {"chat agent", Op::Create, "support_conversations/free/messages/m9", message, 200},
      {"chat agent", Op::Create, "support_conversations/taken/messages/m9", message, 403},
      {"viewer", Op::Create, "support_conversations/free/messages/m9", message, 403},
      {"viewer", Op::Update, "support_conversations/free", {{"status", "onhold"}}, 403},
      {"agent without codes", Op::Update, "support_conversations/free", {{"isReadBySupport", true}}, 403},
      {"cashier", Op::Create, "support_conversations/free/messages/m9", message, 403},
      {"super-admin", Op::Create, "support_conversations/taken/messages/m9", message, 200},
      {"owner", Op::Create, "support_conversations/free/messages/m9", message, 200},
      {"visitor", Op::Create, "support_conversations/free/messages/m9", message, 403},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writes(c.who, c.op, c.path, c.data).first, c.status) << c.who << " writing " << c.path << " " << c.data.dump();
  }
}

// Creates messages with false sender fields and compares what comes out of the rules with the
// identity and the conversation.
TEST(SupportChatRules, SenderFieldsComeFromTheWriter) {
  // The values fit none of the writers below: nobody in the table is "sa", has the role
  // "super-admin" or is called "The CEO", so a value that slipped through is noticed.
  const json forged = {{"content", "Hi"}, {"senderName", "The CEO"}, {"senderRole", "super-admin"},
                       {"senderId", "sa"}, {"timestamp", 1}};
  json visitorMessage = forged;
  // The rows for the visitor chat send no senderId; the owner chat rows do and expect it replaced
  // by the writer's uid.
  visitorMessage.erase("senderId");
  struct Case {
    std::string who, path;
    json data;
    json expected;  // the sender fields as stored
  };
  // Expected names come from the conversation: "Vera" is the guestName of s1 and "Olive" the
  // customerName of "free". The agent rows leave out senderName, so that field goes unchecked for
  // them.
  const std::vector<Case> cases = {
      {"visitor", "guest_conversations/s1/messages/m", visitorMessage, {{"senderName", "Vera"}, {"senderRole", "guest"}}},
      {"chat agent", "guest_conversations/s1/messages/m", visitorMessage, {{"senderRole", "support-staff"}}},
      {"owner", "support_conversations/free/messages/m", forged,
       {{"senderName", "Olive"}, {"senderRole", "admin"}, {"senderId", "o1"}}},
      {"chat agent", "support_conversations/mine/messages/m", forged, {{"senderRole", "support-staff"}, {"senderId", "a1"}}},
  };
  for (const auto& c : cases) {
    auto [status, stored] = writes(c.who, Op::Create, c.path, c.data);
    // Stops here on a refusal, because the document is then null and has no sender fields to
    // compare.
    ASSERT_EQ(status, 200) << c.who;
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
      EXPECT_EQ(stored[it.key()], it.value()) << c.who << " " << it.key();
  }
  // The owner's conversation names its creator, whatever it claims.
  auto [status, stored] = writes("owner", Op::Create, "support_conversations/n1", {{"customerId", "o2"}});
  ASSERT_EQ(status, 200);
  // The request names o2 but the writer is o1. It is accepted and corrected, where a wrong
  // assignedToId in the table above is refused.
  EXPECT_EQ(stored["customerId"], "o1");
  // A visitor cannot hand its chat to another identity.
  auto [status2, stored2] = writes("visitor", Op::Update, "guest_conversations/s1", {{"guestUid", "v2"}});
  ASSERT_EQ(status2, 200);
  // The merged document held "v2" when it went to the rules and holds "v1" afterwards: the stored
  // guest wins, without an error to the visitor.
  EXPECT_EQ(stored2["guestUid"], "v1");
}

// ------------------------------------------------------------------------------------------- REST side

namespace {

const char* kSupport = "support@demo.tolvaro.test";

// A visitor identity the server issues: its uid and the header that presents it.
struct Visitor {
  // The uid is what request bodies and URLs name, the token is what proves it. Keeping both lets a
  // test pair one visitor's uid with the other's token.
  std::string uid, token;
  httplib::Headers headers() const { return {{"X-Firebase-Identity", token}}; }
};

// Uses EXPECT because a fatal assertion can only stand in a function that returns void. A field
// missing from the answer becomes an empty string, so a test should check the uid before it relies
// on it.
Visitor newVisitor(TestServer& srv) {
  Resp r = srv.post("/api/v1/local-firebase/anonymous", json::object());
  EXPECT_EQ(r.status, 200) << r.raw;
  return {r.body["data"].value("uid", ""), r.body["data"].value("token", "")};
}

// Looks the account up in the table directly; an unknown email gives an empty string.
std::string idOf(TestServer& srv, const std::string& email) {
  auto db = srv.app->services().db.acquire();
  auto q = db->query("SELECT id FROM users WHERE email = ?", email);
  return q.step() ? q.text(0) : "";
}

// The user's unread chat notifications.
std::vector<json> chatAlerts(TestServer& srv, const std::string& token) {
  std::vector<json> out;
  Resp listed = srv.get("/api/v1/notifications?limit=100", token);
  for (const auto& n : listed.body["data"]["data"])
    if (n.value("notificationType", "") == "support_chat" && !n.value("isRead", true)) out.push_back(n);
  return out;
}

// Takes no writer, so a test can set up any state it needs, such as a reply from support or a chat
// assigned to an unknown id.
void putDocument(TestServer& srv, const std::string& path, const json& data) {
  auto db = srv.app->services().db.acquire();
  documents::put(srv.app->services(), *db, "", path, data);
}
std::vector<documents::Document> listDocuments(TestServer& srv, const std::string& path) {
  auto db = srv.app->services().db.acquire();
  return documents::list(*db, "", path);
}
// Takes the path of one document, where listDocuments takes that of a collection. The optional
// lets a test tell a missing document from one without the expected field.
std::optional<json> getDocument(TestServer& srv, const std::string& path) {
  auto db = srv.app->services().db.acquire();
  return documents::get(*db, "", path);
}

// The identity travels in the header and the bearer token stays empty. The guestUid in the body is
// up to the caller, so the two can be made to disagree.
Resp startChat(TestServer& srv, const Visitor& v, json body) {
  return srv.post("/api/v1/support/guest-session", body, {}, v.headers());
}

}  // namespace

// The refused requests run before the good one, so isNew being true afterwards also shows that
// none of them opened a session.
TEST(SupportChat, AVisitorHasOneOpenSessionBoundToItsIdentity) {
  TestServer srv;
  Visitor a = newVisitor(srv), b = newVisitor(srv);
  ASSERT_FALSE(a.uid.empty());

  struct Bad {
    json body;
    int status;
    // Empty means that only the status is checked.
    std::string message;
  };
  // The last row sends a correct form in which the body names visitor b while the header proves
  // visitor a.
  const std::vector<Bad> bad = {
      {{{"name", "  "}, {"email", "ann@example.com"}, {"guestUid", a.uid}}, 422, "Please fill in both fields."},
      {{{"name", "Ann"}, {"email", "ann@example"}, {"guestUid", a.uid}}, 422, "Please enter a valid email."},
      {{{"name", "Ann"}, {"email", "ann@example.com"}, {"guestUid", b.uid}}, 403, ""},
  };
  for (const auto& c : bad) {
    Resp r = startChat(srv, a, c.body);
    EXPECT_EQ(r.status, c.status) << c.body.dump();
    if (!c.message.empty()) {
      EXPECT_EQ(r.body.value("message", ""), c.message);
    }
  }
  // The same data that succeeds next is refused when no identity header comes with it.
  EXPECT_EQ(srv.post("/api/v1/support/guest-session", {{"name", "Ann"}, {"email", "ann@example.com"}, {"guestUid", a.uid}}).status, 403);

  Resp first = startChat(srv, a, {{"name", "Ann"}, {"email", "ann@example.com"}, {"guestUid", a.uid}});
  ASSERT_EQ(first.status, 200) << first.raw;
  const std::string session = first.body["data"].value("sessionId", "");
  // The fallback here is false, and further down, where false is expected, it is true. An answer
  // without the field fails both checks.
  EXPECT_TRUE(first.body["data"].value("isNew", false));
  auto stored = getDocument(srv, "guest_conversations/" + session);
  // Must be an ASSERT, since the lines below dereference the optional.
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->value("guestUid", ""), a.uid);
  EXPECT_EQ(stored->value("guestName", ""), "Ann");

  // Starting again while the session is open returns the same id, so a visitor who reloads the
  // page keeps the conversation.
  Resp again = startChat(srv, a, {{"name", "Ann"}, {"email", "ann@example.com"}, {"guestUid", a.uid}});
  EXPECT_EQ(again.body["data"].value("sessionId", ""), session);
  EXPECT_FALSE(again.body["data"].value("isNew", true));

  Resp mine = srv.get("/api/v1/support/guest-session/by-uid/" + a.uid, {}, a.headers());
  EXPECT_EQ(mine.status, 200);
  EXPECT_EQ(mine.body["data"].value("sessionId", ""), session);
  EXPECT_EQ(mine.body["data"].value("name", ""), "Ann");
  // The uid in the URL must be the one the header proves: another visitor and a caller without
  // identity both get 403.
  EXPECT_EQ(srv.get("/api/v1/support/guest-session/by-uid/" + a.uid, {}, b.headers()).status, 403);
  EXPECT_EQ(srv.get("/api/v1/support/guest-session/by-uid/" + a.uid).status, 403);
  Resp none = srv.get("/api/v1/support/guest-session/by-uid/" + b.uid, {}, b.headers());
  EXPECT_EQ(none.status, 200) << "having no session is an answer";
  EXPECT_TRUE(none.body["data"].is_null()) << none.raw;
}

// The session is made over REST so that it is bound to visitor a; the messages are put in
// directly, one from each side, to show that the end removes both.
TEST(SupportChat, EndingDeletesTheMessagesAndLeavesTheChatCompleted) {
  TestServer srv;
  Visitor a = newVisitor(srv), b = newVisitor(srv);
  const std::string session =
      startChat(srv, a, {{"name", "Ann"}, {"email", "ann@example.com"}, {"guestUid", a.uid}}).body["data"].value("sessionId", "");
  const std::string path = "guest_conversations/" + session;
  putDocument(srv, path + "/messages/m1", {{"content", "Hi"}, {"senderRole", "guest"}, {"timestamp", 1}});
  putDocument(srv, path + "/messages/m2", {{"content", "Hello"}, {"senderRole", "super-admin"}, {"timestamp", 2}});

  // The other visitor gets 404, as if the session did not exist, and the count of 2 below shows
  // that the refused request deleted nothing.
  EXPECT_EQ(srv.post("/api/v1/support/guest-session/" + session + "/end", json::object(), {}, b.headers()).status, 404);
  EXPECT_EQ(listDocuments(srv, path + "/messages").size(), 2u);

  ASSERT_EQ(srv.post("/api/v1/support/guest-session/" + session + "/end", json::object(), {}, a.headers()).status, 200);
  EXPECT_TRUE(listDocuments(srv, path + "/messages").empty());
  auto ended = getDocument(srv, path);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->value("status", ""), "completed");
  EXPECT_EQ(ended->value("lastMessage", ""), "Chat ended by customer");
  // The conversation document survives with the guest's name; just its messages are gone.
  EXPECT_EQ(ended->value("guestName", ""), "Ann");
  // A completed chat no longer counts as the open session, so the lookup answers null and the next
  // start makes a new chat with its own id.
  EXPECT_TRUE(srv.get("/api/v1/support/guest-session/by-uid/" + a.uid, {}, a.headers()).body["data"].is_null());

  Resp next = startChat(srv, a, {{"name", "Ann"}, {"email", "ann@example.com"}, {"guestUid", a.uid}});
  EXPECT_TRUE(next.body["data"].value("isNew", false));
  EXPECT_NE(next.body["data"].value("sessionId", ""), session);
}

// Follows the number of unread alerts for three accounts. The counts build on each other, so a new
// announcement in the middle shifts those after it.
TEST(SupportChat, AnnouncementsNotifyEachReaderOncePerChatWhileUnread) {
  TestServer srv;
  const std::string op = srv.login(kOperator), sky = srv.login(kSupport), owner = srv.login(kOwner);
  Visitor a = newVisitor(srv), b = newVisitor(srv);
  const std::string session =
      startChat(srv, a, {{"name", "Ann"}, {"email", "ann@example.com"}, {"guestUid", a.uid}}).body["data"].value("sessionId", "");
  // The name and the length of the preview are wrong on purpose: the alerts must carry "Ann" from
  // the stored conversation and 100 of the 150 letters.
  const json notice = {{"sessionId", session}, {"guestName", "Forged"}, {"messagePreview", std::string(150, 'x')}};
  EXPECT_EQ(srv.post("/api/v1/support/guest-notify", notice, {}, b.headers()).status, 403);
  ASSERT_EQ(srv.post("/api/v1/support/guest-notify", notice, {}, a.headers()).status, 200);
  // The second announcement succeeds but adds nothing, because the first alert for this chat is
  // still unread with both readers.
  ASSERT_EQ(srv.post("/api/v1/support/guest-notify", notice, {}, a.headers()).status, 200);
  for (const auto& token : {op, sky}) {
    auto alerts = chatAlerts(srv, token);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].value("title", ""), "New message from Ann");
    EXPECT_EQ(alerts[0].value("message", ""), std::string(100, 'x'));
  }
  EXPECT_TRUE(chatAlerts(srv, owner).empty());
  // Once read, the next message notifies again.
  const std::string read = chatAlerts(srv, sky)[0].value("id", "");
  EXPECT_EQ(srv.patch("/api/v1/notifications/" + read + "/read", json::object(), sky).status, 200);
  ASSERT_EQ(srv.post("/api/v1/support/guest-notify", notice, {}, a.headers()).status, 200);
  EXPECT_EQ(chatAlerts(srv, sky).size(), 1u);
  // The operator has not read the first alert, so the third announcement gave a new one to the
  // support member only.
  EXPECT_EQ(chatAlerts(srv, op).size(), 1u);

  // Owner chats: the agents who may read it; a reply notifies the owner; a reader without the right is refused.
  const std::string ownerId = idOf(srv, kOwner);
  // The assignee is neither the operator nor the support member. An announcement from this chat
  // therefore reaches the operator, who may read it, and not the support member.
  putDocument(srv, "support_conversations/taken", {{"customerId", ownerId}, {"customerName", "Olive"}, {"assignedToId", "someone-else"}});
  putDocument(srv, "support_conversations/free", {{"customerId", ownerId}, {"customerName", "Olive"}, {"assignedToId", nullptr}});
  const json body = {{"senderRole", "admin"}, {"customerName", "Forged"}, {"messagePreview", "Help"}};
  json taken = body, free = body;
  taken["conversationId"] = "taken";
  free["conversationId"] = "free";
  ASSERT_EQ(srv.post("/api/v1/support/notify", taken, owner).status, 200);
  // At this point the support member has 1 (visitor chat) and the operator 2 (visitor chat and
  // "taken"). The announcement for "free" then raises the support member to 2.
  EXPECT_EQ(chatAlerts(srv, sky).size(), 1u);  // still the visitor chat's only
  EXPECT_EQ(chatAlerts(srv, op).size(), 2u);
  ASSERT_EQ(srv.post("/api/v1/support/notify", free, owner).status, 200);
  ASSERT_EQ(chatAlerts(srv, sky).size(), 2u);
  EXPECT_EQ(chatAlerts(srv, sky)[0].value("title", ""), "New message from Olive");
  EXPECT_EQ(srv.post("/api/v1/support/notify", taken, sky).status, 403);
  // The body still says senderRole "admin" although support sends it, and the owner is the one
  // notified. The direction follows from the signed-in sender, not from the body.
  ASSERT_EQ(srv.post("/api/v1/support/notify", free, sky).status, 200);
  ASSERT_EQ(chatAlerts(srv, owner).size(), 1u);
  EXPECT_EQ(srv.post("/api/v1/support/notify", free, srv.login("cashier@demo.tolvaro.test")).status, 403);
}

namespace {

// Stops the server when the test function is left, also by a failed ASSERT. Locals are destroyed
// in reverse order, so an instance declared after the streams stops the server before the streams
// are destroyed.
struct StopServerAtEnd {
  TestServer& srv;
  ~StopServerAtEnd() { srv.app->stop(); }
};

Resp channelWrite(TestServer& srv, const httplib::Headers& who, const json& body) {
  return srv.send("POST", "/api/v1/documents/write", body.dump(), {}, who);
}

// Keeps the order of arrival, so tests can compare whole lists; an event without a path shows up
// as an empty string.
std::vector<std::string> pathsOf(const std::vector<json>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.value("path", ""));
  return out;
}

}  // namespace

TEST(SupportChat, ChangesGoOnlyToThoseWhoMayReadThem) {
  // Four event streams stay open while the test goes on sending requests, so there must be more
  // server threads than the streams can occupy.
  TestServer srv([](Settings& s) { s.threads = 16; });
  Visitor a = newVisitor(srv), b = newVisitor(srv);
  const std::string sky = srv.login(kSupport), owner = srv.login(kOwner);
  const json start = {{"name", "Ann"}, {"email", "ann@example.com"}};
  json startA = start, startB = start;
  startA["guestUid"] = a.uid;
  startB["guestUid"] = b.uid;
  const std::string sessionA = startChat(srv, a, startA).body["data"].value("sessionId", "");
  const std::string sessionB = startChat(srv, b, startB).body["data"].value("sessionId", "");

  EventStream streamA(srv.port, a.headers()), streamB(srv.port, b.headers());
  EventStream skyStream(srv.port, {{"Authorization", "Bearer " + sky}});
  EventStream ownerStream(srv.port, {{"Authorization", "Bearer " + owner}});
  StopServerAtEnd stop{srv};
  // Each stream must be accepted before the first write, or a change could be made before its
  // reader listens.
  for (EventStream* s : {&streamA, &streamB, &skyStream, &ownerStream}) ASSERT_EQ(s->open(), 200);

  const json message = {{"content", "Hello"}, {"senderName", "Ann"}, {"senderRole", "guest"}, {"timestamp", {{"__op", "serverTime"}}}};
  // "add" names the collection, and the server picks the id and returns it; the path expected on
  // A's stream is built from that id.
  Resp sent = channelWrite(srv, a.headers(), {{"op", "add"}, {"path", "guest_conversations/" + sessionA + "/messages"}, {"data", message}});
  ASSERT_EQ(sent.status, 200) << sent.raw;
  ASSERT_TRUE(streamA.waitForEvents("document", 1));
  ASSERT_TRUE(skyStream.waitForEvents("document", 1));
  // A refused write is neither stored nor pushed.
  EXPECT_EQ(channelWrite(srv, b.headers(), {{"op", "add"}, {"path", "guest_conversations/" + sessionA + "/messages"}, {"data", message}}).status, 403);
  // B's own change arrives after A's would have, so B's stream holds only its own.
  ASSERT_EQ(channelWrite(srv, b.headers(), {{"op", "update"}, {"path", "guest_conversations/" + sessionB}, {"data", {{"isReadByGuest", true}, {"guestName", "Bea"}}}}).status, 200);
  ASSERT_TRUE(streamB.waitForEvents("document", 1));
  // The count covers the whole stream: A's message is the first event and B's update the second,
  // which is why index 1 is checked at the end.
  ASSERT_TRUE(skyStream.waitForEvents("document", 2));
  // Compares the full list, so an event from A's chat on B's stream would fail here even though
  // B's own also arrived.
  EXPECT_EQ(pathsOf(streamB.events("document")), std::vector<std::string>{"guest_conversations/" + sessionB});
  EXPECT_EQ(pathsOf(streamA.events("document")), std::vector<std::string>{"guest_conversations/" + sessionA + "/messages/" + sent.body["data"].value("id", "")});
  EXPECT_TRUE(ownerStream.events("document").empty());
  // Two adds were sent to this collection, one by each visitor, and A's alone is stored.
  EXPECT_EQ(listDocuments(srv, "guest_conversations/" + sessionA + "/messages").size(), 1u);
  // Support reads both visitors' chats.
  EXPECT_EQ(pathsOf(skyStream.events("document"))[1], "guest_conversations/" + sessionB);
}

}  // namespace tolvaro::test
