// Support tickets: the customer and the mail come from the stored conversation, one ticket and one mail
// per Idempotency-Key, who may make one from which chat, the refusals that store and mail nothing, the
// edits, and the demo tickets.
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/documents/channel.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kSupport = "support@demo.tolvaro.test";
// The guest address in the demo data, by which visitorChat() finds its conversation.
const std::string kVisitorEmail = "dana.visitor@example.com";

std::vector<documents::Document> listDocuments(TestServer& srv, const std::string& path) {
  auto db = srv.app->services().db.acquire();
  return documents::list(*db, "", path);
}
// Takes no writer, so a test can assign a chat to somebody without signing in as a person who may
// do so. The data must be the complete document, as the caller below builds it from a copy.
void putDocument(TestServer& srv, const std::string& path, const json& data) {
  auto db = srv.app->services().db.acquire();
  documents::put(srv.app->services(), *db, "", path, data);
}
// Cuts after the first slash: "support_conversations/abc" gives "abc". Without a slash find()
// gives npos, and npos + 1 wraps to 0, so the whole text comes back; the empty path of a chat that
// was not found stays empty.
std::string idOf(const std::string& path) { return path.substr(path.find('/') + 1); }

// The demo owner's conversation and the completed visitor chat.
documents::Document ownerChat(TestServer& srv) {
  // Finds the chat by its customer and not by a fixed id. If there is none, the test is marked as
  // failed and goes on with an empty document, since a function that returns a value cannot use a
  // fatal assertion.
  const std::string owner = srv.userId(kOwner);
  for (auto& d : listDocuments(srv, "support_conversations"))
    if (d.data.value("customerId", "") == owner) return d;
  ADD_FAILURE() << "no demo owner chat";
  return {};
}
documents::Document visitorChat(TestServer& srv) {
  // Matched by the guest's email, as a visitor has no account whose id could be looked up.
  for (auto& d : listDocuments(srv, "guest_conversations"))
    if (d.data.value("guestEmail", "") == kVisitorEmail) return d;
  ADD_FAILURE() << "no demo visitor chat";
  return {};
}

// A signed-in person working with tickets. It is set up with double braces, the inner pair filling
// the SignedIn base with server and token. The inherited get() takes a path without kApi, while
// srv.post() needs it in front.
struct Desk : SignedIn {
  json tickets() {
    Resp r = get("/support/tickets");
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
  // The headers are there for the Idempotency-Key; without one, each call is a request of its own.
  Resp open(const json& body, httplib::Headers headers = {}) {
    return srv.post(kApi + "/support/tickets", body, token, std::move(headers));
  }
};

// A support member holding only the codes given.
std::string memberWith(TestServer& srv, const std::vector<std::string>& codes, const std::string& email) {
  // The operator creates the account and the new member then signs in, so the token returned
  // carries exactly the given codes. The email must be new on this server, or the 201 fails.
  Resp made = srv.post(kApi + "/support/staff",
                       {{"name", "Member " + email}, {"email", email}, {"password", kPassword}, {"permissions", codes}},
                       srv.login(kOperator));
  EXPECT_EQ(made.status, 201) << made.raw;
  return srv.login(email);
}

// Counts the whole outbox by exact address. It may already hold mail, so tests compare with a
// count taken beforehand.
size_t mailsTo(TestServer& srv, const std::string& to) {
  size_t n = 0;
  for (const auto& m : srv.outbox())
    if (m.value("to", "") == to) ++n;
  return n;
}

}  // namespace

