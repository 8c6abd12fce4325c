// The demo studio's project clients: Northwind Home Goods, the online store's client, with a portal
// sign-in (the demo password) and four invoices sent to it (paid in dollars; in euros at 17 % in three
// instalments, the first paid; one with a 10 % cut shown to the client; one whose payment proof waits),
// and Harbour Cafe, the branding job's client, without an e-mail and so with a draft never sent.
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "core/money.hpp"
#include "features/projects/clients.hpp"
#include "features/projects/common.hpp"
#include "features/projects/projects.hpp"
#include "resources/doc_values.hpp"
#include "seed/demo_files.hpp"
#include "seed/seed.hpp"

namespace tolvaro::projects {

namespace {

using nlohmann::json;

// Fills the demo business with two project clients whose five invoices cover the five statuses of
// settleInvoiceStatus. ClientSeeder writes the rows; seedClients calls it in order: clients, their
// links to projects, the portal sign-in, then invoices with payments, and last the statuses. The
// projects and the admin user have to exist before, since projects are found by name and the admin
// is named as the recorder of payments.
const char* const kClientEmail = "client@demo.tolvaro.test";

// The invoices below fill this by position, so a new member belongs at the end, with a default. An
// empty currency is stored as it is, without a code.
struct Invoice {
  std::vector<money::InvoiceLine> lines;
  double taxRate = 0;
  std::optional<std::string> currency;
  double cutPct = 0;  // 0: no third party
  bool showCut = false;
  int daysAgo = 0;
  bool sent = true;
};

// One seeder serves the whole run, because the counter n is what keeps its ids apart.
struct ClientSeeder {
  SeedContext& s;
  int n = 0;

  // Each call moves the time given to newId on by a millisecond: now + 501, now + 502 and so on.
  std::string id() { return resources::newId(s.now + 500 + ++n); }
  std::string at(int daysAgo) const { return isoTime(s.now - daysAgo * kDay); }

