// The numbered list of schema migrations.
//
// To change the schema, append a new entry at the END with the next version number. Never edit or
// reorder an entry that has shipped: databases that already applied it would not see the change.
// Plain collections of the resource engine need no migration (they live in `records`); add tables only
// for what the engine cannot hold.
#include "store/migrations.hpp"

#include <stdexcept>

namespace tolvaro::store {

namespace {

// Plain SQL for what the sale figures read from a document, so that the triggers keep the figures of any
// connection's writes, one without the server's functions too (the sqlite3 shell, a restore script). Each
// reads as the reports do (reports::amountAt): an amount is a number, or a text that is wholly a decimal
// number (blanks before it allowed), else 0.
std::string sqlAmountOf(const std::string& v) {
  // Reads from the innermost SELECT outwards: w is the value as text without leading blanks, u is
  // w without one sign, e is the position of the first "e" or "E" (0 for none), m is the part
  // before it and x the exponent's digits (NULL without an exponent). ' -1.5E2' gives u '1.5E2', e
  // 4, m '1.5', x '2' and so -150.0. '12abc', '5e', '1.2.3' and '5 ' fail a GLOB or emptiness test
  // and give 0.0, where a bare CAST would return the leading number. '1e999' is infinite and fails
  // the abs() bound. NULL makes the condition NULL, so it also ends in ELSE.
  return "(SELECT CASE WHEN m <> '' AND m <> '.' AND m NOT GLOB '*[^0-9.]*' AND m NOT GLOB '*.*.*' "
         "AND (x IS NULL OR (x <> '' AND x NOT GLOB '*[^0-9]*')) AND abs(CAST(w AS REAL)) <= 1.7976931348623157e308 "
         "THEN CAST(w AS REAL) ELSE 0.0 END FROM (SELECT w, CASE WHEN e > 0 THEN substr(u, 1, e - 1) ELSE u END AS m, "
         "CASE WHEN e > 0 THEN CASE WHEN substr(u, e + 1, 1) IN ('+', '-') THEN substr(u, e + 2) ELSE substr(u, e + 1) END "
         "END AS x FROM (SELECT w, u, instr(replace(u, 'E', 'e'), 'e') AS e FROM (SELECT w, CASE WHEN substr(w, 1, 1) "
         "IN ('+', '-') THEN substr(w, 2) ELSE w END AS u FROM (SELECT ltrim(CAST(" +
         v + " AS TEXT), ' ' || char(9, 10, 11, 12, 13)) AS w)))))";
}

// The amount to the cent, halves away from zero.
std::string sqlCentsOf(const std::string& v) { return "(round(" + sqlAmountOf(v) + " * 100) / 100.0)"; }

// The local date of an ISO time in the zone named by `zone`, by the offsets of zone_offsets (none: UTC);
// a text that is no such time gives its first ten characters.
std::string sqlLocalDayOf(const std::string& iso, const std::string& zone) {
  // Both parameters are SQL expressions pasted into the text, not values. The first 19 characters
  // hold the date and the time to the second; fractions and a zone suffix are cut off, so the time
  // is read as UTC. unixepoch() gives NULL for a text it cannot parse, which is what the CASE
  // below tests before it does any arithmetic.
  const std::string seconds = "unixepoch(substr(" + iso + ", 1, 19))";
  // The subquery takes the latest offset row that starts at or before the instant, so a time
  // between two clock changes gets the offset in force then. Adding it before date() moves the
  // day: 23:30:00 with an offset of 18000 becomes 04:30 of the next day, and that next day is
  // returned. No such row means COALESCE adds 0. The zone expression is evaluated inside a SELECT
  // from zone_offsets, so its columns must be qualified: a bare "zone" would bind to that table's
  // own column instead of the caller's.
  return "CASE WHEN " + seconds + " IS NULL THEN substr(" + iso + ", 1, 10) ELSE date(" + seconds +
         " + COALESCE((SELECT o.offset_s FROM zone_offsets o WHERE o.zone = " + zone + " AND o.from_s <= " + seconds +
         " ORDER BY o.from_s DESC LIMIT 1), 0), 'unixepoch') END";
}

// The three views the sale figures' triggers read, as migration 29 made them but in plain SQL.
std::string plainSaleFigureViews() {
  // The zone of the record aliased r, so this text works only inside a query that has that alias.
  // A branch's own setting comes first, and is skipped for the main branch, whose id equals the
  // business id; then comes the main branch's setting, then 'UTC'. NULLIF turns an empty text into
  // NULL so that COALESCE moves on: a branch with '' under a main branch with 'Europe/Paris' is
  // dated in Europe/Paris. Settings whose timezone is not a JSON text are filtered out before the
  // LIMIT, and of several the one stored first counts.
  const std::string zone =
      "COALESCE(CASE WHEN r.branch_id <> r.business_id THEN NULLIF((SELECT json_extract(z.data, '$.timezone') "
      "FROM records z WHERE z.collection = 'businessSettings' AND z.business_id = r.business_id AND z.branch_id = "
      "r.branch_id AND json_type(z.data, '$.timezone') = 'text' ORDER BY z.seq LIMIT 1), '') END, "
      "NULLIF((SELECT json_extract(z.data, '$.timezone') FROM records z WHERE z.collection = 'businessSettings' "
      "AND z.business_id = r.business_id AND z.branch_id = r.business_id AND json_type(z.data, '$.timezone') = "
      "'text' ORDER BY z.seq LIMIT 1), ''), 'UTC')";
  // Gives a std::string so that the pieces below can be joined with +. The path is pasted between
  // single quotes and so must not contain one. A missing member and a JSON null both come out as
  // SQL NULL, which sqlAmountOf turns into 0.
  auto field = [](const char* doc, const char* path) { return std::string("json_extract(") + doc + ", '" + path + "')"; };
  // The triggers of migration 29 find these views by name and copy them with INSERT ... SELECT *,
  // so the columns must keep the number and order of the target tables' columns; seq and day are
  // also read by name. The line and tax views join sale_figures, so a record's figure row must be
  // inserted before its lines and taxes. In the order key the record's seq is subtracted from the
  // largest 64-bit integer: on equal times seq 1 ends in ...806 and seq 2 in ...805, so the one
  // stored first sorts greater. Rows already stored are not recomputed here.
  return "DROP VIEW sale_figure_source;\n"
         "DROP VIEW sale_line_source;\n"
         "DROP VIEW sale_tax_source;\n"
         "CREATE VIEW sale_figure_source AS SELECT r.seq, r.business_id, r.branch_id, "
         "CASE r.collection WHEN 'orders' THEN 'sale' WHEN 'order_refunds' THEN 'refund' ELSE 'ticket' END, "
         "r.id, r.created_at, " +
         sqlLocalDayOf("r.created_at", zone) +
         " AS day, r.created_at || '|' || printf('%019d', 9223372036854775807 - r.seq), "
         "CASE r.collection WHEN 'tickets' THEN json_extract(r.data, '$.ticketNumber') ELSE "
         "json_extract(r.data, '$.orderNumber') END, "
         "CASE r.collection WHEN 'orders' THEN COALESCE(json_extract(r.data, '$.customer.name'), 'Walk-in') "
         "ELSE COALESCE(json_extract(r.data, '$.customerName'), 'Walk-in') END, "
         "CASE r.collection WHEN 'order_refunds' THEN 'Refunded' ELSE COALESCE(json_extract(r.data, '$.status'), '') END, "
         "CASE r.collection WHEN 'orders' THEN COALESCE(json_extract(r.data, '$.paymentMethod'), '') ELSE '' END, "
         "CASE r.collection WHEN 'orders' THEN " + sqlCentsOf(field("r.data", "$.totalAmount")) +
         " WHEN 'order_refunds' THEN " + sqlCentsOf(field("r.data", "$.amount")) + " ELSE 0 END, "
         "CASE r.collection WHEN 'orders' THEN " + sqlCentsOf(field("r.data", "$.amountPaid")) +
         " WHEN 'order_refunds' THEN " + sqlCentsOf(field("r.data", "$.amount")) +
         " ELSE " + sqlAmountOf(field("r.data", "$.advancePayment")) + " END, "
         "CASE r.collection WHEN 'orders' THEN " + sqlCentsOf(field("r.data", "$.balanceDue")) + " ELSE 0 END, "
         "CASE r.collection WHEN 'orders' THEN " +
         sqlCentsOf("(SELECT TOTAL(CASE WHEN json_type(t.value, '$.amount') IN ('integer', 'real') THEN "
                    "json_extract(t.value, '$.amount') END) FROM json_each(r.data, '$.taxes') t WHERE t.type = 'object')") +
         " ELSE 0 END, "
         "CASE r.collection WHEN 'orders' THEN " + sqlCentsOf(field("r.data", "$.refundedAmount")) + " ELSE 0 END, "
         "CASE r.collection WHEN 'orders' THEN (SELECT TOTAL(" + sqlAmountOf(field("l.value", "$.quantity")) + " * " +
         sqlAmountOf(field("l.value", "$.unitCost")) +
         ") FROM json_each(r.data, '$.lines') l WHERE l.type = 'object' AND json_extract(l.value, '$.unitCost') IS NOT NULL) "
         "ELSE 0 END, "
         "CASE r.collection WHEN 'orders' THEN COALESCE(json_extract(r.data, '$.placedAt'), r.created_at) "
         "WHEN 'order_refunds' THEN COALESCE(json_extract(r.data, '$.refundedAt'), r.created_at) ELSE r.created_at END, "
         "r.collection = 'orders' AND COALESCE(json_extract(r.data, '$.status'), '') NOT IN ('Refunded', 'Cancelled') "
         "FROM records r WHERE r.collection IN ('orders', 'order_refunds', 'tickets');\n"
         "CREATE VIEW sale_line_source AS SELECT f.seq, l.id, f.business_id, f.branch_id, f.created_at, f.day, f.kept, "
         "f.order_number, f.customer_name, COALESCE(json_extract(l.value, '$.productId'), ''), "
         "COALESCE(json_extract(l.value, '$.product.name'), ''), " + sqlAmountOf(field("l.value", "$.quantity")) + ", " +
         sqlAmountOf(field("l.value", "$.unitPrice")) + ", " + sqlAmountOf(field("l.value", "$.lineTotal")) + ", " +
         sqlAmountOf(field("l.value", "$.lineTotal")) +
         " - CASE WHEN json_extract(l.value, '$.tax.type') = 'included' THEN " +
         sqlAmountOf(field("l.value", "$.tax.amount")) + " ELSE 0 END, "
         "CASE WHEN json_extract(l.value, '$.unitCost') IS NOT NULL THEN " + sqlAmountOf(field("l.value", "$.unitCost")) +
         " END FROM sale_figures f JOIN records r ON r.seq = f.seq JOIN json_each(r.data, '$.lines') l "
         "WHERE f.type = 'sale' AND l.type = 'object';\n"
         "CREATE VIEW sale_tax_source AS SELECT f.seq, t.id, f.business_id, f.branch_id, f.created_at, f.day, f.kept, "
         "COALESCE(json_extract(t.value, '$.name'), ''), " + sqlAmountOf(field("t.value", "$.amount")) + ", "
         "f.created_at || '|' || printf('%019d', f.seq) || '|' || printf('%019d', t.id) "
         "FROM sale_figures f JOIN records r ON r.seq = f.seq JOIN json_each(r.data, '$.taxes') t "
         "WHERE f.type = 'sale' AND t.type = 'object';\n";
}

}  // namespace

// Builds the list on the first call and hands out the same vector afterwards. Versions must rise
// from entry to entry but may leave gaps, as between 7 and 9 or 50 and 55, because migrate() looks
// each version up on its own and does not compare with the highest one applied. The version is the
// identity of an entry: its name is stored beside it but not checked, and a change to the SQL of a
// version already recorded is not noticed.
const std::vector<Migration>& allMigrations() {
  // Entries that add a count or sum over a table from an earlier entry (5, 12, 19, 29, 62) also
  // fill it from the rows already there, in the same script as the triggers that keep it. Without
  // that first fill the figures would start at nothing: deleting a product stored earlier would
  // update no row of product_counts, and the next insert would begin at 1. Tables that are new in
  // the same entry, such as the invoices of 33 or the activity log of 36, have no rows yet and
  // need no fill.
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
      {10, "expenses, expense categories and budgets", R"sql(
-- Amounts as entered, in their currency, with their US-dollar value at entry; dates "YYYY-MM-DD".
CREATE TABLE expense_categories (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT,
  color TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX expense_categories_business ON expense_categories(business_id, created_at);
CREATE TABLE budgets (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  period TEXT NOT NULL,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  amount REAL NOT NULL,
  currency TEXT NOT NULL,
  amount_usd REAL NOT NULL,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX budgets_business ON budgets(business_id, start_date);
CREATE TABLE expenses (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  title TEXT NOT NULL,
  amount REAL NOT NULL,
  currency TEXT NOT NULL,
  amount_usd REAL NOT NULL,
  expense_date TEXT NOT NULL,
  category_id TEXT REFERENCES expense_categories(id) ON DELETE SET NULL,
  budget_id TEXT REFERENCES budgets(id) ON DELETE SET NULL,
  notes TEXT,
  receipt_url TEXT,
  status TEXT NOT NULL,
  admin_notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX expenses_business ON expenses(business_id, expense_date);
CREATE INDEX expenses_budget ON expenses(budget_id);
CREATE INDEX expenses_category ON expenses(category_id);
)sql"},
      {11, "attendance, leave and fingerprint devices", R"sql(
-- One policy per business; a business without a row works with the defaults of features/hr/attendance.hpp.
CREATE TABLE attendance_policies (
  business_id TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
  late_grace_minutes INTEGER NOT NULL,
  late_deduction_multiplier REAL NOT NULL,
  half_day_cutoff TEXT NOT NULL,
  short_leave_cutoff TEXT NOT NULL,
  sandwich_leave INTEGER NOT NULL,
  daily_break_minutes INTEGER NOT NULL,
  weekly_off_days TEXT NOT NULL,
  updated_at TEXT NOT NULL
) WITHOUT ROWID;
-- One record per employee and working day (local "YYYY-MM-DD"); clock times ISO UTC. status is a
-- manager's override, leave_status the status an approved leave wrote onto the day.
CREATE TABLE attendance_records (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  clock_in TEXT,
  clock_out TEXT,
  status TEXT,
  leave_status TEXT,
  leave_id TEXT,
  notes TEXT,
  source TEXT NOT NULL DEFAULT 'manual',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (user_id, date)
);
CREATE INDEX attendance_records_day ON attendance_records(business_id, date);
CREATE TABLE attendance_breaks (
  id TEXT PRIMARY KEY,
  record_id TEXT NOT NULL REFERENCES attendance_records(id) ON DELETE CASCADE,
  break_start TEXT NOT NULL,
  break_end TEXT
);
CREATE INDEX attendance_breaks_record ON attendance_breaks(record_id);
CREATE TABLE leave_quotas (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  title TEXT NOT NULL COLLATE NOCASE,
  total_days INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (business_id, title)
);
-- Dates "YYYY-MM-DD"; status Pending, Approved or Rejected.
CREATE TABLE leave_requests (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  quota_id TEXT REFERENCES leave_quotas(id) ON DELETE SET NULL,
  leave_type TEXT NOT NULL,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  duration_type TEXT NOT NULL,
  hours REAL,
  days_consumed REAL NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL,
  admin_notes TEXT,
  reviewed_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX leave_requests_business ON leave_requests(business_id, created_at);
CREATE INDEX leave_requests_user ON leave_requests(user_id, start_date);
-- Fingerprint machines; admin_password is sent to the machine and never answered.
CREATE TABLE fingerprint_devices (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  ip TEXT NOT NULL,
  port INTEGER NOT NULL,
  device_model TEXT,
  serial_number TEXT,
  admin_password TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  last_sync_at TEXT,
  created_at TEXT NOT NULL,
  UNIQUE (business_id, ip, port)
);
CREATE TABLE device_mappings (
  id TEXT PRIMARY KEY,
  device_id TEXT NOT NULL REFERENCES fingerprint_devices(id) ON DELETE CASCADE,
  machine_user_id TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  UNIQUE (device_id, machine_user_id)
);
-- Every punch taken over from a machine, once: the machine's user number and its local time.
CREATE TABLE device_punches (
  device_id TEXT NOT NULL REFERENCES fingerprint_devices(id) ON DELETE CASCADE,
  machine_user_id TEXT NOT NULL,
  punched_at TEXT NOT NULL,
  PRIMARY KEY (device_id, machine_user_id, punched_at)
) WITHOUT ROWID;
)sql"},
      {12, "operator: extra business codes, sales totals, reset links", R"sql(
-- Codes the operator grants a business on top of its types'. The stored set (permission_codes) stays the
-- union of the types' codes and these; codes a business held beyond its types become its extra codes.
ALTER TABLE businesses ADD COLUMN extra_permission_codes TEXT NOT NULL DEFAULT '[]';
UPDATE businesses SET extra_permission_codes = (
  SELECT json_group_array(c.value) FROM json_each(businesses.permission_codes) c
  WHERE c.value NOT IN (SELECT t.value FROM business_types bt, json_each(bt.permission_codes) t
    WHERE bt.id = businesses.business_type_id OR bt.id IN (SELECT value FROM json_each(businesses.addon_type_ids))));
CREATE INDEX businesses_created ON businesses(created_at);
-- Kept sales (orders neither refunded nor cancelled) summed per branch, currency and UTC month
-- ("YYYY-MM" of created_at), kept by triggers, so that platform revenue costs the same however many
-- orders are stored.
CREATE TABLE sales_totals (
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  currency TEXT NOT NULL,
  month TEXT NOT NULL,
  amount REAL NOT NULL,
  PRIMARY KEY (business_id, branch_id, currency, month)
) WITHOUT ROWID;
CREATE VIEW kept_sales AS
  SELECT r.business_id, r.branch_id,
    COALESCE(json_extract(r.data, '$.currency'), (SELECT b.currency FROM businesses b WHERE b.id = r.business_id), 'USD')
      AS currency,
    substr(r.created_at, 1, 7) AS month,
    CASE WHEN json_type(r.data, '$.totalAmount') IN ('integer', 'real') THEN json_extract(r.data, '$.totalAmount')
      ELSE 0 END AS amount,
    r.seq
  FROM records r
  WHERE r.collection = 'orders' AND COALESCE(json_extract(r.data, '$.status'), '') NOT IN ('Refunded', 'Cancelled');
INSERT INTO sales_totals SELECT business_id, branch_id, currency, month, TOTAL(amount) FROM kept_sales
  GROUP BY business_id, branch_id, currency, month;
-- The same summed over all businesses, for the operator's dashboard.
CREATE TABLE platform_sales_totals (
  currency TEXT NOT NULL,
  month TEXT NOT NULL,
  amount REAL NOT NULL,
  PRIMARY KEY (currency, month)
) WITHOUT ROWID;
INSERT INTO platform_sales_totals SELECT currency, month, TOTAL(amount) FROM sales_totals GROUP BY currency, month;
CREATE TRIGGER platform_sales_totals_insert AFTER INSERT ON sales_totals BEGIN
  INSERT INTO platform_sales_totals VALUES (new.currency, new.month, new.amount)
    ON CONFLICT DO UPDATE SET amount = amount + excluded.amount;
END;
CREATE TRIGGER platform_sales_totals_update AFTER UPDATE OF amount ON sales_totals BEGIN
  UPDATE platform_sales_totals SET amount = amount + new.amount - old.amount WHERE currency = new.currency AND month = new.month;
END;
CREATE TRIGGER platform_sales_totals_delete AFTER DELETE ON sales_totals BEGIN
  UPDATE platform_sales_totals SET amount = amount - old.amount WHERE currency = old.currency AND month = old.month;
END;
CREATE TRIGGER sales_totals_insert AFTER INSERT ON records WHEN new.collection = 'orders' BEGIN
  INSERT INTO sales_totals SELECT business_id, branch_id, currency, month, amount FROM kept_sales WHERE seq = new.seq
    ON CONFLICT DO UPDATE SET amount = amount + excluded.amount;
END;
CREATE TRIGGER sales_totals_delete BEFORE DELETE ON records WHEN old.collection = 'orders' BEGIN
  UPDATE sales_totals SET amount = sales_totals.amount - k.amount FROM (SELECT * FROM kept_sales WHERE seq = old.seq) k
    WHERE sales_totals.business_id = k.business_id AND sales_totals.branch_id = k.branch_id
      AND sales_totals.currency = k.currency AND sales_totals.month = k.month;
END;
CREATE TRIGGER sales_totals_update_before BEFORE UPDATE ON records WHEN old.collection = 'orders' BEGIN
  UPDATE sales_totals SET amount = sales_totals.amount - k.amount FROM (SELECT * FROM kept_sales WHERE seq = old.seq) k
    WHERE sales_totals.business_id = k.business_id AND sales_totals.branch_id = k.branch_id
      AND sales_totals.currency = k.currency AND sales_totals.month = k.month;
END;
CREATE TRIGGER sales_totals_update_after AFTER UPDATE ON records WHEN new.collection = 'orders' BEGIN
  INSERT INTO sales_totals SELECT business_id, branch_id, currency, month, amount FROM kept_sales WHERE seq = new.seq
    ON CONFLICT DO UPDATE SET amount = amount + excluded.amount;
END;
-- Password-reset links the operator mails to a business owner: only the token's SHA-256 is kept; a link
-- is good once, until expires_at (milliseconds since 1970).
CREATE TABLE password_reset_links (
  hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  used_at INTEGER,
  created_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql"},
      {13, "real-estate properties, units and property options", R"sql(
-- An agency's listings. A single-unit property has exactly one unit, made with it; a multi-unit building
-- gets its units one by one. Option lists hold the names that properties and units store as text.
CREATE TABLE re_properties (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  reference_number TEXT NOT NULL,
  title TEXT NOT NULL,
  property_type TEXT,
  is_multi_unit INTEGER NOT NULL DEFAULT 0,
  address_line1 TEXT NOT NULL,
  address_line2 TEXT,
  city TEXT NOT NULL,
  state TEXT,
  country TEXT NOT NULL,
  postal_code TEXT,
  description TEXT,
  amenities TEXT NOT NULL DEFAULT '[]',
  year_built INTEGER,
  owner_id TEXT,
  status TEXT NOT NULL DEFAULT 'Active',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (business_id, reference_number)
);
CREATE INDEX re_properties_business ON re_properties(business_id, created_at);
CREATE TABLE re_property_units (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL,
  property_id TEXT NOT NULL REFERENCES re_properties(id) ON DELETE CASCADE,
  unit_number TEXT,
  purpose TEXT,
  list_price REAL,
  currency TEXT NOT NULL,
  bedrooms INTEGER,
  bathrooms REAL,
  area_sq_ft REAL,
  furnishing TEXT,
  status TEXT NOT NULL DEFAULT 'Available',
  created_at TEXT NOT NULL
);
CREATE INDEX re_property_units_property ON re_property_units(property_id, created_at);
CREATE INDEX re_property_units_business ON re_property_units(business_id);
CREATE UNIQUE INDEX re_property_units_number ON re_property_units(property_id, unit_number COLLATE NOCASE)
  WHERE unit_number IS NOT NULL;
CREATE TABLE re_property_options (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  list_type TEXT NOT NULL,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE UNIQUE INDEX re_property_options_name ON re_property_options(business_id, list_type, name COLLATE NOCASE);
)sql"},
      {14, "wholesale marketplace: vendor profiles, listings, buyer orders", R"sql(
-- A business selling on the marketplace; only an 'active' profile's listings are offered.
CREATE TABLE vendor_profiles (
  business_id TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'active',
  description TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
) WITHOUT ROWID;
-- stock NULL: the vendor keeps no count. price_tiers: [{minQty, discountPct}]; meta: an object of texts.
CREATE TABLE vendor_listings (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  vendor_business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  product_name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  base_price REAL NOT NULL,
  moq INTEGER NOT NULL DEFAULT 1,
  unit TEXT NOT NULL DEFAULT 'piece',
  category TEXT NOT NULL DEFAULT '',
  image_url TEXT NOT NULL DEFAULT '',
  is_active INTEGER NOT NULL DEFAULT 1,
  meta TEXT NOT NULL DEFAULT '{}',
  price_tiers TEXT NOT NULL DEFAULT '[]',
  delivery_charge REAL,
  delivery_payment_methods TEXT,
  stock INTEGER,
  created_at TEXT NOT NULL
);
CREATE INDEX vendor_listings_vendor ON vendor_listings(vendor_business_id, is_active);
-- An order between two businesses: the buyer (and the branch it was placed from) and the vendor.
-- Money in cents.
CREATE TABLE wholesale_orders (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  order_number TEXT NOT NULL UNIQUE,
  buyer_business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  buyer_branch_id TEXT NOT NULL,
  buyer_user_id TEXT NOT NULL,
  vendor_business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'pending',
  total_cents INTEGER NOT NULL,
  notes TEXT NOT NULL DEFAULT '',
  contact_name TEXT NOT NULL DEFAULT '',
  contact_phone TEXT NOT NULL DEFAULT '',
  delivery_address TEXT NOT NULL DEFAULT '',
  delivery_charge REAL,
  delivery_payment_methods TEXT,
  products_created INTEGER NOT NULL DEFAULT 0,
  delivered_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX wholesale_orders_buyer ON wholesale_orders(buyer_business_id, buyer_branch_id, seq);
CREATE INDEX wholesale_orders_vendor ON wholesale_orders(vendor_business_id, seq);
CREATE TABLE wholesale_order_lines (
  id TEXT PRIMARY KEY,
  order_id TEXT NOT NULL REFERENCES wholesale_orders(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  listing_id TEXT NOT NULL,
  product_name TEXT NOT NULL,
  unit TEXT NOT NULL DEFAULT '',
  qty INTEGER NOT NULL,
  unit_price_cents INTEGER NOT NULL,
  discount_pct REAL NOT NULL DEFAULT 0,
  subtotal_cents INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX wholesale_order_lines_order ON wholesale_order_lines(order_id, position);
)sql"},
      {15, "gaming tables, session types, sessions and their items", R"sql(
-- lounge is 'snooker' or 'arcade'. Times are milliseconds since 1970 from the server's clock.
CREATE TABLE gaming_tables (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  lounge TEXT NOT NULL,
  name TEXT NOT NULL,
  table_number INTEGER,
  status TEXT NOT NULL DEFAULT 'Available',
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX gaming_tables_branch ON gaming_tables(business_id, branch_id, lounge);
CREATE TABLE gaming_session_types (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  lounge TEXT NOT NULL,
  name TEXT NOT NULL,
  billing_method TEXT NOT NULL,
  rate REAL NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX gaming_session_types_business ON gaming_session_types(business_id, lounge);
-- The type's name, method and rate are copied at the start; later edits of the type change nothing here.
CREATE TABLE gaming_sessions (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  lounge TEXT NOT NULL,
  table_id TEXT NOT NULL,
  table_name TEXT NOT NULL,
  session_type_id TEXT,
  game_type_name TEXT,
  billing_method TEXT,
  rate REAL NOT NULL DEFAULT 0,
  player1_id TEXT NOT NULL,
  player1_name TEXT NOT NULL,
  player2_id TEXT NOT NULL,
  player2_name TEXT NOT NULL,
  notes TEXT,
  start_ms INTEGER NOT NULL,
  end_ms INTEGER,
  duration_minutes INTEGER,
  session_fee REAL,
  winner TEXT,
  player1_paid INTEGER NOT NULL DEFAULT 0,
  player2_paid INTEGER NOT NULL DEFAULT 0,
  player1_method TEXT,
  player2_method TEXT,
  player1_paid_ms INTEGER,
  player2_paid_ms INTEGER,
  status TEXT NOT NULL DEFAULT 'Active',
  created_by TEXT
);
CREATE INDEX gaming_sessions_branch ON gaming_sessions(business_id, branch_id, lounge, start_ms);
CREATE INDEX gaming_sessions_table ON gaming_sessions(table_id, status);
CREATE TABLE gaming_session_items (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  session_seq INTEGER NOT NULL REFERENCES gaming_sessions(seq) ON DELETE CASCADE,
  product_id TEXT NOT NULL,
  product_name TEXT NOT NULL,
  player_side TEXT NOT NULL,
  quantity REAL NOT NULL,
  unit_price REAL NOT NULL,
  total_price REAL NOT NULL,
  tax_amount REAL NOT NULL DEFAULT 0,
  created_ms INTEGER NOT NULL
);
CREATE INDEX gaming_session_items_session ON gaming_session_items(session_seq);
)sql"},
      {16, "medical patients, invoices, instalments and prescriptions", R"sql(
-- A clinic's patients and their medical invoices. Invoices keep the patient's id and name and outlive the
-- patient. Files are upload keys (or http(s) links) in JSON lists; images keep the file's name.
CREATE TABLE medical_patients (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  date_of_birth TEXT,
  gender TEXT,
  blood_type TEXT,
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  medical_history TEXT NOT NULL DEFAULT '',
  documents TEXT NOT NULL DEFAULT '[]',
  images TEXT NOT NULL DEFAULT '[]',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX medical_patients_business ON medical_patients(business_id, seq);
CREATE TABLE medical_invoices (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  invoice_number TEXT NOT NULL,
  patient_id TEXT NOT NULL,
  patient_name TEXT NOT NULL,
  line_items TEXT NOT NULL DEFAULT '[]',
  notes TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'Draft',
  tax_rate REAL NOT NULL DEFAULT 0,
  subtotal REAL NOT NULL DEFAULT 0,
  tax_amount REAL NOT NULL DEFAULT 0,
  total REAL NOT NULL DEFAULT 0,
  currency TEXT NOT NULL DEFAULT '',
  installments_enabled INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (business_id, invoice_number)
);
CREATE INDEX medical_invoices_patient ON medical_invoices(business_id, patient_id, seq);
CREATE INDEX medical_invoices_branch ON medical_invoices(business_id, branch_id, created_at);
CREATE TABLE medical_installments (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  invoice_id TEXT NOT NULL REFERENCES medical_invoices(id) ON DELETE CASCADE,
  installment_number INTEGER NOT NULL,
  amount REAL NOT NULL,
  due_date TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'Pending',
  paid_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX medical_installments_invoice ON medical_installments(invoice_id, installment_number);
-- Written by the clinic's doctors; medications is a JSON list of {name, dosage, frequency, duration,
-- instructions}.
CREATE TABLE medical_prescriptions (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  patient_id TEXT NOT NULL,
  diagnosis TEXT NOT NULL DEFAULT '',
  medications TEXT NOT NULL DEFAULT '[]',
  notes TEXT NOT NULL DEFAULT '',
  prescribed_date TEXT NOT NULL,
  next_visit_date TEXT,
  doctor_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX medical_prescriptions_patient ON medical_prescriptions(business_id, patient_id, prescribed_date);
)sql"},
      {17, "projects and their entries", R"sql(
-- A project's fields and each entry's are JSON documents as the API checked them (amounts as numbers,
-- dates "YYYY-MM-DD"); kind is 'income', 'expense', 'call_center', 'category' or 'milestone'.
CREATE TABLE projects (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  doc TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX projects_business ON projects(business_id, created_at);
CREATE TABLE project_entries (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  doc TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX project_entries_project ON project_entries(project_id, kind, seq);
)sql"},
      {18, "real-estate leases and signature requests", R"sql(
-- A tenant's lease of a unit. Dates are "YYYY-MM-DD"; a renewal points at the lease it renews.
CREATE TABLE re_leases (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  reference_number TEXT NOT NULL,
  unit_id TEXT NOT NULL,
  tenant_id TEXT,
  agent_id TEXT,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  rent_amount REAL NOT NULL,
  currency TEXT NOT NULL,
  billing_cycle TEXT NOT NULL DEFAULT 'Monthly',
  due_day_of_month INTEGER NOT NULL DEFAULT 1,
  deposit_amount REAL,
  notes TEXT,
  status TEXT NOT NULL DEFAULT 'Active',
  renewal_of_lease_id TEXT,
  termination_reason TEXT,
  terminated_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (business_id, reference_number)
);
CREATE INDEX re_leases_business ON re_leases(business_id, status, end_date);
CREATE INDEX re_leases_unit ON re_leases(unit_id, status);
-- A request to sign a lease. A remote request keeps only the SHA-256 of its link's token; an in-person
-- one has none. signature_key names the stored picture (an upload of the business).
CREATE TABLE re_signature_requests (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  lease_id TEXT NOT NULL REFERENCES re_leases(id) ON DELETE CASCADE,
  document_type TEXT NOT NULL DEFAULT 'lease',
  signer_name TEXT NOT NULL,
  signer_email TEXT,
  signer_role TEXT NOT NULL,
  channel TEXT NOT NULL,
  token_hash TEXT UNIQUE,
  expires_ms INTEGER,
  status TEXT NOT NULL DEFAULT 'Pending',
  signature_key TEXT,
  signed_at TEXT,
  captured_by TEXT,
  decline_reason TEXT,
  declined_at TEXT,
  requested_by TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX re_signature_requests_lease ON re_signature_requests(lease_id);
)sql"},
      {19, "repair ticket counts, status index and search", R"sql(
-- Repair tickets are records of the collection 'tickets'. Beside them: how many a branch holds by status,
-- an index on the status, and a trigram index over number, customer, phone, device, brand and model, so
-- that a page of the list costs the same however many tickets there are.
CREATE INDEX records_ticket_status ON records(business_id, branch_id, json_extract(data, '$.status'), created_at)
  WHERE collection = 'tickets';
CREATE TABLE ticket_counts (
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  status TEXT NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY (business_id, branch_id, status)
) WITHOUT ROWID;
INSERT INTO ticket_counts SELECT business_id, branch_id, COALESCE(json_extract(data, '$.status'), ''), COUNT(*)
  FROM records WHERE collection = 'tickets' GROUP BY 1, 2, 3;
CREATE VIRTUAL TABLE tickets_search USING fts5(body, tokenize='trigram');
INSERT INTO tickets_search(rowid, body) SELECT seq,
    COALESCE(json_extract(data, '$.ticketNumber'), '')
    || ' | ' || COALESCE(json_extract(data, '$.customerName'), '')
    || ' | ' || COALESCE(json_extract(data, '$.customerPhone'), '')
    || ' | ' || COALESCE(json_extract(data, '$.deviceType'), '')
    || ' | ' || COALESCE(json_extract(data, '$.brand'), '')
    || ' | ' || COALESCE(json_extract(data, '$.model'), '')
    || ' | ' || COALESCE(json_extract(data, '$.deviceRef.name'), '')
  FROM records WHERE collection = 'tickets';
CREATE TRIGGER tickets_insert AFTER INSERT ON records WHEN new.collection = 'tickets' BEGIN
  INSERT INTO ticket_counts VALUES (new.business_id, new.branch_id, COALESCE(json_extract(new.data, '$.status'), ''), 1)
    ON CONFLICT DO UPDATE SET n = n + 1;
  INSERT INTO tickets_search(rowid, body) VALUES (new.seq,
    COALESCE(json_extract(new.data, '$.ticketNumber'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.customerName'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.customerPhone'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.deviceType'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.brand'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.model'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.deviceRef.name'), ''));
END;
CREATE TRIGGER tickets_delete AFTER DELETE ON records WHEN old.collection = 'tickets' BEGIN
  UPDATE ticket_counts SET n = n - 1 WHERE business_id = old.business_id AND branch_id = old.branch_id
    AND status = COALESCE(json_extract(old.data, '$.status'), '');
  DELETE FROM tickets_search WHERE rowid = old.seq;
END;
CREATE TRIGGER tickets_update AFTER UPDATE OF data, branch_id ON records WHEN old.collection = 'tickets' BEGIN
  UPDATE ticket_counts SET n = n - 1 WHERE business_id = old.business_id AND branch_id = old.branch_id
    AND status = COALESCE(json_extract(old.data, '$.status'), '');
  INSERT INTO ticket_counts VALUES (new.business_id, new.branch_id, COALESCE(json_extract(new.data, '$.status'), ''), 1)
    ON CONFLICT DO UPDATE SET n = n + 1;
  DELETE FROM tickets_search WHERE rowid = old.seq;
  INSERT INTO tickets_search(rowid, body) VALUES (new.seq,
    COALESCE(json_extract(new.data, '$.ticketNumber'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.customerName'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.customerPhone'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.deviceType'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.brand'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.model'), '')
    || ' | ' || COALESCE(json_extract(new.data, '$.deviceRef.name'), ''));
END;
)sql"},
      {20, "salary advances, fines, claims, reviews and payslips", R"sql(
-- Amounts in the business currency; dates "YYYY-MM-DD". Advances are repaid from payslips; a fine with
-- deduction_method 'salary' waits ('Pending') for the next payslip, 'manual' is recorded only.
CREATE TABLE salary_advances (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  amount REAL NOT NULL,
  advance_date TEXT NOT NULL,
  repayment_mode TEXT NOT NULL,
  installment_amount REAL,
  pending_balance REAL NOT NULL,
  status TEXT NOT NULL,
  notes TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX salary_advances_business ON salary_advances(business_id, advance_date);
CREATE TABLE fines (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  amount REAL NOT NULL,
  fine_date TEXT NOT NULL,
  reason TEXT NOT NULL,
  deduction_method TEXT NOT NULL,
  status TEXT NOT NULL,
  payslip_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX fines_business ON fines(business_id, fine_date);
-- Expense claims; status Pending, Approved or Rejected.
CREATE TABLE expense_claims (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT,
  amount REAL NOT NULL,
  receipt_url TEXT,
  status TEXT NOT NULL,
  admin_notes TEXT,
  reviewed_by TEXT,
  payslip_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX expense_claims_business ON expense_claims(business_id, status, created_at);
CREATE INDEX expense_claims_user ON expense_claims(user_id, created_at);
CREATE TABLE claim_categories (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT,
  amount REAL NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX claim_categories_business ON claim_categories(business_id, created_at);
-- Annual reviews; rating 1 to 5 in halves or NULL.
CREATE TABLE performance_reviews (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  review_year INTEGER NOT NULL,
  rating REAL,
  comments TEXT,
  goals TEXT,
  status TEXT NOT NULL,
  reviewer_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX performance_reviews_business ON performance_reviews(business_id, review_year);
ALTER TABLE departments ADD COLUMN description TEXT;
-- Payroll runs and their payslips (filled by payroll); status of a slip Pending, Paid or Cleared.
CREATE TABLE payroll_runs (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  month INTEGER NOT NULL,
  year INTEGER NOT NULL,
  status TEXT NOT NULL,
  processed_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX payroll_runs_business ON payroll_runs(business_id, year, month);
CREATE TABLE payslips (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  run_id TEXT REFERENCES payroll_runs(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  month INTEGER NOT NULL,
  year INTEGER NOT NULL,
  period_type TEXT NOT NULL DEFAULT 'monthly',
  period_start TEXT,
  period_end TEXT,
  base_salary REAL NOT NULL DEFAULT 0,
  working_days REAL NOT NULL DEFAULT 0,
  claims_total REAL NOT NULL DEFAULT 0,
  commission_total REAL NOT NULL DEFAULT 0,
  attendance_incentive_amount REAL NOT NULL DEFAULT 0,
  attendance_incentive_deduction_attributed REAL NOT NULL DEFAULT 0,
  attendance_incentive_basic_salary_spillover REAL NOT NULL DEFAULT 0,
  sales_kpi_actual_amount REAL NOT NULL DEFAULT 0,
  sales_kpi_actual_count REAL NOT NULL DEFAULT 0,
  sales_kpi_target_achieved INTEGER NOT NULL DEFAULT 0,
  sales_kpi_commission_amount REAL NOT NULL DEFAULT 0,
  sales_kpi_incentive_amount REAL NOT NULL DEFAULT 0,
  late_deduction REAL NOT NULL DEFAULT 0,
  half_day_deduction REAL NOT NULL DEFAULT 0,
  break_deduction REAL NOT NULL DEFAULT 0,
  fine_deduction REAL NOT NULL DEFAULT 0,
  advance_deduction REAL NOT NULL DEFAULT 0,
  transport_deduction REAL NOT NULL DEFAULT 0,
  deductions REAL NOT NULL DEFAULT 0,
  net_pay REAL NOT NULL DEFAULT 0,
  advance_pending_balance REAL NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'Pending',
  salary_date TEXT,
  clearance_date TEXT,
  notes TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX payslips_business ON payslips(business_id, status);
CREATE INDEX payslips_user ON payslips(user_id, year, month);
-- What each payslip repaid of each advance (so that a run's delete can give it back).
CREATE TABLE advance_repayments (
  payslip_id TEXT NOT NULL REFERENCES payslips(id) ON DELETE CASCADE,
  advance_id TEXT NOT NULL REFERENCES salary_advances(id),
  amount REAL NOT NULL,
  PRIMARY KEY (payslip_id, advance_id)
) WITHOUT ROWID;
CREATE INDEX advance_repayments_advance ON advance_repayments(advance_id);
CREATE INDEX fines_payslip ON fines(payslip_id);
)sql"},
      {21, "restaurant tables, menu items and orders", R"sql(
CREATE TABLE restaurant_tables (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  table_number INTEGER NOT NULL,
  capacity INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'available',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX restaurant_tables_number ON restaurant_tables(business_id, branch_id, table_number);
CREATE TABLE restaurant_menu_items (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  category TEXT NOT NULL,
  price REAL NOT NULL,
  price_text TEXT NOT NULL,
  is_available INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX restaurant_menu_items_branch ON restaurant_menu_items(business_id, branch_id, category);
-- Items are kept as ordered ([{quantity, name, price}]): later menu edits change no order.
CREATE TABLE restaurant_orders (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  number INTEGER NOT NULL,
  order_number TEXT NOT NULL,
  table_id TEXT,
  table_number INTEGER,
  items TEXT NOT NULL,
  notes TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL,
  total REAL NOT NULL,
  created_ms INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE UNIQUE INDEX restaurant_orders_number ON restaurant_orders(business_id, number);
CREATE INDEX restaurant_orders_status ON restaurant_orders(business_id, branch_id, status, created_ms);
CREATE INDEX restaurant_orders_created ON restaurant_orders(business_id, branch_id, created_ms);
)sql"},
      {22, "payroll: one run a month, slips by run and period", R"sql(
CREATE UNIQUE INDEX payroll_runs_month ON payroll_runs(business_id, year, month);
CREATE INDEX payslips_run ON payslips(run_id);
CREATE INDEX payslips_period ON payslips(business_id, user_id, period_start);
CREATE INDEX expense_claims_payslip ON expense_claims(payslip_id);
CREATE INDEX fines_user ON fines(user_id, status);
CREATE INDEX salary_advances_user ON salary_advances(user_id, status);
)sql"},
      {23, "announcements, HR documents and their categories, trainings and enrolments", R"sql(
CREATE TABLE announcements (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  posted_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX announcements_business ON announcements(business_id, created_at);
-- category is the category's name as it was chosen; deleting a category leaves it.
CREATE TABLE hr_documents (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  category TEXT NOT NULL DEFAULT '',
  file_url TEXT NOT NULL,
  uploaded_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX hr_documents_business ON hr_documents(business_id, created_at);
CREATE TABLE document_categories (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE UNIQUE INDEX document_categories_name ON document_categories(business_id, name COLLATE NOCASE);
CREATE TABLE trainings (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  trainer_name TEXT NOT NULL DEFAULT '',
  scheduled_date TEXT,
  location TEXT NOT NULL DEFAULT '',
  max_seats INTEGER,
  status TEXT NOT NULL,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX trainings_business ON trainings(business_id, scheduled_date);
CREATE TABLE training_enrollments (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  training_id TEXT NOT NULL REFERENCES trainings(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  UNIQUE (training_id, user_id)
);
CREATE INDEX training_enrollments_user ON training_enrollments(user_id);
)sql"},
      {24, "product import lookups and sheet connections", R"sql(
-- Imports look products up by SKU within a branch.
CREATE INDEX products_sku ON products(business_id, branch_id, sku);
-- The linked sheet account of a business (one link each).
CREATE TABLE sheet_links (
  business_id TEXT PRIMARY KEY,
  email TEXT NOT NULL,
  linked_by TEXT NOT NULL,
  linked_at TEXT NOT NULL
) WITHOUT ROWID;
-- Single-use consent states: who asked, for which business, and where the window goes back to.
CREATE TABLE sheet_link_states (
  state_hash TEXT PRIMARY KEY,
  business_id TEXT NOT NULL,
  user_id TEXT NOT NULL,
  return_to TEXT NOT NULL,
  origin TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
-- A sheet kept in step with a module (one per module and branch) or with a project.
CREATE TABLE sheet_connections (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  module TEXT NOT NULL DEFAULT '',
  project_id TEXT NOT NULL DEFAULT '',
  spreadsheet_id TEXT NOT NULL,
  spreadsheet_name TEXT NOT NULL,
  sheet_name TEXT NOT NULL,
  column_mapping TEXT NOT NULL,
  last_sync_at TEXT,
  created_by TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX sheet_connections_module ON sheet_connections(business_id, branch_id, module);
-- The rows a connection has imported, so that a sync takes only new ones.
CREATE TABLE sheet_synced_rows (
  connection_id TEXT NOT NULL,
  row_key TEXT NOT NULL,
  PRIMARY KEY (connection_id, row_key)
) WITHOUT ROWID;
)sql"},
      {25, "internal jobs, job applications and staff tasks", R"sql(
CREATE TABLE internal_jobs (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  department TEXT NOT NULL DEFAULT '',
  requirements TEXT NOT NULL DEFAULT '',
  deadline TEXT,
  status TEXT NOT NULL,
  posted_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX internal_jobs_business ON internal_jobs(business_id, created_at);
CREATE TABLE job_applications (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  job_id TEXT NOT NULL REFERENCES internal_jobs(id) ON DELETE CASCADE,
  applicant_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  cover_letter TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (job_id, applicant_id)
);
CREATE INDEX job_applications_business ON job_applications(business_id);
CREATE TABLE staff_tasks (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  due_date TEXT,
  priority TEXT NOT NULL,
  status TEXT NOT NULL,
  assigned_to TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX staff_tasks_business ON staff_tasks(business_id, created_at);
CREATE INDEX staff_tasks_assignee ON staff_tasks(assigned_to);
CREATE INDEX staff_tasks_creator ON staff_tasks(created_by);
)sql"},
      {26, "the document channel: documents and the identities that read them", R"sql(
-- Documents of the document channel. path is the full path ("a/1/b/2"), collection its parent collection
-- path ("a/1/b") and id its last segment; data is the document's JSON object.
CREATE TABLE documents (
  scope TEXT NOT NULL,
  path TEXT NOT NULL,
  collection TEXT NOT NULL,
  id TEXT NOT NULL,
  data TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (scope, path)
) WITHOUT ROWID;
CREATE INDEX documents_collection ON documents(scope, collection, id);
-- Identity tokens of the channel (anonymous visitors and signed-in users); only their SHA-256 is kept.
CREATE TABLE document_identities (
  hash TEXT PRIMARY KEY,
  uid TEXT NOT NULL,
  anonymous INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX document_identities_expiry ON document_identities(expires_at);
)sql"},
      {27, "visitor chat sessions and support chat alerts", R"sql(
-- A visitor's chat sessions; the open one has no ended_at. guest_uid is the visitor's anonymous identity.
CREATE TABLE guest_chat_sessions (
  id TEXT PRIMARY KEY,
  guest_uid TEXT NOT NULL,
  name TEXT NOT NULL,
  email TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  ended_at INTEGER
);
CREATE INDEX guest_chat_sessions_uid ON guest_chat_sessions(guest_uid, ended_at);
-- The last chat notification each user got about a chat (a new one only once it was read).
CREATE TABLE support_chat_alerts (
  chat_path TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  notification_id TEXT NOT NULL,
  PRIMARY KEY (chat_path, user_id)
);
)sql"},
      {28, "documents kept in collection order", R"sql(
-- A collection's documents side by side (a conversation list no longer steps over its messages).
CREATE TABLE documents_by_collection (
  scope TEXT NOT NULL,
  path TEXT NOT NULL,
  collection TEXT NOT NULL,
  id TEXT NOT NULL,
  data TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (scope, collection, id)
) WITHOUT ROWID;
INSERT INTO documents_by_collection(scope, path, collection, id, data, created_at, updated_at)
  SELECT scope, path, collection, id, data, created_at, updated_at FROM documents;
DROP TABLE documents;
ALTER TABLE documents_by_collection RENAME TO documents;
CREATE UNIQUE INDEX documents_path ON documents(scope, path);
)sql"},
      {29, "sale figures kept as orders are written", R"sql(
-- The figures the reports read, one row per sale, refund and repair ticket (type 'sale', 'refund',
-- 'ticket'), with the lines and taxes of each sale, and their sums per branch and local day. Triggers on
-- `records` keep them in the transaction that writes the record; the documents stay the record of truth.
-- `day` is the local date of created_at in the branch's zone (its settings' "timezone" over the main
-- business's, else UTC); a zone change dates the business's rows again.
CREATE TABLE sale_figures (
  seq INTEGER PRIMARY KEY,  -- the record's
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  type TEXT NOT NULL,
  id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  day TEXT NOT NULL,
  order_key TEXT NOT NULL,  -- greatest for the newest record, the earliest stored first on equal times
  order_number TEXT,
  customer_name TEXT,
  status TEXT NOT NULL,
  payment_method TEXT NOT NULL,
  total REAL NOT NULL,
  paid REAL NOT NULL,       -- a ticket's advance payment
  balance_due REAL NOT NULL,
  tax REAL NOT NULL,        -- every tax of the sale, included ones too
  refunded REAL NOT NULL,
  cogs REAL NOT NULL,       -- of the lines that carry their cost
  placed_at TEXT,
  kept INTEGER NOT NULL     -- a sale neither refunded nor cancelled
);
CREATE INDEX sale_figures_time ON sale_figures(business_id, branch_id, created_at);
CREATE INDEX sale_figures_day ON sale_figures(business_id, branch_id, day);
CREATE TABLE sale_figure_lines (
  seq INTEGER NOT NULL,
  idx INTEGER NOT NULL,
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  day TEXT NOT NULL,
  kept INTEGER NOT NULL,
  order_number TEXT,
  customer_name TEXT,
  product_id TEXT NOT NULL,
  name TEXT NOT NULL,
  quantity REAL NOT NULL,
  unit_price REAL NOT NULL,
  line_total REAL NOT NULL,
  revenue REAL NOT NULL,    -- net of an included tax
  unit_cost REAL,           -- NULL when the line was stored without its cost
  PRIMARY KEY (seq, idx)
) WITHOUT ROWID;
CREATE INDEX sale_figure_lines_day ON sale_figure_lines(business_id, branch_id, day);
CREATE INDEX sale_figure_lines_product ON sale_figure_lines(business_id, branch_id, product_id, kept, created_at);
CREATE TABLE sale_figure_taxes (
  seq INTEGER NOT NULL,
  idx INTEGER NOT NULL,
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  created_at TEXT NOT NULL,
  day TEXT NOT NULL,
  kept INTEGER NOT NULL,
  name TEXT NOT NULL,
  amount REAL NOT NULL,
  tax_key TEXT NOT NULL,    -- least for the first tax in time order
  PRIMARY KEY (seq, idx)
) WITHOUT ROWID;
CREATE INDEX sale_figure_taxes_day ON sale_figure_taxes(business_id, branch_id, day);
-- Per branch and local day: the records by type, status and payment method; the kept sales' taxes by
-- name (amounts above 0); the kept sales' lines by product.
CREATE TABLE sale_days (
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  day TEXT NOT NULL,
  type TEXT NOT NULL,
  status TEXT NOT NULL,
  payment_method TEXT NOT NULL,
  n INTEGER NOT NULL,
  total REAL NOT NULL,
  abs_total REAL NOT NULL,
  paid REAL NOT NULL,
  balance_due REAL NOT NULL,  -- balances above 0
  tax REAL NOT NULL,
  taxed_total REAL NOT NULL,  -- of the records with a tax above 0
  taxed_tax REAL NOT NULL,
  newest_key TEXT NOT NULL,
  PRIMARY KEY (business_id, branch_id, day, type, status, payment_method)
) WITHOUT ROWID;
CREATE TABLE sale_tax_days (
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  day TEXT NOT NULL,
  name TEXT NOT NULL,
  orders INTEGER NOT NULL,
  amount REAL NOT NULL,
  first_key TEXT NOT NULL,
  PRIMARY KEY (business_id, branch_id, day, name)
) WITHOUT ROWID;
CREATE TABLE sale_product_days (
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  day TEXT NOT NULL,
  product_id TEXT NOT NULL,
  name TEXT NOT NULL,
  lines INTEGER NOT NULL,
  units REAL NOT NULL,
  line_total REAL NOT NULL,
  revenue REAL NOT NULL,
  cogs REAL NOT NULL,            -- of the lines that carry their cost
  uncosted_units REAL NOT NULL,  -- the others, costed at the product's current cost when read
  PRIMARY KEY (business_id, branch_id, day, product_id)
) WITHOUT ROWID;
CREATE INDEX sale_product_days_product ON sale_product_days(business_id, branch_id, product_id, day);
-- Days whose sums are due again: a row set ready recomputes its day, within the statement that wrote.
CREATE TABLE sale_figure_refresh (
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  day TEXT NOT NULL,
  ready INTEGER NOT NULL DEFAULT 0,
  UNIQUE (business_id, branch_id, day)
);
CREATE TRIGGER sale_figure_refresh_day AFTER UPDATE OF ready ON sale_figure_refresh WHEN new.ready = 1 BEGIN
  DELETE FROM sale_days WHERE business_id = new.business_id AND branch_id = new.branch_id AND day = new.day;
  INSERT INTO sale_days SELECT business_id, branch_id, day, type, status, payment_method, COUNT(*), TOTAL(total),
      TOTAL(abs(total)), TOTAL(paid), TOTAL(max(0, balance_due)), TOTAL(tax),
      TOTAL(CASE WHEN tax > 0 THEN total END), TOTAL(CASE WHEN tax > 0 THEN tax END), MAX(order_key)
    FROM sale_figures WHERE business_id = new.business_id AND branch_id = new.branch_id AND day = new.day
    GROUP BY type, status, payment_method;
  DELETE FROM sale_tax_days WHERE business_id = new.business_id AND branch_id = new.branch_id AND day = new.day;
  INSERT INTO sale_tax_days SELECT business_id, branch_id, day, name, COUNT(DISTINCT seq), TOTAL(amount), MIN(tax_key)
    FROM sale_figure_taxes WHERE business_id = new.business_id AND branch_id = new.branch_id AND day = new.day
      AND kept AND amount > 0
    GROUP BY name;
  DELETE FROM sale_product_days WHERE business_id = new.business_id AND branch_id = new.branch_id AND day = new.day;
  INSERT INTO sale_product_days SELECT business_id, branch_id, day, product_id, MAX(name), COUNT(*), TOTAL(quantity),
      TOTAL(line_total), TOTAL(revenue), TOTAL(quantity * unit_cost), TOTAL(CASE WHEN unit_cost IS NULL THEN quantity END)
    FROM sale_figure_lines WHERE business_id = new.business_id AND branch_id = new.branch_id AND day = new.day AND kept
    GROUP BY product_id;
END;
-- The figures of a record, read from its document as the reports read it.
CREATE VIEW sale_figure_source AS SELECT r.seq, r.business_id, r.branch_id,
    CASE r.collection WHEN 'orders' THEN 'sale' WHEN 'order_refunds' THEN 'refund' ELSE 'ticket' END,
    r.id, r.created_at,
    tolvaro_local_date(r.created_at, COALESCE(
      CASE WHEN r.branch_id <> r.business_id THEN NULLIF((SELECT json_extract(z.data, '$.timezone') FROM records z
        WHERE z.collection = 'businessSettings' AND z.business_id = r.business_id AND z.branch_id = r.branch_id
          AND json_type(z.data, '$.timezone') = 'text' ORDER BY z.seq LIMIT 1), '') END,
      NULLIF((SELECT json_extract(z.data, '$.timezone') FROM records z
        WHERE z.collection = 'businessSettings' AND z.business_id = r.business_id AND z.branch_id = r.business_id
          AND json_type(z.data, '$.timezone') = 'text' ORDER BY z.seq LIMIT 1), ''),
      'UTC')) AS day,
    r.created_at || '|' || printf('%019d', 9223372036854775807 - r.seq),
    CASE r.collection WHEN 'tickets' THEN json_extract(r.data, '$.ticketNumber') ELSE json_extract(r.data, '$.orderNumber') END,
    CASE r.collection WHEN 'orders' THEN COALESCE(json_extract(r.data, '$.customer.name'), 'Walk-in')
      ELSE COALESCE(json_extract(r.data, '$.customerName'), 'Walk-in') END,
    CASE r.collection WHEN 'order_refunds' THEN 'Refunded' ELSE COALESCE(json_extract(r.data, '$.status'), '') END,
    CASE r.collection WHEN 'orders' THEN COALESCE(json_extract(r.data, '$.paymentMethod'), '') ELSE '' END,
    CASE r.collection WHEN 'orders' THEN tolvaro_cents(json_extract(r.data, '$.totalAmount'))
      WHEN 'order_refunds' THEN tolvaro_cents(json_extract(r.data, '$.amount')) ELSE 0 END,
    CASE r.collection WHEN 'orders' THEN tolvaro_cents(json_extract(r.data, '$.amountPaid'))
      WHEN 'order_refunds' THEN tolvaro_cents(json_extract(r.data, '$.amount'))
      ELSE tolvaro_amount(json_extract(r.data, '$.advancePayment')) END,
    CASE r.collection WHEN 'orders' THEN tolvaro_cents(json_extract(r.data, '$.balanceDue')) ELSE 0 END,
    CASE r.collection WHEN 'orders' THEN tolvaro_cents((SELECT TOTAL(CASE WHEN json_type(t.value, '$.amount')
      IN ('integer', 'real') THEN json_extract(t.value, '$.amount') END) FROM json_each(r.data, '$.taxes') t
      WHERE t.type = 'object')) ELSE 0 END,
    CASE r.collection WHEN 'orders' THEN tolvaro_cents(json_extract(r.data, '$.refundedAmount')) ELSE 0 END,
    CASE r.collection WHEN 'orders' THEN (SELECT TOTAL(tolvaro_amount(json_extract(l.value, '$.quantity'))
      * tolvaro_amount(json_extract(l.value, '$.unitCost'))) FROM json_each(r.data, '$.lines') l
      WHERE l.type = 'object' AND json_extract(l.value, '$.unitCost') IS NOT NULL) ELSE 0 END,
    CASE r.collection WHEN 'orders' THEN COALESCE(json_extract(r.data, '$.placedAt'), r.created_at)
      WHEN 'order_refunds' THEN COALESCE(json_extract(r.data, '$.refundedAt'), r.created_at) ELSE r.created_at END,
    r.collection = 'orders' AND COALESCE(json_extract(r.data, '$.status'), '') NOT IN ('Refunded', 'Cancelled')
  FROM records r WHERE r.collection IN ('orders', 'order_refunds', 'tickets');
CREATE VIEW sale_line_source AS SELECT f.seq, l.id, f.business_id, f.branch_id, f.created_at, f.day, f.kept,
    f.order_number, f.customer_name, COALESCE(json_extract(l.value, '$.productId'), ''),
    COALESCE(json_extract(l.value, '$.product.name'), ''), tolvaro_amount(json_extract(l.value, '$.quantity')),
    tolvaro_amount(json_extract(l.value, '$.unitPrice')), tolvaro_amount(json_extract(l.value, '$.lineTotal')),
    tolvaro_amount(json_extract(l.value, '$.lineTotal')) - CASE WHEN json_extract(l.value, '$.tax.type') = 'included'
      THEN tolvaro_amount(json_extract(l.value, '$.tax.amount')) ELSE 0 END,
    CASE WHEN json_extract(l.value, '$.unitCost') IS NOT NULL THEN tolvaro_amount(json_extract(l.value, '$.unitCost')) END
  FROM sale_figures f JOIN records r ON r.seq = f.seq JOIN json_each(r.data, '$.lines') l
  WHERE f.type = 'sale' AND l.type = 'object';
CREATE VIEW sale_tax_source AS SELECT f.seq, t.id, f.business_id, f.branch_id, f.created_at, f.day, f.kept,
    COALESCE(json_extract(t.value, '$.name'), ''), tolvaro_amount(json_extract(t.value, '$.amount')),
    f.created_at || '|' || printf('%019d', f.seq) || '|' || printf('%019d', t.id)
  FROM sale_figures f JOIN records r ON r.seq = f.seq JOIN json_each(r.data, '$.taxes') t
  WHERE f.type = 'sale' AND t.type = 'object';
INSERT INTO sale_figures SELECT * FROM sale_figure_source;
INSERT INTO sale_figure_lines SELECT * FROM sale_line_source;
INSERT INTO sale_figure_taxes SELECT * FROM sale_tax_source;
INSERT INTO sale_figure_refresh(business_id, branch_id, day) SELECT DISTINCT business_id, branch_id, day FROM sale_figures;
UPDATE sale_figure_refresh SET ready = 1;
DELETE FROM sale_figure_refresh;
CREATE TRIGGER sale_figures_insert AFTER INSERT ON records
    WHEN new.collection IN ('orders', 'order_refunds', 'tickets') BEGIN
  INSERT INTO sale_figures SELECT * FROM sale_figure_source WHERE seq = new.seq;
  INSERT INTO sale_figure_lines SELECT * FROM sale_line_source WHERE seq = new.seq;
  INSERT INTO sale_figure_taxes SELECT * FROM sale_tax_source WHERE seq = new.seq;
  INSERT OR IGNORE INTO sale_figure_refresh(business_id, branch_id, day)
    SELECT business_id, branch_id, day FROM sale_figures WHERE seq = new.seq;
  UPDATE sale_figure_refresh SET ready = 1 WHERE ready = 0;
  DELETE FROM sale_figure_refresh;
END;
CREATE TRIGGER sale_figures_update AFTER UPDATE ON records
    WHEN old.collection IN ('orders', 'order_refunds', 'tickets') OR new.collection IN ('orders', 'order_refunds', 'tickets') BEGIN
  INSERT OR IGNORE INTO sale_figure_refresh(business_id, branch_id, day)
    SELECT business_id, branch_id, day FROM sale_figures WHERE seq = old.seq;
  DELETE FROM sale_figure_lines WHERE seq = old.seq;
  DELETE FROM sale_figure_taxes WHERE seq = old.seq;
  DELETE FROM sale_figures WHERE seq = old.seq;
  INSERT INTO sale_figures SELECT * FROM sale_figure_source WHERE seq = new.seq;
  INSERT INTO sale_figure_lines SELECT * FROM sale_line_source WHERE seq = new.seq;
  INSERT INTO sale_figure_taxes SELECT * FROM sale_tax_source WHERE seq = new.seq;
  INSERT OR IGNORE INTO sale_figure_refresh(business_id, branch_id, day)
    SELECT business_id, branch_id, day FROM sale_figures WHERE seq = new.seq;
  UPDATE sale_figure_refresh SET ready = 1 WHERE ready = 0;
  DELETE FROM sale_figure_refresh;
END;
CREATE TRIGGER sale_figures_delete AFTER DELETE ON records
    WHEN old.collection IN ('orders', 'order_refunds', 'tickets') BEGIN
  INSERT OR IGNORE INTO sale_figure_refresh(business_id, branch_id, day)
    SELECT business_id, branch_id, day FROM sale_figures WHERE seq = old.seq;
  DELETE FROM sale_figure_lines WHERE seq = old.seq;
  DELETE FROM sale_figure_taxes WHERE seq = old.seq;
  DELETE FROM sale_figures WHERE seq = old.seq;
  UPDATE sale_figure_refresh SET ready = 1 WHERE ready = 0;
  DELETE FROM sale_figure_refresh;
END;
-- A zone change dates every row of the business again and sums its days anew.
CREATE VIEW sale_figure_redate AS SELECT NULL AS business_id;
CREATE TRIGGER sale_figure_redate_business INSTEAD OF INSERT ON sale_figure_redate BEGIN
  DELETE FROM sale_days WHERE business_id = new.business_id;
  DELETE FROM sale_tax_days WHERE business_id = new.business_id;
  DELETE FROM sale_product_days WHERE business_id = new.business_id;
  UPDATE sale_figures SET day = (SELECT s.day FROM sale_figure_source s WHERE s.seq = sale_figures.seq)
    WHERE business_id = new.business_id;
  UPDATE sale_figure_lines SET day = (SELECT f.day FROM sale_figures f WHERE f.seq = sale_figure_lines.seq)
    WHERE business_id = new.business_id;
  UPDATE sale_figure_taxes SET day = (SELECT f.day FROM sale_figures f WHERE f.seq = sale_figure_taxes.seq)
    WHERE business_id = new.business_id;
  INSERT OR IGNORE INTO sale_figure_refresh(business_id, branch_id, day)
    SELECT DISTINCT business_id, branch_id, day FROM sale_figures WHERE business_id = new.business_id;
  UPDATE sale_figure_refresh SET ready = 1 WHERE ready = 0;
  DELETE FROM sale_figure_refresh;
END;
CREATE TRIGGER sale_figures_zone_insert AFTER INSERT ON records
    WHEN new.collection = 'businessSettings' AND json_extract(new.data, '$.timezone') IS NOT NULL BEGIN
  INSERT INTO sale_figure_redate(business_id) VALUES (new.business_id);
END;
CREATE TRIGGER sale_figures_zone_update AFTER UPDATE ON records
    WHEN new.collection = 'businessSettings'
      AND json_extract(old.data, '$.timezone') IS NOT json_extract(new.data, '$.timezone') BEGIN
  INSERT INTO sale_figure_redate(business_id) VALUES (new.business_id);
END;
CREATE TRIGGER sale_figures_zone_delete AFTER DELETE ON records
    WHEN old.collection = 'businessSettings' AND json_extract(old.data, '$.timezone') IS NOT NULL BEGIN
  INSERT INTO sale_figure_redate(business_id) VALUES (old.business_id);
END;
)sql"},
      {30, "supplier bills and payment accounts", R"sql(
-- A supplier's bill, in whole cents. The supplier's name is kept with it so that it outlives the supplier.
CREATE TABLE supplier_bills (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  bill_number TEXT NOT NULL,
  title TEXT NOT NULL,
  amount_cents INTEGER NOT NULL,
  issue_date TEXT NOT NULL,
  due_date TEXT NOT NULL,
  supplier_id TEXT,
  supplier_name TEXT,
  notes TEXT,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX supplier_bills_business ON supplier_bills(business_id, issue_date);
CREATE INDEX supplier_bills_supplier ON supplier_bills(business_id, supplier_id);
CREATE TABLE supplier_bill_payments (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL,
  bill_id TEXT NOT NULL REFERENCES supplier_bills(id) ON DELETE CASCADE,
  amount_cents INTEGER NOT NULL,
  payment_date TEXT NOT NULL,
  payment_method TEXT NOT NULL,
  notes TEXT,
  created_by TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX supplier_bill_payments_bill ON supplier_bill_payments(bill_id);
CREATE INDEX supplier_bill_payments_business ON supplier_bill_payments(business_id, bill_id);
-- The bank accounts and mobile wallets a business publishes for payments to it.
CREATE TABLE payment_accounts (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  bank_name TEXT NOT NULL,
  account_title TEXT NOT NULL,
  account_number TEXT NOT NULL,
  iban TEXT,
  is_active INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX payment_accounts_business ON payment_accounts(business_id, created_at);
)sql"},
      {31, "prescriptions keep their doctor's name and specialization", R"sql(
-- doctor_id names a doctor record of the clinic; the name and specialization are copies taken when the
-- prescription was written, so that it still names its doctor after the doctor is removed.
ALTER TABLE medical_prescriptions ADD COLUMN doctor_name TEXT NOT NULL DEFAULT '';
ALTER TABLE medical_prescriptions ADD COLUMN doctor_specialization TEXT NOT NULL DEFAULT '';
)sql"},
      {32, "clinic doctors, appointment types and appointments", R"sql(
-- A clinic's doctors; working_days a JSON list of "Mon"..."Sun" in that order, the times "HH:MM" or
-- NULL. user_id is the doctor's sign-in to the doctor portal, kept (inactive) when it is revoked.
CREATE TABLE medical_doctors (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  specialization TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  license_number TEXT NOT NULL DEFAULT '',
  is_active INTEGER NOT NULL DEFAULT 1,
  working_days TEXT NOT NULL DEFAULT '[]',
  work_start_time TEXT,
  work_end_time TEXT,
  user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX medical_doctors_business ON medical_doctors(business_id, name);
CREATE UNIQUE INDEX medical_doctors_user ON medical_doctors(user_id) WHERE user_id IS NOT NULL;
CREATE TABLE medical_appointment_types (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE,
  duration INTEGER NOT NULL,
  color TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (business_id, name)
);
-- patient_name and doctor_name are copies that follow a rename and outlive a deleted doctor.
-- appointment_time is "HH:MM" or ''; duration is in minutes.
CREATE TABLE medical_appointments (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  patient_id TEXT NOT NULL,
  patient_name TEXT NOT NULL,
  doctor_id TEXT,
  doctor_name TEXT NOT NULL DEFAULT '',
  appointment_date TEXT NOT NULL,
  appointment_time TEXT NOT NULL DEFAULT '',
  duration INTEGER NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX medical_appointments_doctor_day ON medical_appointments(business_id, doctor_id, appointment_date);
CREATE INDEX medical_appointments_day ON medical_appointments(business_id, appointment_date, appointment_time);
CREATE INDEX medical_appointments_patient ON medical_appointments(business_id, patient_id);
)sql"},
      {33, "rent invoices and the nightly billing day", R"sql(
-- A rent invoice of a lease's billing period. Amounts are in cents; the property title, unit number and
-- tenant name are copied when it is issued. number_seq is the number's counter value, for ordering.
CREATE TABLE re_rent_invoices (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  lease_id TEXT NOT NULL REFERENCES re_leases(id) ON DELETE CASCADE,
  lease_reference TEXT NOT NULL,
  invoice_number TEXT NOT NULL,
  number_seq INTEGER NOT NULL,
  property_title TEXT,
  unit_number TEXT,
  tenant_name TEXT,
  period_start TEXT NOT NULL,
  period_end TEXT NOT NULL,
  due_date TEXT NOT NULL,
  amount_cents INTEGER NOT NULL,
  currency TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'Pending',
  paid_amount_cents INTEGER,
  paid_at TEXT,
  payment_method TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (lease_id, period_start),
  UNIQUE (business_id, invoice_number)
);
CREATE INDEX re_rent_invoices_due ON re_rent_invoices(business_id, due_date, number_seq);
CREATE INDEX re_rent_invoices_status ON re_rent_invoices(business_id, status, due_date);
-- How many invoices each business holds by status, kept by triggers, so that the list's total costs the
-- same however many invoices there are.
CREATE TABLE re_rent_invoice_counts (
  business_id TEXT NOT NULL,
  status TEXT NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY (business_id, status)
) WITHOUT ROWID;
CREATE TRIGGER re_rent_invoices_counted AFTER INSERT ON re_rent_invoices BEGIN
  INSERT INTO re_rent_invoice_counts(business_id, status, n) VALUES (NEW.business_id, NEW.status, 1)
    ON CONFLICT(business_id, status) DO UPDATE SET n = n + 1;
END;
CREATE TRIGGER re_rent_invoices_uncounted AFTER DELETE ON re_rent_invoices BEGIN
  UPDATE re_rent_invoice_counts SET n = n - 1 WHERE business_id = OLD.business_id AND status = OLD.status;
END;
CREATE TRIGGER re_rent_invoices_recounted AFTER UPDATE OF status ON re_rent_invoices
  WHEN OLD.status IS NOT NEW.status BEGIN
  UPDATE re_rent_invoice_counts SET n = n - 1 WHERE business_id = OLD.business_id AND status = OLD.status;
  INSERT INTO re_rent_invoice_counts(business_id, status, n) VALUES (NEW.business_id, NEW.status, 1)
    ON CONFLICT(business_id, status) DO UPDATE SET n = n + 1;
END;
-- The local day each business was last billed by the nightly run.
CREATE TABLE re_rent_billing_days (
  business_id TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
  last_run_day TEXT NOT NULL
);
)sql"},
      {34, "arcade sessions: no players needed, custom items, item taxes and costs, the sale of a session", R"sql(
-- An arcade session has at most one customer (player1_*, or only a typed name) and its items may be custom
-- (no product). Each item keeps its tax as it was (name, percentage, excluded or included) and the product's
-- cost; a paid session keeps its payment and the sales order it became. SQLite cannot relax NOT NULL in
-- place: both tables are copied into new ones, whose names the renames then give back.
CREATE TABLE gaming_sessions_next (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  lounge TEXT NOT NULL,
  table_id TEXT NOT NULL,
  table_name TEXT NOT NULL,
  session_type_id TEXT,
  game_type_name TEXT,
  billing_method TEXT,
  rate REAL NOT NULL DEFAULT 0,
  player1_id TEXT,
  player1_name TEXT,
  player2_id TEXT,
  player2_name TEXT,
  notes TEXT,
  start_ms INTEGER NOT NULL,
  end_ms INTEGER,
  duration_minutes INTEGER,
  session_fee REAL,
  winner TEXT,
  player1_paid INTEGER NOT NULL DEFAULT 0,
  player2_paid INTEGER NOT NULL DEFAULT 0,
  player1_method TEXT,
  player2_method TEXT,
  player1_paid_ms INTEGER,
  player2_paid_ms INTEGER,
  status TEXT NOT NULL DEFAULT 'Active',
  created_by TEXT,
  payment_method TEXT,
  paid_ms INTEGER,
  order_id TEXT,
  order_number TEXT
);
INSERT INTO gaming_sessions_next(seq, id, business_id, branch_id, lounge, table_id, table_name, session_type_id,
  game_type_name, billing_method, rate, player1_id, player1_name, player2_id, player2_name, notes, start_ms, end_ms,
  duration_minutes, session_fee, winner, player1_paid, player2_paid, player1_method, player2_method, player1_paid_ms,
  player2_paid_ms, status, created_by)
  SELECT seq, id, business_id, branch_id, lounge, table_id, table_name, session_type_id, game_type_name,
  billing_method, rate, player1_id, player1_name, player2_id, player2_name, notes, start_ms, end_ms, duration_minutes,
  session_fee, winner, player1_paid, player2_paid, player1_method, player2_method, player1_paid_ms, player2_paid_ms,
  status, created_by FROM gaming_sessions;
CREATE TABLE gaming_session_items_next (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  session_seq INTEGER NOT NULL REFERENCES gaming_sessions_next(seq) ON DELETE CASCADE,
  product_id TEXT,
  product_name TEXT NOT NULL,
  player_side TEXT NOT NULL DEFAULT '',
  quantity REAL NOT NULL,
  unit_price REAL NOT NULL,
  total_price REAL NOT NULL,
  tax_amount REAL NOT NULL DEFAULT 0,
  created_ms INTEGER NOT NULL,
  tax_name TEXT,
  tax_percentage REAL NOT NULL DEFAULT 0,
  tax_type TEXT,
  unit_cost REAL NOT NULL DEFAULT 0
);
INSERT INTO gaming_session_items_next(seq, id, session_seq, product_id, product_name, player_side, quantity,
  unit_price, total_price, tax_amount, created_ms)
  SELECT seq, id, session_seq, product_id, product_name, player_side, quantity, unit_price, total_price, tax_amount,
  created_ms FROM gaming_session_items;
DROP TABLE gaming_session_items;
DROP TABLE gaming_sessions;
ALTER TABLE gaming_sessions_next RENAME TO gaming_sessions;
ALTER TABLE gaming_session_items_next RENAME TO gaming_session_items;
CREATE INDEX gaming_sessions_branch ON gaming_sessions(business_id, branch_id, lounge, start_ms);
CREATE INDEX gaming_sessions_table ON gaming_sessions(table_id, status);
CREATE INDEX gaming_session_items_session ON gaming_session_items(session_seq);
)sql"},
      {35, "support tickets", R"sql(
-- Tickets the support team records, numbered SUP-00001 on from one platform counter. The customer fields
-- are copied from the conversation the ticket was made from; image_key names an upload of the platform.
CREATE TABLE support_tickets (
  id TEXT PRIMARY KEY,
  ticket_ref TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL,
  description TEXT,
  status TEXT NOT NULL,
  priority TEXT NOT NULL,
  image_key TEXT,
  conversation_id TEXT,
  conversation_type TEXT NOT NULL,
  customer_id TEXT,
  customer_email TEXT,
  customer_name TEXT,
  assigned_to_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  assigned_to_name TEXT,
  created_by_id TEXT,
  created_by_name TEXT NOT NULL,
  inserted_date TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX support_tickets_created ON support_tickets(created_at);
)sql"},
      {36, "platform settings, legal texts, the activity and error logs", R"sql(
-- Platform-wide settings by name; a name with no row has its built-in value.
CREATE TABLE platform_settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE legal_pages (
  type TEXT PRIMARY KEY,
  content TEXT NOT NULL,
  updated_at TEXT NOT NULL
) WITHOUT ROWID;
-- Names are copied in so that an entry outlives its user and business; the tenant columns are not
-- named business_id / branch_id, so that removing a business leaves its trail.
CREATE TABLE activity_log (
  id INTEGER PRIMARY KEY,
  created_at TEXT NOT NULL,
  action TEXT NOT NULL,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL DEFAULT '',
  label TEXT NOT NULL DEFAULT '',
  details TEXT NOT NULL DEFAULT '{}',
  user_id TEXT NOT NULL DEFAULT '',
  user_name TEXT NOT NULL DEFAULT '',
  user_role TEXT NOT NULL DEFAULT '',
  impersonator_id TEXT NOT NULL DEFAULT '',
  impersonator_name TEXT NOT NULL DEFAULT '',
  tenant_id TEXT NOT NULL DEFAULT '',
  tenant_branch TEXT NOT NULL DEFAULT '',
  tenant_name TEXT NOT NULL DEFAULT ''
);
CREATE INDEX activity_log_time ON activity_log(created_at, id);
CREATE INDEX activity_log_tenant ON activity_log(tenant_id, created_at, id);
CREATE INDEX activity_log_branch ON activity_log(tenant_branch, created_at, id);
-- Entry counts kept as entries are written: '' for all, 'b:<business>' and 'r:<branch>'.
CREATE TABLE activity_totals (
  scope TEXT PRIMARY KEY,
  n INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TRIGGER activity_log_count AFTER INSERT ON activity_log BEGIN
  INSERT INTO activity_totals(scope, n) VALUES ('', 1) ON CONFLICT(scope) DO UPDATE SET n = n + 1;
  INSERT INTO activity_totals(scope, n) SELECT 'b:' || NEW.tenant_id, 1 WHERE NEW.tenant_id <> ''
    ON CONFLICT(scope) DO UPDATE SET n = n + 1;
  INSERT INTO activity_totals(scope, n) SELECT 'r:' || NEW.tenant_branch, 1 WHERE NEW.tenant_branch <> ''
    ON CONFLICT(scope) DO UPDATE SET n = n + 1;
END;
CREATE TABLE error_log (
  id INTEGER PRIMARY KEY,
  created_at TEXT NOT NULL,
  method TEXT NOT NULL,
  endpoint TEXT NOT NULL,
  status INTEGER NOT NULL,
  ip TEXT NOT NULL DEFAULT '',
  message TEXT NOT NULL DEFAULT '',
  user_id TEXT NOT NULL DEFAULT '',
  tenant_id TEXT NOT NULL DEFAULT '',
  tenant_name TEXT NOT NULL DEFAULT '',
  tenant_type_id TEXT NOT NULL DEFAULT '',
  tenant_type_name TEXT NOT NULL DEFAULT '',
  tenant_store_id TEXT NOT NULL DEFAULT '',
  query_params TEXT,
  request_body TEXT,
  stack_trace TEXT,
  user_agent TEXT NOT NULL DEFAULT ''
);
CREATE INDEX error_log_time ON error_log(created_at, id);
)sql"},
      {37, "the user's own address, bio and emergency contact", R"sql(
ALTER TABLE users ADD COLUMN address TEXT;
ALTER TABLE users ADD COLUMN bio TEXT;
ALTER TABLE users ADD COLUMN emergency_contact TEXT;
)sql"},
      {38, "a day's product sums read that day's lines only", R"sql(
-- With the product last, the index also gives the lines of a day in product order, so that summing a
-- day by product no longer prefers the product index and walks every line of the branch.
DROP INDEX IF EXISTS sale_figure_lines_day;
CREATE INDEX sale_figure_lines_day ON sale_figure_lines(business_id, branch_id, day, product_id);
)sql"},
      {39, "clinic reminders, patient visits and insurance policies", R"sql(
-- reminder_date is the local wall time "YYYY-MM-DDTHH:MM" the desk chose, kept as that text.
-- patient_id is cleared when the patient is deleted.
CREATE TABLE medical_reminders (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  type TEXT NOT NULL,
  reminder_date TEXT NOT NULL,
  message TEXT NOT NULL DEFAULT '',
  patient_id TEXT,
  status TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX medical_reminders_date ON medical_reminders(business_id, reminder_date);
-- doctor_name is a copy that follows a rename and outlives a deleted doctor; weight in kilograms,
-- temperature in degrees Celsius.
CREATE TABLE medical_visits (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  patient_id TEXT NOT NULL,
  visit_date TEXT NOT NULL,
  doctor_id TEXT,
  doctor_name TEXT NOT NULL DEFAULT '',
  weight REAL,
  blood_pressure TEXT NOT NULL DEFAULT '',
  temperature REAL,
  diagnosis TEXT NOT NULL DEFAULT '',
  treatment TEXT NOT NULL DEFAULT '',
  prescription TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  next_visit_date TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX medical_visits_patient ON medical_visits(business_id, patient_id, visit_date);
CREATE TABLE medical_insurance (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  patient_id TEXT NOT NULL,
  provider_name TEXT NOT NULL,
  policy_number TEXT NOT NULL,
  group_number TEXT,
  policy_holder_name TEXT NOT NULL,
  relationship TEXT NOT NULL,
  coverage_type TEXT,
  effective_date TEXT,
  expiration_date TEXT,
  copay_amount REAL,
  deductible_amount REAL,
  notes TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX medical_insurance_patient ON medical_insurance(business_id, patient_id);
)sql"},
      {41, "gaming ticket rates and tickets; paid gaming sessions by payment time", R"sql(
-- Duration presets of a business; a ticket copies what it needs, so a rate may go without touching it.
CREATE TABLE gaming_ticket_rates (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  label TEXT NOT NULL,
  duration_minutes INTEGER NOT NULL,
  price REAL NOT NULL,
  currency TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX gaming_ticket_rates_business ON gaming_ticket_rates(business_id, seq);
-- Play time sold up front in a branch, numbered per business (GT-00001).
CREATE TABLE gaming_tickets (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  ticket_number TEXT NOT NULL,
  ticket_name TEXT NOT NULL,
  customer_id TEXT,
  customer_name TEXT,
  number_of_users INTEGER NOT NULL,
  rate_id TEXT NOT NULL,
  amount REAL NOT NULL,
  currency TEXT NOT NULL,
  amount_usd REAL,
  duration_minutes INTEGER NOT NULL,
  start_ms INTEGER NOT NULL,
  expires_ms INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'Active',
  created_by TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX gaming_tickets_branch ON gaming_tickets(business_id, branch_id, start_ms);
CREATE INDEX gaming_tickets_running ON gaming_tickets(business_id, status, expires_ms);
CREATE INDEX gaming_sessions_paid ON gaming_sessions(business_id, branch_id, lounge, paid_ms);
-- The few sessions running now, without reading the finished ones.
CREATE INDEX gaming_sessions_running ON gaming_sessions(business_id, branch_id, lounge, start_ms) WHERE status = 'Active';
)sql"},
      {42, "vendor profiles' legal and compliance fields; riders, payment and proof on wholesale orders", R"sql(
-- meta: an object of short texts (the compliance values keyed by their labels).
ALTER TABLE vendor_profiles ADD COLUMN website TEXT NOT NULL DEFAULT '';
ALTER TABLE vendor_profiles ADD COLUMN phone TEXT NOT NULL DEFAULT '';
ALTER TABLE vendor_profiles ADD COLUMN address TEXT NOT NULL DEFAULT '';
ALTER TABLE vendor_profiles ADD COLUMN registration_number TEXT NOT NULL DEFAULT '';
ALTER TABLE vendor_profiles ADD COLUMN tax_id TEXT NOT NULL DEFAULT '';
ALTER TABLE vendor_profiles ADD COLUMN owner_national_id TEXT NOT NULL DEFAULT '';
ALTER TABLE vendor_profiles ADD COLUMN meta TEXT NOT NULL DEFAULT '{}';
ALTER TABLE vendor_profiles ADD COLUMN suspension_reason TEXT NOT NULL DEFAULT '';
ALTER TABLE vendor_profiles ADD COLUMN updated_at TEXT;
-- The rider (a user of the vendor business) and what the rider recorded on delivery; the photos are links.
ALTER TABLE wholesale_orders ADD COLUMN assigned_user_id TEXT;
ALTER TABLE wholesale_orders ADD COLUMN payment_method TEXT;
ALTER TABLE wholesale_orders ADD COLUMN payment_note TEXT;
ALTER TABLE wholesale_orders ADD COLUMN proof_image_url TEXT;
ALTER TABLE wholesale_orders ADD COLUMN payment_proof_url TEXT;
ALTER TABLE wholesale_orders ADD COLUMN picked_up_at TEXT;
ALTER TABLE wholesale_orders ADD COLUMN cancelled_at TEXT;
CREATE INDEX wholesale_orders_rider ON wholesale_orders(assigned_user_id, seq) WHERE assigned_user_id IS NOT NULL;
)sql"},
      {43, "learn guides kept on the server, one per guide key", R"sql(
CREATE TABLE learn_guides (
  key TEXT PRIMARY KEY,
  label TEXT NOT NULL DEFAULT '',
  guide_group TEXT NOT NULL DEFAULT '',
  title TEXT NOT NULL DEFAULT '',
  subtitle TEXT NOT NULL DEFAULT '',
  overview TEXT NOT NULL DEFAULT '',
  video_url TEXT NOT NULL DEFAULT '',
  tutorial_url TEXT NOT NULL DEFAULT '',
  screenshots TEXT NOT NULL DEFAULT '[]',
  cards TEXT NOT NULL DEFAULT '[]',
  steps TEXT NOT NULL DEFAULT '[]',
  required_permissions TEXT NOT NULL DEFAULT '[]',
  updated_by TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
) WITHOUT ROWID;
)sql"},
      {44, "mailboxes, e-mail templates, the inbox, and consent states of every purpose", R"sql(
-- Single-use consent states: who asked, in which business, for what, and where the window goes back to.
-- They replace the sheet link's own states (short-lived, so none is carried over).
CREATE TABLE consent_states (
  state_hash TEXT PRIMARY KEY,
  purpose TEXT NOT NULL,
  business_id TEXT NOT NULL,
  user_id TEXT NOT NULL,
  return_to TEXT NOT NULL,
  origin TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
DROP TABLE IF EXISTS sheet_link_states;
-- A business's connected mailboxes, one per address. secret_sealed holds the password or token sealed
-- under the server's key; NULL once the mailbox is disconnected.
CREATE TABLE email_accounts (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  email_address TEXT NOT NULL COLLATE NOCASE,
  display_name TEXT NOT NULL DEFAULT '',
  provider TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1,
  is_default INTEGER NOT NULL DEFAULT 0,
  last_error TEXT,
  signature_html TEXT,
  smtp_host TEXT NOT NULL DEFAULT '',
  smtp_port INTEGER NOT NULL DEFAULT 0,
  smtp_secure INTEGER NOT NULL DEFAULT 0,
  smtp_username TEXT NOT NULL DEFAULT '',
  imap_host TEXT NOT NULL DEFAULT '',
  imap_port INTEGER NOT NULL DEFAULT 0,
  secret_sealed TEXT,
  created_at TEXT NOT NULL,
  UNIQUE (business_id, email_address)
);
CREATE TABLE email_templates (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX email_templates_business ON email_templates(business_id);
-- Messages sent and received, each in the thread of its counterpart's address (thread_key, lower case).
CREATE TABLE email_messages (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL,
  thread_key TEXT NOT NULL,
  direction TEXT NOT NULL,
  counterpart_name TEXT NOT NULL DEFAULT '',
  counterpart_email TEXT NOT NULL,
  subject TEXT NOT NULL,
  body_html TEXT NOT NULL,
  occurred_at TEXT NOT NULL,
  is_read INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX email_messages_thread ON email_messages(business_id, thread_key, occurred_at);
-- Each thread's summary, kept as its messages are stored.
CREATE TABLE email_threads (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  thread_key TEXT NOT NULL,
  counterpart_name TEXT NOT NULL DEFAULT '',
  counterpart_email TEXT NOT NULL,
  last_subject TEXT NOT NULL,
  last_snippet TEXT NOT NULL,
  occurred_at TEXT NOT NULL,
  unread_count INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (business_id, thread_key)
) WITHOUT ROWID;
CREATE INDEX email_threads_recent ON email_threads(business_id, occurred_at DESC);
)sql"},
      {45, "project clients, their invoices, instalments and payments; the client invoice code", R"sql(
-- The clients a business runs projects for; user_id is the client's portal sign-in, when given.
CREATE TABLE project_clients (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  contact_person TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  company TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  user_id TEXT UNIQUE REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX project_clients_business ON project_clients(business_id, seq);
-- A client's invoices. Money is kept in whole cents; currency NULL means the business currency.
CREATE TABLE project_client_invoices (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  client_id TEXT NOT NULL REFERENCES project_clients(id) ON DELETE CASCADE,
  line_items TEXT NOT NULL DEFAULT '[]',
  notes TEXT NOT NULL DEFAULT '',
  tax_rate REAL NOT NULL DEFAULT 0,
  currency TEXT,
  subtotal_cents INTEGER NOT NULL DEFAULT 0,
  tax_cents INTEGER NOT NULL DEFAULT 0,
  total_cents INTEGER NOT NULL DEFAULT 0,
  paid_cents INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'Draft',
  installments_enabled INTEGER NOT NULL DEFAULT 0,
  third_party_enabled INTEGER NOT NULL DEFAULT 0,
  third_party_percentage REAL NOT NULL DEFAULT 0,
  third_party_cents INTEGER NOT NULL DEFAULT 0,
  show_third_party INTEGER NOT NULL DEFAULT 0,
  sent_at TEXT,
  proof_url TEXT,
  proof_submitted_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX project_client_invoices_client ON project_client_invoices(business_id, client_id, seq);
CREATE INDEX project_client_invoices_business ON project_client_invoices(business_id, currency);
CREATE TABLE project_client_installments (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  invoice_id TEXT NOT NULL REFERENCES project_client_invoices(id) ON DELETE CASCADE,
  installment_number INTEGER NOT NULL,
  amount_cents INTEGER NOT NULL,
  due_date TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'Pending',
  paid_at TEXT,
  UNIQUE (invoice_id, installment_number)
);
-- Every payment recorded on an invoice, by hand or by paying an instalment.
CREATE TABLE project_client_payments (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  invoice_id TEXT NOT NULL REFERENCES project_client_invoices(id) ON DELETE CASCADE,
  installment_id TEXT,
  amount_cents INTEGER NOT NULL,
  note TEXT NOT NULL DEFAULT '',
  recorded_by TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX project_client_payments_invoice ON project_client_payments(invoice_id, seq);
-- The client invoice code joins the projects type and the businesses holding it.
UPDATE business_types SET permission_codes = json_insert(permission_codes, '$[#]', 'client_invoice')
  WHERE name = 'Finance & Projects'
    AND NOT EXISTS (SELECT 1 FROM json_each(business_types.permission_codes) WHERE value = 'client_invoice');
UPDATE businesses SET permission_codes = json_insert(permission_codes, '$[#]', 'client_invoice')
  WHERE NOT EXISTS (SELECT 1 FROM json_each(businesses.permission_codes) WHERE value = 'client_invoice')
    AND EXISTS (SELECT 1 FROM business_types bt WHERE bt.name = 'Finance & Projects'
      AND (bt.id = businesses.business_type_id OR bt.id IN (SELECT value FROM json_each(businesses.addon_type_ids))));
)sql"},
      {46, "project entries by business, for the project list's totals", R"sql(
CREATE INDEX project_entries_business ON project_entries(business_id, kind);
)sql"},
      {47, "leads of a business, followed from first contact to customer", R"sql(
-- A prospect in the business's pipeline. email_key is the address in lower case (the inbox's thread key)
-- and phone_key the phone's digits with its leading "+", both NULL when there is none.
CREATE TABLE re_leads (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  reference_number TEXT NOT NULL,
  name TEXT NOT NULL,
  phone TEXT,
  email TEXT,
  email_key TEXT,
  phone_key TEXT,
  source TEXT NOT NULL,
  interest_type TEXT,
  budget_min REAL,
  budget_max REAL,
  assigned_agent_id TEXT,
  notes TEXT,
  stage TEXT NOT NULL DEFAULT 'New',
  customer_id TEXT,
  last_contacted_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (business_id, reference_number)
);
CREATE INDEX re_leads_business ON re_leads(business_id, seq);
CREATE INDEX re_leads_email ON re_leads(business_id, email_key);
CREATE INDEX re_leads_phone ON re_leads(business_id, phone_key);
)sql"},
      {48, "factory medicines, batches, pharmacy connections and supply orders", R"sql(
-- A factory's medicine catalogue; money in cents.
CREATE TABLE supply_medicines (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  composition TEXT NOT NULL DEFAULT '',
  manufacturer TEXT NOT NULL DEFAULT '',
  price_cents INTEGER NOT NULL,
  stock INTEGER NOT NULL DEFAULT 0,
  low_stock_threshold INTEGER,
  created_at TEXT NOT NULL
);
CREATE INDEX supply_medicines_business ON supply_medicines(business_id, seq);
CREATE TABLE supply_batches (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  medicine_id TEXT NOT NULL REFERENCES supply_medicines(id) ON DELETE CASCADE,
  business_id TEXT NOT NULL,
  batch_number TEXT NOT NULL,
  manufacturing_date TEXT NOT NULL DEFAULT '',
  expiry_date TEXT NOT NULL,
  quantity INTEGER NOT NULL,
  remaining_qty INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX supply_batches_medicine ON supply_batches(medicine_id, expiry_date, seq);
-- A pharmacy and a factory, whichever asked (requester_business_id); the other side answers.
CREATE TABLE supply_connections (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  pharmacy_business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  factory_business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  requester_business_id TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'PENDING',
  created_at TEXT NOT NULL,
  answered_at TEXT
);
CREATE INDEX supply_connections_pharmacy ON supply_connections(pharmacy_business_id, factory_business_id);
CREATE INDEX supply_connections_factory ON supply_connections(factory_business_id, pharmacy_business_id);
-- Orders keep copies of their lines' names and prices: a deleted medicine leaves them as they were.
CREATE TABLE supply_orders (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  order_number TEXT NOT NULL UNIQUE,
  pharmacy_business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  factory_business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  placed_by TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'PENDING',
  notes TEXT NOT NULL DEFAULT '',
  total_cents INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX supply_orders_factory ON supply_orders(factory_business_id, seq);
CREATE INDEX supply_orders_pharmacy ON supply_orders(pharmacy_business_id, seq);
CREATE TABLE supply_order_lines (
  id TEXT PRIMARY KEY,
  order_id TEXT NOT NULL REFERENCES supply_orders(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  medicine_id TEXT NOT NULL,
  medicine_name TEXT NOT NULL,
  quantity INTEGER NOT NULL,
  unit_price_cents INTEGER NOT NULL,
  subtotal_cents INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX supply_order_lines_order ON supply_order_lines(order_id, position);
)sql"},
      {49, "online store connections and the ledger of imported store orders", R"sql(
-- One connected store per business and platform. credentials_sealed holds the store's credentials or
-- access grant as JSON sealed under the server's key (core/secrets.hpp); it is never answered.
CREATE TABLE ecommerce_connections (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  platform TEXT NOT NULL,
  store_host TEXT NOT NULL,
  store_url TEXT NOT NULL,
  store_name TEXT NOT NULL DEFAULT '',
  branch_id TEXT NOT NULL,
  credentials_sealed TEXT NOT NULL,
  sync_target TEXT,
  project_id TEXT,
  last_sync_at TEXT,
  last_sync_error TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (business_id, platform)
) WITHOUT ROWID;
-- Every store order imported, once per business, platform, store and remote id; kept after a disconnect.
CREATE TABLE ecommerce_imported_orders (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  platform TEXT NOT NULL,
  store_host TEXT NOT NULL,
  remote_id TEXT NOT NULL,
  target TEXT NOT NULL,
  record_id TEXT NOT NULL,
  imported_at TEXT NOT NULL,
  PRIMARY KEY (business_id, platform, store_host, remote_id)
) WITHOUT ROWID;
)sql"},
      {50, "demo requests, platform documents, affiliates, subscription payments and commissions", R"sql(
-- Requests for a product demonstration from the landing site; business_types: a list of type names.
CREATE TABLE demo_requests (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  email TEXT NOT NULL,
  phone TEXT NOT NULL DEFAULT '',
  company_name TEXT NOT NULL DEFAULT '',
  company_size TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  preferred_time TEXT NOT NULL DEFAULT '',
  business_types TEXT NOT NULL DEFAULT '[]',
  message TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'Pending',
  created_at TEXT NOT NULL
);
CREATE INDEX demo_requests_status ON demo_requests(status, seq);
-- Platform-wide PDFs; url is the link of the upload named by upload_key.
CREATE TABLE platform_documents (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  url TEXT NOT NULL,
  upload_key TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE affiliate_applications (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  email TEXT NOT NULL COLLATE NOCASE,
  phone TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'Pending',
  admin_notes TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  decided_at TEXT
);
-- One per account of the role "affiliate". rate_bp: the commission rate in hundredths of a percent.
CREATE TABLE affiliates (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'active',
  rate_bp INTEGER NOT NULL,
  referral_code TEXT NOT NULL UNIQUE COLLATE NOCASE,
  application_id TEXT,
  created_at TEXT NOT NULL
) WITHOUT ROWID;
-- The affiliate a business is attributed to, and since when (payments before that earn nothing).
ALTER TABLE businesses ADD COLUMN affiliate_id TEXT;
ALTER TABLE businesses ADD COLUMN attributed_at TEXT;
CREATE INDEX businesses_affiliate ON businesses(affiliate_id) WHERE affiliate_id IS NOT NULL;
-- Subscription payments as the billing provider reports them; the reference is the provider's, once.
CREATE TABLE subscription_payments (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  amount_cents INTEGER NOT NULL,
  reference TEXT NOT NULL UNIQUE,
  paid_at TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE affiliate_payouts (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  affiliate_id TEXT NOT NULL REFERENCES affiliates(user_id) ON DELETE CASCADE,
  amount_cents INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  admin_notes TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  decided_at TEXT
);
-- At most one pending request per affiliate.
CREATE UNIQUE INDEX affiliate_payouts_pending ON affiliate_payouts(affiliate_id) WHERE status = 'pending';
-- One per payment of an attributed business; payout_id: the pending or paid payout holding it.
CREATE TABLE affiliate_commissions (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  affiliate_id TEXT NOT NULL REFERENCES affiliates(user_id) ON DELETE CASCADE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  payment_id TEXT NOT NULL UNIQUE,
  subscription_cents INTEGER NOT NULL,
  commission_cents INTEGER NOT NULL,
  payout_id TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX affiliate_commissions_affiliate ON affiliate_commissions(affiliate_id, created_at);
CREATE INDEX affiliate_commissions_payout ON affiliate_commissions(payout_id) WHERE payout_id IS NOT NULL;
)sql"},
      {55, "project boards: columns and their task cards", R"sql(
CREATE TABLE project_kanban_columns (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX project_kanban_columns_project ON project_kanban_columns(project_id, seq);
CREATE TABLE project_kanban_tasks (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  column_id TEXT NOT NULL REFERENCES project_kanban_columns(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT,
  priority TEXT,
  due_date TEXT,
  assigned_to TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX project_kanban_tasks_project ON project_kanban_tasks(project_id, seq);
CREATE INDEX project_kanban_tasks_column ON project_kanban_tasks(column_id);
CREATE INDEX project_kanban_tasks_assignee ON project_kanban_tasks(assigned_to) WHERE assigned_to IS NOT NULL;
)sql"},
      {56, "real-estate deal columns, deals, agents' deal commissions and viewings", R"sql(
-- A business's deal board columns; position is the board order, name_key the name in lower case.
CREATE TABLE re_deal_columns (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL,
  position INTEGER NOT NULL,
  is_won_stage INTEGER NOT NULL DEFAULT 0,
  is_lost_stage INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  UNIQUE (business_id, name_key)
);
CREATE INDEX re_deal_columns_business ON re_deal_columns(business_id, position);
-- A sale or lease deal; status 'Open', 'Won' or 'Lost' follows its column; position is its place there.
-- won_at is when it entered the won column; lease_id the lease made from it.
CREATE TABLE re_deals (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  reference_number TEXT NOT NULL,
  deal_type TEXT NOT NULL DEFAULT 'sale',
  unit_id TEXT NOT NULL,
  customer_id TEXT,
  agent_id TEXT,
  deal_value REAL NOT NULL,
  currency TEXT NOT NULL,
  expected_close_date TEXT,
  notes TEXT,
  column_id TEXT NOT NULL REFERENCES re_deal_columns(id),
  position INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'Open',
  won_at TEXT,
  lost_reason TEXT,
  lease_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (business_id, reference_number)
);
CREATE INDEX re_deals_business ON re_deals(business_id, status, won_at);
CREATE INDEX re_deals_column ON re_deals(column_id, position);
-- The agent's commission on a won deal, one per deal, in cents of the business currency; won_date is the
-- business's local day of the win, which payroll matches against a slip's period.
CREATE TABLE re_deal_commissions (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  deal_id TEXT NOT NULL UNIQUE REFERENCES re_deals(id) ON DELETE CASCADE,
  agent_id TEXT NOT NULL,
  commission_type TEXT,
  amount_cents INTEGER NOT NULL,
  currency TEXT NOT NULL,
  won_date TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX re_deal_commissions_agent ON re_deal_commissions(business_id, agent_id, won_date);
-- A property showing for a lead or a customer; scheduled_date "YYYY-MM-DD", scheduled_time "HH:MM" in the
-- business's zone, starts_ms the start as an instant (NULL without a time); reminded_at once the agent was told.
CREATE TABLE re_viewings (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  unit_id TEXT,
  lead_id TEXT,
  customer_id TEXT,
  agent_id TEXT,
  scheduled_date TEXT NOT NULL,
  scheduled_time TEXT,
  starts_ms INTEGER,
  duration_minutes INTEGER NOT NULL DEFAULT 30,
  notes TEXT,
  status TEXT NOT NULL DEFAULT 'Scheduled',
  feedback TEXT,
  reminded_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX re_viewings_business ON re_viewings(business_id, scheduled_date, scheduled_time);
CREATE INDEX re_viewings_status ON re_viewings(business_id, status, scheduled_date);
CREATE INDEX re_viewings_reminder ON re_viewings(starts_ms) WHERE status = 'Scheduled' AND reminded_at IS NULL AND agent_id IS NOT NULL;
)sql"},
      {57, "maintenance requests, WhatsApp numbers, conversations and messages", R"sql(
-- A tenant's repair request against a unit of the agency; resolved_at is set when it is resolved.
CREATE TABLE re_maintenance_requests (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  reference_number TEXT NOT NULL,
  unit_id TEXT,
  tenant_id TEXT,
  title TEXT NOT NULL,
  description TEXT,
  category TEXT NOT NULL DEFAULT 'Other',
  priority TEXT NOT NULL DEFAULT 'Medium',
  assigned_to_id TEXT,
  status TEXT NOT NULL DEFAULT 'Open',
  resolution_notes TEXT,
  resolved_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  UNIQUE (business_id, reference_number)
);
CREATE INDEX re_maintenance_requests_business ON re_maintenance_requests(business_id, seq);
CREATE INDEX re_maintenance_requests_status ON re_maintenance_requests(business_id, status, priority);
-- A WhatsApp Business number of a business, by the platform's phone-number id.
CREATE TABLE whatsapp_numbers (
  phone_number_id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  display_phone TEXT NOT NULL,
  created_at TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX whatsapp_numbers_business ON whatsapp_numbers(business_id);
-- One per contact a business talks to: the latest message and how many incoming ones are unread.
CREATE TABLE whatsapp_conversations (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  contact_phone TEXT NOT NULL,
  contact_name TEXT,
  last_message TEXT NOT NULL,
  last_message_at TEXT NOT NULL,
  unread_count INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (business_id, contact_phone)
) WITHOUT ROWID;
CREATE INDEX whatsapp_conversations_latest ON whatsapp_conversations(business_id, last_message_at);
-- A message of a conversation; wa_id is the platform's message id, kept once per business.
CREATE TABLE whatsapp_messages (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  contact_phone TEXT NOT NULL,
  wa_id TEXT,
  direction TEXT NOT NULL,
  body TEXT NOT NULL,
  type TEXT NOT NULL DEFAULT 'text',
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  UNIQUE (business_id, wa_id)
);
CREATE INDEX whatsapp_messages_contact ON whatsapp_messages(business_id, contact_phone, seq);
)sql"},
      {58, "time zone offsets that plain SQL reads local days by", R"sql(
-- Each zone's offset from UTC (seconds east) from the instant `from_s` (UTC seconds) on, until its next
-- row: the server writes the rows of the zones businesses may choose when it starts, from the system's
-- zone files. A zone without rows is read as UTC.
CREATE TABLE zone_offsets (
  zone TEXT NOT NULL,
  from_s INTEGER NOT NULL,
  offset_s INTEGER NOT NULL,
  PRIMARY KEY (zone, from_s)
) WITHOUT ROWID;
)sql"},
      {59, "sale figures read in plain SQL, so that any connection may write orders", plainSaleFigureViews()},
      {60, "where rent billing stands on each lease", R"sql(
-- The index of the lease's next billing period without an invoice, and the day that period is first
-- issued: '' until a billing run has walked the lease, '9999-12-31' once its term is wholly billed. A run
-- reads only the leases whose day has come.
ALTER TABLE re_leases ADD COLUMN rent_next_period INTEGER NOT NULL DEFAULT 0;
ALTER TABLE re_leases ADD COLUMN rent_next_issue TEXT NOT NULL DEFAULT '';
CREATE INDEX re_leases_rent_due ON re_leases(business_id, rent_next_issue);
)sql"},
      {61, "client invoice numbers and due dates; a sent invoice is no draft", R"sql(
-- Each business numbers its client invoices in the order they were made ("CI-0001"); the counter goes on
-- from there. A due date is optional.
ALTER TABLE project_client_invoices ADD COLUMN invoice_number TEXT;
ALTER TABLE project_client_invoices ADD COLUMN due_date TEXT;
UPDATE project_client_invoices SET invoice_number = 'CI-' || printf('%04d', (
  SELECT COUNT(*) FROM project_client_invoices o
  WHERE o.business_id = project_client_invoices.business_id AND o.seq <= project_client_invoices.seq));
INSERT OR REPLACE INTO record_counters(collection, business_id, value)
  SELECT 'project_client_invoices', business_id, COUNT(*) FROM project_client_invoices GROUP BY business_id;
CREATE UNIQUE INDEX project_client_invoices_number ON project_client_invoices(business_id, invoice_number);
UPDATE project_client_invoices SET status = 'Sent' WHERE status = 'Draft' AND sent_at IS NOT NULL;
)sql"},
      {62, "record counts per collection and branch", R"sql(
-- How many records each branch holds in each collection, and how often they have changed: a list of a
-- plain collection reads its total here instead of counting every record, and a filtered count is
-- computed again only once `changes` has moved.
CREATE TABLE record_counts (
  collection TEXT NOT NULL,
  business_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  n INTEGER NOT NULL,
  changes INTEGER NOT NULL,
  PRIMARY KEY (collection, business_id, branch_id)
) WITHOUT ROWID;
INSERT INTO record_counts SELECT collection, business_id, branch_id, COUNT(*), 0 FROM records GROUP BY 1, 2, 3;
CREATE TRIGGER record_counts_insert AFTER INSERT ON records BEGIN
  INSERT INTO record_counts VALUES (new.collection, new.business_id, new.branch_id, 1, 1)
    ON CONFLICT DO UPDATE SET n = n + 1, changes = changes + 1;
END;
CREATE TRIGGER record_counts_delete AFTER DELETE ON records BEGIN
  UPDATE record_counts SET n = n - 1, changes = changes + 1
    WHERE collection = old.collection AND business_id = old.business_id AND branch_id = old.branch_id;
END;
CREATE TRIGGER record_counts_update AFTER UPDATE ON records BEGIN
  UPDATE record_counts SET n = n - 1, changes = changes + 1
    WHERE collection = old.collection AND business_id = old.business_id AND branch_id = old.branch_id;
  INSERT INTO record_counts VALUES (new.collection, new.business_id, new.branch_id, 1, 1)
    ON CONFLICT DO UPDATE SET n = n + 1, changes = changes + 1;
END;
)sql"},
      {63, "bounded logs and private uploads", R"sql(
-- Failures of callers without a sign-in are stored once per kind and hour; the others count here.
ALTER TABLE error_log ADD COLUMN repeats INTEGER NOT NULL DEFAULT 0;
-- Pruned entries leave the totals as they go.
CREATE TRIGGER activity_log_uncount AFTER DELETE ON activity_log BEGIN
  UPDATE activity_totals SET n = n - 1 WHERE scope = '';
  UPDATE activity_totals SET n = n - 1 WHERE scope = 'b:' || OLD.tenant_id AND OLD.tenant_id <> '';
  UPDATE activity_totals SET n = n - 1 WHERE scope = 'r:' || OLD.tenant_branch AND OLD.tenant_branch <> '';
END;
-- A private upload (identity scans, legal and staff documents, payment proofs, patients' files) is served
-- only through a signed link or to a signed-in user of its business.
ALTER TABLE uploads ADD COLUMN private INTEGER NOT NULL DEFAULT 0;
)sql"},
  };
  // An entry may build on the ones above it, which is why their order matters: 59 drops the views
  // made by 29 and its new ones read the zone_offsets table of 58, 61 numbers the invoices of 45
  // and continues their numbering in the record_counters of 2, and 63 adds the delete trigger that
  // matches the insert trigger of 36. The vector is static, so the reference stays valid after the
  // call.
  return list;
}

// Brings the database up to the given list and returns how many entries this call ran. Each
// pending entry gets a transaction of its own, holding both its script and its row in
// schema_migrations, so a failure undoes that entry alone, keeps the earlier ones and lets the
// next start resume there. With versions 1, 2, 3 in the list and 1 recorded, the call runs 2 and 3
// and returns 2; a second call returns 0. The connection must have no transaction open, as SQLite
// does not nest BEGIN.
int migrate(Connection& c, const std::vector<Migration>& list) {
  // Comes first because the lookup in the loop needs the table even on an empty database; IF NOT
  // EXISTS makes it do nothing on later starts. The primary key on version lets a version be
  // recorded once only. applied_at is left to its default, the current UTC time with milliseconds,
  // so the INSERT below names just the other two columns.
  c.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
         "applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))");
  // Counts the entries run by this call, not those already recorded in the database.
  int applied = 0;
  // Version of the entry before, for the order check. Starting at 0 means that the first version
  // must be 1 or more.
  int last = 0;
  // Walks the whole list, entries already applied included, so an entry missing from
  // schema_migrations is found even when later versions are recorded there.
  for (const auto& m : list) {
    // Strictly rising versions rule out a swapped entry and a number used twice, the second of
    // which would otherwise be taken for applied and silently skipped. The check runs as the loop
    // goes, not ahead of it: with 7, 9, 8 the throw comes at 8, when 7 and 9 are already
    // committed. It stands before the transaction, so none is open for the faulty entry.
    if (m.version <= last) throw std::logic_error("migrations out of order at version " + std::to_string(m.version));
    // Set before the lookup, so that an entry which turns out to be applied still counts for the
    // order of the next one.
    last = m.version;
    // Opened before the lookup, not just before the script: BEGIN IMMEDIATE takes SQLite's write
    // lock at once, so no other process can apply the same version between the check and the
    // script. One that waited for the lock then finds the row and skips the entry. Leaving the
    // loop body without commit(), by continue or by an exception, rolls back in the destructor.
    Transaction tx(c);
    // Declared outside the block so that the answer outlives the statement that gave it.
    bool done = false;
    {
      // The inner braces end this statement before the script runs: its destructor resets it, and
      // SQLite refuses to drop a table while another statement of the connection is still reading.
      // The reset also frees the cached statement for the next round, which asks with the same SQL
      // text and another version.
      auto s = c.query("SELECT 1 FROM schema_migrations WHERE version = ?", m.version);
      // Only the presence of a row matters; the selected 1 is not read.
      done = s.step();
    }
    // Ends the transaction by rollback, which loses nothing since only the lookup ran in it.
    if (done) continue;
    c.exec(m.sql);
    // Recorded in the same transaction as the script, so the schema change and its row appear
    // together or not at all: a row without the change would skip it for good, and a change
    // without its row would run again and fail on its first CREATE TABLE. query() only prepares
    // and binds; run() is what executes the insert. The name is for people reading the table.
    c.query("INSERT INTO schema_migrations(version, name) VALUES (?, ?)", m.version, m.name).run();
    // Last database step of the round, since anything not committed here is undone when tx goes
    // out of scope.
    tx.commit();
    // After the commit, so that an entry counts only once it is lasting.
    ++applied;
  }
  // 0 means that the database already had each version of the list, or that the list is empty.
  return applied;
}

}  // namespace tolvaro::store