// All three customer fields in the request contradict the stored conversation, so a value taken
// from the request would show up in the ticket or in the outbox.
TEST(SupportTickets, AnOwnerChatTicketTakesTheOwnerAccountsAddressAndMailsIt) {
  TestServer srv;
  Desk op{{srv, srv.login(kOperator)}};
  const auto chat = ownerChat(srv);
  Resp r = op.open({{"title", "Printer <b>jams</b>"},
                    {"description", "  Paper feed  "},
                    {"conversationId", idOf(chat.path)},
                    {"conversationType", "admin"},
                    {"customerId", "someone-else"},
                    {"customerEmail", "victim@elsewhere.test"},
                    {"customerName", "Mallory"}});
  ASSERT_EQ(r.status, 201) << r.raw;
  const json t = r.body["data"];
  EXPECT_EQ(t["ticketRef"], "SUP-00004");  // the demo tickets took 1 to 3
  EXPECT_EQ(t["title"], "Printer <b>jams</b>");
  // The spaces around the text are removed, while the markup in the title is kept as sent, in the
  // ticket and in the mail's subject.
  EXPECT_EQ(t["description"], "Paper feed");
  // Neither status nor priority was sent, so these two are the defaults.
  EXPECT_EQ(t["status"], "open");
  EXPECT_EQ(t["priority"], "medium");
  EXPECT_EQ(t["customerId"], srv.userId(kOwner));
  EXPECT_EQ(t["customerEmail"], kOwner);
  EXPECT_EQ(t["customerName"], chat.data["customerName"]);
  EXPECT_EQ(t["createdByName"], op.data("/user/profile")["name"]);
  // The exact match works because the time comes from the test's own clock, which this test moves
  // by hand further down.
  EXPECT_EQ(t["insertedDate"], isoTime(srv.clock.nowMs()));
  EXPECT_TRUE(t["assignedToId"].is_null());
  EXPECT_TRUE(t["imageUrl"].is_null());

  EXPECT_EQ(mailsTo(srv, "victim@elsewhere.test"), 0u);
  const auto mails = srv.outbox();
  ASSERT_FALSE(mails.empty());
  // A reference into the local copy of the outbox, which therefore has to stay alive until the
  // last check on the mail.
  const json& mail = mails.back();
  EXPECT_EQ(mail["to"], kOwner);
  EXPECT_EQ(mail["subject"], "Support ticket SUP-00004: Printer <b>jams</b>");
  const std::string text = mail["text"];
  EXPECT_NE(text.find("SUP-00004"), std::string::npos) << text;
  EXPECT_NE(text.find("Our team will reach out soon. Please keep this reference number for follow-ups."), std::string::npos);

  // Listed first, newest first.
  srv.clock.advance(1000);
  // The clock was moved on by 1000 ms first, so the two tickets differ in time and their order in
  // the list is certain. Three demo tickets and these two make five.
  ASSERT_EQ(op.open({{"title", "Later"}}).status, 201);
  const json listed = op.tickets();
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_EQ(listed[0]["ticketRef"], "SUP-00005");
  EXPECT_EQ(listed[1]["ticketRef"], "SUP-00004");
}

// The two requests differ in the conversation: with one, the guest's stored name and address are
// used and mailed; without one, the address and name sent are dropped.
TEST(SupportTickets, AVisitorChatTicketTakesTheGuestAndANoChatTicketMailsNobody) {
  TestServer srv;
  Desk op{{srv, srv.login(kOperator)}};
  const size_t before = srv.outbox().size();
  const json shot = srv.upload(op.token, "shot.png", "\x89PNG fake", "image/png");
  const auto chat = visitorChat(srv);
  Resp r = op.open({{"title", "Scanner"},
                    {"conversationId", idOf(chat.path)},
                    {"conversationType", "guest"},
                    {"customerEmail", "other@elsewhere.test"},
                    {"imageUrl", shot["url"]},
                    {"priority", "high"},
                    {"status", "in_progress"}});
  ASSERT_EQ(r.status, 201) << r.raw;
  EXPECT_EQ(r.body["data"]["customerEmail"], kVisitorEmail);
  EXPECT_EQ(r.body["data"]["customerName"], "Dana Visitor");
  // A visitor has no account, so the ticket keeps the address and the name but no customer id.
  EXPECT_TRUE(r.body["data"]["customerId"].is_null());
  EXPECT_EQ(r.body["data"]["conversationType"], "guest");
  EXPECT_EQ(r.body["data"]["imageUrl"], shot["url"]);
  ASSERT_EQ(srv.outbox().size(), before + 1);
  EXPECT_EQ(srv.outbox().back()["to"], kVisitorEmail);

  Resp plain = op.open({{"title", "No chat"}, {"customerEmail", "someone@elsewhere.test"}, {"customerName", "Sam"}});
  ASSERT_EQ(plain.status, 201) << plain.raw;
  EXPECT_TRUE(plain.body["data"]["customerEmail"].is_null());
  EXPECT_TRUE(plain.body["data"]["customerName"].is_null());
  // Still the one mail from the visitor's ticket. The address typed into the request got none, so
  // tickets cannot be used to mail arbitrary people.
  EXPECT_EQ(srv.outbox().size(), before + 1);
}

