// The retail demo's repair desk: the six statuses and, with the demo's history, a ticket or more in each
// status for its customers and devices, with parts, charges and payments, some assigned to the technician.
#include <vector>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/pos/customers.hpp"
#include "features/products/reference_data.hpp"
#include "features/repairs/repairs.hpp"

namespace tolvaro::repairs {

namespace {

using nlohmann::json;

// A plain holder for four text columns. What extra and extra2 carry depends on the query: a phone
// for customers, model and manufacturer id for devices, a price as text for parts.
struct Row {
  std::string id, name, extra, extra2;
};

// Reads columns 0 to 3 of each result row, so a query passed here must select four columns; the
// callers below pad with '' where they have fewer. The only bound parameter is the business id.
std::vector<Row> rows(store::Connection& db, const std::string& sql, const std::string& businessId) {
  auto s = db.query(sql, businessId);
  std::vector<Row> out;
  while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.text(3)});
  return out;
}

}  // namespace

void seedRepairs(SeedContext& s) {
  if (s.businessType != "Retail Store") return;
  struct Status {
    const char* name;
    const char* color;
  };
  // Tickets store the status by name, so the ticket table further down must spell these names
  // exactly as here. The names and their order also match builtInStatuses().
  const Status statuses[] = {{"New", "#3B82F6"},       {"In Progress", "#F97316"}, {"Waiting for Parts", "#EAB308"},
                             {"Completed", "#22C55E"}, {"Delivered", "#6B7280"},   {"Cancelled", "#EF4444"}};
  int order = 0;
  for (const auto& st : statuses) {
    // The first status, New, has order 0 and so becomes the single default; sortOrder runs from 0
    // to 5 and fixes the order in which statuses are listed.
    s.insert(kStatuses, s.businessId,
             {{"name", st.name}, {"color", st.color}, {"isDefault", order == 0}, {"sortOrder", order}});
    ++order;
  }
  if (!s.svc.settings.seedPastSales) return;  // tests start from an empty desk

  // Here extra is the phone, or '' when the customer has none, and extra2 is unused.
  const auto customers = rows(s.db,
                              "SELECT id, json_extract(data, '$.name'), COALESCE(json_extract(data, '$.phone'), ''), ''"
                              " FROM records WHERE collection = 'customers' AND business_id = ? ORDER BY seq LIMIT 6",
                              s.businessId);
  const auto devices = rows(s.db,
                            "SELECT d.id, json_extract(d.data, '$.name'), COALESCE(json_extract(d.data, '$.model'), ''),"
                            " json_extract(d.data, '$.manufacturerId') FROM records d WHERE d.collection = 'devices'"
                            " AND d.business_id = ? ORDER BY d.seq",
                            s.businessId);
  // The price is cast to text because Row holds only strings; it is turned back into a number when
  // the ticket line is built. Four rows are enough for the part indexes 0 to 3 used below.
  const auto parts = rows(s.db,
                          "SELECT id, name, CAST(COALESCE(json_extract(data, '$.price'), 0) AS TEXT), '' FROM products WHERE business_id = ?"
                          " AND status = 'active' ORDER BY seq LIMIT 4",
                          s.businessId);
  // Stays empty when the demo has no technician user, and the tickets marked as assigned are then
  // left without an assignee.
  const std::string technician = s.userIds.count("technician") ? s.userIds.at("technician") : "";

  struct Ticket {
    const char* status;
    const char* priority;
    const char* issue;
    double estimate, advance;
    bool assigned;
    const char* lockType;
    const char* lockCode;
    int part;  // index into parts, -1 for none
  };
  // The rows keep to the rules the ticket routes enforce: no advance is above its estimate, the
  // Completed ticket is fully paid (70 of 70), and the pattern uses dots 0 to 8 without repeats.
  const Ticket tickets[] = {
      {"New", "Normal", "Screen cracked after a drop; touch still works", 120, 20, true, "passcode", "4826", 0},
      {"New", "Urgent", "Does not power on", 80, 0, false, "", "", -1},
      {"In Progress", "High", "Battery drains within two hours", 95, 40, true, "pattern", "0-3-6-7-8", 1},
      {"Waiting for Parts", "Normal", "Charging port loose", 60, 30, true, "", "", 2},
      {"Completed", "Low", "Replace back glass", 70, 70, false, "", "", 3},
      {"Delivered", "Normal", "Speaker crackles on calls", 45, 45, true, "", "", -1},
      {"Cancelled", "Low", "Water damage check; customer declined the repair", 30, 0, false, "", "", -1},
  };
  size_t n = 0;
  // Times are in milliseconds. The first ticket is dated 12 days back and each next one a day
  // later, so the seventh is 6 days old.
  int64_t at = s.now - 12LL * 86400000;
  for (const auto& t : tickets) {
    json doc = {{"status", t.status},          {"priority", t.priority},
                {"issue", t.issue},            {"estimatedCost", t.estimate},
                {"advancePayment", t.advance}, {"isTaxExcluded", false},
                {"accessories", "Charger"},    {"physicalLocation", "Shelf B" + std::to_string(n + 1)},
                {"warrantyDays", 90},          {"specifications", json::array({{{"key", "Storage"}, {"value", "128GB"}}})}};
    if (!customers.empty()) {
      // The modulo wraps round short lists: with six customers the seventh ticket (n = 6) goes to
      // customer 0 again. Devices are shared out the same way.
      const Row& c = customers[n % customers.size()];
      doc["customerId"] = c.id;
      doc["customerName"] = c.name;
      if (!c.extra.empty()) doc["customerPhone"] = c.extra;
      // The engine insert below is given only the ticket, so the customer's ticket count is raised
      // here, as createTicket does; deleteTicket later takes one off.
      pos::recordCustomerTicket(s.db, {s.businessId, ""}, c.id, s.now);
    } else {
      doc["customerName"] = "Walk-in Customer";
    }
    if (!devices.empty()) {
      const Row& d = devices[n % devices.size()];
      doc["deviceId"] = d.id;
      doc["deviceRef"] = {{"id", d.id}, {"name", d.name}, {"model", d.extra}};
      doc["deviceType"] = d.name;
      doc["model"] = d.extra.empty() ? d.name : d.extra;
      // Brand and manufacturer are filled in only when the device's manufacturer is found;
      // otherwise the ticket goes without these three fields.
      if (auto m = s.engine.find(s.db, products::kManufacturers, {s.businessId, ""}, d.extra2)) {
        doc["manufacturerId"] = d.extra2;
        doc["manufacturerRef"] = {{"id", d.extra2}, {"name", m->value("name", "")}};
        doc["brand"] = m->value("name", "");
      }
    }
    json lines = json::array();
    // With fewer than four active products a ticket whose index is out of range simply gets no
    // part line.
    if (t.part >= 0 && static_cast<size_t>(t.part) < parts.size()) {
      const Row& p = parts[t.part];
      lines.push_back({{"id", resources::newId(at)},
                       {"productId", p.id},
                       {"product", {{"id", p.id}, {"name", p.name}}},
                       {"quantity", 1},
                       {"unitPrice", std::stod(p.extra.empty() ? "0" : p.extra)}});
    }
    doc["products"] = lines;
    doc["miscCharges"] = json::array({{{"name", "Labour"}, {"amount", 25}, {"type", "fixed"}}});
    if (t.assigned && !technician.empty()) doc["assignedUserId"] = technician;
    // Tests the first character of the string, so "" adds neither field and a ticket has both lock
    // fields or none.
    if (*t.lockType) {
      doc["lockType"] = t.lockType;
      doc["lockCode"] = t.lockCode;
    }
    char number[32];
    std::snprintf(number, sizeof number, "TKT-%05zu", n + 1);
    doc["ticketNumber"] = number;
    doc["expectedCompletion"] = isoDate(at + 5LL * 86400000).substr(0, 10);
    s.engine.insert(s.db, kTickets, {s.businessId, s.mainBranchId}, std::move(doc), at);
    at += 86400000;
    ++n;
  }
  // The numbers TKT-00001 to TKT-00007 were made by hand above, so the stored counter is set to n,
  // which is 7 after the loop. An existing counter is overwritten, not added to.
  s.db.query("INSERT INTO record_counters(collection, business_id, value) VALUES (?, ?, ?) "
             "ON CONFLICT(collection, business_id) DO UPDATE SET value = excluded.value",
             kTickets, s.businessId, static_cast<int64_t>(n))
      .run();
}

}  // namespace tolvaro::repairs
