// SQL functions of our own, defined on every connection, for the triggers that keep derived tables:
//
//   tolvaro_local_date(iso, zone)  the "YYYY-MM-DD" of a stored time in an IANA zone (UTC for an unknown
//                                  one; the text's own first ten characters when it is not an ISO time)
//   tolvaro_amount(v)              a stored amount: a number, or text that is wholly a number; else 0
//   tolvaro_cents(v)               the same rounded to cents, halves away from zero
//
// A connection opened without them (the sqlite3 shell) can read every table but cannot write the
// records those triggers watch.
#pragma once
#include <sqlite3.h>

namespace tolvaro::store {

void defineSqlFunctions(sqlite3* db);

}  // namespace tolvaro::store
