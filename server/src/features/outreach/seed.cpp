// Demo data of the outreach area, for the demo agency only: its lettings mailbox (SMTP, the default) and a
// Gmail one switched off, two templates, and a conversation with a buyer whose reply waits, unread, in the
// lettings mailbox's folder.
#include <filesystem>
#include <fstream>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/outreach/outreach.hpp"
#include "features/realestate/realestate.hpp"
#include "resources/engine.hpp"

namespace tolvaro::outreach {

namespace {

using nlohmann::json;

// The address is both the sending account's email_address and the name of its folder under
// mailboxesDir. Changing it in one place alone would leave the buyer's reply in a folder that
// belongs to no seeded account.
const char* const kLettings = "lettings@demo-realty.example.com";
const char* const kBuyer = "buyer.prospect@example.com";

// The listing sorts templates by descending rowid, so the order of these calls shows: the template
// inserted last, "Follow-up after viewing", is listed first.
void templateRow(SeedContext& s, const char* name, const char* subject, const char* body) {
  s.db.query("INSERT INTO email_templates(id, business_id, name, subject, body, created_at) VALUES (?, ?, ?, ?, ?, ?)",
             resources::newId(s.now), s.businessId, name, subject, body, isoTime(s.now))
      .run();
}

}  // namespace

// Both host arguments are dereferenced to choose the ports, so they must point to text, if only an
// empty one; signature alone may be null and is then stored as NULL. A set smtpHost gets port 587
// and a set imapHost port 993, while an empty one gets 0.
std::string seedAccount(SeedContext& s, const char* address, const char* name, const char* provider, bool active,
                        bool isDefault, const char* smtpHost, const char* imapHost, const char* signature) {
  const std::string id = resources::newId(s.now);
  s.db.query("INSERT INTO email_accounts(id, business_id, email_address, display_name, provider, is_active, is_default, "
             "signature_html, smtp_host, smtp_port, imap_host, imap_port, secret_sealed, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, s.businessId, address, name, provider, active, isDefault,
             signature ? std::optional<std::string>(signature) : std::nullopt, smtpHost, *smtpHost ? 587 : 0, imapHost,
             *imapHost ? 993 : 0, s.svc.secrets.seal(crypto::randomToken(24)), isoTime(s.now))
      .run();
  return id;
}

// The account comes first because the stored message needs its id. Nothing is written for a
// business of another type.
void seedDemo(SeedContext& s) {
  if (s.businessType != realestate::kAgencyType) return;
  const std::string lettings =
      seedAccount(s, kLettings, "Demo Realty Lettings", "smtp", true, true, "smtp.demo-realty.example.com",
                  "imap.demo-realty.example.com", "<p>Kind regards,<br><strong>Demo Realty Lettings</strong></p>");
  seedAccount(s, "demorealty.listings@gmail.com", "Demo Realty Listings", "gmail", false, false, "", "", nullptr);
  templateRow(s, "New listing alert", "A new home that fits your search",
              "Hello,\n\nA new listing has just come in that matches what you are looking for. Reply to this e-mail "
              "to book a viewing.");
  templateRow(s, "Follow-up after viewing", "Thanks for visiting, {{leadName}}!",
              "Hi {{leadName}},\n\nThank you for viewing the flat on Harbor View Drive today. Let us know if you have "
              "any questions or would like to make an offer.");

  // The plain text is used twice: as HTML with the signature added for the message body, and as it
  // stands for the thread's snippet, which therefore holds no signature.
  const std::string text =
      "Hi Bailey,\n\nThe two-bedroom flat at 250 Harbor View Drive is still available. Would Saturday at 11:00 suit "
      "you for a viewing?";
  // The times keep the conversation in order: this message is dated three hours before s.now and
  // the reply 40 minutes before it.
  storeMessage(s.db, s.businessId, lettings, "outbound", kBuyer, "Bailey Prospect", "Viewing at Harbor View Drive",
               bodyHtmlOf(text) + "<br><br><p>Kind regards,<br><strong>Demo Realty Lettings</strong></p>", text,
               isoTime(s.now - 3 * 3'600'000), s.now);

  // The buyer's answer arrives as a file of the lettings mailbox; the inbox takes it in when it is listed.
  namespace fs = std::filesystem;
  const fs::path inbox = fs::path(s.svc.settings.mailboxesDir) / kLettings / "inbox";
  // With an error_code, create_directories reports a failure here instead of throwing, so an
  // unwritable folder costs the demo only its reply; the rows written above stay.
  std::error_code ec;
  fs::create_directories(inbox, ec);
  if (ec) return;
  json mail = {{"from", kBuyer},
               {"fromName", "Bailey Prospect"},
               {"subject", "Re: Viewing at Harbor View Drive"},
               {"text", "Hello,\n\nSaturday at 11:00 works for me. Is parking available near the building?\n\nBailey"},
               {"date", isoTime(s.now - 40 * 60'000)}};
  // The file name is fixed, so seeding again over the same folder overwrites the reply instead of
  // adding a second one. The temporary stream is flushed and closed at the end of this statement.
  std::ofstream(inbox / "0001-buyer-reply.json") << mail.dump(2) << "\n";
}

}  // namespace tolvaro::outreach
