// The real-estate area: properties and units, property options, leases and their signatures, rent invoices,
// leads, deals, viewings, maintenance requests, the dashboard, and the demo agency's data.
#include "features/realestate/deals.hpp"
#include "features/realestate/leads.hpp"
#include "features/realestate/leases.hpp"
#include "features/realestate/maintenance.hpp"
#include "features/realestate/realestate.hpp"
#include "features/realestate/rent_invoices.hpp"

#include "features/pos/customers.hpp"

namespace tolvaro {

namespace realestate {

using http::fail;
using nlohmann::json;

// The id returned here is what the queries filter on to keep businesses apart. The 403 stops a
// caller without one before any such query runs.
const std::string& businessOf(const http::Ctx& ctx) {
  const std::string& id = ctx.user().businessId;
  if (id.empty()) fail(403, "A business account is required");
  return id;
}

// Absent, null and blank give the same result, which suits a create. A PATCH that has to tell them
// apart must test for the key first or use something like textChange.
std::optional<std::string> optText(const json& b, const char* key, size_t max) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return std::nullopt;
  std::string text = http::trim(http::textValue(*it, key, max));
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<double> optAmount(const json& b, const char* key, const char* label) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return std::nullopt;
  // An emptied form field arrives as blank text. It counts as not given and must be caught before
  // amountValue reads it as a number.
  if (it->is_string() && http::trim(it->get_ref<const std::string&>()).empty()) return std::nullopt;
  try {
    return http::amountValue(*it, label ? label : key, {.negativeAllowed = false, .fromText = true});
  } catch (const http::ApiError& e) {
    // Whatever status amountValue's error carries, the answer becomes a 422 with the same message.
    fail(422, e.message);
  }
}

void requireCustomer(store::Connection& db, const std::string& businessId, const std::string& id) {
  // Customers share the records table with other collections, so the collection must be part of
  // the lookup or the id of another kind of record would pass.
  auto s = db.query("SELECT 1 FROM records WHERE collection = ? AND business_id = ? AND id = ?",
                    pos::kCustomersCollection, businessId, id);
  if (!s.step()) fail(404, "Customer not found");
}

std::string businessCurrency(store::Connection& db, const std::string& businessId) {
  auto s = db.query("SELECT currency FROM businesses WHERE id = ?", businessId);
  return s.step() ? s.text(0) : "USD";
}

json textOrNull(const store::Stmt& s, int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); }

std::optional<std::string> optDate(const json& b, const char* key) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null() || (it->is_string() && http::trim(it->get_ref<const std::string&>()).empty()))
    return std::nullopt;
  // Null and blank text have already returned, so a number, list or object ends up here.
  if (!it->is_string()) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  const std::string text = http::trim(it->get_ref<const std::string&>());
  auto date = http::leadingDate(text);
  // leadingDate only looks at the start of the text. Comparing its result with the whole text
  // refuses a date followed by a time or anything else.
  if (!date || *date != text) fail(422, std::string(key) + " must be a date (YYYY-MM-DD)");
  return text;
}

// Compares exactly, so a different case does not match, and an empty list gives false.
bool oneOf(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

void requireEmployee(store::Connection& db, const std::string& businessId, const std::string& id) {
  // The business id is part of the lookup, so a user of another business is reported as not found.
  if (!db.query("SELECT 1 FROM users WHERE business_id = ? AND id = ?", businessId, id).step())
    fail(404, "Employee not found");
}

void requireUnit(store::Connection& db, const std::string& businessId, const std::string& id) {
  if (!db.query("SELECT 1 FROM re_property_units WHERE business_id = ? AND id = ?", businessId, id).step())
    fail(404, "Unit not found");
}

}  // namespace realestate

void registerRealEstate(Registry& reg) {
  realestate::registerProperties(reg);
  realestate::registerOptions(reg);
  realestate::registerLeases(reg);
  realestate::registerRentInvoices(reg);
  realestate::registerLeads(reg);
  realestate::registerDeals(reg);
  realestate::registerViewings(reg);
  // seedDemo sets up the agency's agent, options and listings and is registered ahead of the lead,
  // deal and maintenance seeds. Keep it first when adding a seed that builds on that data.
  reg.seed(realestate::seedDemo);
  reg.seed(realestate::seedLeads);
  reg.seed(realestate::seedDeals);
  realestate::registerMaintenance(reg);
  realestate::registerDashboard(reg);
  reg.seed(realestate::seedMaintenance);
}

}  // namespace tolvaro