TEST(SupportTickets, TheSameIdempotencyKeyGivesOneTicketAndOneMail) {
  TestServer srv;
  Desk op{{srv, srv.login(kOperator)}};
  const json body = {{"title", "Twice"}, {"conversationId", idOf(ownerChat(srv).path)}, {"conversationType", "admin"}};
  // Taken before the first request, since the owner may have mail already.
  const size_t mails = mailsTo(srv, kOwner);
  Resp first = op.open(body, {{"Idempotency-Key", "ticket-key-1"}});
  Resp second = op.open(body, {{"Idempotency-Key", "ticket-key-1"}});
  ASSERT_EQ(first.status, 201) << first.raw;
  // The repeat gets the same 201 and the same reference as the first; the Idempotent-Replayed
  // header is what tells them apart. Three demo tickets plus one make four.
  ASSERT_EQ(second.status, 201) << second.raw;
  EXPECT_EQ(second.header("Idempotent-Replayed"), "true");
  EXPECT_EQ(second.body["data"]["ticketRef"], first.body["data"]["ticketRef"]);
  EXPECT_EQ(op.tickets().size(), 4u);
  EXPECT_EQ(mailsTo(srv, kOwner), mails + 1);

  // Another request under that key is refused; a new key makes a new ticket.
  EXPECT_EQ(op.open({{"title", "Other"}}, {{"Idempotency-Key", "ticket-key-1"}}).status, 422);
  // The body is unchanged and just the key is new, yet a second ticket and a second mail follow:
  // the key decides what counts as a repeat, not the content.
  ASSERT_EQ(op.open(body, {{"Idempotency-Key", "ticket-key-2"}}).status, 201);
  EXPECT_EQ(op.tickets().size(), 5u);
  EXPECT_EQ(mailsTo(srv, kOwner), mails + 2);
}

