/*
 * Keeps the platform team's support tickets and serves their list, creation, change and removal.
 * Creating one checks the plain fields first, then resolves the image, the assignee and the
 * conversation inside an idempotent write, which draws the ticket's number and copies the
 * customer's and assignee's details into the row. Answers are read back from the table through one
 * shared column list, and the stored image key turns into a link only on the way out. A
 * confirmation mail follows once the write has returned.
 */
#include "features/support/tickets.hpp"

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/documents/channel.hpp"
#include "features/registry.hpp"
#include "features/rows.hpp"
#include "features/support/chat_rules.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "http/web_routes.hpp"
#include "resources/doc_values.hpp"
#include "seed/demo_files.hpp"

namespace tolvaro {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

const std::string kCounter = "support_tickets";
const std::string kPrefix = "SUP-";
const std::string kUploads = "/api/v1/uploads/";
const std::vector<std::string> kStatuses = {"open", "in_progress", "resolved", "closed"};
const std::vector<std::string> kPriorities = {"low", "medium", "high"};
// Tells which collection a conversation id belongs to: "guest" means the visitor chats, "admin"
// the business owners' chats. An id is looked up only in the collection its type names.
const std::vector<std::string> kTypes = {"admin", "guest"};
constexpr size_t kMaxConversationId = 200;
const std::string kFollowUp = "Our team will reach out soon. Please keep this reference number for follow-ups.";

// Callers append their own WHERE or ORDER BY. ticketOf reads the columns by position, 0 to 15, so
// a column added or moved here must be added or moved there too.
const std::string kColumns =
    "SELECT id, ticket_ref, title, description, status, priority, image_key, conversation_id, conversation_type, "
    "customer_id, customer_email, customer_name, assigned_to_id, assigned_to_name, created_by_name, inserted_date "
    "FROM support_tickets";

json textOrNull(const store::Stmt& s, int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); }

json ticketOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"ticketRef", s.text(1)},
          {"title", s.text(2)},
          {"description", textOrNull(s, 3)},
          {"status", s.text(4)},
          {"priority", s.text(5)},
          {"imageUrl", textOrNull(s, 6)},
          {"conversationId", textOrNull(s, 7)},
          {"conversationType", s.text(8)},
          {"customerId", textOrNull(s, 9)},
          {"customerEmail", textOrNull(s, 10)},
          {"customerName", textOrNull(s, 11)},
          {"assignedToId", textOrNull(s, 12)},
          {"assignedToName", textOrNull(s, 13)},
          {"createdByName", s.text(14)},
          {"insertedDate", s.text(15)}};
}

// The stored image key is answered as its address on this server.
json withLink(json ticket, const std::string& publicUrl) {
  // A ticket without an image keeps its null. With the key "a.png" the answer is the public
  // address followed by "/api/v1/uploads/a.png", so the rows need no change when the public
  // address does.
  if (ticket["imageUrl"].is_string()) ticket["imageUrl"] = publicUrl + kUploads + ticket["imageUrl"].get<std::string>();
  return ticket;
}

// Gives the ticket as it is stored, or a 404. create and update answer with it after writing, and
// update also calls it first to learn whether the ticket exists.
json findTicket(Ctx& ctx, const std::string& id) {
  return withLink(rowOr404(ctx.db.query(kColumns + " WHERE id = ?", id), ticketOf, "Ticket not found"), ctx.svc.publicUrl);
}

// ------------------------------------------------------------------------------------------- fields

// A text field that may be left out, null or blank (all three read as "none" here).
std::optional<std::string> optionalText(const json& body, const char* key, size_t max) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  std::string text = http::trim(http::textValue(*it, key, max));
  if (text.empty()) return std::nullopt;
  return text;
}

std::string readTitle(const json& v) {
  // create passes null for a title that was left out, so a missing, a null and a blank title all
  // end in the same message.
  if (v.is_null()) fail(422, "Title is required");
  std::string title = http::trim(http::textValue(v, "title"));
  if (title.empty()) fail(422, "Title is required");
  return title;
}

// Callers ask first whether the field was sent. Leaving it out is therefore fine, while sending
// null is refused here. The comparison is exact, so "Open" does not pass for "open".
std::string oneOf(const json& v, const char* key, const std::vector<std::string>& allowed) {
  if (v.is_null()) fail(422, std::string(key) + " is required");
  const std::string text = http::textValue(v, key);
  if (std::find(allowed.begin(), allowed.end(), text) == allowed.end()) {
    std::string list;
    // The separator goes before each value but the first, which gives "low, medium, high" for the
    // priorities.
    for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
    fail(422, "Unknown " + std::string(key) + " \"" + text + "\" (one of " + list + ")");
  }
  return text;
}

