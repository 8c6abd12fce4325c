#include "seed/seed.hpp"

#include <nlohmann/json.hpp>

#include "core/crypto.hpp"
#include "resources/engine.hpp"

namespace tolvaro::seed {

using nlohmann::json;

namespace {

using Codes = std::vector<std::string>;

const Codes kRetail = {
    "pos_sales", "view_orders", "process_refunds", "manage_products", "view_products", "manage_categories",
    "manage_suppliers", "manage_manufacturers", "manage_conditions", "manage_misc", "create_tickets",
    "update_tickets", "manage_customers", "manage_staff", "manage_departments", "manage_attendance",
    "manage_leave", "manage_claims", "manage_payroll", "manage_announcements", "manage_tasks", "manage_reviews",
    "manage_internal_jobs", "manage_documents", "manage_trainings", "view_reports", "view_finance_reports",
    "view_activity_logs", "system_settings", "manage_invoices", "manage_taxes", "manage_budgets",
    "manage_supplier_bills", "manage_payment_accounts", "internal_chat", "internal_chat_groups",
    "access_vendor_buyer", "manage_email_accounts", "manage_google_sheet_connections", "handle_deliveries"};

Codes plus(Codes base, const Codes& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

struct TypeSeed {
  const char* name;
  const char* description;
  const char* dashboard;
  const char* category;
  Codes codes;
};

std::vector<TypeSeed> businessTypes() {
  const Codes hr = {"manage_staff", "manage_departments", "manage_attendance", "manage_leave", "manage_claims",
                    "manage_payroll", "manage_announcements", "manage_tasks", "manage_reviews",
                    "manage_internal_jobs", "manage_documents", "manage_trainings", "internal_chat"};
  const Codes gaming = {"manage_gaming_sessions", "manage_gaming_stations", "manage_gaming_tickets"};
  return {
      {"Retail Store", "Shops selling goods at the counter", "", "Retail", kRetail},
      {"Mobile Repair Shop", "Device sales and repair tickets", "", "Electronics", kRetail},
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
                 "access_whatsapp"})},
      {"Wholesale Vendor", "Selling on the wholesale marketplace", "vendor", "Wholesale",
       plus(kRetail, {"access_vendor_seller"})},
      {"HR Services", "People, attendance and payroll", "hrms", "Services", hr},
      {"Finance & Projects", "Projects, clients and finance reports", "finance", "Services",
       plus(hr, {"manage_projects", "manage_kanban", "manage_project_sales", "manage_milestones",
                 "manage_clients", "manage_marketplaces", "view_team_overview", "view_ar_aging",
                 "view_tax_summary", "view_finance_reports", "manage_budgets"})},
  };
}

std::string demoPassword(const Services& svc) {
  if (!svc.settings.demoPassword.empty()) return svc.settings.demoPassword;
  return "Demo-" + crypto::randomToken(9);
}

}  // namespace

void seedReferenceData(store::Connection& db, Services& svc) {
  {
    auto s = db.query("SELECT COUNT(*) FROM business_types");
    if (s.step() && s.i64(0) > 0) return;
  }
  store::Transaction tx(db);
  int sort = 0;
  for (const auto& t : businessTypes()) {
    db.query("INSERT INTO business_types(id, name, description, primary_dashboard, category, permission_codes, "
             "sort, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             resources::newId(svc.clock.nowMs()), t.name, t.description, t.dashboard, t.category,
             json(t.codes).dump(), ++sort, isoTime(svc.clock.nowMs()))
        .run();
  }
  tx.commit();
}

std::string createUser(store::Connection& db, Services& svc, const std::string& businessId,
                       const std::string& branchId, const std::string& name, const std::string& email,
                       const std::string& phone, const std::string& password, const std::string& role,
                       const std::vector<std::string>& codes, bool verified) {
  std::string hash = crypto::hashPassword(password, svc.settings.passwordCost);
  if (hash.empty()) throw std::runtime_error("password hashing failed");
  std::string id = resources::newId(svc.clock.nowMs());
  auto opt = [](const std::string& v) { return v.empty() ? std::optional<std::string>() : std::optional(v); };
  db.query("INSERT INTO users(id, business_id, branch_id, name, email, phone, password_hash, role, "
           "permission_codes, verified, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           id, opt(businessId), opt(branchId), name, email, phone, hash, role, json(codes).dump(), verified,
           isoTime(svc.clock.nowMs()))
      .run();
  return id;
}

