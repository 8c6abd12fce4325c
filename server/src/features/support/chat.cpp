/*
 * Opens, looks up and ends visitors' chat sessions, alerts the other side of a chat about a new
 * message, and seeds two demo chats. A visitor chat lives in two places under one id: a
 * guest_chat_sessions row, which says whose session it is and whether it is open, and a
 * conversation document, which holds what the chat shows; starting and ending a session write
 * both. The notify handlers store no chat message themselves: they check the sender's place in the
 * conversation, pick the recipients and pass each to alert.
 */
#include "features/support/chat.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/documents/channel.hpp"
#include "features/registry.hpp"
#include "features/support/chat_rules.hpp"
#include "features/support/notifications.hpp"
#include "features/support/push.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace {

using documents::Identity;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

constexpr size_t kMaxNameLength = 200;
const std::string kEndedText = "Chat ended by customer";

std::string guestPath(const std::string& sessionId) { return std::string(support::kGuestConversations).append("/").append(sessionId); }
std::string supportPath(const std::string& id) { return std::string(support::kSupportConversations).append("/").append(id); }

// The visitor behind the request: an anonymous identity the server issued (403 otherwise).
Identity visitor(Ctx& ctx) {
  auto id = documents::presentedIdentity(ctx);
  if (!id || !id->anonymous) fail(403, "A visitor identity is required");
  return *id;
}

// Cuts at a character's edge: a byte of the form 10xxxxxx continues a UTF-8 character and is not
// counted. For "añb" and 2, a and ñ bring chars to 2, ñ's second byte is passed over, and the loop
// stops at b, giving the 3 bytes of "añ". Shorter text comes back whole.
std::string firstChars(const std::string& text, size_t count) {
  size_t chars = 0, i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == count) break;
      ++chars;
    }
  }
  return text.substr(0, i);
}

struct Session {
  std::string id, name, email;
};

// A session is open while ended_at is NULL. Should a visitor have several, the newest one counts.
std::optional<Session> openSessionOf(store::Connection& db, const std::string& uid) {
  auto q = db.query("SELECT id, name, email FROM guest_chat_sessions WHERE guest_uid = ? AND ended_at IS NULL "
                    "ORDER BY created_at DESC LIMIT 1",
                    uid);
  if (!q.step()) return std::nullopt;
  return Session{q.text(0), q.text(1), q.text(2)};
}

// Text without blanks: one "@" with something before it, and a domain with a dot that has something on
// each side.
bool looksLikeEmail(const std::string& v) {
  const size_t at = v.find('@');
  if (at == std::string::npos || at == 0 || v.find('@', at + 1) != std::string::npos) return false;
  if (std::any_of(v.begin(), v.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }))
    return false;
  const std::string_view domain = std::string_view(v).substr(at + 1);
  // The bounds leave out the domain's first and last character: "b.c" passes with its dot at 1,
  // while ".com" and "b." do not.
  for (size_t i = 1; i + 1 < domain.size(); ++i) {
    if (domain[i] == '.') return true;
  }
  return false;
}

// A visitor with an open session gets that one back under its stored name, and the name and email
// just sent are not saved. The input checks come before that lookup, so they apply to a returning
// visitor too.
Reply startSession(Ctx& ctx) {
  const Identity id = visitor(ctx);
  const json& body = ctx.object();
  // The type is tested first because value() with a text default throws when the key holds another
  // type; a number here becomes an empty name and gets the 422 below.
  const std::string name = http::trim(body.value("name", json("")).is_string() ? body.value("name", "") : "");
  const std::string email = http::trim(body.value("email", json("")).is_string() ? body.value("email", "") : "");
  if (name.empty() || email.empty()) fail(422, "Please fill in both fields.");
  if (!looksLikeEmail(email)) fail(422, "Please enter a valid email.");
  if (http::utf8Length(name) > kMaxNameLength || http::utf8Length(email) > kMaxNameLength)
    fail(422, "Name and email must be at most 200 characters");
  auto uid = body.find("guestUid");
  if (uid == body.end() || !uid->is_string() || *uid != id.uid) fail(403, "The session must be your own");

  if (auto open = openSessionOf(ctx.db, id.uid)) {
    return http::ok({{"sessionId", open->id}, {"isNew", false}, {"name", open->name}});
  }
  // Spent only when a session is about to be created, so neither a rejected form nor a return to
  // an open session uses up the address's allowance.
  http::spendAttempt(ctx, "form:visitor-chat:" + ctx.address(), ctx.svc.settings.limits.publicForms);
  const std::string sessionId = documents::newId();
  const int64_t now = ctx.now();
  ctx.db.query("INSERT INTO guest_chat_sessions(id, guest_uid, name, email, created_at) VALUES (?, ?, ?, ?, ?)",
               sessionId, id.uid, name, email, now)
      .run();
  documents::put(ctx.svc, ctx.db, "", guestPath(sessionId),
                 {{"sessionId", sessionId},
                  {"guestName", name},
                  {"guestEmail", email},
                  {"guestUid", id.uid},
                  {"lastMessage", ""},
                  {"lastMessageAt", nullptr},
                  {"isReadByGuest", true},
                  {"isReadBySupport", false},
                  {"createdAt", now}});
  return http::ok({{"sessionId", sessionId}, {"isNew", true}, {"name", name}});
}

