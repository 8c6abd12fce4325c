/*
 * Decides who may read and write the documents of visitor chats and owner chats. Each of the two
 * rule sets at the end splits a document's path, then hands the write to a conversation check or a
 * message check, which works out the side the identity is on and what that side may change. The
 * write checks also edit the new document in place, stamping ids, names and roles from the
 * identity or the conversation. The agent predicates are shared with the REST handlers, which pick
 * alert recipients with them.
 */
#include "features/support/chat_rules.hpp"

#include <algorithm>
#include <set>

#include "http/validate.hpp"

namespace tolvaro::support {

namespace {

using documents::Document;
using documents::Identity;
using documents::Op;
using documents::Reader;
using nlohmann::json;

[[noreturn]] void refuse() { http::fail(403, "Not allowed"); }

bool holds(const Identity& id, const char* code) {
  return std::find(id.permissionCodes.begin(), id.permissionCodes.end(), code) != id.permissionCodes.end();
}
bool superAdmin(const Identity& id) { return !id.anonymous && (id.superAdmin || id.role == "super-admin"); }
// The uid must not be empty because text() gives an empty string for a missing customerId, and the
// two would then match.
bool isOwner(const Identity& id) { return !id.anonymous && id.role == "admin" && !id.uid.empty(); }

std::string text(const json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "col/id" or "col/id/messages/mid"; anything else is refused.
struct Where {
  std::string conversation;  // "col/id"
  bool message = false;
};
// Splits at each slash. The loop runs while start <= size so that a trailing slash still gives a
// last, empty part: "a/b/" becomes a, b and an empty part, and is refused. "a/7/messages/9" gives
// conversation "a/7" with message set.
std::optional<Where> where(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  for (const auto& part : parts)
    if (part.empty()) return std::nullopt;
  if (parts.size() == 2) return Where{parts[0] + "/" + parts[1], false};
  if (parts.size() == 4 && parts[2] == "messages") return Where{parts[0] + "/" + parts[1], true};
  return std::nullopt;
}
Where locate(const std::string& path) {
  auto found = where(path);
  if (!found) refuse();
  return *found;
}

// The conversation a document belongs to: the document itself, or its parent (nullopt when gone).
std::optional<json> conversationOf(Reader& reader, const Document& doc, const Where& where) {
  if (!where.message) return doc.data;
  return reader.get(where.conversation);
}

// The keys whose values differ between the two objects (present in one only counts too).
std::set<std::string> changedKeys(const json* before, const json& after) {
  // {a:1, b:2} against {a:1, c:3} gives b and c: the first loop finds new and altered keys, the
  // second finds removed ones. A null `before` counts as an empty object, so a creation reports
  // each key it has.
  std::set<std::string> out;
  const json empty = json::object();
  const json& b = before && before->is_object() ? *before : empty;
  for (auto it = after.begin(); it != after.end(); ++it) {
    auto old = b.find(it.key());
    if (old == b.end() || *old != it.value()) out.insert(it.key());
  }
  for (auto it = b.begin(); it != b.end(); ++it)
    if (!after.contains(it.key())) out.insert(it.key());
  return out;
}

// Judges changed keys rather than present ones, so a client may send back a whole document with
// protected fields as they were.
void onlyFields(const std::set<std::string>& changed, const std::set<std::string>& allowed) {
  for (const auto& key : changed)
    if (!allowed.count(key)) http::fail(403, "Not allowed to write " + key);
}

void checkStatus(const json& data) {
  auto it = data.find("status");
  if (it == data.end()) return;
  if (!it->is_string() || (*it != "open" && *it != "onhold" && *it != "completed"))
    http::fail(422, "status must be open, onhold or completed");
}

void checkLastMessage(const json& data) {
  auto it = data.find("lastMessage");
  if (it == data.end()) return;
  if (!it->is_string()) http::fail(422, "lastMessage must be text");
  if (http::utf8Length(it->get<std::string>()) > kMaxMessageLength) http::fail(422, "Message is too long");
}

// Holds a flag to one value: with false, an absent key passes, while true, 0 or the text "false"
// is refused.
void needFlag(const json& data, const char* key, bool value) {
  auto it = data.find(key);
  if (it != data.end() && !(it->is_boolean() && it->get<bool>() == value)) refuse();
}

// A new message: only these fields, content as text of 1..10000 characters.
void checkMessage(const json& data, const std::set<std::string>& allowed) {
  if (!data.is_object()) http::fail(422, "A message must be an object");
  for (auto it = data.begin(); it != data.end(); ++it)
    if (!allowed.count(it.key())) http::fail(403, "Not allowed to write " + it.key());
  // Trimming is for the emptiness test; the length test and the stored text keep the blanks.
  auto content = data.find("content");
  if (content == data.end() || !content->is_string() || http::trim(content->get<std::string>()).empty())
    http::fail(422, "content is required");
  if (http::utf8Length(content->get<std::string>()) > kMaxMessageLength) http::fail(422, "Message is too long");
}

// No key, null and an empty text all mean unassigned. A value of another type counts as neither
// unassigned nor own, which leaves the chat to super-admins.
bool unassignedOrOwn(const Identity& id, const json& conversation) {
  auto it = conversation.find("assignedToId");
  if (it == conversation.end() || it->is_null()) return true;
  return it->is_string() && (it->get<std::string>().empty() || *it == id.uid);
}

// ---------------------------------------------------------------------------------------- visitor chats

bool readsGuestChat(Reader& reader, const Identity& id, const Document& doc) {
  auto at = where(doc.path);
  if (!at) return false;
  if (isAgent(id)) return true;
  if (!id.anonymous) return false;
  auto conversation = conversationOf(reader, doc, *at);
  return conversation && text(*conversation, "guestUid") == id.uid;
}

// completedAt is not listed, so when a visitor reopens a chat the old value has to stay; an
// `after` without it counts as changed and gets 403.
const std::set<std::string> kVisitorFields = {"sessionId", "guestName", "guestEmail", "guestUid", "lastMessage",
                                              "lastMessageAt", "isReadByGuest", "isReadBySupport", "status",
                                              "createdAt"};
const std::set<std::string> kAgentGuestFields = {"status", "completedAt", "lastMessage", "lastMessageAt",
                                                 "isReadByGuest", "isReadBySupport"};

void writeGuestConversation(const Identity& id, Op op, const Document* before, Document* after) {
  // Conversations are opened by POST /support/guest-session and closed by its "end".
  if (op != Op::Update || !before || !after) refuse();
  const std::set<std::string> changed = changedKeys(&before->data, after->data);
  if (id.anonymous) {
    if (text(before->data, "guestUid") != id.uid) refuse();
    onlyFields(changed, kVisitorFields);
    // guestUid is an allowed field, but its sent value is replaced, so a visitor can't hand the
    // chat to another identity.
    after->data["guestUid"] = id.uid;
    // The document's id is what follows the first slash, so for "a/7" the sessionId may change to
    // "7" and nothing else.
    if (changed.count("sessionId") && text(after->data, "sessionId") != after->path.substr(after->path.find('/') + 1))
      refuse();
    if (changed.count("status")) {
      // A visitor message reopens a completed chat; nothing else.
      if (text(before->data, "status") != "completed" || text(after->data, "status") != "open") refuse();
    }
    if (changed.count("isReadBySupport")) needFlag(after->data, "isReadBySupport", false);
  } else if (writesAsSupport(id)) {
    onlyFields(changed, kAgentGuestFields);
  } else {
    refuse();
  }
  checkStatus(after->data);
  checkLastMessage(after->data);
}

// Messages are append-only under this rule: edits and deletions get 403.
void writeGuestMessage(Reader& reader, const Identity& id, Op op, const Where& where, Document* after) {
  if (op != Op::Create || !after) refuse();
  auto conversation = reader.get(where.conversation);
  if (!conversation) http::fail(404, "Conversation not found");
  if (id.anonymous) {
    if (text(*conversation, "guestUid") != id.uid) refuse();
    checkMessage(after->data, {"content", "senderName", "senderRole", "timestamp"});
    const std::string name = text(*conversation, "guestName");
    after->data["senderName"] = name.empty() ? "Guest" : name;
    after->data["senderRole"] = "guest";
  } else if (writesAsSupport(id)) {
    checkMessage(after->data, {"content", "senderName", "senderRole", "timestamp"});
    // The role comes from the identity, while a name sent as text is kept; without one the sender
    // is "Support".
    after->data["senderRole"] = superAdmin(id) ? "super-admin" : id.role;
    if (!after->data.contains("senderName") || !after->data["senderName"].is_string()) after->data["senderName"] = "Support";
  } else {
    refuse();
  }
}

// ------------------------------------------------------------------------------------------ owner chats

bool readsSupportChat(Reader& reader, const Identity& id, const Document& doc) {
  auto at = where(doc.path);
  if (!at || id.anonymous) return false;
  auto conversation = conversationOf(reader, doc, *at);
  // Messages left without a conversation can be read by super-admins alone, as there is no
  // customerId or assignment to test.
  if (!conversation) return superAdmin(id);
  if (isOwner(id) && text(*conversation, "customerId") == id.uid) return true;
  return agentReadsSupportChat(id, *conversation);
}

const std::set<std::string> kOwnerCreateFields = {"customerId", "customerName", "businessName", "assignedToId",
                                                  "assignedToName", "lastMessage", "lastMessageAt",
                                                  "isReadByCustomer", "isReadBySupport", "createdAt", "status"};
const std::set<std::string> kOwnerUpdateFields = {"lastMessage", "lastMessageAt", "isReadBySupport",
                                                  "isReadByCustomer", "status", "isDeletedByCustomer"};
const std::set<std::string> kAgentSupportFields = {"assignedToId", "assignedToName", "status", "completedAt",
                                                   "lastMessage", "lastMessageAt", "isReadByCustomer",
                                                   "isReadBySupport"};

// Creating is for owners; an update may come from that chat's owner or from an agent allowed to
// write it; deletion is refused to both. The side is judged on `before`, so a write can't grant
// itself access by changing customerId or assignedToId.
void writeSupportConversation(const Identity& id, Op op, const Document* before, Document* after) {
  if (op == Op::Delete || !after) refuse();
  if (op == Op::Create) {
    if (!isOwner(id)) refuse();
    onlyFields(changedKeys(nullptr, after->data), kOwnerCreateFields);
    after->data["customerId"] = id.uid;
    // Absent or null is accepted, then both are stored as null, so a new chat starts unassigned
    // with both keys present.
    for (const char* key : {"assignedToId", "assignedToName"}) {
      auto it = after->data.find(key);
      if (it != after->data.end() && !it->is_null()) refuse();
      after->data[key] = nullptr;
    }
    checkStatus(after->data);
    checkLastMessage(after->data);
    return;
  }
  const std::set<std::string> changed = changedKeys(&before->data, after->data);
  if (isOwner(id) && text(before->data, "customerId") == id.uid) {
    // An ended chat is the support side's record only.
    if (before->data.value("isDeletedByCustomer", false) == true) refuse();
    onlyFields(changed, kOwnerUpdateFields);
    // The flag can go up but not down: needFlag takes true, and once it is set the test above
    // refuses the owner's further updates.
    if (changed.count("isDeletedByCustomer")) needFlag(after->data, "isDeletedByCustomer", true);
    if (changed.count("status")) {
      const std::string from = text(before->data, "status"), to = text(after->data, "status");
      // Two moves are open to the owner: completed to open, and any status to completed when this
      // same write sets isDeletedByCustomer. Open to onhold, or open to completed without the
      // flag, gets 403.
      const bool reopens = from == "completed" && to == "open";
      const bool ends = to == "completed" && after->data.value("isDeletedByCustomer", false) == true;
      if (!reopens && !ends) refuse();
    }
  } else if (agentWritesSupportChat(id, before->data)) {
    onlyFields(changed, kAgentSupportFields);
    // Reaching this point already means the chat was unassigned or the user's own, so staff can't
    // take one from a colleague.
    if (changed.count("assignedToId") && !superAdmin(id)) {
      // Support staff take a chat for themselves or let it go; handing it to another is the super-admin's.
      const json& to = after->data["assignedToId"];
      // A dropped key reads as null here, since operator[] adds it, and so counts as letting go.
      if (!to.is_null() && !(to.is_string() && to == id.uid)) refuse();
    }
  } else {
    refuse();
  }
  checkStatus(after->data);
  checkLastMessage(after->data);
}

// The conversation is loaded before anything else, since it decides the side; when it is gone,
// even a deletion gets 404.
void writeSupportMessage(Reader& reader, const Identity& id, Op op, const Where& where, Document* after) {
  auto conversation = reader.get(where.conversation);
  if (!conversation) http::fail(404, "Conversation not found");
  const bool ownerOfChat = isOwner(id) && text(*conversation, "customerId") == id.uid;
  if (op == Op::Delete) {
    // The owner's "Close & delete chat" removes the messages.
    if (!ownerOfChat) refuse();
    return;
  }
  if (op != Op::Create || !after) refuse();
  const std::set<std::string> fields = {"senderId", "senderName", "senderRole", "content", "timestamp"};
  if (ownerOfChat) {
    checkMessage(after->data, fields);
    const std::string name = text(*conversation, "customerName");
    after->data["senderName"] = name.empty() ? "User" : name;
    after->data["senderRole"] = "admin";
  } else if (agentWritesSupportChat(id, *conversation)) {
    checkMessage(after->data, fields);
    after->data["senderRole"] = superAdmin(id) ? "super-admin" : id.role;
    if (!after->data.contains("senderName") || !after->data["senderName"].is_string()) after->data["senderName"] = "Support";
  } else {
    refuse();
  }
  // Written last and for both sides, over any senderId sent.
  after->data["senderId"] = id.uid;
}

std::optional<std::string> platformScope(const Identity&) { return std::string(); }

}  // namespace

// For reading as support, view_customers is enough. Owners and other roles are refused whatever
// codes they hold.
bool isAgent(const Identity& id) {
  if (id.anonymous) return false;
  if (superAdmin(id)) return true;
  return id.role == "support-staff" && (holds(id, "chat_support") || holds(id, "view_customers"));
}

// Narrower than isAgent: staff with just view_customers can read chats but not write in them.
bool writesAsSupport(const Identity& id) {
  if (id.anonymous) return false;
  return superAdmin(id) || (id.role == "support-staff" && holds(id, "chat_support"));
}

bool agentReadsSupportChat(const Identity& id, const json& conversation) {
  if (superAdmin(id)) return true;
  return isAgent(id) && unassignedOrOwn(id, conversation);
}

bool agentWritesSupportChat(const Identity& id, const json& conversation) {
  if (superAdmin(id)) return true;
  return writesAsSupport(id) && unassignedOrOwn(id, conversation);
}

documents::Rules guestChatRules() {
  return {.collection = kGuestConversations,
          .scope = platformScope,
          .canRead = readsGuestChat,
          .checkWrite = [](Reader& reader, const Identity& id, Op op, const Document* before, Document* after) {
            if (!after && !before) refuse();
            const Document& doc = after ? *after : *before;
            Where at = locate(doc.path);
            if (at.message) writeGuestMessage(reader, id, op, at, after);
            else writeGuestConversation(id, op, before, after);
          }};
}

// Differs from the visitor rules in what passes: here a conversation can be created and messages
// deleted, both by the owner.
documents::Rules supportChatRules() {
  return {.collection = kSupportConversations,
          .scope = platformScope,
          .canRead = readsSupportChat,
          .checkWrite = [](Reader& reader, const Identity& id, Op op, const Document* before, Document* after) {
            if (!after && !before) refuse();
            const Document& doc = after ? *after : *before;
            Where at = locate(doc.path);
            if (at.message) writeSupportMessage(reader, id, op, at, after);
            else writeSupportConversation(id, op, before, after);
          }};
}

}  // namespace tolvaro::support
