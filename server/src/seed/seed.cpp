/*
 * Fills a database with the reference data the server works from and, on request, with demo
 * businesses and their accounts. The business types go in first, because seedBusiness looks up a
 * type by name and copies its category, dashboard and permission codes into the new business.
 * seedDemo then builds on seedBusiness and createUser, collects one SeedContext per business and
 * passes these to the registered seed hooks, which add the features' own records.
 * seedReferenceData and seedDemo each open their own transaction; seedBusiness and createUser open
 * none, so their caller decides when the rows are committed.
 */
#include "seed/seed.hpp"

#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/crypto.hpp"
#include "features/platform/platform.hpp"
#include "resources/engine.hpp"

namespace tolvaro::seed {

using nlohmann::json;

namespace {

using Codes = std::vector<std::string>;

// The people side of a business: staff, attendance (with fingerprint machines), leave, pay and its
// deductions and commissions, and the team's own chat.
const Codes kPeople = {"manage_staff",         "manage_departments",  "manage_attendance",     "manage_leave",
                       "manage_claims",        "manage_payroll",      "manage_announcements",  "manage_tasks",
                       "manage_reviews",       "manage_internal_jobs", "manage_documents",     "manage_trainings",
                       "manage_transport",     "manage_commissions",  "manage_kpi_incentives", "device_attendance",
                       "internal_chat"};

// Takes `base` by value, so the shared lists stay unchanged; codes present in both lists would
// appear twice. kRetail is built with it at start-up, which works because kPeople is defined
// earlier in the same file.
Codes plus(Codes base, const Codes& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// A shop at the counter: sales, a barcoded stock with its suppliers, costs, taxes and alerts, repair
// tickets, customers, its branches, reports and the wholesale marketplace as a buyer.
const Codes kRetail = plus(
    kPeople,
    {"pos_sales", "view_orders", "process_refunds", "manage_products", "view_products", "manage_categories",
     "manage_suppliers", "manage_manufacturers", "manage_conditions", "manage_misc", "product_barcode",
     "product_supplier", "product_cost", "product_tax", "stock_alerts", "create_tickets", "update_tickets",
     "manage_customers", "view_reports", "view_finance_reports", "access_advanced_analytics",
     "access_multi_branch_view", "manage_businesses", "access_bulk_operations", "view_activity_logs",
     "system_settings", "manage_invoices", "manage_taxes", "manage_budgets", "manage_supplier_bills",
     "manage_payment_accounts", "internal_chat_groups", "access_vendor_buyer", "manage_email_accounts",
     "manage_google_sheet_connections", "handle_deliveries"});

// One row of business_types. `name` is also the key by which seedBusiness finds the type, and
// `codes` is stored as a JSON array.
struct TypeSeed {
  const char* name;
  const char* description;
  const char* dashboard;
  const char* category;
  Codes codes;
};

// The order here becomes the `sort` column, from 1 for "Retail Store". The rows are inserted only
// while the table is empty, so an edit here does not reach a database that already has types. A
// name used in kDemoBusinesses must stay the same in both places, or seedDemo stops with an error
// on a new database.
std::vector<TypeSeed> businessTypes() {
  const Codes& hr = kPeople;
  // Shared by the snooker club and the arcade, which differ in name, description and dashboard but
  // not in codes.
  const Codes gaming = {"manage_gaming_sessions", "manage_gaming_stations", "manage_gaming_tickets"};
  return {
      {"Retail Store", "Shops selling goods at the counter", "", "Retail", kRetail},
      {"Mobile Repair Shop", "Device sales and repair tickets", "", "Electronics",
       plus(kRetail, {"device_condition", "product_warranty"})},
      {"Restaurant", "Menu, tables and kitchen orders", "restaurant", "Food & Beverage",
       plus(kRetail, {"access_restaurant"})},
      {"Medical Clinic", "Patients, doctors and appointments", "medical", "Healthcare",
       plus(kRetail, {"access_medical", "manage_patients", "manage_doctors", "manage_appointments",
                      "manage_prescriptions", "access_medical_reminders", "access_medical_patient_tracking",
                      "access_medical_insurance"})},
      {"Pharmacy", "Medicine sales and supply from factories", "pharmacy", "Healthcare",
       plus(kRetail, {"access_pharmacy"})},
      {"Factory", "Production and supply to pharmacies", "factory", "Manufacturing",
       plus(kRetail, {"access_factory", "access_vendor_seller"})},
      {"Snooker Club", "Tables, timed sessions and tickets", "snooker", "Entertainment", plus(kRetail, gaming)},
      {"Gaming Arcade", "Stations, sessions and tickets", "arcade", "Entertainment", plus(kRetail, gaming)},
      {"Real Estate Agency", "Properties, leads, deals and leases", "real_estate", "Real Estate",
       plus(kRetail, {"manage_re_properties", "manage_re_leads", "manage_re_deals", "manage_re_leases",
                      "manage_re_rent", "manage_re_maintenance", "manage_re_viewings"})},
      {"Lead Management", "Leads, e-mail and social outreach", "leads", "Services",
       plus(hr, {"manage_re_leads", "manage_email_accounts", "access_facebook", "access_instagram",
                 "access_whatsapp", "access_bulk_operations", "manage_google_sheet_connections"})},
      {"Wholesale Vendor", "Selling on the wholesale marketplace", "vendor", "Wholesale",
       plus(kRetail, {"access_vendor_seller"})},
      {"HR Services", "People, attendance and payroll", "hrms", "Services", hr},
      {"Finance & Projects", "Projects, clients and finance reports", "finance", "Services",
       plus(hr, {"manage_projects", "manage_kanban", "manage_project_sales", "manage_milestones",
                 "manage_clients", "client_invoice", "manage_marketplaces", "view_team_overview", "view_ar_aging",
                 "view_tax_summary", "view_finance_reports", "manage_budgets", "access_bulk_operations",
                 "manage_google_sheet_connections"})},
  };
}

// The codes of the staff roles: the system role definitions and the demo employees of those roles.
const std::map<std::string, Codes>& staffRoleCodes() {
  // Built once and handed out by reference, so callers may keep the reference. seedDemo reads the
  // three roles with at(), which throws if one of them is removed here.
  static const std::map<std::string, Codes> codes = {
      {"manager",
       {"pos_sales", "view_orders", "process_refunds", "manage_products", "view_products", "manage_categories",
        "manage_customers", "create_tickets", "update_tickets", "manage_staff", "manage_attendance", "manage_leave",
        "manage_tasks", "view_reports"}},
      {"cashier", {"pos_sales", "view_orders", "view_products", "manage_customers"}},
      {"technician", {"create_tickets", "update_tickets", "view_products", "manage_conditions"}},
  };
  return codes;
}

// Without a configured password, each call gives a new random one, so seedDemo calls this once and
// uses the result for all its accounts.
std::string demoPassword(const Services& svc) {
  if (!svc.settings.demoPassword.empty()) return svc.settings.demoPassword;
  return "Demo-" + crypto::randomToken(9);
}

}  // namespace

// May run again on a seeded database: the business types are skipped once the table has any row,
// while platform::seedReference is called each time.
void seedReferenceData(store::Connection& db, Services& svc) {
  bool typesSeeded = false;
  {
    auto s = db.query("SELECT COUNT(*) FROM business_types");
    typesSeeded = s.step() && s.i64(0) > 0;
  }
  store::Transaction tx(db);
  int sort = 0;
  // An empty list stands in for the types when they are already there, so the loop body does not
  // run and the rest of the function goes on as usual.
  for (const auto& t : typesSeeded ? std::vector<TypeSeed>{} : businessTypes()) {
    db.query("INSERT INTO business_types(id, name, description, primary_dashboard, category, permission_codes, "
             "sort, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             resources::newId(svc.clock.nowMs()), t.name, t.description, t.dashboard, t.category,
             json(t.codes).dump(), ++sort, isoTime(svc.clock.nowMs()))
        .run();
  }
  // Inside the same transaction as the types, so both are committed together.
  platform::seedReference(db, svc.clock.nowMs(), staffRoleCodes());
  tx.commit();
}

// Adds one user and returns the new id. The password comes in as plain text and only its hash is
// stored. An empty businessId or branchId means that the user belongs to none, as with the
// platform operator.
std::string createUser(store::Connection& db, Services& svc, const std::string& businessId,
                       const std::string& branchId, const std::string& name, const std::string& email,
                       const std::string& phone, const std::string& password, const std::string& role,
                       const std::vector<std::string>& codes, bool verified) {
  std::string hash = crypto::hashPassword(password, svc.settings.passwordCost);
  // Checked before the insert, so no account is saved with an empty hash.
  if (hash.empty()) throw std::runtime_error("password hashing failed");
  std::string id = resources::newId(svc.clock.nowMs());
  // Turns an empty id into an empty optional, so "no business" is not stored as a business whose
  // id is "". Email and phone are passed as they are, even when empty.
  auto opt = [](const std::string& v) { return v.empty() ? std::optional<std::string>() : std::optional(v); };
  db.query("INSERT INTO users(id, business_id, branch_id, name, email, phone, password_hash, role, "
           "permission_codes, verified, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           id, opt(businessId), opt(branchId), name, email, phone, hash, role, json(codes).dump(), verified,
           isoTime(svc.clock.nowMs()))
      .run();
  return id;
}

// Creates a business with its main branch, an optional second branch and its owner. An unknown
// type is reported in `error` before anything is written; a failure in password hashing throws
// instead, after the business and branches were inserted, so the caller needs a transaction around
// the call.
SeededBusiness seedBusiness(store::Connection& db, Services& svc, const BusinessSeed& seed) {
  SeededBusiness out;
  std::string typeId, codes;
  {
    auto s = db.query("SELECT id, name, category, primary_dashboard, permission_codes FROM business_types WHERE name = ?",
                      seed.type);
    if (!s.step()) {
      out.error = "the business type \"" + seed.type + "\" is missing";
      return out;
    }
    // These values are copied into the business row below. The codes stay the JSON text read from
    // the type and are not parsed here.
    typeId = s.text(0);
    out.type = s.text(1);
    out.category = s.text(2);
    out.dashboard = s.text(3);
    codes = s.text(4);
  }
  // Read once, so that the business and its branches carry the same created_at.
  const int64_t now = svc.clock.nowMs();
  const std::string at = isoTime(now);
  out.businessId = resources::newId(now);
  // The main branch has the same id as its business; the second branch gets an id of its own.
  out.mainBranchId = out.businessId;
  db.query("INSERT INTO businesses(id, name, business_type_id, business_type, business_category, primary_dashboard, "
           "permission_codes, currency, country, phone, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           out.businessId, seed.name, typeId, out.type, out.category, out.dashboard, codes, seed.currency,
           seed.country, seed.phone, at)
      .run();
  db.query("INSERT INTO branches(id, business_id, name, is_main, country, phone, created_at) VALUES (?, ?, ?, 1, ?, ?, ?)",
           out.mainBranchId, out.businessId, seed.name, seed.country, seed.phone, at)
      .run();
  // Without a name for it no second branch is made, and secondBranchId keeps its initial value.
  if (!seed.secondBranch.empty()) {
    out.secondBranchId = resources::newId(now);
    db.query("INSERT INTO branches(id, business_id, name, is_main, country, phone, created_at) VALUES (?, ?, ?, 0, ?, ?, ?)",
             out.secondBranchId, out.businessId, seed.secondBranch, seed.country, seed.secondPhone, at)
        .run();
  }
  // Comes last because the owner's row refers to the business and main branch ids. The code list
  // is empty: an owner's rights come from the "admin" role, as owners hold every business code.
  out.ownerId = createUser(db, svc, out.businessId, out.mainBranchId, seed.ownerName, seed.ownerEmail, "",
                           seed.password, "admin", {}, true);
  return out;
}

namespace {

// The demo businesses, one a line; a business of another type joins with a line here. Each has a main and
// a second branch; the first is the retail demo, and only it has the employees below (their e-mails are
// fixed).
struct DemoBusiness {
  // Must equal a name in businessTypes() letter for letter, since seedBusiness searches by it.
  const char* type;
  const char* name;
  const char* ownerName;
  const char* ownerEmail;
};
const DemoBusiness kDemoBusinesses[] = {
    {"Retail Store", "Demo Business", "Demo Owner", "owner@demo.tolvaro.test"},
    {"Real Estate Agency", "Demo Realty", "Reese Realtor", "realty@demo.tolvaro.test"},
    {"Snooker Club", "Demo Snooker Club", "Sami Snooker", "club@demo.tolvaro.test"},
    {"Restaurant", "Demo Bistro", "Remy Restaurateur", "restaurant@demo.tolvaro.test"},
    {"Finance & Projects", "Demo Projects Studio", "Stella Studio", "studio@demo.tolvaro.test"},
    {"Medical Clinic", "Demo Clinic", "Morgan Medic", "medical@demo.tolvaro.test"},
    {"Gaming Arcade", "Demo Arcade", "Parker Play", "play@demo.tolvaro.test"},
    {"Lead Management", "Demo Outreach", "Olive Outreach", "outreach@demo.tolvaro.test"},
};

// "+12025550100" for the first demo business, "+12025550110" for the next, ...; `offset` 1 for its second
// branch.
std::string demoPhone(size_t index, int offset) {
  char buf[32];
  // Steps of ten leave room for offsets 0 to 9 within a business. Index 2 with offset 1 gives 100
  // + 20 + 1 = 121, so "+12025550121".
  std::snprintf(buf, sizeof buf, "+1202555%04d", static_cast<int>(100 + 10 * index) + offset);
  return buf;
}

}  // namespace

// Returns an error text, or nullopt both after seeding and when there was nothing to do. The
// business types must be in the database already, so seedReferenceData has to run first, and the
// features must have registered their seed hooks.
std::optional<std::string> seedDemo(store::Connection& db, Services& svc, Registry& reg) {
  {
    // Any user at all stops the demo seed, not just a demo account, so a database in use gets no
    // demo data.
    auto s = db.query("SELECT COUNT(*) FROM users");
    if (s.step() && s.i64(0) > 0) return std::nullopt;  // seeded before
  }
  const std::string password = demoPassword(svc);

  struct Account {
    const char* role;
    const char* name;
    const char* email;
    // True puts the employee in the second branch, false in the main one.
    bool second;
    Codes codes;
  };
  const std::vector<Account> staff = {
      {"manager", "Morgan Manager", "manager@demo.tolvaro.test", false, staffRoleCodes().at("manager")},
      {"cashier", "Casey Cashier", "cashier@demo.tolvaro.test", false, staffRoleCodes().at("cashier")},
      {"technician", "Taylor Technician", "technician@demo.tolvaro.test", true, staffRoleCodes().at("technician")},
      {"staff", "Sam Staff", "staff@demo.tolvaro.test", true, {"view_products", "internal_chat", "manage_tasks"}},
  };

  // Covers the accounts, the businesses and the hooks' work through `db`. A return or an exception
  // before commit() leaves all of it uncommitted.
  store::Transaction tx(db);
  const std::string platformUserId = createUser(db, svc, "", "", "Platform Operator", "operator@demo.tolvaro.test",
                                                "", password, "super-admin", {}, true);
  std::string list = "demo accounts (password: " + password + "):\n  super-admin  operator@demo.tolvaro.test";
  auto listed = [&list](std::string role, const std::string& email) {
    // Pads the role so that the e-mails line up: "admin" gets seven spaces. A role longer than 12
    // characters would be cut. `role` is a copy, so the caller's text is not changed.
    role.resize(12, ' ');
    list += "\n  " + role + " " + email;
  };
  std::vector<SeedContext> contexts;
  for (size_t i = 0; i < std::size(kDemoBusinesses); ++i) {
    const DemoBusiness& d = kDemoBusinesses[i];
    const bool retailDemo = i == 0;
    BusinessSeed seed{d.type, d.name, d.ownerName, d.ownerEmail, password, "United States", demoPhone(i, 0),
                      "Second Branch", demoPhone(i, 1)};
    SeededBusiness made = seedBusiness(db, svc, seed);
    // Leaves without committing, so businesses made in earlier rounds are not kept either.
    if (!made.error.empty()) return made.error;
    // The reference holds only until the next emplace_back, which may move the contexts, so it is
    // used within this round alone. userIds starts with the owner under "admin", the entry that
    // storeDemoUpload looks up with at().
    SeedContext& ctx = contexts.emplace_back(SeedContext{db, svc, reg.engine, svc.clock.nowMs(), made.businessId,
                                                         made.mainBranchId, made.secondBranchId, platformUserId,
                                                         {{"admin", made.ownerId}}, made.type});
    listed("admin", d.ownerEmail);
    if (!retailDemo) continue;
    for (const auto& a : staff) {
      // Keyed by role, so a second employee with the same role would replace the first one's id in
      // the map, though both users would exist.
      ctx.userIds[a.role] = createUser(db, svc, ctx.businessId, a.second ? ctx.secondBranchId : ctx.mainBranchId,
                                       a.name, a.email, "", password, a.role, a.codes, true);
      listed(a.role, a.email);
    }
  }
  // A separate loop after all businesses are made, so the retail context already has its
  // employees' ids when the hooks run. Each hook runs once per business, the retail demo first; in
  // the other contexts userIds holds only "admin" unless a hook adds more.
  for (auto& ctx : contexts) {
    for (const auto& hook : reg.seedHooks()) hook(ctx);
  }
  tx.commit();
  // Logged after the commit, so the list names only accounts that were saved. It is where a
  // randomly made password can be read, as the users table holds only hashes.
  svc.log(list);
  return std::nullopt;
}

}  // namespace tolvaro::seed
