// Body fields the clinic's record pages share: trimmed texts, calendar dates, measures and amounts, and
// the patient or doctor a record names.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "http/api.hpp"
#include "http/validate.hpp"
#include "store/db.hpp"

namespace tolvaro::medical {

// The codes of the optional clinic pages; each also opens the patient and doctor pickers.
inline constexpr const char* kRemindersCode = "access_medical_reminders";
inline constexpr const char* kTrackingCode = "access_medical_patient_tracking";
inline constexpr const char* kInsuranceCode = "access_medical_insurance";

// The guard of the patient and doctor lists: the clinic's code or one of the three above.
inline http::Guard pickerGuard() {
  return {http::Access::Business, {"access_medical", kRemindersCode, kTrackingCode, kInsuranceCode}};
}

namespace fields {

// A text of the body, trimmed; "" when absent or null.
std::string text(const nlohmann::json& b, const char* key, size_t max = http::kMaxText);
// Whether the body carries the key.
inline bool has(const nlohmann::json& b, const char* key) { return b.contains(key); }
// The text when it is one of the choices (or, when empty, the fallback); 422 otherwise.
std::string choice(const std::string& v, const std::vector<std::string>& choices, const char* key,
                   const std::string& fallback);
// "" or a calendar date "YYYY-MM-DD"; 422 for anything else.
std::optional<std::string> date(const std::string& v, const char* key);
// Null, absent or "" as nullopt; else a number, above zero when positive, else at least zero and at
// most the house bound; 422 otherwise, naming the field `label` (as its form does; default the key).
std::optional<double> measure(const nlohmann::json& b, const char* key, bool positive, const char* label = nullptr);

// The text of the body when it carries the key: trimmed, "" for null; nullopt when absent.
std::optional<std::string> presentText(const nlohmann::json& b, const char* key, size_t max = http::kMaxText);
// "" or an international phone number such as +12025550123; 422 for anything else.
std::string checkedPhone(const std::string& v);
// "" or an e-mail address; 422 for anything else.
std::string checkedEmail(const std::string& v);

// The name of the business's patient, or 404.
std::string patientName(store::Connection& db, const std::string& businessId, const std::string& id);
// The name of the business's doctor, or 404.
std::string doctorName(store::Connection& db, const std::string& businessId, const std::string& id);

}  // namespace fields

// A text column, null for NULL.
inline nlohmann::json textOrNull(const store::Stmt& s, int col) {
  return s.isNull(col) ? nlohmann::json(nullptr) : nlohmann::json(s.text(col));
}
// A number column, null for NULL.
inline nlohmann::json numberOrNull(const store::Stmt& s, int col) {
  return s.isNull(col) ? nlohmann::json(nullptr) : nlohmann::json(s.dbl(col));
}

// A medication of a demo prescription.
inline nlohmann::json medication(const char* name, const char* dosage, const char* frequency, const char* duration,
                                 const char* instructions) {
  return {{"name", name}, {"dosage", dosage}, {"frequency", frequency}, {"duration", duration},
          {"instructions", instructions}};
}

}  // namespace tolvaro::medical