// Two refusals must be kept apart. 403 means the person has no access to tickets at all; 404 means
// tickets are open to them but this conversation is not theirs to read.
TEST(SupportTickets, WhoMayMakeATicketFromWhichChat) {
  TestServer srv;
  Desk op{{srv, srv.login(kOperator)}};
  const auto chat = ownerChat(srv);
  const json fromChat = {{"title", "From the chat"}, {"conversationId", idOf(chat.path)}, {"conversationType", "admin"}};
  const size_t mails = srv.outbox().size();

  // Reading chats is not enough: a "view_customers"-only member is refused everything here.
  const std::string viewer = memberWith(srv, {"view_customers"}, "viewer@e2e.tolvaro.test");
  EXPECT_EQ(srv.post(kApi + "/support/tickets", fromChat, viewer).status, 403);
  EXPECT_EQ(srv.get(kApi + "/support/tickets", viewer).status, 403);
  // Business users are refused too.
  EXPECT_EQ(srv.post(kApi + "/support/tickets", fromChat, srv.login(kOwner)).status, 403);
  EXPECT_EQ(srv.get(kApi + "/support/tickets", srv.login(kOwner)).status, 403);

  // A chat assigned to someone else is not the support member's to read.
  const std::string other = memberWith(srv, {"chat_support"}, "other-agent@e2e.tolvaro.test");
  // Starts from a copy of the stored data, so the chat keeps its customer and changes only in its
  // assignee.
  json assigned = chat.data;
  assigned["assignedToId"] = srv.userId("other-agent@e2e.tolvaro.test");
  assigned["assignedToName"] = "Other";
  putDocument(srv, chat.path, assigned);
  Desk sky{{srv, srv.login(kSupport)}};
  Resp refused = sky.open(fromChat);
  EXPECT_EQ(refused.status, 404) << refused.raw;
  // The same text as for an id that does not exist, so the answer does not reveal that somebody
  // else's chat is there.
  EXPECT_EQ(refused.body["message"], "Conversation not found");
  // A tickets-only member reads no chat at all.
  const std::string clerk = memberWith(srv, {"manage_support_tickets"}, "clerk@e2e.tolvaro.test");
  EXPECT_EQ(srv.post(kApi + "/support/tickets", fromChat, clerk).status, 404);
  // Checked before the permitted requests below: still the three demo tickets, and no mail from
  // the refusals.
  EXPECT_EQ(op.tickets().size(), 3u);
  EXPECT_EQ(srv.outbox().size(), mails);

  // Its assignee and the super-admin may.
  EXPECT_EQ(srv.post(kApi + "/support/tickets", fromChat, other).status, 201);
  EXPECT_EQ(op.open(fromChat).status, 201);
  // Visitor chats are every agent's; a tickets-only member is no agent.
  const json fromVisitor = {{"title", "Visitor"}, {"conversationId", idOf(visitorChat(srv).path)}, {"conversationType", "guest"}};
  EXPECT_EQ(sky.open(fromVisitor).status, 201);
  EXPECT_EQ(srv.post(kApi + "/support/tickets", fromVisitor, clerk).status, 404);
  // The clerk may list tickets, which shows that the 404 before came from the chat and not from a
  // missing right to tickets.
  EXPECT_EQ(srv.get(kApi + "/support/tickets", clerk).status, 200);
}

TEST(SupportTickets, BadInputIsRefusedAndNothingIsStoredOrMailed) {
  TestServer srv;
  Desk op{{srv, srv.login(kOperator)}};
  const std::string chatId = idOf(ownerChat(srv).path);
  // Two uploads that must fail as a ticket image for different reasons: this one is stored here
  // but is no image, and the next is an image that a business user uploaded.
  const json pdf = srv.upload(op.token, "terms.pdf", "%PDF-1.4", "application/pdf");
  const json ownerImage = srv.upload(srv.login(kOwner), "owner.png", "\x89PNG", "image/png");
  const size_t mails = srv.outbox().size();
  // One letter more than the 2000 allowed.
  const std::string longTitle(2001, 'x');
  struct Case {
    json body;
    int status;
    std::string message;
  };
  // A value of the wrong type is 400, an unacceptable value 422 and an unreadable conversation
  // 404. The id with "/messages" added checks that an id cannot lead on to a path below the
  // conversation.
  const std::vector<Case> cases = {
      {{{"title", "   "}}, 422, "Title is required"},
      {json::object(), 422, "Title is required"},
      {{{"title", longTitle}}, 422, "title must be at most 2000 characters"},
      {{{"title", 5}}, 400, "title must be text"},
      {{{"title", "T"}, {"status", "pending"}}, 422, "Unknown status \"pending\" (one of open, in_progress, resolved, closed)"},
      {{{"title", "T"}, {"priority", "urgent"}}, 422, "Unknown priority \"urgent\" (one of low, medium, high)"},
      {{{"title", "T"}, {"conversationType", "email"}}, 422, "Unknown conversationType \"email\" (one of admin, guest)"},
      {{{"title", "T"}, {"assignedToId", srv.userId(kOwner)}}, 422, "assignedToId must name a member of the platform team"},
      {{{"title", "T"}, {"imageUrl", "https://elsewhere.test/shot.png"}}, 422, "imageUrl must be an image uploaded here"},
      {{{"title", "T"}, {"imageUrl", pdf["url"]}}, 422, "imageUrl must be an image uploaded here"},
      {{{"title", "T"}, {"imageUrl", ownerImage["url"]}}, 422, "imageUrl must be an image uploaded here"},
      {{{"title", "T"}, {"conversationId", "missing"}}, 404, "Conversation not found"},
      {{{"title", "T"}, {"conversationId", chatId + "/messages"}}, 404, "Conversation not found"},
      // An owner chat's id is no visitor chat.
      {{{"title", "T"}, {"conversationId", chatId}, {"conversationType", "guest"}}, 404, "Conversation not found"},
  };
  for (const auto& c : cases) {
    Resp r = op.open(c.body);
    // Cut to 120 and 200 letters, because the row with the long title would otherwise flood the
    // output.
    EXPECT_EQ(r.status, c.status) << c.body.dump().substr(0, 120) << " " << r.raw.substr(0, 200);
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.body.dump().substr(0, 120);
  }
  EXPECT_EQ(op.tickets().size(), 3u);
  EXPECT_EQ(srv.outbox().size(), mails);
  // No number was used up by a refusal.
  EXPECT_EQ(op.open({{"title", "Fine"}}).body["data"]["ticketRef"], "SUP-00004");
}

