// Demo data of the hr area: departments, the demo employees' HR profiles (all reporting to the manager)
// and two custom roles holding the codes the cashier and the technician were given.
#include "core/clock.hpp"
#include "features/hr/hr.hpp"

namespace tolvaro::hr {

namespace {

// One row of staff_profiles in literal form. Optional texts use "" for "none", which seedDemo
// turns into NULL.
struct DemoProfile {
  const char* role;  // whose profile: the demo employee of this role
  const char* employeeId;
  const char* designation;
  const char* department;
  double baseSalary;
  const char* employeeType;
  const char* gender;
  const char* dateOfBirth;
  const char* joiningDate;
  const char* shiftStart;  // "" = the business's hours
  const char* shiftEnd;
  // Days per week, stored as working_days_per_week.
  int workingDays;
  const char* pickupNote;  // "" = not on the company transport
};

// Filled by position, and most fields are plain strings, so two swapped values would still
// compile. Each department must be one of the names seedDemo creates, because a name missing from
// its map would yield an empty department id.
const DemoProfile kProfiles[] = {
    {"manager", "EMP-001", "Store Manager", "Operations", 5200, "full_time", "female", "1986-04-12", "2019-03-01",
     "09:00", "18:00", 6, ""},
    {"cashier", "EMP-002", "Senior Cashier", "Sales", 2600, "full_time", "male", "1995-08-23", "2021-06-14", "10:00",
     "19:00", 6, ""},
    {"technician", "EMP-003", "Repair Technician", "Technical Support", 3400, "full_time", "other", "1991-11-02",
     "2020-09-07", "09:00", "17:00", 5, ""},
    {"staff", "EMP-004", "Store Assistant", "Operations", 1800, "probation", "female", "2001-02-17", "2025-01-06", "",
     "", 6, "Market Street stop, 8:30am"},
};

// Holds no codes itself; seedDemo copies them from the user that the of field points to.
struct DemoRole {
  const char* of;  // the demo employee whose codes the role holds
  const char* name;
  const char* description;
};

const DemoRole kRoles[] = {
    {"cashier", "Cashier", "Sales counter: checkout, invoices and customers"},
    {"technician", "Technician", "Repair desk: tickets and device conditions"},
};

}  // namespace

// The order matters: departments come first because the profiles store their ids, and each custom
// role is inserted before the user is linked to it. Demo employees absent from s.userIds are
// skipped, so a partial set of users still seeds.
void seedDemo(SeedContext& s) {
  if (s.businessType != "Retail Store") return;  // retail demo data only
  const std::string at = isoTime(s.now);
  // From department name to the new id, for the profiles below.
  std::map<std::string, std::string> departments;
  for (const char* name : {"Operations", "Sales", "Technical Support"}) {
    std::string id = resources::newId(s.now);
    s.db.query("INSERT INTO departments(id, business_id, name, created_at) VALUES (?, ?, ?, ?)", id, s.businessId, name, at)
        .run();
    departments[name] = id;
  }

  // Gives the user id of a demo role, or "" when there is no such user; the code below tests for
  // that empty string before using the id.
  auto employee = [&](const std::string& role) {
    auto it = s.userIds.find(role);
    return it == s.userIds.end() ? std::string() : it->second;
  };
  const std::string manager = employee("manager");
  for (const auto& p : kProfiles) {
    const std::string id = employee(p.role);
    if (id.empty()) continue;
    // Looks at the first character only: "" becomes an empty optional and so NULL, anything else
    // is kept as text.
    auto text = [](const char* v) { return *v ? std::optional<std::string>(v) : std::nullopt; };
    // The manager's own profile gets NULL, so nobody reports to themselves, and so does everyone
    // when no manager was seeded.
    const std::optional<std::string> reportsTo = id == manager || manager.empty() ? std::nullopt : std::optional(manager);
    // The transport flag is derived from the pickup note, so the two cannot disagree: only the
    // "staff" profile has a note, and only it is marked as using the transport.
    s.db.query(
         "INSERT INTO staff_profiles(user_id, business_id, employee_id, designation, department_id, base_salary,"
         " employee_type, gender, date_of_birth, joining_date, shift_start_time, shift_end_time,"
         " working_days_per_week, uses_company_transport, transport_pickup_note, reports_to_id,"
         " emergency_contact, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         id, s.businessId, p.employeeId, p.designation, departments[p.department], p.baseSalary, p.employeeType,
         p.gender, p.dateOfBirth, p.joiningDate, text(p.shiftStart), text(p.shiftEnd), p.workingDays,
         *p.pickupNote != '\0', text(p.pickupNote), reportsTo, std::string("Next of kin, +12025550142"), at)
        .run();
  }

  // Gives one employee an address and a bio, which are columns of users and not of staff_profiles.
  if (const std::string assistant = employee("staff"); !assistant.empty()) {
    s.db.query("UPDATE users SET address = ?, bio = ? WHERE id = ?", std::string("14 Market Street, Springfield"),
               std::string("Keeps the shop floor stocked and the shelves tidy."), assistant)
        .run();
  }

  for (const auto& r : kRoles) {
    const std::string userId = employee(r.of);
    if (userId.empty()) continue;
    // Stays in use if the user row is not found, so the role still gets a valid, empty JSON list.
    std::string codes = "[]";
    // The stored JSON text is copied unparsed, so the role starts with exactly the codes the
    // employee has.
    if (auto q = s.db.query("SELECT permission_codes FROM users WHERE id = ?", userId); q.step()) codes = q.text(0);
    const std::string id = resources::newId(s.now);
    s.db.query("INSERT INTO custom_roles(id, business_id, name, description, permission_codes, created_at, updated_at)"
               " VALUES (?, ?, ?, ?, ?, ?, ?)",
               id, s.businessId, r.name, r.description, codes, at, at)
        .run();
    // Only the link is set here; the employee's own codes are left as they are.
    s.db.query("UPDATE users SET custom_role_id = ? WHERE id = ?", id, userId).run();
  }
}

}  // namespace tolvaro::hr
