// The numbered list of schema migrations.
//
// To change the schema, append a new entry at the END with the next version number. Never edit or
// reorder an entry that has shipped: databases that already applied it would not see the change.
// Plain collections of the resource engine need no migration (they live in `records`); add tables only
// for what the engine cannot hold.
#include "store/migrations.hpp"

#include <stdexcept>

namespace tolvaro::store {

const std::vector<Migration>& allMigrations() {
  static const std::vector<Migration> list = {
      {1, "tenancy and access", R"sql(
CREATE TABLE businesses (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  business_type_id TEXT,
  business_type TEXT NOT NULL DEFAULT '',
  business_category TEXT NOT NULL DEFAULT '',
  primary_dashboard TEXT NOT NULL DEFAULT '',
  permission_codes TEXT NOT NULL DEFAULT '[]',
  currency TEXT NOT NULL DEFAULT 'USD',
  country TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'Active',
  ref_code TEXT,
  created_at TEXT NOT NULL
);
-- The main business is itself a branch whose id equals the business id.
CREATE TABLE branches (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  is_main INTEGER NOT NULL DEFAULT 0,
  phone TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'Active',
  created_at TEXT NOT NULL
);
CREATE INDEX branches_business ON branches(business_id);
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  business_id TEXT REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT,
  name TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  phone TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL,
  role TEXT NOT NULL,
  permission_codes TEXT NOT NULL DEFAULT '[]',
  verified INTEGER NOT NULL DEFAULT 0,
  require_otp_on_login INTEGER NOT NULL DEFAULT 0,
  active INTEGER NOT NULL DEFAULT 1,
  profile_img TEXT NOT NULL DEFAULT '',
  fcm_token TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX users_business ON users(business_id);
-- Access tokens: only their SHA-256 is kept. impersonator_id marks a platform user acting as a business.
CREATE TABLE tokens (
  hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  impersonator_id TEXT,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
) WITHOUT ROWID;
-- Firebase custom tokens for the local Firebase stand-in (hash only, short-lived, single use).
CREATE TABLE firebase_tokens (
  hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
) WITHOUT ROWID;
-- One-time codes. stage: 0 issued, 1 checked (a reset code awaiting its reset), 2 spent.
CREATE TABLE otp_codes (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL COLLATE NOCASE,
  flow TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  stage INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX otp_codes_email ON otp_codes(email, flow, id);
CREATE TABLE business_types (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  description TEXT NOT NULL DEFAULT '',
  active INTEGER NOT NULL DEFAULT 1,
  primary_dashboard TEXT NOT NULL DEFAULT '',
  category TEXT NOT NULL DEFAULT '',
  permission_codes TEXT NOT NULL DEFAULT '[]',
  sort INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE uploads (
  key TEXT PRIMARY KEY,
  business_id TEXT,
  user_id TEXT,
  original_name TEXT NOT NULL DEFAULT '',
  content_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  created_at TEXT NOT NULL
) WITHOUT ROWID;
)sql"},
      {2, "resource engine records", R"sql(
-- Plain collections: one JSON document per record, scoped to its business ('' for platform records)
-- and the branch it was made in.
CREATE TABLE records (
  seq INTEGER PRIMARY KEY,
  collection TEXT NOT NULL,
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  id TEXT NOT NULL,
  data TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (collection, business_id, id)
);
CREATE INDEX records_business_created ON records(collection, business_id, created_at);
CREATE INDEX records_branch_created ON records(collection, business_id, branch_id, created_at);
CREATE TABLE record_counters (
  collection TEXT NOT NULL,
  business_id TEXT NOT NULL,
  value INTEGER NOT NULL,
  PRIMARY KEY (collection, business_id)
) WITHOUT ROWID;
)sql"},
      {3, "notifications and product feedback", R"sql(
-- Each user's own notifications; inserted_at in milliseconds since 1970.
CREATE TABLE notifications (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  message TEXT NOT NULL DEFAULT '',
  notification_type TEXT NOT NULL DEFAULT 'general',
  is_read INTEGER NOT NULL DEFAULT 0,
  inserted_at INTEGER NOT NULL
);
CREATE INDEX notifications_user ON notifications(user_id, inserted_at);
-- Ratings left through the feedback prompt, and when each user was last asked for one.
CREATE TABLE feedback (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  business_id TEXT,
  rating INTEGER NOT NULL,
  comment TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX feedback_user ON feedback(user_id, created_at);
CREATE TABLE feedback_prompts (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  last_prompted_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql"},
      {4, "product catalogue", R"sql(
-- One row per product of a business branch. data is the whole product document; the other columns copy
-- what the list filters on (category_name and supplier_name: the joined record's name, else the text).
CREATE TABLE products (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  name TEXT NOT NULL,
  sku TEXT NOT NULL DEFAULT '',
  barcode TEXT NOT NULL DEFAULT '',
  category_name TEXT NOT NULL DEFAULT '',
  supplier_name TEXT NOT NULL DEFAULT '',
  condition TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'active',
  stock REAL NOT NULL DEFAULT 0,
  low_stock_threshold REAL,
  data TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
-- Newest first within a branch, alone or with one filter (the row id ends every index). The low-stock and
-- category indexes also hold the other filter columns, so that filters set together are checked inside
-- the index.
CREATE INDEX products_branch ON products(business_id, branch_id);
CREATE INDEX products_status ON products(business_id, branch_id, status);
CREATE INDEX products_category ON products(business_id, branch_id, category_name, supplier_name, condition, status,
  stock, low_stock_threshold);
CREATE INDEX products_supplier ON products(business_id, branch_id, supplier_name);
CREATE INDEX products_condition ON products(business_id, branch_id, condition);
CREATE INDEX products_low ON products(business_id, branch_id, category_name, supplier_name, condition, status)
  WHERE stock <= COALESCE(low_stock_threshold, 0);
CREATE INDEX products_barcode ON products(business_id, barcode);
-- Substring search over name, SKU and category.
CREATE VIRTUAL TABLE products_search USING fts5(name, sku, category_name, content='products', content_rowid='seq',
  tokenize='trigram');
CREATE TRIGGER products_search_insert AFTER INSERT ON products BEGIN
  INSERT INTO products_search(rowid, name, sku, category_name) VALUES (new.seq, new.name, new.sku, new.category_name);
END;
CREATE TRIGGER products_search_delete AFTER DELETE ON products BEGIN
  INSERT INTO products_search(products_search, rowid, name, sku, category_name)
    VALUES ('delete', old.seq, old.name, old.sku, old.category_name);
END;
CREATE TRIGGER products_search_update AFTER UPDATE OF name, sku, category_name ON products BEGIN
  INSERT INTO products_search(products_search, rowid, name, sku, category_name)
    VALUES ('delete', old.seq, old.name, old.sku, old.category_name);
  INSERT INTO products_search(rowid, name, sku, category_name) VALUES (new.seq, new.name, new.sku, new.category_name);
END;
)sql"},
      {5, "product counts", R"sql(
-- How many products a branch holds by status and category, kept by triggers, so that the list's total
-- for no filter, a status or a category costs the same however large the catalogue grows.
CREATE TABLE product_counts (
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  status TEXT NOT NULL,
  category_name TEXT NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY (business_id, branch_id, status, category_name)
) WITHOUT ROWID;
INSERT INTO product_counts SELECT business_id, branch_id, status, category_name, COUNT(*) FROM products
  GROUP BY business_id, branch_id, status, category_name;
CREATE TRIGGER product_counts_insert AFTER INSERT ON products BEGIN
  INSERT INTO product_counts VALUES (new.business_id, new.branch_id, new.status, new.category_name, 1)
    ON CONFLICT DO UPDATE SET n = n + 1;
END;
CREATE TRIGGER product_counts_delete AFTER DELETE ON products BEGIN
  UPDATE product_counts SET n = n - 1 WHERE business_id = old.business_id AND branch_id = old.branch_id
    AND status = old.status AND category_name = old.category_name;
END;
CREATE TRIGGER product_counts_update AFTER UPDATE OF business_id, branch_id, status, category_name ON products BEGIN
  UPDATE product_counts SET n = n - 1 WHERE business_id = old.business_id AND branch_id = old.branch_id
    AND status = old.status AND category_name = old.category_name;
  INSERT INTO product_counts VALUES (new.business_id, new.branch_id, new.status, new.category_name, 1)
    ON CONFLICT DO UPDATE SET n = n + 1;
END;
)sql"},
      {6, "idempotency keys", R"sql(
-- The answers of money-moving requests by the Idempotency-Key they came with, per business (see
-- http/idempotency.hpp). request_hash: SHA-256 of method, path and body; created_at in milliseconds.
CREATE TABLE idempotency_keys (
  business_id TEXT NOT NULL,
  key TEXT NOT NULL,
  request_hash TEXT NOT NULL,
  status INTEGER NOT NULL,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (business_id, key)
);
CREATE INDEX idempotency_keys_created ON idempotency_keys(created_at);
)sql"},
      {7, "staff profiles, custom roles and departments", R"sql(
-- Departments and custom roles of a business. A custom role is a named list of permission codes that
-- the staff page copies onto employees; users.custom_role_id remembers which one was copied.
CREATE TABLE departments (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX departments_business ON departments(business_id, name);
CREATE TABLE custom_roles (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT,
  permission_codes TEXT NOT NULL DEFAULT '[]',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX custom_roles_business ON custom_roles(business_id, created_at);
ALTER TABLE users ADD COLUMN custom_role_id TEXT REFERENCES custom_roles(id) ON DELETE SET NULL;
-- One HR profile per employee; NULL = not set. Amounts in the business currency; dates "YYYY-MM-DD",
-- shift times "HH:MM" (NULL = the business's hours).
CREATE TABLE staff_profiles (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  business_id TEXT NOT NULL,
  designation TEXT,
  employee_id TEXT,
  date_of_birth TEXT,
  joining_date TEXT,
  emergency_contact TEXT,
  base_salary REAL,
  department_id TEXT REFERENCES departments(id) ON DELETE SET NULL,
  shift_start_time TEXT,
  shift_end_time TEXT,
  reports_to_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  employee_type TEXT,
  gender TEXT,
  working_days_per_week INTEGER NOT NULL DEFAULT 6,
  uses_company_transport INTEGER NOT NULL DEFAULT 0,
  transport_pickup_note TEXT,
  sales_kpi_target_type TEXT,
  sales_kpi_target_value REAL,
  sales_kpi_commission_type TEXT,
  sales_kpi_commission_percent REAL,
  sales_kpi_commission_flat_rate REAL,
  sales_kpi_incentive_amount REAL,
  attendance_adherence_incentive_amount REAL,
  updated_at TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX staff_profiles_business ON staff_profiles(business_id);
CREATE INDEX staff_profiles_department ON staff_profiles(department_id);
CREATE INDEX staff_profiles_reports_to ON staff_profiles(reports_to_id);
-- Medical working schedules: working_days a JSON list of "Mon"..."Sun".
CREATE TABLE medical_schedules (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  business_id TEXT NOT NULL,
  working_days TEXT NOT NULL DEFAULT '[]',
  start_time TEXT NOT NULL,
  end_time TEXT NOT NULL
) WITHOUT ROWID;
)sql"},
      {9, "platform roles, business categories", R"sql(
-- Categories that business types carry; a business inherits its type's category (the text columns
-- business_types.category and businesses.business_category follow the name).
CREATE TABLE business_categories (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  description TEXT NOT NULL DEFAULT '',
  is_default INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
ALTER TABLE business_types ADD COLUMN category_id TEXT REFERENCES business_categories(id);
-- The additional business types a business signed up with (JSON list of ids).
ALTER TABLE businesses ADD COLUMN addon_type_ids TEXT NOT NULL DEFAULT '[]';
-- Platform-wide role definitions of business staff; system roles cannot be changed or deleted.
CREATE TABLE role_definitions (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  description TEXT NOT NULL DEFAULT '',
  permission_codes TEXT NOT NULL DEFAULT '[]',
  is_system INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
)sql"},
  };
  return list;
}

int migrate(Connection& c, const std::vector<Migration>& list) {
  c.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
         "applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))");
  int applied = 0;
  int last = 0;
  for (const auto& m : list) {
    if (m.version <= last) throw std::logic_error("migrations out of order at version " + std::to_string(m.version));
    last = m.version;
    Transaction tx(c);
    bool done = false;
    {
      auto s = c.query("SELECT 1 FROM schema_migrations WHERE version = ?", m.version);
      done = s.step();
    }
    if (done) continue;
    c.exec(m.sql);
    c.query("INSERT INTO schema_migrations(version, name) VALUES (?, ?)", m.version, m.name).run();
    tx.commit();
    ++applied;
  }
  return applied;
}

}  // namespace tolvaro::store