TEST(SupportTickets, EditsSetAndClearFieldsWithTheSameChecks) {
  TestServer srv;
  Desk op{{srv, srv.login(kOperator)}};
  const std::string skyId = srv.userId(kSupport);
  const json shot = srv.upload(op.token, "shot.png", "\x89PNG", "image/png");
  Resp made = op.open({{"title", "Edit me"}, {"description", "Notes"}, {"assignedToId", skyId}, {"assignedToName", "Wrong"},
                       {"imageUrl", shot["url"]}});
  ASSERT_EQ(made.status, 201) << made.raw;
  // The request said "Wrong"; the stored name is that of the account behind assignedToId.
  EXPECT_EQ(made.body["data"]["assignedToName"], "Sky Support");
  const std::string id = made.body["data"]["id"];
  const std::string path = "/support/tickets/" + id;

  // In an edit, null clears a field. That works for description, image and assignee, whereas the
  // title and the priority refuse it in the list below.
  Resp edited = op.patch(path, {{"title", "Edited"}, {"description", nullptr}, {"status", "resolved"}, {"priority", "low"},
                                {"imageUrl", nullptr}, {"assignedToId", nullptr}, {"assignedToName", nullptr}});
  ASSERT_EQ(edited.status, 200) << edited.raw;
  const json t = edited.body["data"];
  EXPECT_EQ(t["title"], "Edited");
  EXPECT_TRUE(t["description"].is_null());
  EXPECT_EQ(t["status"], "resolved");
  EXPECT_EQ(t["priority"], "low");
  EXPECT_TRUE(t["imageUrl"].is_null());
  EXPECT_TRUE(t["assignedToId"].is_null());
  EXPECT_TRUE(t["assignedToName"].is_null());
  // The reference may already be with the customer by mail, so an edit must leave it as it is.
  EXPECT_EQ(t["ticketRef"], made.body["data"]["ticketRef"]);

  // Assigning reads the name from the account; the operator itself is on the team.
  Resp mine = op.patch(path, {{"assignedToId", srv.userId(kOperator)}, {"assignedToName", "Someone"}});
  ASSERT_EQ(mine.status, 200) << mine.raw;
  EXPECT_EQ(mine.body["data"]["assignedToName"], op.data("/user/profile")["name"]);

  for (const json& bad : {json{{"title", ""}}, json{{"title", nullptr}}, json{{"status", "done"}}, json{{"priority", nullptr}},
                          json{{"assignedToId", srv.userId(kOwner)}}, json{{"imageUrl", "not-a-link"}}}) {
    // Each bad value travels with a valid description. If the server saved field by field, that
    // text would remain after the 422.
    json body = {{"description", "should not stick"}};
    body.update(bad);
    Resp r = op.patch(path, body);
    EXPECT_EQ(r.status, 422) << bad.dump() << " " << r.raw;
  }
  // Stays null if the ticket is not listed. The description check would then pass by itself, but
  // the comparison of the title fails and reveals it.
  json kept;
  for (const auto& x : op.tickets())
    if (x["id"] == id) kept = x;
  EXPECT_TRUE(kept["description"].is_null());
  EXPECT_EQ(kept["title"], "Edited");

  EXPECT_EQ(op.patch("/support/tickets/nope", {{"title", "X"}}).status, 404);
  EXPECT_EQ(op.del(path).status, 200);
  // The ticket is gone after the first delete, so the second finds nothing; the three demo tickets
  // remain.
  EXPECT_EQ(op.del(path).status, 404);
  EXPECT_EQ(op.tickets().size(), 3u);
}

