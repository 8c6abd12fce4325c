// WhatsApp conversations of a business ("access_whatsapp"):
//   GET /whatsapp/conversations, GET /whatsapp/messages/{phone}, PATCH /whatsapp/messages/{phone}/read,
//   POST /whatsapp/send {to, message};
// and the platform's webhook (no account: the verify token and the body's signature are the keys):
//   GET /whatsapp/webhook (the subscription handshake), POST /whatsapp/webhook (deliveries).
//
// A delivery's number names the business; each platform message id is stored once. A conversation row
// keeps the latest message and the count of unread incoming ones.
#include <algorithm>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/outreach/outreach.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"
#include "standins/whatsapp.hpp"

namespace tolvaro::outreach {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Sent texts are measured against this with checkLength. Incoming ones are instead cut at four
// times as many bytes, 16384, since a UTF-8 character takes up to four bytes.
inline constexpr size_t kMaxMessage = 4096;
inline constexpr int kMessagesShown = 500;
// Compared with the type of the business being seeded; seedWhatsApp does nothing for other types.
const char* const kOutreachType = "Lead Management";

// Used before reading, marking and sending, so these work only on a conversation the business
// already has. In particular, a send cannot open a new one.
void requireContact(store::Connection& db, const std::string& businessId, const std::string& phone) {
  if (!db.query("SELECT 1 FROM whatsapp_conversations WHERE business_id = ? AND contact_phone = ?", businessId, phone)
           .step())
    fail(404, "Conversation not found");
}

// Stores a message of the conversation (made when missing) and brings the conversation up to date; false
// when the platform id was stored before. Call inside a transaction.
bool storeMessage(store::Connection& db, const std::string& businessId, const std::string& phone,
                  const std::string& contactName, const std::optional<std::string>& waId, const std::string& direction,
                  const std::string& body, int64_t atMs, int64_t nowMs) {
  // Everything but "outbound" counts as incoming. An outbound message is stored as read at once
  // and adds nothing to the unread count.
  const bool incoming = direction != "outbound";
  // A message whose waId the business already has is skipped by the conflict clause and changes no
  // row. A missing waId is stored as NULL, which a unique index does not treat as equal to another
  // NULL, so such messages are each kept.
  auto inserted = db.query("INSERT INTO whatsapp_messages(id, business_id, contact_phone, wa_id, direction, body, type, "
                           "is_read, created_at) VALUES (?, ?, ?, ?, ?, ?, 'text', ?, ?) "
                           "ON CONFLICT(business_id, wa_id) DO NOTHING",
                           resources::newId(nowMs), businessId, phone, waId, direction, body, !incoming, isoTime(atMs))
                      .run();
  // Leaving here keeps a repeated delivery from raising unread_count a second time.
  if (inserted == 0) return false;
  // An empty name becomes NULL so that coalesce keeps the name already stored. Outgoing messages
  // depend on this, as sendMessage passes no name.
  const std::optional<std::string> name = contactName.empty() ? std::nullopt : std::optional(contactName);
  // The numbered placeholders let the insert and the update share the same six values. For an
  // incoming message ?6 is 1: a new conversation starts at 1 unread, and one with 2 goes to 3. The
  // max keeps last_message_at from moving back when an older message arrives late.
  db.query("INSERT INTO whatsapp_conversations(business_id, contact_phone, contact_name, last_message, last_message_at, "
           "unread_count) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
           "ON CONFLICT(business_id, contact_phone) DO UPDATE SET contact_name = coalesce(?3, contact_name), "
           "last_message = ?4, last_message_at = max(last_message_at, ?5), unread_count = unread_count + ?6",
           businessId, phone, name, body, isoTime(atMs), incoming ? 1 : 0)
      .run();
  return true;
}

// Reads by position and so follows the column order of the SELECT in listConversations. A contact
// without a name is answered as null, not as an empty text.
json conversationOf(const store::Stmt& s) {
  return {{"contactPhone", s.text(0)},
          {"contactName", s.isNull(1) ? json(nullptr) : json(s.text(1))},
          {"lastMessage", s.text(2)},
          {"lastMessageAt", s.text(3)},
          {"unreadCount", s.i64(4)}};
}

Reply listConversations(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // The phone number breaks ties between equal times, which keeps the order the same from one
  // request to the next.
  auto s = ctx.db.query("SELECT contact_phone, contact_name, last_message, last_message_at, unread_count "
                        "FROM whatsapp_conversations WHERE business_id = ? ORDER BY last_message_at DESC, contact_phone",
                        businessId);
  json out = json::array();
  while (s.step()) out.push_back(conversationOf(s));
  return http::ok(out);
}

Reply listMessages(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& phone = ctx.param("phone");
  requireContact(ctx.db, businessId, phone);
  // The inner query takes the newest 500 by falling seq, and the outer one turns them back to
  // oldest first. With 600 stored messages the answer holds the 101st to the 600th, in that order.
  auto s = ctx.db.query("SELECT id, body, direction, created_at, type FROM (SELECT seq, id, body, direction, created_at, "
                        "type FROM whatsapp_messages WHERE business_id = ? AND contact_phone = ? ORDER BY seq DESC "
                        "LIMIT ?) ORDER BY seq",
                        businessId, phone, kMessagesShown);
  json messages = json::array();
  while (s.step())
    messages.push_back({{"id", s.text(0)}, {"body", s.text(1)}, {"direction", s.text(2)}, {"createdAt", s.text(3)},
                        {"type", s.text(4)}});
  return http::ok(json{{"contactPhone", phone}, {"messages", messages}});
}

Reply markRead(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& phone = ctx.param("phone");
  // Message flags and the conversation's counter change in one transaction, so a reader does not
  // find a zero count beside messages still marked unread.
  store::Transaction tx(ctx.db);
  requireContact(ctx.db, businessId, phone);
  ctx.db.query("UPDATE whatsapp_messages SET is_read = 1 WHERE business_id = ? AND contact_phone = ? "
               "AND direction != 'outbound' AND is_read = 0",
               businessId, phone)
      .run();
  ctx.db.query("UPDATE whatsapp_conversations SET unread_count = 0 WHERE business_id = ? AND contact_phone = ?",
               businessId, phone)
      .run();
  tx.commit();
  return http::ok(json{{"contactPhone", phone}, {"unreadCount", 0}}, "Marked read");
}

// The order matters: input, conversation and sender number are all checked before the send,
// because a message that has gone out cannot be taken back. Only then is it stored, under the id
// that the sender returned.
Reply sendMessage(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  auto to = b.find("to");
  if (to == b.end() || to->is_null() || !to->is_string() || http::trim(to->get<std::string>()).empty())
    fail(422, "to is required");
  const std::string phone = http::trim(to->get<std::string>());
  auto msg = b.find("message");
  if (msg == b.end() || msg->is_null()) fail(422, "message is required");
  // The first limit is a wide one on the raw value; the exact limit is applied after trimming, so
  // blanks around a text do not count towards its length.
  const std::string text = http::trim(http::textValue(*msg, "message", kMaxMessage * 4));
  if (text.empty()) fail(422, "message is required");
  http::checkLength("message", text, kMaxMessage);

  requireContact(ctx.db, businessId, phone);
  std::string from;
  {
    // The oldest number of the business is the sender. The block ends the SELECT statement before
    // the send and the transaction begin, and the number is copied out first.
    auto s = ctx.db.query("SELECT display_phone FROM whatsapp_numbers WHERE business_id = ? ORDER BY created_at LIMIT 1",
                          businessId);
    if (!s.step()) fail(409, "WhatsApp is not set up for this business");
    from = s.text(0);
  }
  const int64_t now = ctx.now();
  const std::string waId = whatsapp::Sender(ctx.svc.settings.whatsappOutboxPath).send(from, phone, text, isoTime(now));
  store::Transaction tx(ctx.db);
  // The local overload is chosen by its arguments; the e-mail function of the same name takes
  // others. The same time serves as message time and as the time for the new id.
  storeMessage(ctx.db, businessId, phone, "", waId, "outbound", text, now, now);
  tx.commit();
  return http::ok(json{{"success", true}, {"id", waId}}, "Message sent");
}

// Both keys must be set before either webhook route works. Otherwise an empty token in the
// settings would equal the empty hub.verify_token of a request that carries none.
bool configured(const Settings& s) { return !s.whatsappVerifyToken.empty() && !s.whatsappAppSecret.empty(); }

Reply handshake(Ctx& ctx) {
  const Settings& s = ctx.svc.settings;
  if (!configured(s)) fail(503, "The WhatsApp webhook is not configured");
  if (ctx.query("hub.mode") != "subscribe" || !crypto::equalTexts(ctx.query("hub.verify_token"), s.whatsappVerifyToken))
    fail(403, "Verification failed");
  // The challenge goes back as bare text, not inside the usual JSON answer, because the platform
  // compares the body with what it sent.
  return http::Reply{200, ctx.query("hub.challenge"), "text/plain"};
}

Reply delivery(Ctx& ctx) {
  const Settings& settings = ctx.svc.settings;
  if (!configured(settings)) fail(503, "The WhatsApp webhook is not configured");
  // The signature covers the raw bytes of the body, so it is checked before anything is parsed and
  // not against JSON written out again.
  if (!whatsapp::signatureMatches(settings.whatsappAppSecret, ctx.req.body,
                                  ctx.req.get_header_value("X-Hub-Signature-256")))
    fail(401, "Invalid signature");
  const auto incoming = whatsapp::parseDelivery(ctx.body());
  const int64_t now = ctx.now();
  int stored = 0;
  // One transaction covers the whole delivery: if storing one message throws, commit is not
  // reached for the others either.
  store::Transaction tx(ctx.db);
  for (const auto& m : incoming) {
    auto s = ctx.db.query("SELECT business_id FROM whatsapp_numbers WHERE phone_number_id = ?", m.phoneNumberId);
    // A number that no business has registered is passed over without an error, so the other
    // messages of the same delivery are still stored.
    if (!s.step()) continue;
    const std::string businessId = s.text(0);
    const std::string body = m.body.substr(0, std::min(m.body.size(), kMaxMessage * 4));
    // A message without a usable timestamp gets the time of the delivery. Only new messages are
    // counted, so a delivery repeated in full answers stored 0.
    if (storeMessage(ctx.db, businessId, m.from, m.contactName, m.id, "inbound", body,
                     m.timestampMs > 0 ? m.timestampMs : now, now))
      ++stored;
  }
  tx.commit();
  return http::ok(json{{"stored", stored}});
}

}  // namespace