// An image the caller's side of the platform uploaded here (its key, its path or a link to it): the key.
std::string imageKey(Ctx& ctx, const std::string& text) {
  // Two things must hold: the text leads to an upload of the caller's own side, and that upload
  // has an image content type. Either failing gives the same message, so the answer does not tell
  // which one it was.
  auto key = http::businessUploadKey(ctx.db, ctx.user().businessId, text);
  if (key) {
    auto s = ctx.db.query("SELECT 1 FROM uploads WHERE key = ? AND content_type LIKE 'image/%'", *key);
    if (s.step()) return *key;
  }
  fail(422, "imageUrl must be an image uploaded here");
}

struct Assignee {
  std::string id, name;
};

// A member of the platform team: a support-staff account or the super-admin.
Assignee readAssignee(Ctx& ctx, const std::string& id) {
  // The name is taken from the account and not from the request, so the id and name stored on a
  // ticket belong together. The role condition keeps business owners and their employees from
  // being assigned.
  auto s = ctx.db.query("SELECT id, name FROM users WHERE id = ? AND role IN ('support-staff', 'super-admin')", id);
  if (!s.step()) fail(422, "assignedToId must name a member of the platform team");
  return {s.text(0), s.text(1)};
}

// ------------------------------------------------------------------------------------- conversation

struct Customer {
  std::optional<std::string> id, email, name;
};

// The chat rules judge a documents::Identity, so the signed-in caller is turned into one. The
// permission codes must come along, because an agent who is not a super-admin is recognised by
// them.
documents::Identity identityOf(const http::Caller& caller) {
  documents::Identity id;
  id.uid = caller.userId;
  id.role = caller.role;
  id.superAdmin = caller.role == "super-admin";
  id.permissionCodes = caller.codes;
  return id;
}

std::optional<std::string> fieldOf(const json& doc, const char* key) {
  std::string v = resources::docText(doc, key);
  // Empty text becomes none, so the ticket stores null for it, and an empty guest email leads to
  // no mail.
  if (v.empty()) return std::nullopt;
  return v;
}

// The customer of the conversation the caller may read; 404 when there is none such.
Customer customerOf(Ctx& ctx, const std::string& type, const std::string& conversationId) {
  // The id becomes part of a document path. With a slash, such as "x/messages/y", it would name a
  // message inside a chat instead of a chat, so it is treated as unknown.
  if (conversationId.find('/') != std::string::npos || http::utf8Length(conversationId) > kMaxConversationId)
    fail(404, "Conversation not found");
  const documents::Identity me = identityOf(ctx.user());
  const bool guest = type == "guest";
  const std::string path =
      std::string(guest ? support::kGuestConversations : support::kSupportConversations) + "/" + conversationId;
  auto doc = documents::get(ctx.db, "", path);
  // The document is tested first because the assignment check reads its data. Visitor chats are
  // open to any agent, while an owner's chat also depends on whom it is assigned to. A chat the
  // caller may not read gets the same 404 as a missing one, so its existence is not given away.
  const bool readable = doc && (guest ? support::isAgent(me) : support::agentReadsSupportChat(me, *doc));
  if (!readable) fail(404, "Conversation not found");
  // A visitor has no account, so there is no customer id, and the email and name are those kept in
  // the chat.
  if (guest) return {std::nullopt, fieldOf(*doc, "guestEmail"), fieldOf(*doc, "guestName")};
  Customer c{fieldOf(*doc, "customerId"), std::nullopt, fieldOf(*doc, "customerName")};
  if (c.id) {
    // The owner's email comes from the account, not from the chat document. If the account is gone
    // or has no email, it stays unset and no confirmation is sent.
    auto s = ctx.db.query("SELECT email FROM users WHERE id = ?", *c.id);
    if (s.step() && !s.text(0).empty()) c.email = s.text(0);
  }
  return c;
}

// ----------------------------------------------------------------------------------------- handlers

Reply listTickets(Ctx& ctx) {
  // rowid settles the order of tickets created in the same millisecond, the later one first.
  json rows = rowsOf(ctx.db.query(kColumns + " ORDER BY created_at DESC, rowid DESC"), ticketOf);
  for (auto& row : rows) row = withLink(std::move(row), ctx.svc.publicUrl);
  return http::ok(rows);
}

