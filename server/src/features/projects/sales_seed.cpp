// Demo data of the studio store's sales work: its seeded sales gain tracking and customer order numbers,
// per-unit costs for a few multi-unit orders, a "Dispatched" status and the project manager as employee;
// an earlier spreadsheet import of three sales is kept as a "sales" batch; and the owner's sheet account
// holds the "Northwind Orders" spreadsheet ("June" with two title rows above its headers, "July"), which
// no project is connected to yet.
#include <filesystem>
#include <fstream>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/imports/import_batches.hpp"
#include "features/imports/sheet_provider.hpp"
#include "features/projects/bulk.hpp"
#include "features/projects/common.hpp"
#include "standins/rates.hpp"

namespace tolvaro::projects {

namespace {

using nlohmann::json;

const char* const kStore = "Northwind Online Store";

// Orders of several units, by order number: quantity and the unit cost that keeps the line's cost.
struct Units {
  const char* order;
  int quantity;
};
// An order number that is not in this table keeps the quantity and the total cost it was seeded
// with.
const Units kUnits[] = {{"NW-1009", 4}, {"NW-1007", 2}, {"NW-1004", 5}};

// Binary mode keeps the line ends as "\n" on every platform. Opening the stream empties a file
// that already exists.
void writeTab(const std::filesystem::path& path, const std::vector<std::vector<std::string>>& rows) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& r : rows) out << imports::csvLine(r) << "\n";
}

// The spreadsheet is a folder under sheetsDir and the admin's email, with one CSV file per tab.
// The early returns leave out the spreadsheet alone; the seeding goes on without it.
void seedSheet(SeedContext& s, int year) {
  auto q = s.db.query("SELECT email FROM users WHERE id = ?", s.userIds["admin"]);
  if (!q.step()) return;
  namespace fs = std::filesystem;
  const fs::path book = fs::path(s.svc.settings.sheetsDir) / q.text(0) / "Northwind Orders";
  std::error_code ec;
  // An existing book is left as it is, so seeding again does not overwrite tabs that were changed
  // since.
  if (fs::exists(book, ec)) return;
  fs::create_directories(book, ec);
  if (ec) return;
  const std::string y = std::to_string(year);
  const std::vector<std::string> header = {"Date", "Order #", "Order Number", "Customer", "Tracking Number",
                                           "Payout", "QTY", "Unit Cost", "Tax", "Status"};
  // The orders write their dates in three ways; "24 Jun" has no year, so readSheetDate needs a
  // default year for it. The statuses differ in case as well: saleStatus turns "partial" into
  // "Partially Received" and "PENDING" into "Pending". Title rows are padded to the header's ten
  // cells.
  writeTab(book / "June.csv", {{"Northwind Home Goods — marketplace orders", "", "", "", "", "", "", "", "", ""},
                               {"June " + y, "", "", "", "", "", "", "", "", ""},
                               header,
                               {y + "-06-03", "CO-5101", "MP-88101", "Hanna Berg", "TRK-6101", "180", "2", "45", "4", "Received"},
                               {"6/12/" + y, "CO-5102", "MP-88102", "Luis Ortega", "TRK-6102", "95.50", "1", "40", "0", "partial"},
                               {"24 Jun", "CO-5103", "MP-88103", "Mei Tanaka", "", "260", "3", "50", "6", "PENDING"}});
  writeTab(book / "July.csv", {header,
                               {y + "-07-02", "CO-5201", "MP-88201", "Hanna Berg", "TRK-6201", "140", "1", "70", "3", "Received"},
                               {"Jul 9, " + y, "CO-5202", "MP-88202", "Tomas Novak", "TRK-6202", "320", "4", "38", "8", "Received"}});
}

}  // namespace