TEST(SupportTickets, TheDemoHasThreeTicketsAndTheOwnerChatCarriesItsReference) {
  TestServer srv;
  Desk sky{{srv, srv.login(kSupport)}};
  const json tickets = sky.tickets();
  ASSERT_EQ(tickets.size(), 3u);
  std::map<std::string, json> byRef;
  for (const auto& t : tickets) byRef[t["ticketRef"]] = t;
  // Equal references would overwrite one another in the map, so a size of 3 also shows that they
  // differ.
  ASSERT_EQ(byRef.size(), 3u);
  // Has to come before the lookups below, as operator[] would insert an empty entry for a missing
  // reference.
  ASSERT_TRUE(byRef.count("SUP-00001") && byRef.count("SUP-00002") && byRef.count("SUP-00003"));
  EXPECT_EQ(byRef["SUP-00001"]["status"], "closed");
  EXPECT_EQ(byRef["SUP-00001"]["priority"], "low");

  const json& visitor = byRef["SUP-00002"];
  EXPECT_EQ(visitor["status"], "resolved");
  EXPECT_EQ(visitor["conversationType"], "guest");
  EXPECT_EQ(visitor["customerEmail"], kVisitorEmail);
  const std::string image = visitor["imageUrl"];
  // The stored link may begin with a host, so the part from the uploads path on is what the test
  // server is asked for. The request carries no token: the image can be fetched without signing
  // in.
  const std::string imagePath = image.substr(image.find("/api/v1/uploads/"));
  Resp served = srv.get(imagePath);
  ASSERT_EQ(served.status, 200);
  EXPECT_EQ(served.header("Content-Type"), "image/png");
  // Skips the first byte of the file signature and compares the three letters after it.
  EXPECT_EQ(served.raw.substr(1, 3), "PNG");

  const json& owner = byRef["SUP-00003"];
  EXPECT_EQ(owner["status"], "open");
  EXPECT_EQ(owner["priority"], "high");
  EXPECT_EQ(owner["assignedToId"], srv.userId(kSupport));
  EXPECT_EQ(owner["assignedToName"], "Sky Support");
  EXPECT_EQ(owner["customerEmail"], kOwner);
  const auto chat = ownerChat(srv);
  EXPECT_EQ(owner["conversationId"], idOf(chat.path));
  // The ticket and the chat must refer to each other: the ticket names the conversation, and one
  // of the chat's messages and its lastMessage name the ticket. The message has the reference
  // between double asterisks; lastMessage is searched for the bare reference.
  bool posted = false;
  for (const auto& m : listDocuments(srv, chat.path + "/messages"))
    posted = posted || m.data.value("content", "").find("**SUP-00003**") != std::string::npos;
  EXPECT_TRUE(posted);
  EXPECT_NE(chat.data.value("lastMessage", "").find("SUP-00003"), std::string::npos);
}

}  // namespace tolvaro::test