  std::string client(const std::string& name, const std::string& email, const std::string& company,
                     const std::string& contact, const std::string& phone) {
    const std::string cid = id();
    s.db.query("INSERT INTO project_clients(id, business_id, name, contact_person, email, phone, company, created_at, "
               "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               cid, s.businessId, name, contact, email, phone, company, at(0), at(0))
        .run();
    return cid;
  }

  std::string invoice(const std::string& clientId, const Invoice& inv) {
    const std::string iid = id();
    // Line amounts are whole currency units, totals are cents: 1,500 and 450 without tax give
    // 195000.
    const money::InvoiceTotals t = money::totalsOf(inv.lines, inv.taxRate);
    json lines = json::array();
    for (const auto& l : inv.lines) lines.push_back({{"description", l.description}, {"amount", l.amount}});
    const std::string number = resources::nextRecordNumber(s.db, kClientInvoiceCounter, s.businessId, "CI-", 4);
    // The third party's share is taken from the total with tax; 10 % of 1,000.00 is 100.00. A
    // draft gets no sent_at. The status is not set here but by the last loop of seedClients.
    s.db.query("INSERT INTO project_client_invoices(id, business_id, client_id, invoice_number, line_items, tax_rate, "
               "currency, subtotal_cents, tax_cents, total_cents, third_party_enabled, third_party_percentage, "
               "third_party_cents, show_third_party, sent_at, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               iid, s.businessId, clientId, number, lines.dump(), inv.taxRate, inv.currency, t.subtotalCents,
               t.taxCents, t.totalCents, inv.cutPct > 0, inv.cutPct, money::percentOf(t.totalCents, inv.cutPct),
               inv.showCut, inv.sent ? std::optional(at(inv.daysAgo)) : std::nullopt, at(inv.daysAgo), at(inv.daysAgo))
        .run();
    return iid;
  }

  // Writes the payment and adds it to the invoice's paid_cents; the two have to agree. The status
  // is untouched, so settleInvoiceStatus must run afterwards.
  void pay(const std::string& invoiceId, int64_t cents, int daysAgo, const std::string& note) {
    s.db.query("INSERT INTO project_client_payments(id, invoice_id, amount_cents, note, recorded_by, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               id(), invoiceId, cents, note, s.userIds["admin"], at(daysAgo))
        .run();
    s.db.query("UPDATE project_client_invoices SET paid_cents = paid_cents + ? WHERE id = ?", cents, invoiceId).run();
  }
};

// A small grey picture of a transfer slip: a dark header band and ruled lines.
std::string slipPng() {
  // The band covers the top 14 rows. The ruled lines fall on rows 36, 48, 60 and 72, the multiples
  // of 12 above 24 in a picture 80 high.
  return seed::greyPng(120, 80, [](int x, int y) {
    if (y < 14) return 60;
    if (y > 24 && y % 12 == 0 && x > 10 && x < 110) return 120;
    return 235;
  });
}

}  // namespace

void seedClients(SeedContext& s) {
  if (s.businessType != kBusinessType) return;
  ClientSeeder seed{s};
  std::string storeProject, brandingProject;
  {
    // A project that is not found leaves its id empty, and the loop below skips that link.
    auto q = s.db.query("SELECT id, json_extract(doc, '$.name') FROM projects WHERE business_id = ?", s.businessId);
    while (q.step()) {
      if (q.text(1) == "Northwind Online Store") storeProject = q.text(0);
      if (q.text(1) == "Harbour Cafe Branding") brandingProject = q.text(0);
    }
  }
  const std::string northwind =
      seed.client("Northwind Home Goods", kClientEmail, "Northwind Home Goods Ltd", "Nora North", "+12025550188");
  const std::string harbour = seed.client("Harbour Cafe", "", "Harbour Cafe", "Hal Harbour", "");
  for (const auto& [project, client] : {std::pair{storeProject, northwind}, std::pair{brandingProject, harbour}}) {
    if (project.empty()) continue;
    s.db.query("UPDATE projects SET doc = json_set(doc, '$.projectClientId', ?) WHERE id = ?", client, project).run();
  }

  // The portal sign-in shares the demo password.
  const std::string user = seed::createUser(s.db, s.svc, s.businessId, s.mainBranchId, "Northwind Home Goods",
                                            kClientEmail, "", crypto::randomToken(16), kClientRole, {}, true);
  // The random token given to createUser is only a placeholder; the admin's hash takes its place
  // here.
  s.db.query("UPDATE users SET password_hash = (SELECT password_hash FROM users WHERE id = ?) WHERE id = ?",
             s.userIds["admin"], user)
      .run();
  s.db.query("UPDATE project_clients SET user_id = ? WHERE id = ?", user, northwind).run();
  s.svc.log(std::string("demo account: project client ") + kClientEmail + " (the demo password)");

  const std::string paid = seed.invoice(northwind, {{{"Store setup", 1500}, {"Product photography", 450}}, 0, {}, 0, false, 40});
  seed.pay(paid, 195000, 30, "Bank transfer");

  const std::string euro = seed.invoice(northwind, {{{"Monthly store management", 2400}}, 17, "EUR", 0, false, 20});
  const int64_t euroTotal = money::totalsOf({{"", 2400}}, 17).totalCents;  // 2,808.00
  // The last share takes what the division leaves, so the three add up to the total. Here 280800
  // cents split evenly into 93600 each; 100 cents would give 33, 33 and 34.
  const int64_t share[] = {euroTotal / 3, euroTotal / 3, euroTotal - 2 * (euroTotal / 3)};
  for (int i = 0; i < 3; ++i) {
    const bool first = i == 0;
    // Due dates lie 10 days back, then 20 and 50 days ahead. Only the first instalment is paid, 8
    // days ago, which the payment below repeats with the same amount and day.
    s.db.query("INSERT INTO project_client_installments(id, invoice_id, installment_number, amount_cents, due_date, "
               "status, paid_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
               seed.id(), euro, i + 1, share[i], isoDate(s.now + (i * 30 - 10) * kDay), first ? "Paid" : "Pending",
               first ? std::optional<std::string>(seed.at(8)) : std::nullopt)
        .run();
  }
  s.db.query("UPDATE project_client_invoices SET installments_enabled = 1 WHERE id = ?", euro).run();
  seed.pay(euro, share[0], 8, "Installment #1");

  seed.invoice(northwind, {{{"Marketplace listing campaign", 800}, {"Ad creative", 200}}, 0, {}, 10, true, 10});

  const std::string submitted = seed.invoice(northwind, {{{"Holiday landing page", 650}}, 0, {}, 0, false, 5});
  const std::string proof =
      seed::storeDemoUpload(s, "transfer-slip.png", "png", "image/png", slipPng(), seed::Upload::Private);
  // Nothing is paid on this invoice, so the waiting proof makes it "Payment Submitted" when it is
  // settled.
  s.db.query("UPDATE project_client_invoices SET proof_url = ?, proof_submitted_at = ? WHERE id = ?", proof,
             seed.at(1), submitted)
      .run();

  seed.invoice(harbour, {{{"Logo and colour palette", 600}}, 0, {}, 0, false, 12, false});

  // The ids are collected before the first status is written, so the query is not still reading
  // the table being updated. This comes last because a status depends on the payments and the
  // proof above.
  std::vector<std::string> ids;
  {
    auto q = s.db.query("SELECT id FROM project_client_invoices WHERE business_id = ?", s.businessId);
    while (q.step()) ids.push_back(q.text(0));
  }
  for (const auto& i : ids) settleInvoiceStatus(s.db, s.businessId, i, s.now);
}

}  // namespace tolvaro::projects