Reply sessionByUid(Ctx& ctx) {
  const Identity id = visitor(ctx);
  if (ctx.param("guestUid") != id.uid) fail(403, "Only your own session can be looked up");
  auto open = openSessionOf(ctx.db, id.uid);
  // Having none is an answer, not a failure: the visitor is shown the start form.
  if (!open) return http::ok(nullptr, "No open session");
  return http::ok({{"sessionId", open->id}, {"name", open->name}, {"email", open->email}});
}

// A repeated call answers the same and changes nothing, since an ended session returns before the
// writes. Otherwise the row is marked ended first, then the messages are removed and the
// conversation is rewritten as completed.
Reply endSession(Ctx& ctx) {
  const Identity id = visitor(ctx);
  const std::string& sessionId = ctx.param("sessionId");
  bool ended = false;
  {
    auto q = ctx.db.query("SELECT ended_at IS NOT NULL FROM guest_chat_sessions WHERE id = ? AND guest_uid = ?",
                          sessionId, id.uid);
    if (!q.step()) fail(404, "Session not found");
    ended = q.i64(0) != 0;
  }
  if (ended) return http::ok({{"sessionId", sessionId}, {"ended", true}});
  const int64_t now = ctx.now();
  ctx.db.query("UPDATE guest_chat_sessions SET ended_at = ? WHERE id = ? AND guest_uid = ?", now, sessionId, id.uid)
      .run();
  const std::string path = guestPath(sessionId);
  for (const auto& message : documents::list(ctx.db, "", path + "/messages"))
    documents::remove(ctx.svc, ctx.db, "", message.path);
  // The other stored fields, such as guestName, survive because the document is read, altered and
  // put back whole. If it is missing, one is created with just the five fields below.
  json conversation = documents::get(ctx.db, "", path).value_or(json::object());
  conversation["status"] = "completed";
  conversation["completedAt"] = now;
  conversation["lastMessage"] = kEndedText;
  conversation["lastMessageAt"] = now;
  conversation["isReadBySupport"] = true;
  documents::put(ctx.svc, ctx.db, "", path, conversation);
  return http::ok({{"sessionId", sessionId}, {"ended", true}});
}

// Platform users who may read chats, with what they hold.
std::vector<Identity> agents(store::Connection& db) {
  std::vector<Identity> out;
  // The query narrows by role and active flag; isAgent below then decides by the codes, so a
  // support-staff user with neither of the codes it looks for is dropped.
  auto q = db.query("SELECT id, role, permission_codes FROM users WHERE role IN ('super-admin', 'support-staff') "
                    "AND active = 1");
  while (q.step()) {
    Identity id;
    id.uid = q.text(0);
    id.role = q.text(1);
    id.superAdmin = id.role == "super-admin";
    // With exceptions off, malformed JSON gives a discarded value, which is not an array, so the
    // user ends up with no codes. A super-admin still passes isAgent; support staff do not.
    json codes = json::parse(q.text(2), nullptr, false);
    if (codes.is_array())
      for (const auto& c : codes)
        if (c.is_string()) id.permissionCodes.push_back(c.get<std::string>());
    if (support::isAgent(id)) out.push_back(std::move(id));
  }
  return out;
}

// One unread notification per chat and user: a new one only once the last one was read.
void alert(Ctx& ctx, const std::string& chatPath, const std::string& userId, const std::string& title,
           const std::string& message) {
  {
    // The join looks at the notification itself, so once it is read, or its row is gone, the next
    // message alerts again.
    auto q = ctx.db.query("SELECT 1 FROM support_chat_alerts a JOIN notifications n ON n.id = a.notification_id "
                          "WHERE a.chat_path = ? AND a.user_id = ? AND n.is_read = 0",
                          chatPath, userId);
    if (q.step()) return;
  }
  const std::string id = support::notifyUser(ctx.db, userId, title, message, "support_chat", ctx.now());
  // One row per chat and user, moved on to the newest notification; without the conflict clause
  // the second alert would fail on the key.
  ctx.db.query("INSERT INTO support_chat_alerts(chat_path, user_id, notification_id) VALUES (?, ?, ?) "
               "ON CONFLICT(chat_path, user_id) DO UPDATE SET notification_id = excluded.notification_id",
               chatPath, userId, id)
      .run();
  support::pushToUser(ctx.svc, userId, title, message, "support_chat", id);
}

