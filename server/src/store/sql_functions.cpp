/*
 * Lets SQL statements and triggers turn stored text into local days and numeric amounts.
 * Registration holds for one connection only, so it must come before that connection prepares a
 * statement using these names. Each callback reads its arguments through textOf and keeps no state
 * between calls.
 */
#include "store/sql_functions.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "features/reports/zone.hpp"

namespace tolvaro::store {

namespace {

std::string textOf(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  // The byte count is read after the text call, which may convert the value; SQL NULL becomes an
  // empty string.
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

// The reports read amounts as text and parse it; reading them the same way here keeps the figures equal.
double amountOf(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return 0;
  const std::string text = textOf(v);
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  // The whole text must parse: "12.5" gives 12.5, while "12abc", "" and "1e999" (infinite) give 0.
  return end != text.c_str() && *end == '\0' && std::isfinite(d) ? d : 0;
}

void localDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string iso = textOf(argv[0]);
  const int64_t ms = reports::parseIsoMs(iso);
  std::string day;
  // Any negative result skips the zone conversion; text under ten characters is returned whole.
  if (ms < 0) {
    day = iso.substr(0, 10);
  } else {
    const std::string zone = sqlite3_value_type(argv[1]) == SQLITE_NULL ? std::string("UTC") : textOf(argv[1]);
    day = reports::dayText(reports::TimeZone::load(zone)->localDay(ms));
  }
  // SQLITE_TRANSIENT makes SQLite copy the text, as day is destroyed on return.
  sqlite3_result_text(ctx, day.c_str(), static_cast<int>(day.size()), SQLITE_TRANSIENT);
}

void amount(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_double(ctx, amountOf(argv[0])); }

void cents(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // 0.125 becomes 12.5, rounds to 13 and returns 0.13; -0.125 gives -0.13.
  sqlite3_result_double(ctx, std::round(amountOf(argv[0]) * 100) / 100);
}

}  // namespace

void defineSqlFunctions(sqlite3* db) {
  // SQLITE_INNOCUOUS lets triggers call these even with trusted_schema off.
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  sqlite3_create_function(db, "tolvaro_local_date", 2, flags, nullptr, localDate, nullptr, nullptr);
  sqlite3_create_function(db, "tolvaro_amount", 1, flags, nullptr, amount, nullptr, nullptr);
  sqlite3_create_function(db, "tolvaro_cents", 1, flags, nullptr, cents, nullptr, nullptr);
}

}  // namespace tolvaro::store