// The webhook routes are public because the platform has no account here; handshake and delivery
// check the token and the signature themselves. The other four share one guard, so whoever may
// read conversations may also send.
void registerWhatsApp(Registry& reg) {
  const http::Guard read{http::Access::Business, {"access_whatsapp"}};
  reg.route("GET", "/whatsapp/conversations", read, listConversations);
  reg.route("GET", "/whatsapp/messages/{phone}", read, listMessages);
  reg.route("PATCH", "/whatsapp/messages/{phone}/read", read, markRead);
  reg.route("POST", "/whatsapp/send", read, sendMessage);
  const http::Guard platform{http::Access::Public, {}};
  reg.route("GET", "/whatsapp/webhook", platform, handshake);
  reg.route("POST", "/whatsapp/webhook", platform, delivery);
}

void seedWhatsApp(SeedContext& s) {
  if (s.businessType != kOutreachType) return;
  s.db.query("INSERT INTO whatsapp_numbers(phone_number_id, business_id, display_phone, created_at) VALUES (?, ?, ?, ?)",
             "109876543210001", s.businessId, "+12025550140", isoTime(s.now))
      .run();
  struct Line {
    const char* phone;
    const char* name;
    const char* direction;
    const char* text;
    int64_t minutesAgo;
  };
  // Within a conversation the lines run from oldest to newest. listMessages sorts by seq and not
  // by time, so a line out of order here would also be shown out of order.
  const Line lines[] = {
      {"14155550123", "Priya Shah", "inbound", "Hi! I saw your post about the spring offer.", 190},
      {"14155550123", "Priya Shah", "outbound", "Hello Priya, thanks for reaching out! Shall I send the details?", 185},
      {"14155550123", "Priya Shah", "inbound", "Yes please, thank you.", 180},
      {"14155550123", "Priya Shah", "outbound", "Sent to your e-mail just now. Talk soon!", 175},
      {"447700900321", "Marco Rossi", "inbound", "Good morning, do you ship to the UK?", 25},
      {"447700900321", "Marco Rossi", "inbound", "And is there a discount for a first order?", 12},
  };
  int n = 0;
  for (const auto& l : lines) {
    const int64_t at = s.now - l.minutesAgo * 60'000;
    // The running number gives the ids wamid.demo1 to wamid.demo6. They must differ, since a
    // repeated id would be skipped as already stored.
    storeMessage(s.db, s.businessId, l.phone, l.name, "wamid.demo" + std::to_string(++n), l.direction, l.text, at,
                 s.now);
  }
  // Priya's messages were read when she was answered.
  s.db.query("UPDATE whatsapp_messages SET is_read = 1 WHERE business_id = ? AND contact_phone = ?", s.businessId,
             "14155550123")
      .run();
  // Storing Priya's two incoming lines raised her count to 2, so it is reset together with the
  // flags. Marco's two stay unread and his count remains 2.
  s.db.query("UPDATE whatsapp_conversations SET unread_count = 0 WHERE business_id = ? AND contact_phone = ?",
             s.businessId, "14155550123")
      .run();
}

}  // namespace tolvaro::outreach