std::string previewOf(const json& body) {
  auto it = body.find("messagePreview");
  return it != body.end() && it->is_string() ? firstChars(it->get<std::string>(), 100) : std::string();
}

// The session must be the visitor's open one, so an ended chat alerts nobody. That check comes
// before the attempt is spent, so a wrong sessionId costs the address nothing.
Reply guestNotify(Ctx& ctx) {
  const Identity id = visitor(ctx);
  const json& body = ctx.object();
  const std::string sessionId = body.value("sessionId", json("")).is_string() ? body.value("sessionId", "") : "";
  auto open = openSessionOf(ctx.db, id.uid);
  if (!open || open->id != sessionId) fail(403, "Not your session");
  http::spendAttempt(ctx, "visitor-messages:" + ctx.address(), ctx.svc.settings.limits.visitorMessages,
                     "Too many messages.");
  const std::string path = guestPath(sessionId);
  auto conversation = documents::get(ctx.db, "", path);
  if (!conversation) fail(404, "Conversation not found");
  std::string name = conversation->value("guestName", json("")).is_string() ? conversation->value("guestName", "") : "";
  if (name.empty()) name = "Guest";
  const std::string preview = previewOf(body);
  for (const auto& agent : agents(ctx.db)) alert(ctx, path, agent.uid, "New message from " + name, preview);
  return http::ok({{"sessionId", sessionId}});
}

