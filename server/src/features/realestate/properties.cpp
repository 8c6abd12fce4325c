// An agency's properties and their units:
//   GET/POST /admin/real-estate/properties, GET/PATCH/DELETE /admin/real-estate/properties/{id},
//   POST /admin/real-estate/properties/{id}/units, GET /admin/real-estate/unit-lookup?search=.
//
// A property is a single unit (made with it from the listing fields of the create) or a multi-unit
// building whose units are added one by one; which of the two is fixed at creation. The owner is an
// optional customer of the business, answered as {id, name}. A unit is "Available" until a lease holds it
// ("Leased"); a property with a leased unit cannot be deleted.
//
// PATCH changes the keys it carries: null (or blank text) clears an optional field, amenities null clears
// the list. Number fields take numbers or numeric text; anything else, a negative value, a fraction of a
// bedroom or bathrooms off the half steps is a 422.
#include <cmath>

#include "core/clock.hpp"
#include "features/realestate/realestate.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"
#include "standins/rates.hpp"

namespace tolvaro {

namespace realestate {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Counter name that nextPropertyReference passes along with the business id.
const char* const kCounter = "re_properties";
// Counted after blank entries are dropped, see amenitiesOf.
constexpr size_t kMaxAmenities = 200;
constexpr int kLookupLimit = 20;

// Turns a cleared field into JSON null, which updateProperty then binds as SQL NULL.
json nullable(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// ------------------------------------------------------------------------------------------ reading

// A text field of a body. Absent: nullopt. Present: the trimmed text, or an empty inner value when null or
// blank (a 422 instead when the field is required).
std::optional<std::optional<std::string>> textChange(const json& b, const char* key, bool required,
                                                     size_t max = http::kMaxText) {
  // Three results are possible, for example for "state": a body without the key gives nullopt
  // (leave it alone), null or "  " gives an empty inner value (clear it), and " Ohio " gives
  // "Ohio" (store it).
  auto it = b.find(key);
  if (it == b.end()) return std::nullopt;
  std::optional<std::string> value;
  if (!it->is_null()) {
    std::string text = http::trim(http::textValue(*it, key, max));
    if (!text.empty()) value = std::move(text);
  }
  // An absent key has already returned above, so a PATCH may leave out a required field but may
  // not blank it. A create has to refuse the absent key itself, as the lambda in createProperty
  // does.
  if (required && !value) fail(422, std::string(key) + " is required");
  return value;
}

// optAmount has already refused negatives and text that is not a number, so only the fraction is
// tested here: 3, 3.0 and "3" give 3, while 2.5 is a 422.
std::optional<int64_t> optWhole(const json& b, const char* key) {
  auto v = optAmount(b, key);
  if (!v) return std::nullopt;
  if (*v != std::floor(*v)) fail(422, std::string(key) + " must be a whole number");
  return static_cast<int64_t>(*v);
}

// Only the upper end is checked here, as optAmount refuses negative values. 9999 passes and 10000
// does not.
std::optional<int64_t> yearBuiltOf(const json& b) {
  auto year = optWhole(b, "yearBuilt");
  if (year && *year > 9999) fail(422, "yearBuilt must be a year");
  return year;
}

// Null gives an empty list, which is how a PATCH clears the amenities. A value that is neither
// null nor a list is a 400.
std::vector<std::string> amenitiesOf(const json& v) {
  std::vector<std::string> out;
  if (v.is_null()) return out;
  if (!v.is_array()) fail(400, "amenities must be a list of texts");
  for (const auto& item : v) {
    std::string text = http::trim(http::textValue(item, "amenities"));
    if (!text.empty()) out.push_back(std::move(text));
  }
  // Blank entries are gone by now, so 203 entries of which 3 are blank still pass.
  if (out.size() > kMaxAmenities) fail(422, "amenities must hold at most " + std::to_string(kMaxAmenities) + " entries");
  return out;
}

// The customer is looked up only when an id is given. Absent, null and blank all give nullopt, so
// updateProperty tests for the key first to tell "clear the owner" from "not mentioned".
std::optional<std::string> ownerIdOf(Ctx& ctx, const json& b, const std::string& businessId) {
  auto id = optText(b, "ownerId");
  if (id) requireCustomer(ctx.db, businessId, *id);
  return id;
}

// The unit fields of a body; the currency defaults to the business's.
UnitFields unitFieldsOf(Ctx& ctx, const json& b, const std::string& businessId, bool withNumber) {
  UnitFields u;
  // Without withNumber a unitNumber in the body is ignored. createProperty uses that for the one
  // unit of a single-unit property.
  if (withNumber) u.unitNumber = optText(b, "unitNumber");
  u.purpose = optText(b, "purpose");
  u.furnishing = optText(b, "furnishing");
  u.listPrice = optAmount(b, "listPrice", "List Price");
  u.bedrooms = optWhole(b, "bedrooms");
  u.bathrooms = optAmount(b, "bathrooms");
  // Doubling turns half steps into whole numbers: 2.5 becomes 5 with remainder 0 and passes, 2.3
  // becomes 4.6 with a remainder of 0.6 and is refused.
  if (u.bathrooms && std::fmod(*u.bathrooms * 2, 1.0) != 0) fail(422, "bathrooms must be in steps of 0.5");
  u.areaSqFt = optAmount(b, "areaSqFt");
  auto currency = optText(b, "currency");
  // Only a currency sent in the body is checked against the rates. The business's own currency is
  // used as it is stored.
  if (currency && !rates::perUsd(*currency)) fail(422, "Unknown currency: " + *currency);
  u.currency = currency ? *currency : businessCurrency(ctx.db, businessId);
  return u;
}

// ------------------------------------------------------------------------------------------ answers

const std::string kPropertyColumns =
    "p.id, p.reference_number, p.title, p.property_type, p.is_multi_unit, p.address_line1, p.address_line2, "
    "p.city, p.state, p.country, p.postal_code, p.description, p.amenities, p.year_built, p.owner_id, "
    "(SELECT json_extract(c.data, '$.name') FROM records c WHERE c.collection = 'customers' "
    "AND c.business_id = p.business_id AND c.id = p.owner_id), p.status, "
    "(SELECT COUNT(*) FROM re_property_units u WHERE u.property_id = p.id), p.created_at, p.updated_at";

// The column numbers follow the order of kPropertyColumns, from 0 (id) to 19 (updated_at). A
// column added anywhere but at the end of that list shifts the numbers after it, and they must be
// changed here too.
json propertyOf(const store::Stmt& s) {
  json owner = nullptr;
  // Column 15 is the customer's name from the subquery, which is NULL when the customer record no
  // longer exists. The owner is then answered as null, not as an id without a name.
  if (!s.isNull(14) && !s.isNull(15)) owner = {{"id", s.text(14)}, {"name", s.text(15)}};
  // With exceptions switched off, text that is not valid JSON gives a discarded value instead of a
  // throw. It fails the is_array test below and is answered as an empty list.
  json amenities = json::parse(s.text(12), nullptr, false);
  return {
      {"id", s.text(0)},
      {"referenceNumber", s.text(1)},
      {"title", s.text(2)},
      {"propertyType", textOrNull(s, 3)},
      {"isMultiUnit", s.i64(4) != 0},
      {"addressLine1", s.text(5)},
      {"addressLine2", textOrNull(s, 6)},
      {"city", s.text(7)},
      {"state", textOrNull(s, 8)},
      {"country", s.text(9)},
      {"postalCode", textOrNull(s, 10)},
      {"description", textOrNull(s, 11)},
      {"amenities", amenities.is_array() ? amenities : json::array()},
      {"yearBuilt", s.isNull(13) ? json(nullptr) : json(s.i64(13))},
      {"owner", owner},
      {"status", s.text(16)},
      {"totalUnits", s.i64(17)},
      {"createdAt", s.text(18)},
      {"updatedAt", s.text(19)},
  };
}

// Filters by property alone, so the caller must first have made sure that the property belongs to
// the business. findProperty and addUnit both do.
json unitsOf(store::Connection& db, const std::string& propertyId) {
  json out = json::array();
  auto s = db.query("SELECT id, unit_number, purpose, list_price, currency, bedrooms, bathrooms, area_sq_ft, furnishing, "
                    "status FROM re_property_units WHERE property_id = ? ORDER BY rowid",
                    propertyId);
  // Keeps "not given" apart from 0: a NULL price is answered as null, a stored 0 as 0.
  auto number = [&s](int col) { return s.isNull(col) ? json(nullptr) : json(s.dbl(col)); };
  while (s.step()) {
    out.push_back({{"id", s.text(0)},
                   {"unitNumber", textOrNull(s, 1)},
                   {"purpose", textOrNull(s, 2)},
                   {"listPrice", number(3)},
                   {"currency", s.text(4)},
                   {"bedrooms", s.isNull(5) ? json(nullptr) : json(s.i64(5))},
                   {"bathrooms", number(6)},
                   {"areaSqFt", number(7)},
                   {"furnishing", textOrNull(s, 8)},
                   {"status", s.text(9)}});
  }
  return out;
}

// The property with its units, or nullopt when the business has none with that id.
std::optional<json> findProperty(store::Connection& db, const std::string& businessId, const std::string& id) {
  json property;
  {
    // The table needs the alias p, because kPropertyColumns and its subqueries refer to it.
    auto s = db.query("SELECT " + kPropertyColumns + " FROM re_properties p WHERE p.business_id = ? AND p.id = ?",
                      businessId, id);
    if (!s.step()) return std::nullopt;
    property = propertyOf(s);
  }
  // The units are read after the block above has ended, so the property's statement is already
  // released.
  property["units"] = unitsOf(db, id);
  return property;
}

// The handlers use it twice over: as the 404 check before a change, and after an insert or update
// to build the answer from what was really stored.
json requireProperty(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto p = findProperty(db, businessId, id);
  if (!p) fail(404, "Property not found");
  return *p;
}

// ----------------------------------------------------------------------------------------- handlers

Reply listProperties(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  // This text starts at FROM so that the count and the page select can share it. Each filter
  // appends its placeholder and its bind together, and the two must stay in the same order.
  std::string where = " FROM re_properties p WHERE p.business_id = ?";
  std::vector<std::string> binds = {businessId};
  // A blank value or "all" means no filter on the type. The status filter below works the same
  // way.
  if (std::string type = http::trim(ctx.query("propertyType")); !type.empty() && type != "all") {
    where += " AND p.property_type = ? COLLATE NOCASE";
    binds.push_back(type);
  }
  if (std::string city = http::trim(ctx.query("city")); !city.empty()) {
    where += " AND p.city LIKE ? ESCAPE '\\'";
    // The ESCAPE clause names the backslash as the pattern's escape character, so it has to stay
    // with likePattern.
    binds.push_back(store::likePattern(city));
  }
  if (std::string status = http::trim(ctx.query("status")); !status.empty() && status != "all") {
    where += " AND p.status = ? COLLATE NOCASE";
    binds.push_back(status);
  }
  if (std::string search = http::trim(ctx.query("search")); !search.empty()) {
    where += " AND (p.title LIKE ? ESCAPE '\\' OR p.reference_number LIKE ? ESCAPE '\\' "
             "OR p.address_line1 LIKE ? ESCAPE '\\' OR coalesce(p.address_line2, '') LIKE ? ESCAPE '\\')";
    // The same pattern goes in four times, once for each placeholder of the clause above.
    // Searching one more column needs one more bind.
    binds.insert(binds.end(), 4, store::likePattern(search));
  }

  int64_t total = 0;
  {
    // Counts the filtered rows without the page limit, so total tells a client how many rows there
    // are across the pages.
    auto s = ctx.db.prepare("SELECT COUNT(*)" + where);
    for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
    if (s.step()) total = s.i64(0);
  }
  json items = json::array();
  {
    // Highest rowid first puts the newest properties on the first page.
    auto s = ctx.db.prepare("SELECT " + kPropertyColumns + where + " ORDER BY p.rowid DESC LIMIT ? OFFSET ?");
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    // The page binds follow the filters. With only a city filter, the business is 1, the city 2,
    // the limit 3 and the offset 4.
    s.bind(++i, paging.limit);
    s.bind(++i, paging.offset);
    while (s.step()) items.push_back(propertyOf(s));
  }
  return http::jsonReply(200, {{"data", items}, {"total", total}});
}

// Unlike the list, which gives only totalUnits, this answer holds the units themselves.
Reply getProperty(Ctx& ctx) { return http::ok(requireProperty(ctx.db, businessOf(ctx), ctx.param("id"))); }

Reply createProperty(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  PropertyFields p;
  // textChange refuses null and blank text but lets an absent key through as nullopt. The second
  // check catches that case, so dereferencing v twice is valid.
  auto required = [&b](const char* key) {
    auto v = textChange(b, key, true);
    if (!v || !*v) fail(422, std::string(key) + " is required");
    return **v;
  };
  p.title = required("title");
  p.addressLine1 = required("addressLine1");
  p.city = required("city");
  p.country = required("country");
  p.propertyType = optText(b, "propertyType");
  p.addressLine2 = optText(b, "addressLine2");
  p.state = optText(b, "state");
  p.postalCode = optText(b, "postalCode");
  p.description = optText(b, "description", http::kMaxLongText);
  if (auto it = b.find("amenities"); it != b.end()) p.amenities = amenitiesOf(*it);
  p.yearBuilt = yearBuiltOf(b);
  p.isMultiUnit = http::optBool(b, "isMultiUnit", false);
  p.ownerId = ownerIdOf(ctx, b, businessId);
  std::optional<UnitFields> listing;
  // For a multi-unit building the listing fields of the body are not read at all, so a bad
  // listPrice there causes no 422.
  if (!p.isMultiUnit) listing = unitFieldsOf(ctx, b, businessId, false);

  store::Transaction tx(ctx.db);
  const std::string id = insertProperty(ctx.db, businessId, p, listing, ctx.now());
  // Read back inside the transaction, because the reference number, the owner's name and the unit
  // are not in the request.
  json saved = requireProperty(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Property " + saved["referenceNumber"].get<std::string>() + " created");
}

Reply updateProperty(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();

  // Column and value of each change; the columns are fixed texts.
  std::vector<std::pair<const char*, json>> sets;
  // One row per plain text field: the body key, the column it goes to, whether it can be cleared,
  // and its length limit.
  struct Text {
    const char* key;
    const char* column;
    bool required;
    size_t max = http::kMaxText;
  };
  // The columns from this table are pasted into the UPDATE text, so they must stay literals. Only
  // values from the body are bound.
  const Text texts[] = {
      {"title", "title", true},
      {"propertyType", "property_type", false},
      {"addressLine1", "address_line1", true},
      {"addressLine2", "address_line2", false},
      {"city", "city", true},
      {"state", "state", false},
      {"country", "country", true},
      {"postalCode", "postal_code", false},
      {"description", "description", false, http::kMaxLongText},
  };
  for (const auto& t : texts) {
    // The outer optional decides whether the column is changed at all. The inner one gives the new
    // text, or null to clear it.
    if (auto v = textChange(b, t.key, t.required, t.max)) sets.emplace_back(t.column, nullable(*v));
  }
  // Stored as JSON text. A null in the body becomes "[]", not NULL.
  if (auto it = b.find("amenities"); it != b.end()) sets.emplace_back("amenities", json(amenitiesOf(*it)).dump());
  // The key is tested separately because yearBuiltOf gives nullopt both for an absent key and for
  // null, and only null should clear the year.
  if (b.contains("yearBuilt")) {
    auto year = yearBuiltOf(b);
    sets.emplace_back("year_built", year ? json(*year) : json(nullptr));
  }
  if (b.contains("ownerId")) sets.emplace_back("owner_id", nullable(ownerIdOf(ctx, b, businessId)));
  // A null status is ignored instead of clearing the field, as a property always has one. The two
  // values must match in case.
  if (auto it = b.find("status"); it != b.end() && !it->is_null()) {
    const std::string status = http::trim(http::textValue(*it, "status"));
    if (status != "Active" && status != "Archived") fail(422, "status must be Active or Archived");
    sets.emplace_back("status", status);
  }

  store::Transaction tx(ctx.db);
  // Needed even when there is nothing to write: it gives the 404, and it holds the stored
  // isMultiUnit for the check below.
  json before = requireProperty(ctx.db, businessId, id);
  if (auto it = b.find("isMultiUnit"); it != b.end() && !it->is_null()) {
    if (!it->is_boolean()) fail(400, "isMultiUnit must be true or false");
    // Sending back the value the property already has is accepted, so a client may return the
    // whole form unchanged.
    if (it->get<bool>() != before["isMultiUnit"].get<bool>()) fail(422, "isMultiUnit cannot be changed after creation");
  }
  // A body without any change skips the UPDATE. updated_at then keeps its old value and the answer
  // is the property as it stands.
  if (!sets.empty()) {
    std::string sql = "UPDATE re_properties SET updated_at = ?";
    // For a body with title and yearBuilt this gives "SET updated_at = ?, title = ?, year_built =
    // ?". The binds below follow that order, and the business id and property id come last.
    for (const auto& [column, _] : sets) sql += std::string(", ") + column + " = ?";
    sql += " WHERE business_id = ? AND id = ?";
    auto s = ctx.db.prepare(sql);
    int i = 0;
    s.bind(++i, isoTime(ctx.now()));
    for (const auto& [_, value] : sets) {
      // The JSON type picks the bind: null clears, an integer is the year, the rest is text. A
      // column holding a fraction would need its own branch, as get<std::string> throws on a
      // number.
      if (value.is_null()) s.bind(++i, nullptr);
      else if (value.is_number_integer()) s.bind(++i, value.get<int64_t>());
      else s.bind(++i, value.get<std::string>());
    }
    s.bind(++i, businessId);
    s.bind(++i, id);
    s.run();
  }
  json saved = requireProperty(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Property updated");
}

Reply deleteProperty(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  // Gives the 404 and also a full copy of the property with its units, taken while the rows still
  // exist.
  const json property = requireProperty(ctx.db, businessId, id);
  {
    // Checked in the same transaction as the deletes, and over the property's units as a whole:
    // one leased unit is enough to keep the entire building.
    auto s = ctx.db.query("SELECT 1 FROM re_property_units WHERE property_id = ? AND status = 'Leased'", id);
    if (s.step()) fail(409, "This property has a leased unit and cannot be deleted");
  }
  ctx.removed = property;
  // The units go before the property, so no unit is ever left without its property. The commit
  // makes both deletes take effect together.
  ctx.db.query("DELETE FROM re_property_units WHERE property_id = ? AND business_id = ?", id, businessId).run();
  ctx.db.query("DELETE FROM re_properties WHERE business_id = ? AND id = ?", businessId, id).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Property deleted");
}

Reply addUnit(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& propertyId = ctx.param("id");
  const json& b = ctx.object();
  json property = requireProperty(ctx.db, businessId, propertyId);
  // A single-unit property got its one unit at creation and keeps exactly that one.
  if (!property["isMultiUnit"].get<bool>()) fail(422, "Units can only be added to a multi-unit building");
  UnitFields u = unitFieldsOf(ctx, b, businessId, true);

  store::Transaction tx(ctx.db);
  // Only numbered units are compared, with "4b" and "4B" counting as the same. A building may hold
  // several units without a number.
  if (u.unitNumber) {
    auto s = ctx.db.query("SELECT 1 FROM re_property_units WHERE property_id = ? AND unit_number = ? COLLATE NOCASE",
                          propertyId, *u.unitNumber);
    if (s.step()) fail(409, "Unit " + *u.unitNumber + " already exists in this property");
  }
  const std::string id = insertUnit(ctx.db, businessId, propertyId, u, ctx.now());
  json saved;
  // The new unit is picked out of unitsOf by its id, so the answer has the same shape as a unit
  // inside a property.
  for (const auto& unit : unitsOf(ctx.db, propertyId))
    if (unit["id"] == id) saved = unit;
  // Adding a unit counts as a change of the property, so its updated_at moves too.
  ctx.db.query("UPDATE re_properties SET updated_at = ? WHERE id = ? AND business_id = ?", isoTime(ctx.now()),
               propertyId, businessId)
      .run();
  tx.commit();
  return http::created(saved, "Unit added");
}

// Units of the business's properties that are not archived whose property title or unit number contains
// the text (any case), at most 20.
Reply unitLookup(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string search = http::trim(ctx.query("search"));
  std::string sql =
      "SELECT u.id, p.title, p.is_multi_unit, u.unit_number, u.purpose, u.status FROM re_property_units u "
      "JOIN re_properties p ON p.id = u.property_id WHERE p.business_id = ? AND p.status != 'Archived'";
  // Both places use ?2, so one bind serves the title and the unit number. coalesce turns a missing
  // unit number into empty text for the comparison.
  if (!search.empty())
    sql += " AND (p.title LIKE ?2 ESCAPE '\\' OR coalesce(u.unit_number, '') LIKE ?2 ESCAPE '\\')";
  // Titles may repeat, so the property's rowid comes next and keeps the units of each property
  // together.
  sql += " ORDER BY p.title COLLATE NOCASE, p.rowid, u.rowid LIMIT " + std::to_string(kLookupLimit);
  auto s = ctx.db.prepare(sql);
  s.bind(1, businessId);
  // Bound only when the clause was added, since the statement has no second parameter otherwise.
  if (!search.empty()) s.bind(2, store::likePattern(search));
  json out = json::array();
  while (s.step()) {
    std::string label = s.text(1);
    // A unit of a building reads "Palm Court · Unit 4B", or "Palm Court · Unit" without a number.
    // A single-unit property shows its title alone.
    if (s.i64(2) != 0) label += s.isNull(3) ? " · Unit" : " · Unit " + s.text(3);
    // Leased units are listed as well, and the status lets the caller tell them apart.
    out.push_back({{"id", s.text(0)}, {"label", label}, {"purpose", textOrNull(s, 4)}, {"status", s.text(5)}});
  }
  return http::ok(out);
}

std::string nextPropertyReference(store::Connection& db, const std::string& businessId) {
  return resources::nextRecordNumber(db, kCounter, businessId, "PRP-");
}

}  // namespace

// Stores the fields as they come. The half steps, the currency and the duplicate number are
// checked by unitFieldsOf and addUnit, so another caller has to bring valid values.
std::string insertUnit(store::Connection& db, const std::string& businessId, const std::string& propertyId,
                       const UnitFields& u, int64_t nowMs) {
  const std::string id = resources::newId(nowMs);
  auto s = db.prepare("INSERT INTO re_property_units(id, business_id, property_id, unit_number, purpose, list_price, "
                      "currency, bedrooms, bathrooms, area_sq_ft, furnishing, status, created_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Available', ?)");
  // Fills parameters 1 to 5. The numbered binds after it must follow the column list.
  s.bindAll(id, businessId, propertyId, u.unitNumber, u.purpose);
  if (u.listPrice) s.bind(6, *u.listPrice);
  else s.bind(6, nullptr);
  s.bind(7, u.currency);
  if (u.bedrooms) s.bind(8, *u.bedrooms);
  else s.bind(8, nullptr);
  if (u.bathrooms) s.bind(9, *u.bathrooms);
  else s.bind(9, nullptr);
  if (u.areaSqFt) s.bind(10, *u.areaSqFt);
  else s.bind(10, nullptr);
  s.bind(11, u.furnishing);
  // Parameter 12, although created_at is the thirteenth column: status is the literal 'Available'
  // and takes no placeholder.
  s.bind(12, isoTime(nowMs));
  s.run();
  return id;
}

std::string insertProperty(store::Connection& db, const std::string& businessId, const PropertyFields& p,
                           const std::optional<UnitFields>& listing, int64_t nowMs) {
  const std::string id = resources::newId(nowMs);
  const std::string at = isoTime(nowMs);
  auto s = db.prepare("INSERT INTO re_properties(id, business_id, reference_number, title, property_type, is_multi_unit, "
                      "address_line1, address_line2, city, state, country, postal_code, description, amenities, "
                      "year_built, owner_id, status, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Active', ?, ?)");
  // These fourteen values fill parameters 1 to 14, ending with the amenities as JSON text. The
  // reference number is drawn here, as part of the caller's transaction.
  s.bindAll(id, businessId, nextPropertyReference(db, businessId), p.title, p.propertyType, p.isMultiUnit, p.addressLine1,
            p.addressLine2, p.city, p.state, p.country, p.postalCode, p.description, json(p.amenities).dump());
  if (p.yearBuilt) s.bind(15, *p.yearBuilt);
  else s.bind(15, nullptr);
  s.bind(16, p.ownerId);
  // The status is a literal, so the two times are parameters 17 and 18. Both get the same text, so
  // a new property has equal created_at and updated_at.
  s.bind(17, at);
  s.bind(18, at);
  s.run();
  // Runs after the property's row is stored, because the unit refers to it. A listing passed for a
  // multi-unit building is ignored.
  if (!p.isMultiUnit && listing) insertUnit(db, businessId, id, *listing, nowMs);
  return id;
}

void registerProperties(Registry& reg) {
  // Shared by the routes that read or change properties. The lookup has a wider guard of its own,
  // because other forms need it.
  const http::Guard manage{http::Access::Business, {"manage_re_properties"}};
  reg.route("GET", "/admin/real-estate/properties", manage, listProperties);
  reg.route("POST", "/admin/real-estate/properties", manage, createProperty);
  reg.route("GET", "/admin/real-estate/properties/{id}", manage, getProperty);
  reg.route("PATCH", "/admin/real-estate/properties/{id}", manage, updateProperty);
  reg.route("DELETE", "/admin/real-estate/properties/{id}", manage, deleteProperty);
  reg.route("POST", "/admin/real-estate/properties/{id}/units", manage, addUnit);
  // The lease, deal, viewing and maintenance forms pick their unit through it.
  reg.route("GET", "/admin/real-estate/unit-lookup",
            {http::Access::Business, {"manage_re_properties", "manage_re_leases", "manage_re_deals", "manage_re_viewings",
                                      "manage_re_maintenance"}},
            unitLookup);
}

}  // namespace realestate

}  // namespace tolvaro
