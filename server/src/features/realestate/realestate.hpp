// Shared pieces of the real-estate area: the agency's properties with their units, and the option lists
// (property types, purposes, furnishing) whose names the properties store.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/registry.hpp"
#include "http/validate.hpp"
#include "store/db.hpp"

namespace tolvaro::realestate {

// The business type whose demo business this area seeds.
inline constexpr const char* kAgencyType = "Real Estate Agency";

// The option lists a business keeps.
inline const std::vector<std::string> kListTypes = {"property_type", "purpose", "furnishing"};

// A property's own fields; empty optionals are stored as NULL.
struct PropertyFields {
  std::string title;
  std::optional<std::string> propertyType;
  bool isMultiUnit = false;
  std::string addressLine1;
  std::optional<std::string> addressLine2;
  std::string city;
  std::optional<std::string> state;
  std::string country;
  std::optional<std::string> postalCode;
  std::optional<std::string> description;
  std::vector<std::string> amenities;
  std::optional<int64_t> yearBuilt;
  std::optional<std::string> ownerId;  // a customer of the business
};

struct UnitFields {
  std::optional<std::string> unitNumber;
  std::optional<std::string> purpose;
  std::optional<double> listPrice;
  std::string currency;
  std::optional<int64_t> bedrooms;
  std::optional<double> bathrooms;
  std::optional<double> areaSqFt;
  std::optional<std::string> furnishing;
};

// Stores a property with its reference ("PRP-00001", numbered per business) and status "Active", and for a
// single-unit property its one unit (`listing`, status "Available"). Call inside a transaction. Returns the
// property's id.
std::string insertProperty(store::Connection& db, const std::string& businessId, const PropertyFields& p,
                           const std::optional<UnitFields>& listing, int64_t nowMs);

// Stores a unit of the property ("Available"); returns its id. Call inside a transaction.
std::string insertUnit(store::Connection& db, const std::string& businessId, const std::string& propertyId,
                       const UnitFields& u, int64_t nowMs);

// Adds a name to a list of the business; returns its id.
std::string insertOption(store::Connection& db, const std::string& businessId, const std::string& listType,
                         const std::string& name, int64_t nowMs);

// The caller's business id (403 for a caller without one).
const std::string& businessOf(const http::Ctx& ctx);

// The trimmed text at `key` of a body: nullopt when absent, null or blank.
std::optional<std::string> optText(const nlohmann::json& b, const char* key, size_t max = http::kMaxText);

// A non-negative amount (a number or numeric text) at `key` of a body: nullopt when absent, null or blank;
// 422 when it is anything else.
// `label` names the field in messages, as the form does (default: the key).
std::optional<double> optAmount(const nlohmann::json& b, const char* key, const char* label = nullptr);

// 404 unless the id names a customer of the business.
void requireCustomer(store::Connection& db, const std::string& businessId, const std::string& id);

// The business's currency ("USD" when it is not found).
std::string businessCurrency(store::Connection& db, const std::string& businessId);

// A text column, null for NULL.
nlohmann::json textOrNull(const store::Stmt& s, int col);

// A date "YYYY-MM-DD" at `key` of a body: nullopt when absent, null or blank; 422 for anything else.
std::optional<std::string> optDate(const nlohmann::json& b, const char* key);

bool oneOf(const std::vector<std::string>& list, const std::string& v);

// 404 unless the id names a user of the business.
void requireEmployee(store::Connection& db, const std::string& businessId, const std::string& id);

// 404 unless the id names a property unit of the business.
void requireUnit(store::Connection& db, const std::string& businessId, const std::string& id);

// The longest reason a lost deal or an ended lease keeps.
inline constexpr size_t kMaxReason = 1000;

// A day in milliseconds, for the demo data.
inline constexpr int64_t kDayMs = 86'400'000;

// Route groups of the area, each in its own file.
void registerProperties(Registry& reg);  // properties.cpp: properties, units, unit lookup
void registerOptions(Registry& reg);     // options.cpp: /admin/real-estate/property-options
void seedDemo(SeedContext& s);           // seed.cpp: the demo agency's agent, options and listings

// The count a listing's SELECT COUNT(*) gives with its binds.
inline int64_t countRows(store::Connection& db, const std::string& sql, const std::vector<std::string>& binds) {
  auto s = db.prepare(sql);
  for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
  return s.step() ? s.i64(0) : 0;
}

// One page of a listing's ordered select: its binds, then the page's LIMIT and OFFSET; each row made by rowOf.
template <class RowOf>
nlohmann::json pageRows(store::Connection& db, const std::string& orderedSql, const std::vector<std::string>& binds,
                        const http::Paging& paging, RowOf rowOf) {
  auto s = db.prepare(orderedSql + " LIMIT ? OFFSET ?");
  int i = 0;
  for (const auto& b : binds) s.bind(++i, b);
  s.bind(++i, paging.limit);
  s.bind(++i, paging.offset);
  nlohmann::json items = nlohmann::json::array();
  while (s.step()) items.push_back(rowOf(s));
  return items;
}

}  // namespace tolvaro::realestate
