// Small readers shared by the handlers that keep their records as documents of the engine.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "http/api.hpp"
#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::resources {

// The caller's business and the branch the request works in (the main branch when it names none);
// 403 for platform users.
Owner requestOwner(const http::Ctx& ctx);

// The document's text at `key`: "" when it is missing or not text.
std::string docText(const json& doc, const char* key);

// The document's number at `key`, which may have been stored as text: 0 when missing or not a number.
double docNumber(const json& doc, const char* key);

// The next value of the business's counter (1 for the first) as `prefix` and `width` digits
// ("ORD-00001"). Counters are kept per name and business in record_counters.
std::string nextRecordNumber(store::Connection& db, const std::string& counter, const std::string& businessId,
                             const std::string& prefix, int width = 5);

}  // namespace tolvaro::resources
