/*
 * Derives a record's owner from the caller, reads text and numbers out of JSON documents with a
 * default in place of an error, and draws running record numbers from a counter table.
 */
#include "resources/doc_values.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tolvaro::resources {

Owner requestOwner(const http::Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) http::fail(403, "A business account is required");
  return {u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
}

std::string docText(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double docNumber(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    const std::string s = it->get<std::string>();
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole text must be a number: "12.5" gives 12.5, "12 kg" gives 0, and so do "inf" and
    // "nan", which strtod accepts.
    if (end != s.c_str() && *end == '\0' && std::isfinite(d)) return d;
  }
  return 0;
}

std::string nextRecordNumber(store::Connection& db, const std::string& counter, const std::string& businessId,
                             const std::string& prefix, int width) {
  // One statement creates or raises the counter, so two callers can't draw the same value.
  auto s = db.query("INSERT INTO record_counters(collection, business_id, value) VALUES (?, ?, 1) "
                    "ON CONFLICT(collection, business_id) DO UPDATE SET value = value + 1 RETURNING value",
                    counter, businessId);
  const int64_t n = s.step() ? s.i64(0) : 1;
  while (s.step()) {
  }
  char buf[32];
  // The width is a minimum: with 5, 7 becomes "00007" and 123456 stays whole.
  std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(n));
  return prefix + buf;
}

}  // namespace tolvaro::resources
