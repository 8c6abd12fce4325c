// Leads of a business, in the caller's business, all behind "manage_re_leads":
//   GET/POST /admin/real-estate/leads, PATCH /admin/real-estate/leads/{id},
//   POST /admin/real-estate/leads/{id}/convert and /send-email, POST /admin/real-estate/leads/import,
//   GET /admin/real-estate/leads/dashboard.
//
// A lead starts "New" and moves along its business's pipeline; "Converted" is reached only by conversion,
// which makes it a customer, and a converted or lost lead keeps its stage. Every mail the business sends
// to a lead's address (from here, the inbox or bulk e-mail) stamps the lead's lastContactedAt, as does a
// move to "Contacted". The import answers {imported, skipped, skippedRows: [{row, reason}], message}, row
// counting the posted rows from 1.
#include "features/realestate/leads.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/outreach/outreach.hpp"
#include "features/pos/customers.hpp"
#include "features/realestate/realestate.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::realestate {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

namespace {

// One window for two figures of the dashboard: the mails sent lately, and how long a lead may go
// without contact before a follow-up is due.
constexpr int64_t kWeekMs = 7LL * 24 * 3600 * 1000;
constexpr size_t kMaxEmail = 254;
constexpr size_t kUrgentShown = 5;

// The agency pipeline is the plain one plus "Viewing Scheduled". "Converted" stands in both lists
// although no request may set it, which is why stageOf tests for it by itself.
const std::vector<std::string> kAgencyStages = {"New",         "Contacted", "Qualified", "Viewing Scheduled",
                                                "Negotiating", "Converted", "Lost"};
const std::vector<std::string> kPlainStages = {"New", "Contacted", "Qualified", "Negotiating", "Converted", "Lost"};

std::string joinedWithCommas(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& v : list) out += (out.empty() ? "" : ", ") + v;
  return out;
}

// The address as the inbox keys its thread.
std::optional<std::string> emailKey(const std::optional<std::string>& email) {
  // The key has to be made by the same function as the inbox's, because the dashboard joins leads
  // to email_messages on it and the mail hook finds leads by it. No address gives no key.
  if (!email) return std::nullopt;
  return outreach::threadKeyOf(*email);
}

// A phone as its digits with the leading "+", so "+1 (415) 555-0101" and "+14155550101" compare equal.
std::optional<std::string> phoneKey(const std::optional<std::string>& phone) {
  if (!phone) return std::nullopt;
  std::string out;
  for (char ch : *phone) {
    // A "+" counts only before the first digit; later ones are dropped like spaces and brackets.
    // No country code is added, so "(415) 555-0101" becomes "4155550101" and does not equal
    // "+14155550101".
    if (std::isdigit(static_cast<unsigned char>(ch))) out += ch;
    else if (ch == '+' && out.empty()) out += ch;
  }
  // Text without a digit, such as "n/a", has no key; otherwise all such leads would pass for
  // duplicates of each other in an import.
  if (out.empty() || out == "+") return std::nullopt;
  return out;
}

// size() counts bytes, so an address with characters outside ASCII reaches the limit with fewer
// than 254 characters.
bool isAddress(const std::string& email) { return http::isEmail(email) && email.size() <= kMaxEmail; }

// ------------------------------------------------------------------------------------------ answers

const std::string kLeadSelect =
    "SELECT l.id, l.reference_number, l.name, l.phone, l.email, l.source, l.interest_type, l.budget_min, "
    "l.budget_max, l.assigned_agent_id, a.name, l.notes, l.stage, l.customer_id, l.last_contacted_at, l.created_at, "
    "l.updated_at FROM re_leads l "
    "LEFT JOIN users a ON a.id = l.assigned_agent_id AND a.business_id = l.business_id";

json numberOrNull(const store::Stmt& s, int col) { return s.isNull(col) ? json(nullptr) : json(s.dbl(col)); }