// Serves both sides of an owner chat. The owner, an admin whose id is the chat's customerId,
// alerts the agents; anyone else is judged as an agent and alerts the customer. An admin asking
// about another owner's chat thus reaches the agent check and gets 403.
Reply notify(Ctx& ctx) {
  const auto& caller = ctx.user();
  const json& body = ctx.object();
  const std::string conversationId = body.value("conversationId", json("")).is_string() ? body.value("conversationId", "") : "";
  if (conversationId.empty()) fail(422, "conversationId is required");
  const std::string path = supportPath(conversationId);
  auto conversation = documents::get(ctx.db, "", path);
  if (!conversation) fail(404, "Conversation not found");
  auto field = [&](const char* key) {
    auto it = conversation->find(key);
    return it != conversation->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string preview = previewOf(body);
  if (caller.role == "admin" && field("customerId") == caller.userId) {
    std::string name = field("customerName");
    if (name.empty()) name = "User";
    // Agents are filtered by the read rule: once the chat is assigned to one support user, it
    // alerts that user and the super-admins, not the other staff.
    for (const auto& agent : agents(ctx.db))
      if (support::agentReadsSupportChat(agent, *conversation)) alert(ctx, path, agent.uid, "New message from " + name, preview);
    return http::ok({{"conversationId", conversationId}});
  }
  // The signed-in user is recast as an Identity so that the rule for writing chat documents also
  // decides who may alert the customer.
  Identity agent;
  agent.uid = caller.userId;
  agent.role = caller.role;
  agent.superAdmin = caller.role == "super-admin";
  agent.permissionCodes = caller.codes;
  if (!support::agentWritesSupportChat(agent, *conversation)) fail(403, "Not allowed");
  const std::string customerId = field("customerId");
  if (!customerId.empty()) alert(ctx, path, customerId, "New reply from support", preview);
  return http::ok({{"conversationId", conversationId}});
}

std::string userName(store::Connection& db, const std::string& id) {
  auto q = db.query("SELECT name FROM users WHERE id = ?", id);
  return q.step() ? q.text(0) : std::string();
}

// A visitor chat that support completed and an open chat of the retail demo's owner.
void seedChats(SeedContext& s) {
  if (!s.userIds.count("cashier")) return;
  {
    // One existing session, whoever it belongs to, stops both chats from being seeded, so a second
    // run adds no duplicates.
    auto q = s.db.query("SELECT 1 FROM guest_chat_sessions LIMIT 1");
    if (q.step()) return;
  }
  const int64_t hour = 3'600'000;
  // Times are in milliseconds: the chat starts 26 hours ago, with replies at hour / 6, 10 minutes
  // later, and hour / 3, 20 minutes later.
  const int64_t start = s.now - 26 * hour;
  const std::string operatorName = userName(s.db, s.platformUserId);

  const std::string sessionId = documents::newId();
  const std::string visitorUid = "demo-visitor-" + sessionId;
  // ended_at stays NULL though the document below is completed: a completed status does not end
  // the visitor's session, so a later message can reopen the chat.
  s.db.query("INSERT INTO guest_chat_sessions(id, guest_uid, name, email, created_at, ended_at) VALUES (?, ?, ?, ?, ?, NULL)",
             sessionId, visitorUid, "Dana Visitor", "dana.visitor@example.com", start)
      .run();
  const std::string guest = guestPath(sessionId);
  const std::string completed =
      "✅ This conversation has been marked as completed. Thank you for reaching out! Feel free to send a new "
      "message if you need further assistance.";
  struct Line {
    std::string name, role, content;
    int64_t at;
  };
  const std::vector<Line> guestLines = {
      {"Dana Visitor", "guest", "Hello, does the POS work with a barcode scanner?", start},
      {operatorName, "super-admin", "Yes: any USB scanner that types like a keyboard works in the sales screen.", start + hour / 6},
      {operatorName, "super-admin", completed, start + hour / 3},
  };
  for (const auto& line : guestLines) {
    documents::put(s.svc, s.db, "", guest + "/messages/" + documents::newId(),
                   {{"content", line.content}, {"senderName", line.name}, {"senderRole", line.role}, {"timestamp", line.at}});
  }
  documents::put(s.svc, s.db, "", guest,
                 {{"sessionId", sessionId}, {"guestName", "Dana Visitor"}, {"guestEmail", "dana.visitor@example.com"},
                  {"guestUid", visitorUid}, {"lastMessage", completed}, {"lastMessageAt", start + hour / 3},
                  {"isReadByGuest", true}, {"isReadBySupport", true}, {"status", "completed"},
                  {"completedAt", start + hour / 3}, {"createdAt", start}});

  const std::string ownerId = s.userIds.at("admin");
  std::string businessName;
  {
    auto q = s.db.query("SELECT name FROM businesses WHERE id = ?", s.businessId);
    if (q.step()) businessName = q.text(0);
  }
  const std::string ownerName = userName(s.db, ownerId);
  const std::string chatId = documents::newId();
  const std::string chat = supportPath(chatId);
  const int64_t asked = s.now - 3 * hour;
  const std::vector<Line> ownerLines = {
      {ownerName, "admin", "How do I add a second branch?", asked},
      {operatorName, "super-admin", "Open Settings, then Branches, and press Add Branch.", asked + hour / 4},
  };
  for (const auto& line : ownerLines) {
    // Messages of owner chats carry a senderId, unlike those of visitor chats, so each line's role
    // is mapped back to a user here.
    const std::string sender = line.role == "admin" ? ownerId : s.platformUserId;
    documents::put(s.svc, s.db, "", chat + "/messages/" + documents::newId(),
                   {{"senderId", sender}, {"content", line.content}, {"senderName", line.name},
                    {"senderRole", line.role}, {"timestamp", line.at}});
  }
  documents::put(s.svc, s.db, "", chat,
                 {{"customerId", ownerId}, {"customerName", ownerName}, {"businessName", businessName},
                  {"assignedToId", nullptr}, {"assignedToName", nullptr}, {"lastMessage", ownerLines.back().content},
                  {"lastMessageAt", ownerLines.back().at}, {"isReadByCustomer", true}, {"isReadBySupport", true},
                  {"status", "open"}, {"createdAt", asked}});
}

}  // namespace

void registerSupportChat(Registry& reg) {
  documents::registerRules(support::guestChatRules());
  documents::registerRules(support::supportChatRules());
  // Public spares visitors a sign-in; the handlers on these routes call visitor() themselves, and
  // a new one has to do so too.
  const http::Guard visitors{http::Access::Public};
  reg.route("POST", "/support/guest-session", visitors, startSession);
  reg.route("GET", "/support/guest-session/by-uid/{guestUid}", visitors, sessionByUid);
  reg.route("POST", "/support/guest-session/{sessionId}/end", visitors, endSession);
  reg.route("POST", "/support/guest-notify", visitors, guestNotify);
  http::Guard notifyGuard{http::Access::Signed};
  notifyGuard.changesRecords = false;
  reg.route("POST", "/support/notify", notifyGuard, notify);
  reg.seed(seedChats);
}

}  // namespace tolvaro
