// Demo maintenance requests of the demo agency: an urgent leak in unit 101 reported by its tenant, a job
// its agent is on, one resolved this week and one closed; the agent may handle them.
#include "core/clock.hpp"
#include "features/realestate/maintenance.hpp"
#include "features/realestate/realestate.hpp"
#include "resources/doc_values.hpp"
#include "resources/engine.hpp"

namespace tolvaro::realestate {

namespace {

struct DemoRequest {
  const char* unit;  // unit number in the demo building, "" for none
  bool tenant;       // reported by the unit's tenant of the active lease
  const char* title;
  const char* description;
  const char* category;
  const char* priority;
  const char* status;
  bool agent;  // assigned to the agent
  const char* notes;
  int64_t daysAgo;          // logged
  int64_t resolvedDaysAgo;  // -1: not resolved
};

// Reference numbers are drawn in this order, so the oldest request comes first and gets the lowest
// one. The resolved days fit the seven-day limit: 20 days ago is past it and stored "Closed",
// while 2 days ago stays "Resolved" for five more days.
const DemoRequest kRequests[] = {
    {"102", false, "Broken heating thermostat", "The thermostat in the living room does not respond.", "HVAC", "Medium",
     "Closed", true, "Thermostat replaced.", 30, 20},
    {"201", false, "Flickering hallway lights", "The hallway lights flicker in the evening.", "Electrical", "Low",
     "Resolved", true, "Loose wiring in the switch fixed.", 6, 2},
    {"102", false, "Dishwasher not draining", "Water stays at the bottom after every cycle.", "Appliance", "High",
     "In Progress", true, "", 3, -1},
    {"101", true, "Leaking kitchen faucet", "Water is dripping under the kitchen sink and pooling on the floor.",
     "Plumbing", "Urgent", "Open", false, "", 0, -1},
};

// Finds the unit by its number within the demo building of this business. Without a match the
// request is still stored, with no unit.
std::optional<std::string> unitId(SeedContext& s, const std::string& number) {
  auto q = s.db.query("SELECT u.id FROM re_property_units u JOIN re_properties p ON p.id = u.property_id "
                      "WHERE p.business_id = ? AND p.title = 'Harbor View Residences' AND u.unit_number = ?",
                      s.businessId, number);
  if (!q.step()) return std::nullopt;
  return q.text(0);
}

// Takes the unit's id, not its number. The active lease must already be stored when this runs;
// without one, or with a lease that has no tenant, the request gets no tenant.
std::optional<std::string> tenantOf(SeedContext& s, const std::string& unit) {
  auto q = s.db.query("SELECT tenant_id FROM re_leases WHERE business_id = ? AND unit_id = ? AND status = 'Active'",
                      s.businessId, unit);
  if (!q.step() || q.isNull(0)) return std::nullopt;
  return q.text(0);
}

}  // namespace

void seedMaintenance(SeedContext& s) {
  if (s.businessType != kAgencyType) return;
  const auto agent = s.userIds.find("agent");
  // Appends the code to the end of the agent's JSON array of permissions. The NOT EXISTS test
  // skips the update when the code is already there, so it is not listed twice.
  if (agent != s.userIds.end())
    s.db.query("UPDATE users SET permission_codes = json_insert(permission_codes, '$[#]', ?) WHERE id = ? "
               "AND NOT EXISTS (SELECT 1 FROM json_each(users.permission_codes) WHERE value = ?)",
               kManageMaintenance, agent->second, kManageMaintenance)
        .run();

  for (const auto& r : kRequests) {
    const auto unit = unitId(s, r.unit);
    // The tenant is looked up only when the unit was found and the entry asks for it, since the
    // lease is searched by the unit's id.
    const auto tenant = unit && r.tenant ? tenantOf(s, *unit) : std::nullopt;
    std::optional<std::string> assignee;
    // Without an "agent" user the requests are still stored, just unassigned.
    if (r.agent && agent != s.userIds.end()) assignee = agent->second;
    const int64_t at = s.now - r.daysAgo * kDayMs;
    // A negative day count means not resolved and is stored as null. Otherwise the time is counted
    // back from now, not from the day the request was logged.
    const auto resolvedAt =
        r.resolvedDaysAgo < 0 ? std::nullopt : std::optional<std::string>(isoTime(s.now - r.resolvedDaysAgo * kDayMs));
    const auto notes = *r.notes ? std::optional<std::string>(r.notes) : std::nullopt;
    // Writes the status as given instead of going through the routes, so the times must agree with
    // it. updated_at is the resolving time, or the logging time when there is none: the thermostat
    // request is created 30 days ago and updated 20 days ago.
    s.db.query("INSERT INTO re_maintenance_requests(id, business_id, reference_number, unit_id, tenant_id, title, "
               "description, category, priority, assigned_to_id, status, resolution_notes, resolved_at, created_at, "
               "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               resources::newId(at), s.businessId,
               resources::nextRecordNumber(s.db, kMaintenanceCounter, s.businessId, "MR-"), unit, tenant, r.title,
               r.description, r.category, r.priority, assignee, r.status, notes, resolvedAt, isoTime(at),
               resolvedAt.value_or(isoTime(at)))
        .run();
  }
}

}  // namespace tolvaro::realestate