// Reads the columns by their position in kLeadSelect, so a column added or moved there has to be
// followed here. fieldsOf and the routes depend on each key being present, with null for a missing
// value.
json leadOf(const store::Stmt& s) {
  json agent = nullptr;
  // The join finds the agent's name only among users of the same business. When it finds none,
  // assignedAgentId is still answered while assignedAgent is null.
  if (!s.isNull(9) && !s.isNull(10)) agent = {{"id", s.text(9)}, {"fullName", s.text(10)}};
  return {
      {"id", s.text(0)},
      {"referenceNumber", s.text(1)},
      {"name", s.text(2)},
      {"phone", textOrNull(s, 3)},
      {"email", textOrNull(s, 4)},
      {"source", s.text(5)},
      {"interestType", textOrNull(s, 6)},
      {"budgetMin", numberOrNull(s, 7)},
      {"budgetMax", numberOrNull(s, 8)},
      {"assignedAgentId", textOrNull(s, 9)},
      {"assignedAgent", agent},
      {"notes", textOrNull(s, 11)},
      {"stage", s.text(12)},
      {"customerId", textOrNull(s, 13)},
      {"lastContactedAt", textOrNull(s, 14)},
      {"createdAt", s.text(15)},
      {"updatedAt", s.text(16)},
  };
}

// Gives the same 404 for an unknown id and for a lead of another business, because findLead
// searches within the business.
json requireLead(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto lead = findLead(db, businessId, id);
  if (!lead) fail(404, "Lead not found");
  return *lead;
}

std::optional<std::string> textOf(const json& lead, const char* key) {
  // Indexing a const json with a key it lacks is undefined in nlohmann, so this may be used only
  // on what leadOf built, which sets the key even when the value is null.
  const json& v = lead[key];
  return v.is_string() ? std::optional(v.get<std::string>()) : std::nullopt;
}

std::optional<double> numberOf(const json& lead, const char* key) {
  const json& v = lead[key];
  return v.is_number() ? std::optional(v.get<double>()) : std::nullopt;
}

// The inverse of leadOf for the editable fields. updateLead starts from these stored values, so
// what a PATCH leaves out is written back unchanged. Stage and customer are left out because they
// change by other statements.
LeadFields fieldsOf(const json& lead) {
  LeadFields l;
  l.name = lead["name"];
  l.phone = textOf(lead, "phone");
  l.email = textOf(lead, "email");
  l.source = lead["source"];
  l.interestType = textOf(lead, "interestType");
  l.budgetMin = numberOf(lead, "budgetMin");
  l.budgetMax = numberOf(lead, "budgetMax");
  l.assignedAgentId = textOf(lead, "assignedAgentId");
  l.notes = textOf(lead, "notes");
  return l;
}

// ------------------------------------------------------------------------------------------ reading

// Lays the body's fields over `l`: a key that is present replaces the field, null or blank clearing an
// optional one. Interest and budgets are read for agencies only. 422 for a value out of its list, the
// field named as the lead form labels it.
void applyBody(const json& b, LeadFields& l, bool agency) {
  if (b.contains("name")) {
    auto name = optText(b, "name");
    // Refuses a name that is present but blank. A missing name passes, as an update may leave it
    // out; createLead makes its own test for that.
    if (!name) fail(422, "Name is required");
    l.name = *name;
  }
  if (b.contains("phone")) l.phone = optText(b, "phone", 100);
  if (b.contains("email")) {
    l.email = optText(b, "email", kMaxEmail + 1);
    if (l.email && !isAddress(*l.email)) fail(422, "Email must be an e-mail address");
  }
  if (b.contains("source")) {
    // Source is not cleared by null or blank but falls back to "Walk-in", which then has to pass
    // the list like any other value.
    l.source = optText(b, "source").value_or("Walk-in");
    if (!oneOf(kLeadSources, l.source)) fail(422, "Source must be one of: " + joinedWithCommas(kLeadSources));
  }
  if (agency) {
    if (b.contains("interestType")) {
      l.interestType = optText(b, "interestType").value_or("buy");
      if (*l.interestType != "buy" && *l.interestType != "rent") fail(422, "Interested In must be buy or rent");
    }
    if (b.contains("budgetMin")) l.budgetMin = optAmount(b, "budgetMin", "Budget Min");
    if (b.contains("budgetMax")) l.budgetMax = optAmount(b, "budgetMax", "Budget Max");
    // An agency's lead leaves here with an interest even if the body has none: a new lead gets
    // "buy", and so does a stored one without an interest when it is next edited.
    if (!l.interestType) l.interestType = "buy";
  }
  // Compares the merged values, not just those of the body: a PATCH with budgetMin 500 is refused
  // when the stored budgetMax is 400. Equal bounds pass, and so does a single bound.
  if (l.budgetMin && l.budgetMax && *l.budgetMin > *l.budgetMax) fail(422, "Budget Min cannot be above Budget Max");
  if (b.contains("assignedAgentId")) l.assignedAgentId = optText(b, "assignedAgentId");
  if (b.contains("notes")) l.notes = optText(b, "notes", http::kMaxLongText);
}