// Runs after seedDemo, which creates the store, its sales and the "projectManager" user id read
// here. The store is found by its name, so the name has to stay the same in both places; when it
// is not found, the batch and the spreadsheet are left out too.
void seedSalesDemo(SeedContext& s) {
  if (s.businessType != kBusinessType) return;
  auto p = s.db.query("SELECT id FROM projects WHERE business_id = ? AND json_extract(doc, '$.name') = ?", s.businessId, kStore);
  if (!p.step()) return;
  const std::string store = p.text(0);
  const std::string pm = s.userIds["projectManager"];
  std::string pmName;
  if (auto n = s.db.query("SELECT name FROM users WHERE id = ?", pm); n.step()) pmName = n.text(0);

  struct Row {
    std::string id;
    json doc;
  };
  // The rows are read in full and the query closed before the updates below, so that no cursor is
  // open on the table while it is being changed.
  std::vector<Row> sales;
  {
    auto q = s.db.query("SELECT id, doc FROM project_entries WHERE project_id = ? AND kind = ? ORDER BY seq", store,
                        kindName(EntryKind::Income));
    while (q.step()) sales.push_back({q.text(0), json::parse(q.text(1))});
  }
  int n = 0;
  for (auto& [id, doc] : sales) {
    ++n;
    const std::string order = doc.value("orderNumber", "");
    // Drops the three characters of "NW-": "NW-1009" gives "TRK-1009" and "CO-1009". A number of
    // three characters or fewer falls back to the running count.
    const std::string digits = order.size() > 3 ? order.substr(3) : std::to_string(n);
    doc["trackingNumber"] = "TRK-" + digits;
    doc["customerOrderNumber"] = "CO-" + digits;
    // The first, third, fifth sale and so on get the manager; the others stay without an employee.
    if (!pm.empty() && n % 2 == 1) {
      doc["employeeName"] = pmName;
      doc["employeeId"] = pm;
    }
    for (const Units& u : kUnits) {
      if (order != u.order) continue;
      doc["quantity"] = u.quantity;
      // The seeded cost is the total of the order, so dividing it keeps the total while the
      // quantity rises: 640 for NW-1009 becomes 160 for each of 4 units. The type has to change
      // with it, or 160 would count as the total.
      doc["itemCost"] = doc.value("itemCost", 0.0) / u.quantity;
      doc["itemCostType"] = "per_unit";
    }
    if (order == "NW-1006") doc["status"] = "Dispatched";
    s.db.query("UPDATE project_entries SET doc = ? WHERE id = ?", http::dumpJson(doc), id).run();
  }

  // An earlier import of three sales, undone as one batch from the import history.
  const struct {
    int daysAgo;
    double amount;
    const char* currency;
    const char* customer;
    const char* order;
  } imported[] = {{8, 640, "USD", "Clara Jensen", "NW-0991"}, {15, 410, "USD", "Ade Okafor", "NW-0992"},
                  {32, 720, "EUR", "Nina Petrova", "NW-0993"}};
  std::vector<std::string> ids;
  int k = 0;
  // These sales are inserted after the loop above, so they do not get its tracking numbers or
  // employee.
  for (const auto& sale : imported) {
    // perUsd is units of the currency per dollar, hence the division; a currency without a rate
    // counts as dollars. The item cost is a fifth of the amount, 128 for the sale of 640.
    json doc = {{"title", std::string("Sale – ") + sale.customer},
                {"amount", sale.amount},
                {"receivedAmount", sale.amount},
                {"status", "Paid"},
                {"currency", sale.currency},
                {"amountInUSD", sale.amount / rates::perUsd(sale.currency).value_or(1)},
                {"incomeDate", isoDate(s.now - sale.daysAgo * kDay)},
                {"customerName", sale.customer},
                {"orderNumber", sale.order},
                {"quantity", 2},
                {"itemCost", sale.amount / 5},
                {"taxAmount", 0}};
    // The offset of 900 keeps these times clear of the small ones that Seeder counts up from the
    // same s.now.
    const std::string id = resources::newId(s.now + 900 + ++k);
    const std::string at = isoTime(s.now);
    s.db.query("INSERT INTO project_entries(id, business_id, project_id, kind, doc, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               id, s.businessId, store, kindName(EntryKind::Income), http::dumpJson(doc), at, at)
        .run();
    ids.push_back(id);
  }
  // Recorded after the loop because the batch needs the ids of the finished inserts.
  imports::recordImportBatch(s.db, s.engine, {s.businessId, ""},
                             {"sales", kImportedEntries, std::string(kStore) + " — sales import", s.userIds["admin"], ids},
                             s.now);

  // The first four characters of the ISO date are the year, so the spreadsheet's dates fall in the
  // year of seeding.
  seedSheet(s, std::stoi(isoDate(s.now).substr(0, 4)));
}

}  // namespace tolvaro::projects
