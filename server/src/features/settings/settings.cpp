// Business settings: the identity and commercial defaults of a business, one record per business, with
// per-branch overrides.
//
// Where the fields live:
//   name, phone, country  the businesses row (main business) or the branches row (a branch), so that the
//                         sign-in answer and the branch list show what was saved here;
//   currency              the businesses row for the main business (it is the user record's currency);
//                         a branch's own document otherwise;
//   the rest              a JSON document in `records` (collection "businessSettings") per business and
//                         branch. A branch's document holds only what was saved while the branch was
//                         active and is read over the main business's document.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/services.hpp"
#include "core/crypto.hpp"
#include "features/registry.hpp"
#include "features/reports/zone.hpp"
#include "features/settings/currency_lock.hpp"
#include "http/validate.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

// loadDoc's query and the engine calls in saveDoc must name the same collection, or saved
// documents would not be found again.
const char* kCollection = "businessSettings";

const std::vector<std::string> kCurrencies = {"USD", "EUR", "GBP", "PKR", "INR", "AED", "SAR",
                                              "BDT", "CAD", "AUD", "NZD", "SGD", "MYR", "THB",
                                              "JPY", "CNY", "KRW", "TRY", "ZAR", "NGN"};

// Free-text fields of the document (text or null), and the longest text each may hold.
const std::vector<std::pair<std::string, size_t>> kTextFields = {
    {"ownerName", http::kMaxText}, {"address", http::kMaxText},          {"registrationNumber", http::kMaxText},
    {"taxId", http::kMaxText},     {"nationalId", http::kMaxText},       {"invoiceTerms", http::kMaxLongText}};

// The place a request reads and writes. The main business has no branch id of its own: it is the
// pair in which both ids are equal, and main() rests on that.
struct Where {
  std::string businessId;
  std::string branchId;
  bool main() const { return branchId == businessId; }
};

// A caller without an active branch works on the main business, so an empty branch id becomes the
// business id here and the code below needs no special case.
Where whereOf(const Ctx& ctx) {
  const http::Caller& u = ctx.user();
  return {u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
}

struct Stored {
  std::string id;
  json doc = json::object();
};

// Reads the document of exactly this branch; effectiveDoc puts it over the main one. If a place
// has several records, the one with the lowest seq counts. nullopt tells saveDoc to insert.
std::optional<Stored> loadDoc(store::Connection& db, const std::string& businessId, const std::string& branchId) {
  auto s = db.query("SELECT id, data FROM records WHERE collection = ? AND business_id = ? AND branch_id = ? "
                    "ORDER BY seq LIMIT 1",
                    kCollection, businessId, branchId);
  if (!s.step()) return std::nullopt;
  // Parsing with exceptions off turns malformed text into a discarded value, which is not an
  // object, so it reads as an empty document instead of failing the request.
  json doc = json::parse(s.text(1), nullptr, false);
  return Stored{s.text(0), doc.is_object() ? doc : json::object()};
}

// before must be what loadDoc returned for the same place: nullopt for a place that has a record
// would insert a second one beside it. doc is the whole document to keep, so the caller merges the
// changes first.
void saveDoc(store::Connection& db, resources::Engine& engine, const Where& w, const std::optional<Stored>& before,
             const json& doc, int64_t now) {
  resources::Owner owner{w.businessId, w.branchId};
  if (before) engine.replace(db, kCollection, owner, before->id, doc, now);
  else engine.insert(db, kCollection, owner, doc, now);
}

json textOrNull(const std::string& v) { return v.empty() ? json(nullptr) : json(v); }

json docText(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? *it : json(nullptr);
}

// "ST-" and the last eight letters and digits of the business id, upper-cased.
std::string storeIdFor(const std::string& businessId) {
  // Walking from the end and inserting in front keeps the order; other characters are skipped
  // without counting. "ab12-cd34-ef56" gives "ST-CD34EF56". An id with fewer than eight letters
  // and digits gives a shorter tail.
  std::string tail;
  for (auto it = businessId.rbegin(); it != businessId.rend() && tail.size() < 8; ++it) {
    // A plain char may be negative, which isalnum and toupper do not accept.
    const auto ch = static_cast<unsigned char>(*it);
    if (std::isalnum(ch)) tail.insert(tail.begin(), static_cast<char>(std::toupper(ch)));
  }
  return "ST-" + tail;
}

struct Identity {
  std::string name, phone, country, currency, businessType;
};

// For a branch, name, phone and country come from its own row, even when empty there, while
// currency and businessType stay those of the business. A branch of another business ends in 404,
// because its query matches the business id too.
Identity identityOf(store::Connection& db, const Where& w) {
  Identity id;
  {
    auto s = db.query("SELECT name, phone, country, currency, business_type FROM businesses WHERE id = ?",
                      w.businessId);
    if (!s.step()) fail(404, "Business not found");
    id = {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4)};
  }
  if (!w.main()) {
    auto s = db.query("SELECT name, phone, country FROM branches WHERE id = ? AND business_id = ?", w.branchId,
                      w.businessId);
    if (!s.step()) fail(404, "Branch not found");
    id.name = s.text(0);
    id.phone = s.text(1);
    id.country = s.text(2);
  }
  return id;
}