// 404 unless the id names an active user of the business.
void requireAgent(store::Connection& db, const std::string& businessId, const std::optional<std::string>& id) {
  // No agent is a valid choice, so clearing the assignment needs no lookup.
  if (!id) return;
  if (!db.query("SELECT 1 FROM users WHERE business_id = ? AND id = ? AND active = 1", businessId, *id).step())
    fail(404, "Agent not found");
}

// The stage a body asks for: 422 unless it is one of the business's pipeline, and never "Converted".
std::string stageOf(const json& b, bool agency) {
  const auto& stages = leadStages(agency);
  auto stage = optText(b, "stage");
  // Must come before the list test, which would let "Converted" through. Otherwise a lead could be
  // marked converted without a customer behind it.
  if (stage && *stage == "Converted") fail(422, "A lead becomes Converted through Convert");
  // A body with a null or blank stage ends here too: a stage may be left out of a request but not
  // cleared.
  if (!stage || !oneOf(stages, *stage)) fail(422, "stage must be one of: " + joinedWithCommas(stages));
  return *stage;
}

void writeFields(store::Connection& db, const std::string& businessId, const std::string& id, const LeadFields& l,
                 int64_t nowMs) {
  // email_key and phone_key are derived again with each write, as in insertLead. A statement that
  // changed the address or phone alone would leave the import check, the inbox names and the
  // contact stamps working with the old value.
  db.query("UPDATE re_leads SET name = ?, phone = ?, email = ?, email_key = ?, phone_key = ?, source = ?, "
           "interest_type = ?, budget_min = ?, budget_max = ?, assigned_agent_id = ?, notes = ?, updated_at = ? "
           "WHERE business_id = ? AND id = ?",
           l.name, l.phone, l.email, emailKey(l.email), phoneKey(l.phone), l.source, l.interestType, l.budgetMin,
           l.budgetMax, l.assignedAgentId, l.notes, isoTime(nowMs), businessId, id)
      .run();
}

// ------------------------------------------------------------------------------------------ routes

Reply listLeads(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  // The filter text and its values grow together, one bind for each "?" and in the same order.
  // Count and page share both, so the total covers all matching leads and not just the page.
  // Request values are bound, not pasted into the SQL.
  std::string where = " WHERE l.business_id = ?";
  std::vector<std::string> binds = {businessId};
  if (std::string stage = http::trim(ctx.query("stage")); !stage.empty()) {
    where += " AND l.stage = ?";
    binds.push_back(stage);
  }
  if (std::string agent = http::trim(ctx.query("assignedAgentId")); !agent.empty()) {
    where += " AND l.assigned_agent_id = ?";
    binds.push_back(agent);
  }
  if (std::string search = http::trim(ctx.query("search")); !search.empty()) {
    where += " AND (l.name LIKE ? ESCAPE '\\' OR l.reference_number LIKE ? ESCAPE '\\' OR "
             "coalesce(l.phone, '') LIKE ? ESCAPE '\\')";
    // Bound three times, once for each LIKE. The phone is searched as it was written and not by
    // phone_key, so dashes and spaces in it count.
    binds.insert(binds.end(), 3, store::likePattern(search));
  }
  int64_t total = 0;
  {
    auto s = ctx.db.prepare("SELECT COUNT(*) FROM re_leads l" + where);
    for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
    if (s.step()) total = s.i64(0);
  }
  json items = json::array();
  {
    auto s = ctx.db.prepare(kLeadSelect + where + " ORDER BY l.seq DESC LIMIT ? OFFSET ?");
    // SQLite numbers parameters from 1. The counter runs on from the filter's values to limit and
    // offset, the last two placeholders.
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    s.bind(++i, paging.limit);
    s.bind(++i, paging.offset);
    while (s.step()) items.push_back(leadOf(s));
  }
  return http::jsonReply(200, {{"data", items}, {"total", total}});
}

