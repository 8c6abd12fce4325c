/*
 * Checks single body fields for the clinic's record handlers and looks up the patient or doctor a
 * record names. Each checker hands back a cleaned value or ends the request through fail with a
 * 4xx status, so a handler that gets a value need not test it again. text folds a missing key and
 * null into "", while presentText keeps a missing key apart as nullopt, which lets an update leave
 * that column alone.
 */
#include "features/medical/clinic_fields.hpp"

#include <algorithm>
#include <cmath>

#include "features/hr/attendance.hpp"

namespace tolvaro::medical::fields {

using http::fail;
using nlohmann::json;

std::string text(const json& b, const char* key, size_t max) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return "";
  return http::trim(http::textValue(*it, key, max));
}

std::string choice(const std::string& v, const std::vector<std::string>& choices, const char* key,
                   const std::string& fallback) {
  // An empty fallback makes the field required: "" then goes on to the search and fails unless it
  // is itself a choice.
  if (v.empty() && !fallback.empty()) return fallback;
  if (std::find(choices.begin(), choices.end(), v) == choices.end()) {
    std::string all;
    for (const auto& c : choices) all += (all.empty() ? "" : ", ") + c;
    fail(422, std::string(key) + " must be one of " + all);
  }
  return v;
}

std::optional<std::string> date(const std::string& v, const char* key) {
  if (v.empty()) return std::nullopt;
  if (v.size() != 10 || !hr::dayNumber(v)) fail(422, std::string(key) + " must be a date as YYYY-MM-DD");
  return v;
}

std::optional<double> measure(const json& b, const char* key, bool positive, const char* label) {
  const std::string name = label ? label : key;
  auto it = b.find(key);
  if (it == b.end() || it->is_null() || (it->is_string() && http::trim(it->get<std::string>()).empty()))
    return std::nullopt;
  // Numbers sent as strings are refused: "" or " " counted as absent above, but "12" ends here.
  if (!it->is_number() || !std::isfinite(it->get<double>())) fail(422, name + " must be a number");
  const double v = it->get<double>();
  if (positive && v <= 0) fail(422, name + " must be above 0");
  if (v < 0) fail(422, name + " must not be negative");
  // The message spells the bound out, so it has to change together with kMaxAmount.
  if (v > http::kMaxAmount) fail(422, name + " must be at most 1000000000000");
  return v;
}

std::string patientName(store::Connection& db, const std::string& businessId, const std::string& id) {
  // Another business's patient id finds no row here and answers 404 like an unknown one.
  auto s = db.query("SELECT name FROM medical_patients WHERE business_id = ? AND id = ?", businessId, id);
  if (!s.step()) fail(404, "Patient not found");
  return s.text(0);
}

std::string doctorName(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT name FROM medical_doctors WHERE business_id = ? AND id = ?", businessId, id);
  if (!s.step()) fail(404, "Doctor not found");
  return s.text(0);
}

std::optional<std::string> presentText(const json& b, const char* key, size_t max) {
  auto it = b.find(key);
  if (it == b.end()) return std::nullopt;
  if (it->is_null()) return std::string();
  return http::trim(http::textValue(*it, key, max));
}

std::string checkedPhone(const std::string& v) {
  if (!v.empty() && !http::isE164Phone(v)) fail(422, "phone must be an international number such as +12025550123");
  return v;
}

std::string checkedEmail(const std::string& v) {
  if (!v.empty() && !http::isEmail(v)) fail(422, "email must be an e-mail address");
  return v;
}

}  // namespace tolvaro::medical::fields