// The document as this business or branch sees it: the main document, then the branch's over it.
json effectiveDoc(store::Connection& db, const Where& w) {
  json doc = json::object();
  if (auto m = loadDoc(db, w.businessId, w.businessId)) doc = m->doc;
  if (!w.main()) {
    // A merge patch removes a key for which it holds null, so a field cleared in the branch does
    // not show the main value. Main {"taxId": "A", "address": "B"} under branch {"taxId": null}
    // gives {"address": "B"}.
    if (auto b = loadDoc(db, w.businessId, w.branchId)) doc.merge_patch(b->doc);
  }
  return doc;
}

// A branch takes the currency of its layered document if that is a non-empty text, else the
// business's. For the main business the document is not consulted.
std::string currentCurrency(const Identity& id, const json& doc, const Where& w) {
  if (!w.main()) {
    auto it = doc.find("currency");
    if (it != doc.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return id.currency;
}

// Builds the answer of both the read and the update. The two lock flags are computed afresh for
// the whole business, whichever branch is active, from the same lists that updateSettings checks
// before it changes a currency.
json settingsRecord(store::Connection& db, const Where& w) {
  Identity id = identityOf(db, w);
  json doc = effectiveDoc(db, w);
  std::string ownerName, ownerEmail;
  {
    // The earliest created admin stands for the owner, with id settling equal times. The email
    // comes from this user alone; the name is used while the document holds no ownerName.
    auto s = db.query("SELECT name, email FROM users WHERE business_id = ? AND role = 'admin' "
                      "ORDER BY created_at, id LIMIT 1",
                      w.businessId);
    if (s.step()) {
      ownerName = s.text(0);
      ownerEmail = s.text(1);
    }
  }
  double taxRate = 0;
  if (auto it = doc.find("taxRate"); it != doc.end() && it->is_number()) taxRate = it->get<double>();
  std::string timezone = "UTC";
  if (auto it = doc.find("timezone"); it != doc.end() && it->is_string()) timezone = it->get<std::string>();
  json owner = docText(doc, "ownerName");
  return json{
      {"name", id.name},
      {"ownerName", owner.is_null() ? textOrNull(ownerName) : owner},
      {"email", ownerEmail},
      {"phone", textOrNull(id.phone)},
      {"country", textOrNull(id.country)},
      {"address", docText(doc, "address")},
      {"logoUrl", docText(doc, "logoUrl")},
      {"registrationNumber", docText(doc, "registrationNumber")},
      {"taxId", docText(doc, "taxId")},
      {"nationalId", docText(doc, "nationalId")},
      {"storeId", storeIdFor(w.businessId)},
      {"businessType", id.businessType},
      {"currency", currentCurrency(id, doc, w)},
      {"taxRate", taxRate},
      {"timezone", timezone},
      {"openingTime", docText(doc, "openingTime")},
      {"closingTime", docText(doc, "closingTime")},
      {"invoiceTerms", docText(doc, "invoiceTerms")},
      {"hasTransactions", settings::holdsAny(db, w.businessId, settings::moneyDocuments())},
      {"hasHRMSActivity", settings::holdsAny(db, w.businessId, settings::hrFinancialRecords())},
  };
}

bool listed(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// null, or text of at most `max` characters (an empty text reads as null).
json nullableText(const json& v, const std::string& key, size_t max = http::kMaxText) {
  if (v.is_null()) return nullptr;
  return http::textValue(v, key, max).empty() ? json(nullptr) : v;
}

// An upload key, a path of our uploads, or an http(s) link: what a printed document may load.
bool acceptableLogo(std::string_view v) {
  // Once a prefix matches, the verdict on the rest is final: "/uploads/" followed by anything but
  // an upload key is refused.
  for (std::string_view prefix : {"/api/v1/uploads/", "/uploads/"}) {
    if (v.substr(0, prefix.size()) == prefix) return http::isUploadKey(v.substr(prefix.size()));
  }
  return http::isUploadKey(v) || http::isWebLink(v);
}

double readTaxRate(const json& v) {
  double rate = 0;
  if (v.is_number()) {
    rate = v.get<double>();
  } else if (v.is_string()) {
    const std::string text = v.get<std::string>();
    char* end = nullptr;
    rate = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "8.25%" leaves end at "%" and is
    // refused. The empty text needs its own test, since end then points at the terminator and 0
    // would pass as the rate.
    if (text.empty() || *end != '\0') fail(400, "taxRate must be a number");
  } else {
    fail(400, "taxRate must be a number");
  }
  // strtod also reads "nan", and comparisons with NaN are false, so the range test alone would let
  // it through.
  if (!std::isfinite(rate) || rate < 0 || rate > 100) fail(422, "taxRate must be between 0 and 100");
  return rate;
}

json readTime(const json& v, const std::string& key) {
  json t = nullableText(v, key);
  if (t.is_null()) return t;
  if (!http::isClockTime(t.get<std::string>())) fail(422, key + " must be a time as HH:MM");
  return t;
}

// Applies the writable fields of the body; fields the page only shows (email, storeId, businessType,
// the lock flags) are ignored.
http::Reply updateSettings(Ctx& ctx, resources::Engine& engine) {
  // Works in two stages: the body is first checked into the optionals and changes, then one
  // transaction writes them, so a malformed field ends the request before anything is written. The
  // currency lock is checked inside the transaction because it depends on stored rows.
  const json& b = ctx.object();
  const Where w = whereOf(ctx);

  // nullopt means the field was not sent and stays as it is; an empty phone or country clears the
  // column.
  std::optional<std::string> name, phone, country, currency;
  json changes = json::object();
  if (auto it = b.find("name"); it != b.end()) {
    std::string v = http::textValue(*it, "name");
    v.erase(0, v.find_first_not_of(" \t\r\n"));
    // For a name of blanks the first erase has emptied the text; find_last_not_of then gives npos,
    // npos + 1 wraps to 0, and erasing from 0 is valid. "  Acme " becomes "Acme ", then "Acme",
    // cut at position 4.
    v.erase(v.find_last_not_of(" \t\r\n") + 1);
    if (v.empty()) fail(422, "Business name is required");
    name = v;
  }
  if (auto it = b.find("phone"); it != b.end()) {
    json v = nullableText(*it, "phone");
    std::string p = v.is_null() ? "" : v.get<std::string>();
    if (!p.empty() && !http::isE164Phone(p)) fail(422, "Invalid phone number");
    phone = p;
  }
  if (auto it = b.find("country"); it != b.end()) {
    json v = nullableText(*it, "country");
    country = v.is_null() ? "" : v.get<std::string>();
  }
  for (const auto& [key, max] : kTextFields) {
    if (auto it = b.find(key); it != b.end()) changes[key] = nullableText(*it, key, max);
  }
  if (auto it = b.find("logoUrl"); it != b.end()) {
    json v = nullableText(*it, "logoUrl");
    if (!v.is_null() && !acceptableLogo(v.get<std::string>())) {
      fail(422, "logoUrl must be an uploaded image or an http(s) link");
    }
    changes["logoUrl"] = v;
  }
  // A null currency counts as not sent, as does a null timezone below: neither can be cleared.
  if (auto it = b.find("currency"); it != b.end() && !it->is_null()) {
    if (!it->is_string()) fail(400, "currency must be text");
    if (!listed(kCurrencies, it->get<std::string>())) fail(422, "Unsupported currency: " + it->get<std::string>());
    currency = it->get<std::string>();
  }
  if (auto it = b.find("taxRate"); it != b.end()) changes["taxRate"] = readTaxRate(*it);
  if (auto it = b.find("timezone"); it != b.end() && !it->is_null()) {
    if (!it->is_string()) fail(400, "timezone must be text");
    if (!listed(reports::kBusinessTimeZones, it->get<std::string>())) fail(422, "Unsupported time zone: " + it->get<std::string>());
    changes["timezone"] = *it;
  }
  for (const char* key : {"openingTime", "closingTime"}) {
    if (auto it = b.find(key); it != b.end()) changes[key] = readTime(*it, key);
  }

  store::Transaction tx(ctx.db);
  if (currency) {
    Identity id = identityOf(ctx.db, w);
    std::string before = currentCurrency(id, effectiveDoc(ctx.db, w), w);
    // Compared with the currency in effect here, so a form that sends its fields back unchanged
    // still saves once the currency is locked. The lock is asked by business id, so records made
    // in one branch hold the currency of the others too.
    if (*currency != before) {
      if (settings::holdsAny(ctx.db, w.businessId, settings::moneyDocuments())) {
        fail(409, "Currency is locked after the first invoice is created.");
      }
      if (settings::holdsAny(ctx.db, w.businessId, settings::hrFinancialRecords())) {
        fail(409, "Currency is locked after the first HRMS financial record (claim or payroll) is created.");
      }
    }
    if (w.main()) {
      ctx.db.query("UPDATE businesses SET currency = ? WHERE id = ?", *currency, w.businessId).run();
    } else {
      // Has to be added before the document is saved below. From then on the branch has a currency
      // of its own, which a change in the main business does not touch.
      changes["currency"] = *currency;
    }
  }
  // The main business's name, phone and country go to two rows: this one, which identityOf reads,
  // and the branches row whose id equals the business id.
  if (w.main()) {
    if (name) ctx.db.query("UPDATE businesses SET name = ? WHERE id = ?", *name, w.businessId).run();
    if (phone) ctx.db.query("UPDATE businesses SET phone = ? WHERE id = ?", *phone, w.businessId).run();
    if (country) ctx.db.query("UPDATE businesses SET country = ? WHERE id = ?", *country, w.businessId).run();
  }
  // The branch row: the branch itself, or the main business's own entry in the branch list.
  if (name) {
    ctx.db.query("UPDATE branches SET name = ? WHERE id = ? AND business_id = ?", *name, w.branchId, w.businessId)
        .run();
  }
  if (phone) {
    ctx.db.query("UPDATE branches SET phone = ? WHERE id = ? AND business_id = ?", *phone, w.branchId, w.businessId)
        .run();
  }
  if (country) {
    ctx.db
        .query("UPDATE branches SET country = ? WHERE id = ? AND business_id = ?", *country, w.branchId, w.businessId)
        .run();
  }
  if (!changes.empty()) {
    // Starts from the branch's own document, not the layered one; otherwise saving one field would
    // copy the main values into the branch, which would stop following later changes to them.
    auto before = loadDoc(ctx.db, w.businessId, w.branchId);
    json doc = before ? before->doc : json::object();
    // Plain assignment: a branch's null overrides the main business's value.
    for (auto& [key, value] : changes.items()) doc[key] = value;
    saveDoc(ctx.db, engine, w, before, doc, ctx.now());
  }
  // Read before the commit on the same connection, so the answer shows the values just written.
  json record = settingsRecord(ctx.db, w);
  tx.commit();
  return http::ok(record, "Settings updated");
}

// A square SVG logo with the business's initials, stored as an upload of the demo business.
std::string seedLogo(SeedContext& s) {
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" height=\"240\" viewBox=\"0 0 240 240\">"
      "<rect width=\"240\" height=\"240\" rx=\"36\" fill=\"#0f766e\"/>"
      "<circle cx=\"120\" cy=\"120\" r=\"84\" fill=\"none\" stroke=\"#99f6e4\" stroke-width=\"10\"/>"
      "<text x=\"120\" y=\"146\" text-anchor=\"middle\" font-family=\"Helvetica, Arial, sans-serif\" "
      "font-size=\"76\" font-weight=\"700\" fill=\"#ffffff\">DB</text></svg>";
  std::string key = crypto::randomHex(16) + ".svg";
  std::filesystem::path target = std::filesystem::path(s.svc.settings.uploadsDir) / key;
  std::ofstream out(target, std::ios::binary);
  out << svg;
  // Closing flushes the buffer, so a failed write may show up only now and the stream is tested
  // after it. The uploads row follows once the file is written.
  out.close();
  if (!out) throw std::runtime_error("cannot write the demo logo to " + target.string());
  s.db.query("INSERT INTO uploads(key, business_id, user_id, original_name, content_type, size, created_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             key, s.businessId, s.userIds["admin"], "demo-logo.svg", "image/svg+xml",
             static_cast<int64_t>(svg.size()), isoTime(s.now))
      .run();
  return key;
}

}  // namespace

// Both PATCH paths run the same handler and so accept the same fields. The handlers keep a
// reference to the registry's engine, which has to outlive the routes.
void registerSettings(Registry& reg) {
  resources::Engine& engine = reg.engine;
  const http::Guard read{Access::Business, {}};
  const http::Guard write{Access::Business, {"system_settings"}};

  reg.route("GET", "/admin/settings", read, [](Ctx& ctx) { return http::ok(settingsRecord(ctx.db, whereOf(ctx))); });
  reg.route("PATCH", "/admin/settings", write, [&engine](Ctx& ctx) { return updateSettings(ctx, engine); });
  reg.route("PATCH", "/admin/settings/profile", write, [&engine](Ctx& ctx) { return updateSettings(ctx, engine); });

  reg.seed([](SeedContext& s) {
    if (s.businessType != "Retail Store") return;  // retail demo data only
    // ownerName and currency are left out: the owner shown is then the first admin, and the
    // currency comes from the businesses row.
    json doc = {
        {"address", "1200 Market Street, Suite 400\nSpringfield, IL 62701\nUnited States"},
        {"logoUrl", seedLogo(s)},
        {"registrationNumber", "0012345-6"},
        {"taxId", "12-3456789"},
        {"taxRate", 8.25},
        {"timezone", "America/New_York"},
        {"openingTime", "09:00"},
        {"closingTime", "21:00"},
        {"invoiceTerms", "All sales are final. Warranty valid for 30 days from purchase date. "
                         "Keep this receipt for returns and repairs."},
    };
    s.insert(kCollection, s.mainBranchId, doc);
  });
}

}  // namespace tolvaro