Reply createLead(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const bool agency = isAgency(ctx.db, businessId);
  LeadFields l;
  applyBody(b, l, agency);
  // applyBody accepts a body without a name, which leaves the field as LeadFields starts it.
  if (l.name.empty()) fail(422, "name is required");
  store::Transaction tx(ctx.db);
  requireAgent(ctx.db, businessId, l.assignedAgentId);
  const std::string id = insertLead(ctx.db, businessId, l, ctx.now());
  // Reads the row back because the reference number, the agent's name and the timestamps are not
  // in the fields that came in.
  json saved = requireLead(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Lead " + saved["referenceNumber"].get<std::string>() + " created");
}

Reply updateLead(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const bool agency = isAgency(ctx.db, businessId);
  std::optional<std::string> stage;
  // Judged before the transaction opens, as it needs only the body and the kind of business.
  // Whether the lead may leave its present stage is decided below, from the row itself.
  if (b.contains("stage")) stage = stageOf(b, agency);

  store::Transaction tx(ctx.db);
  json lead = requireLead(ctx.db, businessId, ctx.param("id"));
  const std::string id = lead["id"];
  LeadFields l = fieldsOf(lead);
  // Laid over the stored fields, inside the transaction that writes them back, since writeFields
  // replaces them all.
  applyBody(b, l, agency);
  // The agent is checked only when the body names one, so a lead whose agent is no longer active
  // can still have its notes or phone edited.
  requireAgent(ctx.db, businessId, b.contains("assignedAgentId") ? l.assignedAgentId : std::nullopt);
  const std::string current = lead["stage"];
  // Only a change of stage is refused: a lost lead can be saved with "Lost" in the body, and its
  // other fields stay editable. This stands before the first write.
  if (stage && *stage != current && (current == "Converted" || current == "Lost"))
    fail(409, "A " + current + " lead keeps its stage");
  writeFields(ctx.db, businessId, id, l, ctx.now());
  // Sending the present stage again does nothing here, so saving a lead that is already
  // "Contacted" does not renew its contact time. For a move to another stage the CASE keeps the
  // old time.
  if (stage && *stage != current) {
    const std::string at = isoTime(ctx.now());
    ctx.db
        .query("UPDATE re_leads SET stage = ?, last_contacted_at = CASE WHEN ? = 'Contacted' THEN ? "
               "ELSE last_contacted_at END WHERE business_id = ? AND id = ?",
               *stage, *stage, at, businessId, id)
        .run();
  }
  json saved = requireLead(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Lead updated");
}

Reply convert(Ctx& ctx, resources::Engine& engine) {
  const std::string& businessId = businessOf(ctx);
  store::Transaction tx(ctx.db);
  json out = convertLead(ctx.db, engine, businessId, ctx.param("id"), ctx.now());
  // Customer and lead change in one transaction, and the commit is reached only when both writes
  // went through; a customer without its converted lead would invite a second conversion.
  tx.commit();
  return http::ok(out, "Converted to customer: " + out["customer"]["name"].get<std::string>());
}

Reply sendEmail(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  json lead = requireLead(ctx.db, businessId, ctx.param("id"));
  outreach::MailRequest req;
  req.accountId = http::needString(b, "accountId");
  req.subject = http::textValue(b.value("subject", json("")), "subject", 500);
  req.body = http::textValue(b.value("body", json("")), "body", http::kMaxLongText);
  req.cc = outreach::copyList(b, "cc");
  req.bcc = outreach::copyList(b, "bcc");
  // Tested before the transport is asked for, so a lead without an address is answered with 409
  // and no mail is tried.
  if (!lead["email"].is_string()) fail(409, "This lead has no e-mail address");
  req.to = lead["email"];
  req.toName = lead["name"];
  req.values = {{"leadName", lead["name"].get<std::string>()}};
  auto transport = outreach::transportOf(ctx.svc);
  // The stamp below comes after the sending, so a send that throws does not leave the lead looking
  // contacted.
  json message = outreach::sendMail(ctx.db, ctx.svc, *transport, businessId, req, ctx.now());
  ctx.db.query("UPDATE re_leads SET last_contacted_at = ? WHERE business_id = ? AND id = ?", isoTime(ctx.now()),
               businessId, lead["id"].get<std::string>())
      .run();
  return http::ok(message, "Email sent");
}

// A cell of an import row as text: text trimmed, a number as written, anything else empty.
std::string cellOf(const json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end()) return {};
  if (it->is_string()) return http::trim(it->get_ref<const std::string&>());
  // Spreadsheet cells often hold phones as numbers: 4155550101 becomes "4155550101" and can then
  // be keyed and compared. Booleans, nulls and nested values count as empty.
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  if (it->is_number()) return it->dump();
  return {};
}

std::optional<std::string> optCell(const json& row, const char* key) {
  std::string v = cellOf(row, key);
  return v.empty() ? std::nullopt : std::optional(v);
}

Reply importLeads(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  auto list = b.find("rows");
  // A missing list is an error, while an empty one is valid and answers with nothing imported.
  if (list == b.end() || !list->is_array()) fail(422, "rows must be a list");
  if (list->size() > kMaxImportRows) fail(422, "An import takes at most 5,000 rows");
  const bool agency = isAgency(ctx.db, businessId);

  // One transaction holds the whole import. A bad row is reported and passed over, but an
  // exception drops the rows before it as well, since the commit is not reached.
  store::Transaction tx(ctx.db);
  // Loaded once, so each row costs a set lookup instead of a query. Leads without a key are left
  // out.
  std::unordered_set<std::string> emails, phones;
  {
    auto s = ctx.db.query("SELECT email_key, phone_key FROM re_leads WHERE business_id = ?", businessId);
    while (s.step()) {
      if (!s.isNull(0)) emails.insert(s.text(0));
      if (!s.isNull(1)) phones.insert(s.text(1));
    }
  }
  // Keys of the leads stored before this import, and of the rows this import has taken.
  std::unordered_set<std::string> takenEmails, takenPhones;
  int64_t imported = 0;
  json skipped = json::array();
  int64_t position = 0;
  for (const auto& row : *list) {
    // Counted before anything can skip the row, so the reported number matches the caller's list
    // even after earlier skips.
    ++position;
    const auto skip = [&](const std::string& reason) { skipped.push_back({{"row", position}, {"reason", reason}}); };
    if (!row.is_object()) {
      skip("not a row of fields");
      continue;
    }
    LeadFields l;
    l.name = cellOf(row, "name");
    l.phone = optCell(row, "phone");
    l.email = optCell(row, "email");
    // Unlike the form, an import keeps a source outside kLeadSources and limits only its length.
    // Budgets and agent are not read from the row.
    l.source = optCell(row, "source").value_or("Walk-in");
    l.notes = optCell(row, "notes");
    if (agency) l.interestType = "buy";
    const auto ek = emailKey(l.email);
    const auto pk = phoneKey(l.phone);
    // The first failing test gives the row its single reason. Form is judged before duplicates,
    // and e-mail before phone, so a row repeating both is reported for its e-mail. A missing key
    // skips its test, so rows without an address do not clash.
    if (l.name.empty()) {
      skip("Name is required");
    } else if (http::utf8Length(l.name) > http::kMaxText) {
      skip("Name is longer than " + std::to_string(http::kMaxText) + " characters");
    } else if (http::utf8Length(l.source) > http::kMaxText) {
      skip("Source is longer than " + std::to_string(http::kMaxText) + " characters");
    } else if (l.phone && l.phone->size() > 100) {
      skip("Phone is longer than 100 characters");
    } else if (l.notes && http::utf8Length(*l.notes) > http::kMaxLongText) {
      skip("Notes are longer than " + std::to_string(http::kMaxLongText) + " characters");
    } else if (l.email && !isAddress(*l.email)) {
      skip("Email is not an e-mail address");
    } else if (ek && takenEmails.count(*ek)) {
      skip("the same e-mail as an earlier row");
    } else if (ek && emails.count(*ek)) {
      skip("a lead with this e-mail already exists");
    } else if (pk && takenPhones.count(*pk)) {
      skip("the same phone as an earlier row");
    } else if (pk && phones.count(*pk)) {
      skip("a lead with this phone already exists");
    } else {
      if (ek) takenEmails.insert(*ek);
      if (pk) takenPhones.insert(*pk);
      insertLead(ctx.db, businessId, l, ctx.now());
      ++imported;
    }
  }
  tx.commit();
  // Taken before the list is moved into the answer, which leaves it unspecified. With 1 imported
  // and 2 skipped the message reads "1 lead imported · 2 skipped".
  const auto count = static_cast<int64_t>(skipped.size());
  std::string text = std::to_string(imported) + (imported == 1 ? " lead" : " leads") + " imported";
  if (count > 0) text += " · " + std::to_string(count) + " skipped";
  return http::jsonReply(200, {{"imported", imported}, {"skipped", count}, {"skippedRows", std::move(skipped)}, {"message", text}});
}

Reply leadsDashboard(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // The times are compared as text in SQL, which works as long as the stored ones have the form
  // isoTime gives, where text order is time order.
  const std::string weekAgo = isoTime(ctx.now() - kWeekMs);
  // Per address: the mails of the last week, whether the business ever mailed it and whether it wrote.
  const std::string perAddress =
      "WITH m AS (SELECT thread_key, SUM(direction = 'outbound' AND occurred_at >= ?) AS week, "
      "MAX(direction = 'outbound') AS mailed, MAX(direction <> 'outbound') AS wrote "
      "FROM email_messages WHERE business_id = ? GROUP BY thread_key) ";
  // Mailed and replied are counted per lead through the join, and leads without mail add nothing.
  // The week's mails are summed over distinct addresses in a subquery: two leads sharing an
  // address with 4 mails give 4, where the join would give 8.
  auto s = ctx.db.query(
      perAddress +
          "SELECT COUNT(*), coalesce(SUM(m.mailed), 0), coalesce(SUM(m.mailed AND m.wrote), 0), "
          "coalesce(SUM(l.stage NOT IN ('Converted', 'Lost') AND "
          "(l.last_contacted_at IS NULL OR l.last_contacted_at <= ?)), 0), "
          "(SELECT coalesce(SUM(week), 0) FROM m WHERE thread_key IN "
          "(SELECT email_key FROM re_leads WHERE business_id = ? AND email_key IS NOT NULL)) "
          "FROM re_leads l LEFT JOIN m ON m.thread_key = l.email_key WHERE l.business_id = ?",
      weekAgo, businessId, weekAgo, businessId, businessId);
  // An aggregate without GROUP BY yields one row even for a business without leads, and coalesce
  // turns its empty sums into 0.
  s.step();
  const int64_t total = s.i64(0), mailed = s.i64(1), wrote = s.i64(2), due = s.i64(3), week = s.i64(4);
  json urgent = json::array();
  {
    // The same condition as the followUpsDue count, cut to kUrgentShown: with 12 due, 5 are
    // listed. "IS NOT NULL" sorts 0 before 1, so leads without any contact come first, oldest
    // first, then those contacted longest ago.
    auto u = ctx.db.query("SELECT id, name, email, phone, last_contacted_at FROM re_leads WHERE business_id = ? "
                          "AND stage NOT IN ('Converted', 'Lost') AND "
                          "(last_contacted_at IS NULL OR last_contacted_at <= ?) "
                          "ORDER BY last_contacted_at IS NOT NULL, last_contacted_at, seq LIMIT ?",
                          businessId, weekAgo, static_cast<int64_t>(kUrgentShown));
    while (u.step())
      urgent.push_back({{"id", u.text(0)},
                        {"name", u.text(1)},
                        {"email", textOrNull(u, 2)},
                        {"phone", textOrNull(u, 3)},
                        {"lastContactedAt", textOrNull(u, 4)}});
  }
  // Whole percent of mailed leads whose address also wrote: 2 of 3 gives 66.7, so 67. As a reply
  // counts only together with a mail, the rate stays within 100; the test for 0 avoids the
  // division.
  const int64_t rate = mailed == 0 ? 0 : static_cast<int64_t>(std::llround(100.0 * double(wrote) / double(mailed)));
  return http::ok(json{{"totalLeads", total},
                       {"emailsSentWeek", week},
                       {"replyRate", rate},
                       {"followUpsDue", due},
                       {"urgent", urgent}});
}

}  // namespace