struct Confirmation {
  std::string to, subject, text;
};

// Without a known name the mail opens with "Hello there,".
Confirmation confirmationOf(const std::string& to, const std::optional<std::string>& name, const std::string& ref,
                            const std::string& title) {
  return {to, "Support ticket " + ref + ": " + title,
          "Hello " + name.value_or("there") + ",\n\nYour request has been recorded as support ticket " + ref + ": " +
              title + ".\n\n" + kFollowUp + "\n"};
}

Reply create(Ctx& ctx) {
  const json& b = ctx.object();
  // The body is const, and reading a missing key of a const json with [] is undefined, so contains
  // must be asked first here and below.
  const std::string title = readTitle(b.contains("title") ? b["title"] : json(nullptr));
  const auto description = optionalText(b, "description", http::kMaxLongText);
  const std::string status = b.contains("status") ? oneOf(b["status"], "status", kStatuses) : "open";
  const std::string priority = b.contains("priority") ? oneOf(b["priority"], "priority", kPriorities) : "medium";
  const std::string type =
      b.contains("conversationType") ? oneOf(b["conversationType"], "conversationType", kTypes) : "admin";
  const auto image = optionalText(b, "imageUrl", http::kMaxText);
  const auto conversationId = optionalText(b, "conversationId", http::kMaxText);
  const auto assignedToId = optionalText(b, "assignedToId", http::kMaxText);

  // Filled inside the write and read after it. When a check or the insert fails, the exception
  // skips the sending, so nobody is told of a ticket that was not stored.
  std::optional<Confirmation> mail;
  Reply reply = http::idempotentWrite(ctx, [&] {
    // These lookups belong to the write, so a replayed request does not repeat them: it is still
    // answered when the assignee has since left or the chat has become unreadable.
    std::optional<std::string> key;
    if (image) key = imageKey(ctx, *image);
    std::optional<Assignee> assignee;
    if (assignedToId) assignee = readAssignee(ctx, *assignedToId);
    Customer customer;
    if (conversationId) customer = customerOf(ctx, type, *conversationId);

    const std::string id = resources::newId(ctx.now());
    // The number is drawn only after the image, assignee and conversation have been accepted, so a
    // request refused by those checks does not use one up.
    const std::string ref = resources::nextRecordNumber(ctx.db, kCounter, "", kPrefix);
    ctx.db
        .query("INSERT INTO support_tickets(id, ticket_ref, title, description, status, priority, image_key, "
               "conversation_id, conversation_type, customer_id, customer_email, customer_name, assigned_to_id, "
               "assigned_to_name, created_by_id, created_by_name, inserted_date, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               id, ref, title, description, status, priority, key, conversationId, type, customer.id, customer.email,
               customer.name, assignee ? std::optional(assignee->id) : std::nullopt,
               assignee ? std::optional(assignee->name) : std::nullopt, ctx.user().userId, ctx.user().name,
               isoTime(ctx.now()), ctx.now())
        .run();
    // Only a conversation supplies a customer, so a ticket created without one never mails.
    if (customer.email) mail = confirmationOf(*customer.email, customer.name, ref, title);
    return http::created(findTicket(ctx, id), "Ticket created");
  });
  // Only a request that stored its ticket mails (a replayed one does not run the write above).
  if (mail) ctx.svc.outbox.send(mail->to, mail->subject, mail->text, "", isoTime(ctx.now()));
  return reply;
}

Reply update(Ctx& ctx) {
  const json& b = ctx.object();
  // Opened before the ticket is looked up, so that the check and the column updates form one unit.
  // The commit comes last; a bad field throws before it, and no part of the change is kept.
  store::Transaction tx(ctx.db);
  const std::string id = findTicket(ctx, ctx.param("id"))["id"];
  // Collects only the fields that were sent; the others stay as they are. A null clears the
  // description, image or assignee, whereas title, status and priority refuse it.
  std::vector<std::pair<std::string, std::optional<std::string>>> sets;
  if (b.contains("title")) sets.emplace_back("title", readTitle(b["title"]));
  if (b.contains("description")) sets.emplace_back("description", optionalText(b, "description", http::kMaxLongText));
  if (b.contains("status")) sets.emplace_back("status", oneOf(b["status"], "status", kStatuses));
  if (b.contains("priority")) sets.emplace_back("priority", oneOf(b["priority"], "priority", kPriorities));
  if (b.contains("imageUrl")) {
    auto image = optionalText(b, "imageUrl", http::kMaxText);
    sets.emplace_back("image_key", image ? std::optional(imageKey(ctx, *image)) : std::nullopt);
  }
  if (b.contains("assignedToId")) {
    // The name is the account's; null (or blank) leaves the ticket unassigned.
    auto to = optionalText(b, "assignedToId", http::kMaxText);
    std::optional<Assignee> assignee;
    if (to) assignee = readAssignee(ctx, *to);
    sets.emplace_back("assigned_to_id", assignee ? std::optional(assignee->id) : std::nullopt);
    sets.emplace_back("assigned_to_name", assignee ? std::optional(assignee->name) : std::nullopt);
  }
  // Each column gets its own update, with an unset value bound as NULL. When no known field was
  // sent, the loop does nothing and the ticket is answered unchanged.
  for (const auto& [column, value] : sets) {
    // Column names come from the fixed list above, never from the request.
    ctx.db.query("UPDATE support_tickets SET " + column + " = ? WHERE id = ?", value, id).run();
  }
  json saved = findTicket(ctx, id);
  tx.commit();
  return http::ok(saved, "Ticket updated");
}

