// The client portal: a project client's sign-in reads the projects whose projectClientId is its client
// and that client's invoices, and hands in payment proofs. Only role "project-client" is admitted, and
// every query is scoped to the business and client its sign-in carries.
//   GET /client/dashboard      counts, the totals of all its projects over all dates (milestone income
//        counted) and the five projects with the highest profit (ties by name)
//   GET /client/projects       oldest first, with their totals
//   GET /client/projects/{id}  the project's public fields, its income entries, expenses and milestones
//   GET /client/invoices       newest first; the third party's share only when shown to the client
//   PATCH /client/invoices/{invoiceId}/submit-proof {proofUrl}
//        an image upload (PNG, JPEG or WEBP by its stored bytes, at most 5 MiB) made by this same sign-in
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/clients.hpp"
#include "features/projects/projects.hpp"
#include "features/projects/totals.hpp"
#include "http/uploads.hpp"
#include "http/validate.hpp"
#include "http/web_routes.hpp"

namespace tolvaro::projects {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Both members are references into the sign-in held by the request's Ctx, so a Scope must not
// outlive the request it was made from.
struct Scope {
  const std::string& businessId;
  const std::string& clientId;
};
Scope scopeOf(const Ctx& ctx) { return {ctx.user().businessId, ctx.user().clientId}; }

// A project whose doc has no projectClientId never matches, because json_extract then gives NULL
// and NULL equals nothing. The rowid settles equal created_at values, so the order is the same on
// each call.
std::vector<ProjectRow> clientProjects(store::Connection& db, const Scope& scope) {
  std::vector<ProjectRow> rows;
  auto s = db.query("SELECT id, doc, created_at, updated_at FROM projects WHERE business_id = ? AND "
                    "json_extract(doc, '$.projectClientId') = ? ORDER BY created_at, rowid",
                    scope.businessId, scope.clientId);
  while (s.step()) rows.push_back({s.text(0), json::parse(s.text(1)), s.text(2), s.text(3)});
  return rows;
}

// The dashboard and the project list both take their figures from here, so the two pages agree.
// Both then look rows up with at(), which throws unless there is an entry for each row's id.
std::map<std::string, Totals> totalsOf(store::Connection& db, const Scope& scope, const std::vector<ProjectRow>& rows) {
  return projectTotals(db, scope.businessId, rows, Period{}, true);
}

Reply dashboard(Ctx& ctx) {
  const Scope scope = scopeOf(ctx);
  const auto rows = clientProjects(ctx.db, scope);
  const auto totals = totalsOf(ctx.db, scope, rows);
  double income = 0, expense = 0;
  int active = 0;
  struct Top {
    std::string name;
    double profit;
    json row;
  };
  // Holds every project, not just five, since the best ones are known only after sorting. Name and
  // profit sit beside the JSON row so that the comparison need not read them back out of it.
  std::vector<Top> top;
  for (const auto& row : rows) {
    const Totals& t = totals.at(row.id);
    income += t.totalIncome;
    expense += t.totalExpense;
    const std::string status = row.doc.value("status", "");
    if (status == "Active") ++active;
    const std::string name = row.doc.value("name", "");
    top.push_back({name, t.profit,
                   {{"id", row.id}, {"name", name}, {"status", status}, {"profit", t.profit}, {"income", t.totalIncome}}});
  }
  // Highest profit first, then name: profits C 50, B 80, A 80 come out as A, B, C. Projects equal
  // in both keep the order of clientProjects, oldest first.
  std::stable_sort(top.begin(), top.end(), [](const Top& a, const Top& b) {
    return a.profit != b.profit ? a.profit > b.profit : a.name < b.name;
  });
  json projects = json::array();
  // The rows are moved out, so top must not be read for its JSON after this loop. With fewer than
  // five projects the list is just shorter.
  for (size_t i = 0; i < top.size() && i < 5; ++i) projects.push_back(std::move(top[i].row));
  // The counts and sums cover all the client's projects, whatever their status, and not only the
  // five listed.
  return http::ok(json{{"totalProjects", rows.size()},
                       {"activeProjects", active},
                       {"totalIncomeUSD", income},
                       {"totalExpenseUSD", expense},
                       {"netProfitUSD", income - expense},
                       {"projects", std::move(projects)}});
}

Reply projectList(Ctx& ctx) {
  const Scope scope = scopeOf(ctx);
  const auto rows = clientProjects(ctx.db, scope);
  const auto totals = totalsOf(ctx.db, scope, rows);
  json out = json::array();
  for (const auto& row : rows) {
    const Totals& t = totals.at(row.id);
    out.push_back({{"id", row.id},
                   {"name", row.doc.value("name", "")},
                   {"status", row.doc.value("status", "")},
                   {"description", row.doc.value("description", "")},
                   {"totalIncome", t.totalIncome},
                   {"totalExpense", t.totalExpense},
                   {"profit", t.profit}});
  }
  return http::ok(out);
}

// Looks the key up with find because operator[] on a const object is undefined for an absent key.
// The stored value is passed on with its own type, whereas value() would convert it to the type of
// its default.
json field(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it == doc.end() ? json(nullptr) : *it;
}

// The copy of an entry's keys the client may read (absent keys read as null).
json pick(const json& doc, std::initializer_list<const char*> keys) {
  // The result is built from the named keys alone, so a key added to the stored doc later stays
  // out of the reply until a caller lists it.
  json out = json::object();
  for (const char* key : keys) out[key] = field(doc, key);
  return out;
}

Reply projectDetail(Ctx& ctx) {
  const Scope scope = scopeOf(ctx);
  const std::string& id = ctx.param("id");
  json doc;
  {
    // The client is part of the condition, so another client's project gives the same 404 as an id
    // that does not exist.
    auto s = ctx.db.query("SELECT doc FROM projects WHERE id = ? AND business_id = ? AND "
                          "json_extract(doc, '$.projectClientId') = ?",
                          id, scope.businessId, scope.clientId);
    if (!s.step()) fail(404, "Project not found");
    doc = json::parse(s.text(0));
  }
  json project = pick(doc, {"name", "status", "description", "startDate", "endDate", "marketplace", "accountCode",
                            "estimatedBudget", "monthlyRevenuePlan"});
  project["id"] = id;
  // Read apart from pick so that an absent flag becomes false and not null.
  project["isMilestone"] = doc.value("isMilestone", false);

  const std::string currency = finance::businessCurrency(ctx.db, scope.businessId);
  // An absent category counts as ecommerce, and one that findCategory does not know uses the
  // ecommerce table too.
  const Category* category = findCategory(doc.value("category", "ecommerce"));
  const std::string_view table = category ? category->entryTable : "ecommerce";
  // The one entry kind listed as income for this project. Any other table gives nullptr, and the
  // incomes list then stays empty.
  const char* incomeKind = table == "ecommerce"     ? kindName(EntryKind::Income)
                           : table == "call_center" ? kindName(EntryKind::CallCenter)
                           : table == "universal"   ? kindName(EntryKind::CategoryEntry)
                                                    : nullptr;
  // Loaded once, so naming the category of each expense needs no query of its own.
  std::map<std::string, std::string> categoryNames;
  {
    auto s = ctx.db.query("SELECT id, name FROM expense_categories WHERE business_id = ?", scope.businessId);
    while (s.step()) categoryNames.emplace(s.text(0), s.text(1));
  }
  // Amounts in US dollars: the stored amountInUSD, else the amount at today's rate of its currency.
  auto withUsd = [&](json& out, const json& e) {
    // An entry without an amount shows 0, and one without a currency shows the business currency.
    out["amount"] = e.value("amount", 0.0);
    out["amountInUSD"] = entryUsd(e, currency);
    out["currency"] = e.value("currency", currency);
  };
  json incomes = json::array(), expenses = json::array(), milestones = json::array();
  auto s = ctx.db.query("SELECT id, kind, doc FROM project_entries WHERE project_id = ? AND business_id = ? ORDER BY seq",
                        id, scope.businessId);
  // One pass sorts the entries into three lists, each in seq order. An entry that fits no branch
  // is left out, such as a call centre entry in an ecommerce project.
  while (s.step()) {
    const std::string kind = s.text(1);
    const json e = json::parse(s.text(2));
    // The null test must come first, since comparing a std::string with a null pointer is
    // undefined.
    if (incomeKind && kind == incomeKind) {
      // Must run before withUsd, which would turn the missing amount into an income of 0.
      if (kind == kindName(EntryKind::CallCenter) && !e.contains("amount")) continue;
      json out = pick(e, {"itemCost", "itemCostType", "taxAmount", "taxAmountType", "quantity"});
      withUsd(out, e);
      out["description"] = e.value("title", "");
      out["category"] = nullptr;
      // entryDate stands in only when incomeDate is absent; an incomeDate stored as null is passed
      // on as null.
      out["incomeDate"] = e.contains("incomeDate") ? e["incomeDate"] : field(e, "entryDate");
      incomes.push_back(std::move(out));
    } else if (kind == kindName(EntryKind::Expense)) {
      json out = json::object();
      withUsd(out, e);
      out["description"] = e.value("title", "");
      // An expense with no categoryId and one whose id is not among the business's categories both
      // end at end(), which gives a null category.
      auto name = e.contains("categoryId") ? categoryNames.find(e["categoryId"].get<std::string>()) : categoryNames.end();
      out["category"] = name == categoryNames.end() ? json(nullptr) : json(name->second);
      out["expenseDate"] = field(e, "expenseDate");
      expenses.push_back(std::move(out));
    } else if (kind == kindName(EntryKind::Milestone)) {
      json out = pick(e, {"title", "dueDate", "status", "amount"});
      out["id"] = s.text(0);
      // A milestone without an amount keeps null in both amount fields, unlike incomes and
      // expenses, where withUsd shows 0 for amount.
      out["amountInUSD"] = e.contains("amount") ? json(entryUsd(e, currency)) : json(nullptr);
      milestones.push_back(std::move(out));
    }
  }
  return http::ok(json{{"project", std::move(project)},
                       {"incomes", std::move(incomes)},
                       {"expenses", std::move(expenses)},
                       {"milestones", std::move(milestones)}});
}

// The invoices as the client sees them: the third party's share only when shown to the client.
json visibleInvoices(Ctx& ctx, const Scope& scope) {
  json out = clientInvoices(ctx, scope.businessId, scope.clientId);
  for (auto& inv : out) {
    inv.erase("clientId");
    // An absent flag counts as false, so the share stays hidden unless the invoice says otherwise.
    if (inv.value("showThirdPartyToClient", false)) continue;
    // The fields are overwritten and not erased, so a hidden share reads the same as an invoice
    // with no third party.
    inv["thirdPartyEnabled"] = false;
    inv["thirdPartyPercentage"] = 0;
    inv["thirdPartyAmount"] = 0;
  }
  return out;
}

Reply invoices(Ctx& ctx) { return http::ok(visibleInvoices(ctx, scopeOf(ctx))); }

// Largest payment proof image, in bytes.
constexpr int64_t kMaxProofBytes = 5 * 1024 * 1024;

// Needs the first 12 bytes at most: WEBP has RIFF at 0 and its own mark at 8, and 8 + 4 = 12. The
// size test in starts comes before substr, which throws when the offset is past the end, so short
// input simply does not match.
bool imageSignature(const std::string& head) {
  auto starts = [&](std::string_view sig, size_t at = 0) {
    return head.size() >= at + sig.size() && std::string_view(head).substr(at, sig.size()) == sig;
  };
  return starts("\x89PNG\r\n\x1a\n") || starts("\xff\xd8\xff") || (starts("RIFF") && starts("WEBP", 8));
}

// The key of the upload the link names, when this sign-in made it and it is an image proof may take.
std::string checkedProof(Ctx& ctx, const Scope& scope, const json& value) {
  // A body without proofUrl arrives here as null and gets the same answer as an empty string.
  if (!value.is_string() || value.get<std::string>().empty()) fail(422, "proofUrl is required");
  auto key = http::businessUploadKey(ctx.db, scope.businessId, value.get<std::string>());
  if (!key) fail(422, "proofUrl must be an image you uploaded");
  auto s = ctx.db.query("SELECT user_id, size FROM uploads WHERE key = ?", *key);
  // An upload with no recorded user, or made by another user, gets the same message as a link that
  // names no upload.
  if (!s.step() || s.isNull(0) || s.text(0) != ctx.user().userId) fail(422, "proofUrl must be an image you uploaded");
  // The size comes from the upload's row, so no file is read for it. Exactly 5,242,880 bytes still
  // passes.
  if (s.i64(1) > kMaxProofBytes) fail(422, "The proof image must be at most 5 MB");
  http::makeUploadPrivate(ctx.db, scope.businessId, *key);  // a payment proof
  std::ifstream in(std::filesystem::path(ctx.svc.settings.uploadsDir) / *key, std::ios::binary);
  std::string head(12, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts head to what was really read: a 5-byte file leaves 5 bytes, and a file that cannot be
  // opened leaves none. The signature test then refuses it.
  head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  if (!imageSignature(head)) fail(422, "The proof must be a PNG, JPEG or WEBP image");
  return *key;
}

Reply submitProof(Ctx& ctx) {
  const Scope scope = scopeOf(ctx);
  const std::string& invoiceId = ctx.param("invoiceId");
  const json& b = ctx.object();
  // The status check, the proof check and the update share this transaction, and each fail leaves
  // before the commit at the end.
  store::Transaction tx(ctx.db);
  {
    auto s = ctx.db.query("SELECT status FROM project_client_invoices WHERE id = ? AND business_id = ? AND client_id = ?",
                          invoiceId, scope.businessId, scope.clientId);
    if (!s.step()) fail(404, "Invoice not found");
    // Only Paid and Draft are refused. An invoice already at Payment Submitted passes, and the new
    // proof replaces the earlier one.
    if (s.text(0) == "Paid") fail(409, "This invoice is already paid");
    if (s.text(0) == "Draft") fail(409, "This invoice has not been sent to you yet");
  }
  const std::string key = checkedProof(ctx, scope, b.contains("proofUrl") ? b["proofUrl"] : json(nullptr));
  const std::string at = isoTime(ctx.now());
  // Stores the upload's key, not the link the client sent. One time value serves both columns, so
  // they match exactly.
  ctx.db.query("UPDATE project_client_invoices SET proof_url = ?, proof_submitted_at = ?, status = 'Payment Submitted', "
               "updated_at = ? WHERE id = ? AND business_id = ? AND client_id = ?",
               key, at, at, invoiceId, scope.businessId, scope.clientId)
      .run();
  json out;
  // Read back after the update, so the reply carries the new status, and through visibleInvoices,
  // so it hides the same fields as the invoice list.
  for (auto& inv : visibleInvoices(ctx, scope))
    if (inv["id"] == invoiceId) out = std::move(inv);
  tx.commit();
  return http::ok(out, "Payment proof submitted");
}

}  // namespace

void registerClientPortal(Registry& reg) {
  // Each handler takes its scope from the sign-in's clientId, so a route added here needs this
  // same guard.
  const http::Guard portal{http::Access::ProjectClient, {}};
  reg.route("GET", "/client/dashboard", portal, dashboard);
  reg.route("GET", "/client/projects", portal, projectList);
  reg.route("GET", "/client/projects/{id}", portal, projectDetail);
  reg.route("GET", "/client/invoices", portal, invoices);
  reg.route("PATCH", "/client/invoices/{invoiceId}/submit-proof", portal, submitProof);
}

}  // namespace tolvaro::projects