const std::vector<std::string>& leadStages(bool agency) { return agency ? kAgencyStages : kPlainStages; }

bool isAgency(store::Connection& db, const std::string& businessId) {
  // Decided by the business's own permission codes, not by its type or the caller's rights. An
  // unknown business yields no row and so counts as plain.
  return db
      .query("SELECT 1 FROM businesses b, json_each(b.permission_codes) j WHERE b.id = ? AND j.value = "
             "'manage_re_properties'",
             businessId)
      .step();
}

// Stores what it is given: name, list values and agent have to be checked by the caller, as
// createLead and importLeads do. Both call it inside their transaction, which keeps the reference
// number and the row together.
std::string insertLead(store::Connection& db, const std::string& businessId, const LeadFields& l, int64_t nowMs) {
  const std::string id = resources::newId(nowMs);
  const std::string at = isoTime(nowMs);
  // The contact time is not set, so a new lead counts as due for follow-up on the dashboard until
  // it is first contacted.
  db.query("INSERT INTO re_leads(id, business_id, reference_number, name, phone, email, email_key, phone_key, source, "
           "interest_type, budget_min, budget_max, assigned_agent_id, notes, stage, created_at, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'New', ?, ?)",
           id, businessId, resources::nextRecordNumber(db, kLeadCounter, businessId, "LD-"), l.name, l.phone, l.email,
           emailKey(l.email), phoneKey(l.phone), l.source, l.interestType, l.budgetMin, l.budgetMax,
           l.assignedAgentId, l.notes, at, at)
      .run();
  return id;
}