Reply remove(Ctx& ctx) {
  const std::string& id = ctx.param("id");
  // The row is gone after the delete, so its title has to come from the same statement through
  // RETURNING. An unknown id deletes and returns nothing, which becomes the 404.
  if (!keepRemovedLabels(ctx, ctx.db.query("DELETE FROM support_tickets WHERE id = ? RETURNING title", id), {"title"}))
    fail(404, "Ticket not found");
  return http::ok(json{{"id", id}}, "Ticket deleted");
}

// -------------------------------------------------------------------------------------------- seed

std::string userIdByEmail(store::Connection& db, const std::string& email) {
  // An unknown email gives an empty id, which seedTickets tests before it names an assignee.
  auto q = db.query("SELECT id FROM users WHERE email = ?", email);
  return q.step() ? q.text(0) : std::string();
}
std::string nameOf(store::Connection& db, const std::string& id) {
  auto q = db.query("SELECT name FROM users WHERE id = ?", id);
  return q.step() ? q.text(0) : std::string();
}

// A browser window with a red error bar: the visitor's screenshot.
std::string screenshotPng() {
  // The first test that matches decides a pixel's grey level, and the rest is the light ground of
  // 235. The error bar spans x 20 to 139 and y 40 to 55, which is 120 by 16 pixels.
  return seed::greyPng(160, 100, [](int x, int y) {
    if (y < 12) return 90;                                     // title bar
    if (y >= 40 && y < 56 && x >= 20 && x < 140) return 60;    // the error bar
    if (y >= 70 && y < 76 && x >= 20 && x < 100) return 180;  // a line of text
    return 235;
  });
}

// Filled by position in seedTickets. Several neighbouring fields are plain strings, so swapping
// two of them would still compile and put the texts into the wrong columns.
struct SeedTicket {
  std::string title, description, status, priority;
  std::optional<std::string> image, conversationId;
  std::string type;
  Customer customer;
  std::optional<Assignee> assignee;
  // Milliseconds; the id, the shown date and the sort time all come from it, so a seeded ticket
  // looks as if it was created then.
  int64_t at;
};

// Writes the same columns as create but takes the values as given, without its checks or mail. The
// reference is returned because the chat message has to quote it.
std::string insertSeed(SeedContext& s, const SeedTicket& t, const std::string& byId, const std::string& byName) {
  const std::string ref = resources::nextRecordNumber(s.db, kCounter, "", kPrefix);
  s.db.query("INSERT INTO support_tickets(id, ticket_ref, title, description, status, priority, image_key, "
             "conversation_id, conversation_type, customer_id, customer_email, customer_name, assigned_to_id, "
             "assigned_to_name, created_by_id, created_by_name, inserted_date, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             resources::newId(t.at), ref, t.title, t.description, t.status, t.priority, t.image, t.conversationId,
             t.type, t.customer.id, t.customer.email, t.customer.name,
             t.assignee ? std::optional(t.assignee->id) : std::nullopt,
             t.assignee ? std::optional(t.assignee->name) : std::nullopt, byId, byName, isoTime(t.at), t.at)
      .run();
  return ref;
}