std::optional<std::string> seedDemo(store::Connection& db, Services& svc, Registry& reg) {
  {
    auto s = db.query("SELECT COUNT(*) FROM users");
    if (s.step() && s.i64(0) > 0) return std::nullopt;  // seeded before
  }
  const std::string password = demoPassword(svc);
  const std::string at = isoTime(svc.clock.nowMs());
  std::string typeId, typeName = "Retail Store", category, dashboard, codes = "[]";
  {
    auto s = db.query("SELECT id, category, primary_dashboard, permission_codes FROM business_types WHERE name = ?",
                      typeName);
    if (!s.step()) return "the business type \"" + typeName + "\" is missing";
    typeId = s.text(0);
    category = s.text(1);
    dashboard = s.text(2);
    codes = s.text(3);
  }

  store::Transaction tx(db);
  SeedContext ctx{db, svc, reg.engine, svc.clock.nowMs(), {}, {}, {}, {}, {}};
  ctx.businessId = resources::newId(ctx.now);
  ctx.mainBranchId = ctx.businessId;
  ctx.secondBranchId = resources::newId(ctx.now);
  db.query("INSERT INTO businesses(id, name, business_type_id, business_type, business_category, primary_dashboard, "
           "permission_codes, currency, country, phone, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'USD', ?, ?, ?)",
           ctx.businessId, "Demo Business", typeId, typeName, category, dashboard, codes, "United States",
           "+12025550100", at)
      .run();
  db.query("INSERT INTO branches(id, business_id, name, is_main, country, phone, created_at) VALUES (?, ?, ?, 1, ?, ?, ?)",
           ctx.mainBranchId, ctx.businessId, "Demo Business", "United States", "+12025550100", at)
      .run();
  db.query("INSERT INTO branches(id, business_id, name, is_main, country, phone, created_at) VALUES (?, ?, ?, 0, ?, ?, ?)",
           ctx.secondBranchId, ctx.businessId, "Second Branch", "United States", "+12025550101", at)
      .run();

  struct Account {
    const char* role;
    const char* name;
    const char* email;
    bool second;
    Codes codes;
  };
  const std::vector<Account> accounts = {
      {"admin", "Demo Owner", "owner@demo.tolvaro.test", false, {}},
      {"manager", "Morgan Manager", "manager@demo.tolvaro.test", false,
       {"pos_sales", "view_orders", "process_refunds", "manage_products", "view_products", "manage_categories",
        "manage_customers", "create_tickets", "update_tickets", "manage_staff", "manage_attendance", "manage_leave",
        "manage_tasks", "view_reports"}},
      {"cashier", "Casey Cashier", "cashier@demo.tolvaro.test", false,
       {"pos_sales", "view_orders", "view_products", "manage_customers"}},
      {"technician", "Taylor Technician", "technician@demo.tolvaro.test", true,
       {"create_tickets", "update_tickets", "view_products", "manage_conditions"}},
      {"staff", "Sam Staff", "staff@demo.tolvaro.test", true, {"view_products", "internal_chat", "manage_tasks"}},
  };
  ctx.platformUserId = createUser(db, svc, "", "", "Platform Operator", "operator@demo.tolvaro.test", "", password,
                                  "super-admin", {}, true);
  for (const auto& a : accounts) {
    ctx.userIds[a.role] = createUser(db, svc, ctx.businessId, a.second ? ctx.secondBranchId : ctx.mainBranchId,
                                     a.name, a.email, "", password, a.role, a.codes, true);
  }
  for (const auto& hook : reg.seedHooks()) hook(ctx);
  tx.commit();

  std::string list = "demo accounts (password: " + password + "):\n  super-admin  operator@demo.tolvaro.test";
  for (const auto& a : accounts) {
    std::string role = a.role;
    role.resize(12, ' ');
    list += "\n  " + role + " " + a.email;
  }
  svc.log(list);
  return std::nullopt;
}

}  // namespace tolvaro::seed