std::optional<json> findLead(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kLeadSelect + " WHERE l.business_id = ? AND l.id = ?", businessId, id);
  if (!s.step()) return std::nullopt;
  return leadOf(s);
}

json convertLead(store::Connection& db, resources::Engine& engine, const std::string& businessId,
                 const std::string& leadId, int64_t nowMs) {
  json lead = requireLead(db, businessId, leadId);
  // Keeps a second conversion from making another customer and replacing the lead's customer_id.
  if (lead["stage"] == "Converted") fail(409, "This lead has already been converted");
  const std::string ref = lead["referenceNumber"];
  // Inserted first, because the lead's update needs the new id. Missing phone and e-mail are
  // passed as empty text instead of null, and the lead's reference goes into the notes to show
  // where the customer came from.
  json customer = pos::insertCustomer(db, engine, {businessId, businessId},
                                      {{"name", lead["name"]},
                                       {"phone", lead["phone"].is_string() ? lead["phone"] : json("")},
                                       {"email", lead["email"].is_string() ? lead["email"] : json("")},
                                       {"address", ""},
                                       {"notes", "Lead " + ref}},
                                      nowMs);
  db.query("UPDATE re_leads SET stage = 'Converted', customer_id = ?, updated_at = ? WHERE business_id = ? AND id = ?",
           customer["id"].get<std::string>(), isoTime(nowMs), businessId, leadId)
      .run();
  return {{"lead", requireLead(db, businessId, leadId)}, {"customer", customer}};
}

