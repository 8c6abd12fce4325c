// Team chat: the document rules of its conversations, messages and presence (kept per business), the
// co-worker directory and the push notice of a sent message, and the demo conversations.
//
//   GET  /admin/internal-chat/directory  -> [{id, fullName, email, avatarUrl, designation, isAdmin}]
//   POST /admin/internal-chat/notify {recipientIds, messagePreview, conversationId, conversationName?}
#include <algorithm>
#include <set>

#include "app/services.hpp"
#include "features/documents/channel.hpp"
#include "features/registry.hpp"
#include "features/support/notifications.hpp"
#include "features/support/push.hpp"
#include "http/validate.hpp"
#include "http/web_routes.hpp"

namespace tolvaro {

using documents::Document;
using documents::Identity;
using documents::Op;
using documents::Reader;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

// Decides who may read and write chat documents, and serves the directory and the notice of a sent
// message. A conversation sits at "collection/id" and its messages at "collection/id/messages/id";
// the rule callbacks split the path and pass a write to the conversation check or the message
// check. Those checks either end the request through fail or rewrite the incoming document in
// place, so what is stored can differ from what was sent. A message write loads its conversation,
// which therefore has to exist first. The participantIds list is the shared access test of the
// conversation rules and notify.
constexpr const char* kConversations = "internal_chat_conversations";
constexpr const char* kPresence = "internal_chat_presence";
constexpr size_t kPreviewLimit = 100;
constexpr size_t kMaxTextLength = 4000;
constexpr size_t kQuoteLimit = 120;

[[noreturn]] void refuse() { fail(403, "Not allowed"); }

bool holds(const Identity& id, const char* code) {
  return id.role == "admin" ||
         std::find(id.permissionCodes.begin(), id.permissionCodes.end(), code) != id.permissionCodes.end();
}

// A missing key, a null and a value of another type all read as an empty string. Where a wrong
// type must be an error, test it before calling this, as checkNewMessage does.
std::string text(const json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> idList(const json& data, const char* key) {
  std::vector<std::string> out;
  auto it = data.find(key);
  if (it == data.end() || !it->is_array()) return out;
  for (const auto& v : *it)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Empty parts are kept, so the number of parts gives the depth of the path: "c/42" gives two,
// "c/42/messages/7" gives four, and an empty path still gives one empty part.
std::vector<std::string> segments(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = path.find('/', start);
    out.push_back(path.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// The active user's name in the business, or nullopt.
std::optional<std::string> memberName(store::Connection& db, const std::string& businessId, const std::string& userId) {
  // The business and the active flag are part of the lookup, so a deactivated user or one of
  // another business gives the same nullopt as an unknown id. Callers also use this as a
  // membership test.
  auto s = db.query("SELECT name FROM users WHERE id = ? AND business_id = ? AND active <> 0", userId, businessId);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

// The first `count` characters (code points) of UTF-8 text.
std::string firstCharacters(const std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes start with the bits 10 and are passed over before seen is raised,
    // so the cut falls between characters. With "héllo" and count 2, h and é raise seen to 2, the
    // l at byte 3 then matches, and the three bytes of "hé" are returned.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) return text.substr(0, i);
  }
  return text;
}

store::Connection& dbOf(Reader& reader) {
  store::Connection* db = reader.db();
  if (!db) refuse();
  return *db;
}

std::optional<std::string> businessScope(const Identity& id) {
  if (id.anonymous || id.businessId.empty()) return std::nullopt;
  return id.businessId;
}

bool participant(const json& conversation, const std::string& uid) {
  return contains(idList(conversation, "participantIds"), uid);
}

// A delete reads before, a create reads after and an update needs both. A create falls through to
// the participant checks, then has the fields a client may not choose overwritten.
void checkConversation(Reader& reader, const Identity& id, Op op, const Document* before, Document* after) {
  if (op == Op::Delete) {
    const json& old = before->data;
    if (!participant(old, id.uid)) refuse();
    // Any participant may delete a direct chat, while a group needs its creator or an admin. That
    // admin must be a participant too, as the line above has already refused everyone else.
    if (text(old, "type") == "group" && text(old, "createdBy") != id.uid && id.role != "admin") refuse();
    return;
  }
  json& data = after->data;
  if (op == Op::Update) {
    const json& old = before->data;
    if (!participant(old, id.uid)) refuse();
    // Who takes part, what kind it is and who made it stay as created.
    for (const char* key : {"participantIds", "type", "createdBy", "createdAt"}) {
      // Putting the old value back, rather than refusing a difference, lets a client send the
      // whole document again. A key the old document lacked is erased, so it cannot be added by an
      // update.
      if (old.contains(key)) data[key] = old[key];
      else data.erase(key);
    }
    // A changed lastSenderId becomes the caller's own id, so an update cannot name somebody else
    // as the new sender. If "a" is stored and b sends "c", "b" is written; if b sends "a", it
    // stays "a".
    if (data.contains("lastSenderId") && data["lastSenderId"] != old.value("lastSenderId", json())) {
      data["lastSenderId"] = id.uid;
    }
    if (text(old, "type") != "group" && old.contains("name")) data["name"] = old["name"];
    return;
  }
  std::vector<std::string> people = idList(data, "participantIds");
  std::set<std::string> distinct(people.begin(), people.end());
  // The empty test must come first, because front() on an empty vector is undefined. A set smaller
  // than the list reveals a repeated id: [a, b, b] gives 2 against 3 and is refused.
  if (people.empty() || people.front() != id.uid || distinct.size() != people.size()) {
    fail(422, "participantIds must list distinct users, the creator first");
  }
  const std::string type = text(data, "type");
  if (type == "direct") {
    if (people.size() != 2) fail(422, "A direct conversation has two participants");
  } else if (type == "group") {
    if (!holds(id, "internal_chat_groups")) fail(403, "You may not create groups");
    std::string name = text(data, "name");
    if (name.find_first_not_of(" \t\r\n") == std::string::npos) fail(422, "A group needs a name");
    if (people.size() < 2) fail(422, "A group needs at least one member");
    http::checkLength("name", name, 100);
  } else {
    fail(422, "type must be \"direct\" or \"group\"");
  }
  store::Connection& db = dbOf(reader);
  // The creator is looked up like the others. One unknown, inactive or outside user is enough to
  // refuse the whole conversation.
  for (const auto& person : people) {
    if (!memberName(db, id.businessId, person)) fail(422, "Every participant must be a co-worker");
  }
  data["createdBy"] = id.uid;
  data["lastSenderId"] = nullptr;
}

// A reaction change by the identity: every list may gain or lose its own id only.
bool ownReactionsOnly(const json& before, const json& after, const std::string& uid) {
  // Keys of both sides are joined so that an emoji missing from the new map is still compared. If
  // user a drops a list holding [a, b], {b} is compared with {} and the change is refused;
  // dropping [a] compares {} with {} and passes.
  std::set<std::string> emojis;
  for (const json* side : {&before, &after}) {
    if (side->is_object())
      for (auto it = side->begin(); it != side->end(); ++it) emojis.insert(it.key());
  }
  for (const auto& emoji : emojis) {
    // Multisets ignore the order of ids but keep repeats, so removing or doubling another user's
    // entry shows as a difference. Entries that are not strings are compared by their JSON text.
    std::multiset<std::string> was, now;
    if (before.is_object() && before.contains(emoji) && before[emoji].is_array())
      for (const auto& v : before[emoji]) was.insert(v.is_string() ? v.get<std::string>() : v.dump());
    if (after.is_object() && after.contains(emoji) && after[emoji].is_array())
      for (const auto& v : after[emoji]) now.insert(v.is_string() ? v.get<std::string>() : v.dump());
    else if (after.is_object() && after.contains(emoji))
      return false;
    was.erase(uid);
    now.erase(uid);
    if (was != now) return false;
  }
  return true;
}

// A new message's text, attachment and quote: text trimmed, at most 4,000 characters, and either text
// or an attachment uploaded to this business; a quote cut to 120 characters.
void checkNewMessage(store::Connection& db, const std::string& businessId, json& data) {
  // Since text() reads a number or an object as empty, a wrongly typed attachmentUrl would
  // otherwise count as no attachment and be erased without an error. Null is let through as
  // absent.
  for (const char* key : {"text", "attachmentUrl", "attachmentType", "attachmentName", "replyToId",
                          "replyToSenderName", "replyToText"}) {
    auto it = data.find(key);
    if (it != data.end() && !it->is_null() && !it->is_string()) fail(422, std::string(key) + " must be text");
  }
  std::string body = http::trim(text(data, "text"));
  if (http::utf8Length(body) > kMaxTextLength) fail(422, "A message is at most 4000 characters");
  data["text"] = body;
  const std::string url = text(data, "attachmentUrl");
  if (url.empty()) {
    if (body.empty()) fail(422, "A message needs text or an attachment");
    for (const char* key : {"attachmentUrl", "attachmentType", "attachmentName"}) data.erase(key);
  } else {
    if (!http::businessUploadKey(db, businessId, url)) fail(422, "The attachment must be a file uploaded here");
    const std::string type = text(data, "attachmentType");
    if (type != "image" && type != "file") fail(422, "attachmentType must be \"image\" or \"file\"");
    http::checkLength("attachmentName", text(data, "attachmentName"), 255);
  }
  if (text(data, "replyToId").empty()) {
    for (const char* key : {"replyToId", "replyToSenderName", "replyToText"}) data.erase(key);
  } else {
    // A long quote is shortened rather than refused, and a missing one is stored as an empty
    // string.
    data["replyToText"] = firstCharacters(text(data, "replyToText"), kQuoteLimit);
  }
}

void checkMessage(Reader& reader, const Identity& id, Op op, const Document* before, Document* after,
                  const std::string& conversationPath) {
  // Access comes from the parent conversation, for create, update and delete alike. A conversation
  // that does not exist is refused in the same way as one the caller is not in.
  auto conversation = reader.get(conversationPath);
  if (!conversation || !participant(*conversation, id.uid)) refuse();
  if (op == Op::Delete) {
    if (text(before->data, "senderId") != id.uid) refuse();
    return;
  }
  json& data = after->data;
  if (op == Op::Update) {
    // The new reactions are copied out before data is replaced by the stored message. Anything
    // else sent in an update is dropped without an error, so a message's text cannot be edited
    // after sending.
    json reactions = data.value("reactions", json::object());
    if (!ownReactionsOnly(before->data.value("reactions", json::object()), reactions, id.uid)) refuse();
    data = before->data;
    data["reactions"] = std::move(reactions);
    return;
  }
  store::Connection& db = dbOf(reader);
  // The sender's name is taken from the users table, not from the request, and a caller who is no
  // longer an active user is refused here.
  auto name = memberName(db, id.businessId, id.uid);
  if (!name) refuse();
  checkNewMessage(db, id.businessId, data);
  data["senderId"] = id.uid;
  data["senderName"] = *name;
}

documents::Rules conversationRules() {
  return {
      .collection = kConversations,
      .scope = businessScope,
      .canRead =
          [](Reader& reader, const Identity& id, const Document& doc) {
            auto parts = segments(doc.path);
            if (parts.size() == 2) return participant(doc.data, id.uid);
            if (parts.size() == 4 && parts[2] == "messages") {
              auto conversation = reader.get(parts[0] + "/" + parts[1]);
              return conversation && participant(*conversation, id.uid);
            }
            return false;
          },
      .checkWrite =
          [](Reader& reader, const Identity& id, Op op, const Document* before, Document* after) {
            // A create has no before and a delete has no after, so the path is taken from
            // whichever one exists.
            auto parts = segments((before ? before : after)->path);
            if (parts.size() == 2) return checkConversation(reader, id, op, before, after);
            if (parts.size() == 4 && parts[2] == "messages") {
              return checkMessage(reader, id, op, before, after, parts[0] + "/" + parts[1]);
            }
            refuse();
          },
  };
}

documents::Rules presenceRules() {
  return {
      .collection = kPresence,
      .scope = businessScope,
      .canRead = [](Reader&, const Identity&, const Document& doc) { return segments(doc.path).size() == 2; },
      .checkWrite =
          [](Reader&, const Identity& id, Op, const Document* before, Document* after) {
            auto parts = segments((before ? before : after)->path);
            if (parts.size() != 2 || parts[1] != id.uid) refuse();
            if (after) {
              auto at = after->data.find("lastSeenAt");
              json seen = at == after->data.end() ? json() : *at;
              if (!seen.is_number()) fail(422, "lastSeenAt must be a time");
              // The document is rebuilt from this one field, so other keys a client sends are not
              // stored. A delete has no after and needs just the ownership test above.
              after->data = {{"lastSeenAt", seen}};
            }
          },
  };
}

http::Reply directory(Ctx& ctx) {
  const http::Caller& me = ctx.user();
  json out = json::array();
  // The left join keeps users without a staff profile, whose designation becomes empty and then
  // null in the reply. The id settles the order of equal names.
  auto s = ctx.db.query(
      "SELECT u.id, u.name, u.email, u.profile_img, COALESCE(p.designation, ''), u.role FROM users u "
      "LEFT JOIN staff_profiles p ON p.user_id = u.id WHERE u.business_id = ? AND u.active <> 0 AND u.id <> ? "
      "ORDER BY u.name COLLATE NOCASE, u.id",
      me.businessId, me.userId);
  while (s.step()) {
    out.push_back({{"id", s.text(0)},
                   {"fullName", s.text(1)},
                   {"email", s.text(2)},
                   {"avatarUrl", s.text(3).empty() ? json(nullptr) : json(s.text(3))},
                   {"designation", s.text(4).empty() ? json(nullptr) : json(s.text(4))},
                   {"isAdmin", s.text(5) == "admin"}});
  }
  return http::ok(out);
}

// Recipients are the conversation's other participants among those asked for; the sender is the caller.
http::Reply notify(Ctx& ctx) {
  const http::Caller& me = ctx.user();
  const json& body = ctx.object();
  const std::string conversationId = http::needString(body, "conversationId");
  // This reads the document directly, so participation is tested by hand. A missing conversation
  // and one the caller is not in give the same 404.
  auto conversation = documents::get(ctx.db, me.businessId, std::string(kConversations) + "/" + conversationId);
  if (!conversation || !participant(*conversation, me.userId)) fail(404, "Conversation not found");
  auto asked = body.find("recipientIds");
  if (asked == body.end() || !asked->is_array()) fail(422, "recipientIds must be a list");
  std::vector<std::string> people = idList(*conversation, "participantIds");
  std::string preview = http::optString(body, "messagePreview").value_or("");
  preview = firstCharacters(preview, kPreviewLimit);
  std::string title = me.name;
  if (text(*conversation, "type") == "group" && !text(*conversation, "name").empty()) {
    title += " in " + text(*conversation, "name");
  }
  // Ids already notified are kept here, so a repeated one gets a single notice. For [b, b, c] with
  // c outside the chat, the reply counts 1.
  std::set<std::string> sent;
  for (const auto& v : *asked) {
    if (!v.is_string()) fail(422, "recipientIds must be a list of user ids");
    std::string to = v.get<std::string>();
    if (to == me.userId || !contains(people, to) || sent.count(to)) continue;
    // An update cannot change participantIds, so a co-worker deactivated since the chat began can
    // still be listed there.
    if (!memberName(ctx.db, me.businessId, to)) continue;
    std::string id = support::notifyUser(ctx.db, to, title, preview, "chat_message", ctx.now());
    support::pushToUser(ctx.svc, to, title, preview, "chat_message", id);
    sent.insert(to);
  }
  return http::ok({{"sent", sent.size()}});
}

// A direct chat between the owner and the staff employee with a reply and a reaction, and a group.
void seedChats(SeedContext& s) {
  auto owner = s.userIds.find("admin");
  auto staff = s.userIds.find("staff");
  auto manager = s.userIds.find("manager");
  if (owner == s.userIds.end() || staff == s.userIds.end() || manager == s.userIds.end()) return;
  auto name = [&](const std::string& id) { return memberName(s.db, s.businessId, id).value_or(""); };
  const std::string base = kConversations;
  const int64_t at = s.now;
  // Stores one message under the chat's path and returns its id, which the demo reply needs for
  // replyToId. Keys in extra are merged over the basic four.
  auto message = [&](const std::string& chat, const std::string& from, const std::string& body, int64_t when,
                     json extra = json::object()) {
    std::string id = documents::newId();
    json data = {{"senderId", from}, {"senderName", name(from)}, {"text", body}, {"createdAt", when}};
    data.update(extra);
    documents::put(s.svc, s.db, s.businessId, chat + "/messages/" + id, data);
    return id;
  };

  const std::string direct = base + "/" + documents::newId();
  std::string first = message(direct, owner->second, "Morning! Can you check the **window display** today?",
                              at - 3'600'000, {{"reactions", {{"👍", {staff->second}}}}});
  message(direct, staff->second, "Sure, I will do it after lunch.", at - 3'500'000,
          {{"replyToId", first},
           {"replyToSenderName", name(owner->second)},
           {"replyToText", "Morning! Can you check the **window display** today?"}});
  // The conversation carries a copy of its latest message, so lastMessage, lastMessageAt and
  // lastSenderId must match the reply above. Its createdAt, at 3,700,000 before now, precedes the
  // first message at 3,600,000.
  documents::put(s.svc, s.db, s.businessId, direct,
                 {{"type", "direct"},
                  {"name", nullptr},
                  {"participantIds", {owner->second, staff->second}},
                  {"participantNames", {{owner->second, name(owner->second)}, {staff->second, name(staff->second)}}},
                  {"participantAvatars", {{staff->second, nullptr}}},
                  {"createdBy", owner->second},
                  {"lastMessage", "Sure, I will do it after lunch."},
                  {"lastMessageAt", at - 3'500'000},
                  {"lastSenderId", staff->second},
                  {"readBy", {staff->second}},
                  {"createdAt", at - 3'700'000}});

  const std::string group = base + "/" + documents::newId();
  message(group, owner->second, "Stock count on Friday, everyone please be in by 9.", at - 1'800'000);
  documents::put(s.svc, s.db, s.businessId, group,
                 {{"type", "group"},
                  {"name", "Shop floor"},
                  {"participantIds", {owner->second, staff->second, manager->second}},
                  {"participantNames",
                   {{owner->second, name(owner->second)},
                    {staff->second, name(staff->second)},
                    {manager->second, name(manager->second)}}},
                  {"participantAvatars", {{staff->second, nullptr}, {manager->second, nullptr}}},
                  {"createdBy", owner->second},
                  {"lastMessage", "Stock count on Friday, everyone please be in by 9."},
                  {"lastMessageAt", at - 1'800'000},
                  {"lastSenderId", owner->second},
                  {"readBy", {owner->second}},
                  {"createdAt", at - 2'000'000}});
}

}  // namespace

// Conversations and presence get document rules here rather than routes of their own. Both routes
// ask for the "internal_chat" permission.
void registerTeamChat(Registry& reg) {
  documents::registerRules(conversationRules());
  documents::registerRules(presenceRules());
  reg.route("GET", "/admin/internal-chat/directory", {http::Access::Business, {"internal_chat"}}, directory);
  http::Guard notifyGuard{http::Access::Business, {"internal_chat"}};
  notifyGuard.changesRecords = false;
  reg.route("POST", "/admin/internal-chat/notify", notifyGuard, notify);
  reg.seed(seedChats);
}

}  // namespace tolvaro
