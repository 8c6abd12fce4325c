// Demo leads: the demo agency's buyers and tenants in each stage of its pipeline, most with its agent, and
// the demo outreach business's sales leads with its mailbox, this week's mails to four of them and one
// reply.
#include "core/clock.hpp"
#include "features/outreach/outreach.hpp"
#include "features/realestate/leads.hpp"
#include "features/realestate/realestate.hpp"

namespace tolvaro::realestate {

namespace {

constexpr int64_t kHourMs = 3'600'000;

// Compared with the seed's business type in seedLeads, so it must match that text exactly or the
// business gets no outreach leads.
const char* const kOutreachType = "Lead Management";
const char* const kOutreachMailbox = "hello@demo-outreach.example.com";

// One row of seed data, copied into LeadFields by seedLead. The texts are plain C strings and must
// not be null, because opt and the string conversions read them directly.
struct DemoLead {
  const char* name;
  const char* phone;
  const char* email;  // "" for none
  const char* source;
  const char* interest;  // "" outside agencies
  double budgetMin, budgetMax;
  // True takes the agent handed to seedLead. The lead still stays unassigned when that agent is
  // empty.
  bool assigned;
  const char* stage;
  int64_t contactedDaysAgo;  // -1: never, or stamped by a seeded mail
};

// Turns an empty text into nullopt, which insertLead stores as NULL. The first character is read
// to decide, so v must point to a string.
std::optional<std::string> opt(const char* v) { return *v ? std::optional<std::string>(v) : std::nullopt; }

// Stores the row as a new lead first and then moves it to its stage, since insertLead starts a
// lead at "New". Returns the new lead's id.
std::string seedLead(SeedContext& s, const DemoLead& d, const std::optional<std::string>& agent) {
  LeadFields l;
  l.name = d.name;
  l.phone = opt(d.phone);
  l.email = opt(d.email);
  l.source = d.source;
  l.interestType = opt(d.interest);
  // The upper bound decides for both: with 0 the two budgets stay empty instead of being stored as
  // 0. A row with 1500 and 1900 stores both.
  if (d.budgetMax > 0) {
    l.budgetMin = d.budgetMin;
    l.budgetMax = d.budgetMax;
  }
  if (d.assigned) l.assignedAgentId = agent;
  const std::string id = insertLead(s.db, s.businessId, l, s.now);
  std::optional<std::string> contacted;
  // Counts back whole days and two more hours from the seed's time. With 15 days and a seed at 20
  // June 12:00 the result is 5 June 10:00; 0 days would mean two hours ago, and -1 skips the
  // stamp.
  if (d.contactedDaysAgo >= 0) contacted = isoTime(s.now - d.contactedDaysAgo * kDayMs - 2 * kHourMs);
  // Setting the stage text alone would leave a converted lead without its customer, so this one
  // goes through convertLead, which creates both. Other stages need no further records and are
  // written directly.
  if (std::string(d.stage) == "Converted") {
    convertLead(s.db, s.engine, s.businessId, id, s.now);
  } else {
    s.db.query("UPDATE re_leads SET stage = ? WHERE id = ?", d.stage, id).run();
  }
  // Written last, once the stage is set, so the row's own contact time is the one that stands.
  if (contacted) s.db.query("UPDATE re_leads SET last_contacted_at = ? WHERE id = ?", contacted, id).run();
  return id;
}

// The agency's leads; Bailey's address is that of the seeded inbox conversation, which stamps the lead.
void seedAgencyLeads(SeedContext& s) {
  // Rows are stored in this order and take their references in it, so Tom Becker gets the lowest
  // number and Priya Nair the highest. The closed leads therefore come first and the new one last.
  const DemoLead leads[] = {
      {"Tom Becker", "+12025550307", "tom.becker@example.com", "Referral", "buy", 420000, 450000, true, "Converted", 15},
      {"Hannah Lee", "+12025550306", "hannah.lee@example.com", "Walk-in", "rent", 1500, 1900, false, "Lost", 20},
      {"Daniel Kim", "+12025550305", "", "Phone", "buy", 500000, 650000, true, "Negotiating", 12},
      {"Marcus Bell", "+12025550303", "marcus.bell@example.com", "Portal", "rent", 2000, 2600, true, "Qualified", 9},
      {"Sofia Alvarez", "+12025550304", "sofia.alvarez@example.com", "Social Media", "buy", 300000, 350000, true,
       "Viewing Scheduled", 2},
      {"Bailey Prospect", "+12025550301", "buyer.prospect@example.com", "Website", "buy", 400000, 480000, true,
       "Contacted", -1},
      {"Priya Nair", "+12025550302", "priya.nair@example.com", "Referral", "rent", 1800, 2200, true, "New", -1},
  };
  auto agent = s.userIds.find("agent");
  // Without a seeded user under the key "agent" the leads are still stored, only unassigned.
  const std::optional<std::string> agentId =
      agent == s.userIds.end() ? std::nullopt : std::optional<std::string>(agent->second);
  for (const auto& d : leads) seedLead(s, d, agentId);
}

// The outreach business's sales leads: mails this week to Jordan (who replied), Casey, Morgan and Riley;
// Jamie was called ten days ago and Taylor never, so those two are due.
void seedOutreachLeads(SeedContext& s) {
  // Closed and older leads come first here too. The addresses of Riley, Morgan, Casey and Jordan
  // are used again by the mails below, so change them in both places.
  const DemoLead leads[] = {
      {"Sam Ortiz", "+12025550417", "", "Portal", "", 0, 0, false, "Lost", 30},
      {"Jamie Fox", "+12025550416", "jamie.fox@example.com", "Other", "", 0, 0, false, "Qualified", 10},
      {"Taylor Brooks", "+12025550415", "taylor.brooks@example.com", "Walk-in", "", 0, 0, false, "New", -1},
      {"Riley Chen", "+12025550414", "riley.chen@example.com", "Phone", "", 0, 0, false, "Negotiating", -1},
      {"Morgan Patel", "+12025550413", "morgan.patel@example.com", "Social Media", "", 0, 0, false, "Qualified", -1},
      {"Casey Rivera", "+12025550412", "casey.rivera@example.com", "Referral", "", 0, 0, false, "Contacted", -1},
      {"Jordan Miles", "+12025550411", "jordan.miles@example.com", "Website", "", 0, 0, false, "Contacted", -1},
  };
  // The leads go in before the mails, because those marked -1 that were mailed get their contact
  // time from the stored message.
  for (const auto& d : leads) seedLead(s, d, std::nullopt);

  const char* const signature = "<p>Best,<br><strong>Demo Outreach</strong></p>";
  // The account comes before the messages because each storeMessage call below takes its id.
  const std::string account =
      outreach::seedAccount(s, kOutreachMailbox, "Demo Outreach", "smtp", true, true, "smtp.demo-outreach.example.com",
                            "imap.demo-outreach.example.com", signature);
  struct Mail {
    const char* to;
    const char* name;
    int64_t hoursAgo;
  };
  // Oldest first: Riley's mail is 5 * 24 = 120 hours old, Jordan's only 4.
  const Mail mails[] = {{"riley.chen@example.com", "Riley Chen", 5 * 24},
                        {"morgan.patel@example.com", "Morgan Patel", 3 * 24},
                        {"casey.rivera@example.com", "Casey Rivera", 2 * 24},
                        {"jordan.miles@example.com", "Jordan Miles", 4}};
  for (const auto& m : mails) {
    // The plain text is the source of both versions: bodyHtmlOf derives the HTML from it, and the
    // signature is added to the HTML alone.
    const std::string text = std::string("Hi ") + m.name +
                             ",\n\nThanks for your interest in our services. Would a short call this week suit you?";
    outreach::storeMessage(s.db, s.businessId, account, "outbound", m.to, m.name, "A quick call this week?",
                           outreach::bodyHtmlOf(text) + "<br><br>" + signature, text,
                           isoTime(s.now - m.hoursAgo * kHourMs), s.now);
  }
  const std::string reply = "Hello,\n\nThursday afternoon works for me. Talk then!\n\nJordan";
  // Dated one hour back, three hours after the mail to Jordan it answers, so the conversation
  // reads in the right order.
  outreach::storeMessage(s.db, s.businessId, account, "inbound", "jordan.miles@example.com", "Jordan Miles",
                         "Re: A quick call this week?", outreach::bodyHtmlOf(reply), reply, isoTime(s.now - kHourMs),
                         s.now);
}

}  // namespace

void seedLeads(SeedContext& s) {
  // A business of another type gets no demo leads.
  if (s.businessType == kAgencyType) seedAgencyLeads(s);
  else if (s.businessType == kOutreachType) seedOutreachLeads(s);
}

}  // namespace tolvaro::realestate