void registerLeads(Registry& reg) {
  resources::Engine& engine = reg.engine;
  const http::Guard manage{http::Access::Business, {kManageLeads}};
  // The viewing form picks its lead from the list.
  reg.route("GET", "/admin/real-estate/leads", {http::Access::Business, {kManageLeads, "manage_re_viewings"}}, listLeads);
  reg.route("POST", "/admin/real-estate/leads", manage, createLead);
  reg.route("GET", "/admin/real-estate/leads/dashboard", manage, leadsDashboard);
  reg.route("POST", "/admin/real-estate/leads/import", manage, importLeads);
  reg.route("PATCH", "/admin/real-estate/leads/{id}", manage, updateLead);
  // The handler keeps a reference to the engine, which therefore has to live as long as the
  // routes.
  reg.route("POST", "/admin/real-estate/leads/{id}/convert", manage,
            [&engine](Ctx& ctx) { return convert(ctx, engine); });
  reg.route("POST", "/admin/real-estate/leads/{id}/send-email", manage, sendEmail);

  outreach::setLeadNames([](store::Connection& db, const std::string& businessId,
                            const std::string& email) -> std::optional<std::string> {
    // Several leads can share an address; the one with the highest seq gives the name.
    auto s = db.query("SELECT name FROM re_leads WHERE business_id = ? AND email_key = ? ORDER BY seq DESC LIMIT 1",
                      businessId, outreach::threadKeyOf(email));
    if (!s.step()) return std::nullopt;
    return s.text(0);
  });
  outreach::setMailSentHook([](store::Connection& db, const std::string& businessId, const std::string& key,
                               const std::string& at) {
    // Stamps each lead of the business with this address. The time only moves forward, so a mail
    // reported late does not replace a newer contact. The key is compared as it comes and must
    // already be in thread key form.
    db.query("UPDATE re_leads SET last_contacted_at = ? WHERE business_id = ? AND email_key = ? "
             "AND (last_contacted_at IS NULL OR last_contacted_at < ?)",
             at, businessId, key, at)
        .run();
  });
}

}  // namespace tolvaro::realestate
