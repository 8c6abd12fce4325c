// /admin/email-inbox: the business's conversations, one thread per counterpart address, taken in from
// its active mailboxes whenever the threads are listed; replies; and /admin/bulk-email/send.
#include "app/services.hpp"
#include "features/outreach/outreach.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"

namespace tolvaro::outreach {

using http::Access;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

namespace {

json threadOf(const store::Stmt& s) {
  return {{"threadKey", s.text(0)},     {"counterpartName", s.text(1)}, {"counterpartEmail", s.text(2)},
          {"lastSubject", s.text(3)},   {"lastSnippet", s.text(4)},     {"occurredAt", s.text(5)},
          {"unreadCount", s.i64(6)}};
}

struct Counterpart {
  std::string name, email;
};

// Throws a 404 unless this business has the thread. The business id is part of the lookup, so
// another business's key gets the same answer as an unknown one.
Counterpart threadOr404(store::Connection& db, const std::string& businessId, const std::string& key) {
  auto s = db.query("SELECT counterpart_name, counterpart_email FROM email_threads WHERE business_id = ? AND thread_key = ?",
                    businessId, key);
  if (!s.step()) fail(404, "Conversation not found");
  return {s.text(0), s.text(1)};
}

// Listing also writes: new mail is taken in first, so the query below already counts it in the
// order, the snippets and the unread numbers.
Reply threads(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  auto transport = transportOf(ctx.svc);
  takeInMail(ctx.db, ctx.svc, *transport, businessId, ctx.now());
  // The newest thread comes first; thread_key settles equal times, so the order stays the same
  // between calls.
  return http::ok(rowsOf(ctx.db.query("SELECT thread_key, counterpart_name, counterpart_email, last_subject, last_snippet, "
                                      "occurred_at, unread_count FROM email_threads WHERE business_id = ? "
                                      "ORDER BY occurred_at DESC, thread_key",
                                      businessId),
                         threadOf));
}

Reply messages(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& key = ctx.param("key");
  // Called only for its 404; without it an unknown key would answer with an empty list.
  threadOr404(ctx.db, businessId, key);
  // storeMessage raises unread_count by one for each unread message it adds, so the flags and the
  // count are reset in one transaction to keep them in step.
  store::Transaction tx(ctx.db);
  // Messages with the same time keep the order they were stored in, through rowid.
  json data = rowsOf(ctx.db.query("SELECT id, direction, counterpart_name, counterpart_email, occurred_at, subject, "
                                  "body_html FROM email_messages WHERE business_id = ? AND thread_key = ? "
                                  "ORDER BY occurred_at, rowid",
                                  businessId, key),
                     messageOf);
  ctx.db.query("UPDATE email_messages SET is_read = 1 WHERE business_id = ? AND thread_key = ? AND is_read = 0",
               businessId, key)
      .run();
  ctx.db.query("UPDATE email_threads SET unread_count = 0 WHERE business_id = ? AND thread_key = ?", businessId, key).run();
  tx.commit();
  return http::ok(data);
}

// The recipient comes from the stored thread, not from the request, so a reply can only go to the
// counterpart of the conversation. The request picks the account, the text and the copies.
Reply reply(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const Counterpart who = threadOr404(ctx.db, businessId, ctx.param("key"));
  const json& b = ctx.object();
  MailRequest req;
  req.accountId = http::needString(b, "accountId");
  req.to = who.email;
  req.toName = who.name;
  req.subject = http::needString(b, "subject");
  // A missing body becomes empty text here and is turned down with a 422 by checkRequest inside
  // sendMail.
  req.body = http::textValue(b.value("body", json("")), "body", http::kMaxLongText);
  req.cc = copyList(b, "cc");
  req.bcc = copyList(b, "bcc");
  auto lead = leadNameOf(ctx.db, businessId, who.email);
  // Value for {{leadName}}: the lead's name if one is known, else the thread's name, else the bare
  // address, so the mark is filled even for a counterpart without a name.
  req.values = {{"leadName", lead ? *lead : (who.name.empty() ? who.email : who.name)}};
  auto transport = transportOf(ctx.svc);
  return http::created(sendMail(ctx.db, ctx.svc, *transport, businessId, req, ctx.now()), "Reply sent");
}

// Faults in the request as a whole end it here, before any mail goes out. Once sendBulk runs, a
// failure belongs to its recipient and shows in the results, so the answer is ok even when no mail
// was sent.
Reply bulk(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string accountId = http::needString(b, "accountId");
  const std::string subject = http::needString(b, "subject");
  http::checkLength("subject", subject, 500);
  auto body = b.find("bodyTemplate");
  if (body == b.end() || body->is_null()) fail(422, "bodyTemplate is required");
  const std::string bodyTemplate = http::textValue(*body, "bodyTemplate", http::kMaxLongText);
  if (http::trim(bodyTemplate).empty()) fail(422, "bodyTemplate is required");
  std::string link = http::trim(http::optString(b, "websiteLink").value_or(""));
  if (!link.empty() && !http::isWebLink(link)) fail(422, "websiteLink must be an http(s) link");
  // The link in the request wins, then the publicSite setting, then the service's publicUrl.
  if (link.empty()) link = ctx.svc.settings.publicSite.empty() ? ctx.svc.publicUrl : ctx.svc.settings.publicSite;
  auto list = b.find("recipients");
  if (list == b.end() || !list->is_array()) fail(422, "recipients must be a list");
  if (list->empty()) fail(422, "Add at least one recipient");
  if (list->size() > kMaxBulkRecipients) {
    fail(422, "A batch is capped at " + std::to_string(kMaxBulkRecipients) + " recipients");
  }
  std::vector<std::pair<std::string, json>> recipients;
  for (const auto& r : *list) {
    if (!r.is_object()) fail(400, "Each recipient must be an object");
    json one = json::object();
    // Whether this is a proper e-mail address is left to sendBulk, so that one mistyped address
    // fails alone and not the whole batch.
    one["to"] = http::trim(http::textValue(r.value("to", json("")), "to", 254));
    // Copies stay one comma-separated text until sendBulk splits them with copyList. A null is
    // left out, which copyList reads as no copies.
    if (r.contains("cc") && !r["cc"].is_null()) one["cc"] = http::textValue(r["cc"], "cc", 20000);
    recipients.emplace_back(http::trim(http::textValue(r.value("name", json("")), "name")), std::move(one));
  }
  auto transport = transportOf(ctx.svc);
  json results = sendBulk(ctx.db, ctx.svc, *transport, businessId, accountId, subject, bodyTemplate, link, recipients,
                          ctx.now());
  size_t sent = 0;
  // The comparison adds 1 or 0: two sent and one failed give "2/3 emails sent".
  for (const auto& r : results) sent += r["status"] == "sent";
  return http::ok(json{{"results", results}},
                  std::to_string(sent) + "/" + std::to_string(results.size()) + " emails sent");
}

}  // namespace

void registerInbox(Registry& reg) {
  const std::vector<std::string> leads = {kManageLeads};
  reg.route("GET", "/admin/email-inbox/threads", {Access::Business, leads}, threads);
  reg.route("GET", "/admin/email-inbox/threads/{key}", {Access::Business, leads}, messages);
  reg.route("POST", "/admin/email-inbox/threads/{key}/reply", {Access::Business, leads}, reply);
  // Bulk sending asks for kManageAccounts, while the conversation routes above ask for
  // kManageLeads.
  reg.route("POST", "/admin/bulk-email/send", {Access::Business, {kManageAccounts}}, bulk);
}

}  // namespace tolvaro::outreach