// Three tickets: one from the retail owner's chat (its reference posted into the chat), one from the
// completed visitor chat with a screenshot, one closed without a chat.
void seedTickets(SeedContext& s) {
  if (!s.userIds.count("cashier")) return;
  {
    // Any ticket at all stops the seed, so running it again adds no second set.
    auto q = s.db.query("SELECT 1 FROM support_tickets LIMIT 1");
    if (q.step()) return;
  }
  const int64_t hour = 3'600'000;
  const std::string ownerId = s.userIds.at("admin");
  const std::string operatorName = nameOf(s.db, s.platformUserId);
  std::optional<Assignee> sky;
  // Stays unset when that account does not exist, and the owner's ticket is then stored
  // unassigned.
  if (std::string id = userIdByEmail(s.db, "support@demo.tolvaro.test"); !id.empty()) sky = Assignee{id, nameOf(s.db, id)};

  std::optional<documents::Document> ownerChat, visitorChat;
  // The loop does not stop at a match, so with several chats of this owner the last one listed is
  // used; the same goes for completed visitor chats below.
  for (auto& doc : documents::list(s.db, "", support::kSupportConversations))
    if (resources::docText(doc.data, "customerId") == ownerId) ownerChat = doc;
  for (auto& doc : documents::list(s.db, "", support::kGuestConversations))
    if (resources::docText(doc.data, "status") == "completed") visitorChat = doc;

  // The tickets go in oldest first (5 days, 25 hours and 2 hours ago), so that their numbers rise
  // with their dates.
  insertSeed(s,
             {"Receipt printer prints blank pages", "Solved by replacing the thermal paper roll (it was inserted upside down).",
              "closed", "low", std::nullopt, std::nullopt, "admin", {}, std::nullopt, s.now - 5 * 24 * hour},
             s.platformUserId, operatorName);

  if (visitorChat) {
    // The ticket stores the bare id, the part after the first slash: "guest_conversations/abc"
    // gives "abc".
    const auto id = visitorChat->path.substr(visitorChat->path.find('/') + 1);
    const std::string image = seed::storePlatformUpload(s, "scanner-not-found.png", "png", "image/png", screenshotPng());
    insertSeed(s,
               {"Barcode scanner not detected on the sales screen",
                "The visitor's scanner was set to serial mode; switching it to keyboard mode fixed it.", "resolved",
                "medium", image, id, "guest",
                {std::nullopt, fieldOf(visitorChat->data, "guestEmail"), fieldOf(visitorChat->data, "guestName")},
                std::nullopt, s.now - 25 * hour},
               s.platformUserId, operatorName);
  }

  if (ownerChat) {
    const auto id = ownerChat->path.substr(ownerChat->path.find('/') + 1);
    Customer customer{ownerId, std::nullopt, fieldOf(ownerChat->data, "customerName")};
    {
      auto q = s.db.query("SELECT email FROM users WHERE id = ?", ownerId);
      if (q.step()) customer.email = q.text(0);
    }
    const std::string title = "Set up a second branch";
    // One time for the ticket, the chat message and the chat's last-message mark, so the three
    // agree.
    const int64_t at = s.now - 2 * hour;
    const std::string ref =
        insertSeed(s, {title, "The owner wants the second branch to share the product list.", "open", "high",
                       std::nullopt, id, "admin", customer, sky, at},
                   s.platformUserId, operatorName);
    // The text quotes the reference, so the ticket has to be inserted before the message is
    // written.
    const std::string content = "🎫 Support ticket created: **" + ref + "** — " + title + "\n" + kFollowUp;
    documents::put(s.svc, s.db, "", ownerChat->path + "/messages/" + documents::newId(),
                   {{"senderId", s.platformUserId}, {"content", content}, {"senderName", operatorName},
                    {"senderRole", "super-admin"}, {"timestamp", at}});
    // Starting from a copy of the whole chat keeps its other fields in what is written back. The
    // last message must repeat the one just posted, and the read mark is cleared because the owner
    // has not seen it.
    json chat = ownerChat->data;
    chat["lastMessage"] = content;
    chat["lastMessageAt"] = at;
    chat["isReadByCustomer"] = false;
    documents::put(s.svc, s.db, "", ownerChat->path, chat);
  }
}

}  // namespace

void registerSupportTickets(Registry& reg) {
  // Passing this guard does not open a chat by itself: customerOf still asks the chat rules before
  // a ticket is tied to a conversation.
  const http::Guard team{http::Access::Platform, {"manage_support_tickets", "chat_support"}};
  reg.route("GET", "/support/tickets", team, listTickets);
  reg.route("POST", "/support/tickets", team, create);
  reg.route("PATCH", "/support/tickets/{id}", team, update);
  reg.route("DELETE", "/support/tickets/{id}", team, remove);
  reg.seed(seedTickets);
}

}  // namespace tolvaro
