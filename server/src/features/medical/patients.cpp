// A clinic's patients:
//   GET/POST /admin/medical/patients, GET/PATCH/DELETE /admin/medical/patients/{id}.
//
// The list searches name, e-mail and the digits of the phone, newest first, {data, total}; without a
// limit it holds every patient. A patient's files come as documentUrls and imageUrls: upload keys of the
// business, links to its uploads (stored as their keys) or other http(s) links (stored as they are); they
// are answered as documents [{url, name}] and images [{url, name}], an upload with the name it was
// uploaded under. PATCH changes the keys it carries; null or blank clears an optional field. Deleting a
// patient takes its prescriptions, visits and insurance policies, unlinks its reminders and leaves its
// invoices. The list (the pickers) also opens to the codes of the reminder, visit and insurance pages.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/medical/clinic_fields.hpp"
#include "features/medical/medical.hpp"
#include "features/rows.hpp"
#include "http/uploads.hpp"
#include "http/validate.hpp"
#include "http/web_routes.hpp"

namespace tolvaro {

namespace medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Counted per list and before blank entries are dropped, so documents and images may hold 50 each,
// and a list of 51 entries is refused even when one of them is blank.
constexpr size_t kMaxFiles = 50;
// Bounds only a limit the caller sends; a request without one is not paged at all.
constexpr int64_t kMaxPatientsLimit = 200;
// Used in both directions: filesOf refuses a text that contains it but is no upload of the
// business, and fileOf puts it between the public URL and a key to build the answered link.
const char* const kUploadsPath = "/api/v1/uploads/";

// Stored and answered exactly as spelled here; the comparison is case-sensitive, so "male" is
// refused.
const std::vector<std::string> kGenders = {"Male", "Female", "Other"};
const std::vector<std::string> kBloodTypes = {"A+", "A-", "B+", "B-", "O+", "O-", "AB+", "AB-"};

bool listed(const std::vector<std::string>& list, const std::string& v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// An absent name and an empty one get the same 422. PATCH calls this only when the body carries
// the key, so leaving the name out there keeps the stored one.
std::string checkedName(const std::optional<std::string>& v) {
  if (!v || v->empty()) fail(422, "name is required");
  return *v;
}

// An empty text means no choice and becomes nullopt, which is how PATCH clears the column. Any
// other text must match one of the choices or the answer is 422.
std::optional<std::string> checkedChoice(const std::string& v, const std::vector<std::string>& choices, const char* key) {
  if (v.empty()) return std::nullopt;
  if (!listed(choices, v)) {
    std::string all;
    // The separator goes before each choice but the first, while the text is still empty: "gender
    // must be one of Male, Female, Other".
    for (const auto& c : choices) all += (all.empty() ? "" : ", ") + c;
    fail(422, std::string(key) + " must be one of " + all);
  }
  return v;
}

// The form marks the phone required: a patient is always reachable.
std::string requiredPhone(const std::string& v) {
  // Trimmed here so that a phone of spaces is refused as missing. PATCH uses the same check, so a
  // stored phone can be replaced but not cleared.
  if (http::trim(v).empty()) fail(422, "Phone is required");
  return fields::checkedPhone(v);
}

// Empty means unknown and gives nullopt. The length test refuses a text that merely starts with a
// date, such as "1990-04-12T08:00".
std::optional<std::string> checkedBirthDate(const std::string& v, int64_t nowMs) {
  if (v.empty()) return std::nullopt;
  auto date = http::leadingDate(v);
  if (!date || v.size() != 10) fail(422, "dateOfBirth must be a date as YYYY-MM-DD");
  // Both sides are YYYY-MM-DD, so comparing the texts compares the dates: "2031-01-01" sorts after
  // "2030-12-31". Today itself passes.
  if (*date > isoDate(nowMs)) fail(422, "dateOfBirth must not be in the future");
  return date;
}

// documentUrls or imageUrls of a body: upload keys of the business and http(s) links; nullopt when absent.
std::optional<std::vector<std::string>> filesOf(store::Connection& db, const std::string& businessId, const json& b,
                                                const char* key) {
  // Absent and empty differ: nullopt lets PATCH leave the column alone, while null or [] gives an
  // empty list that replaces the stored one. The order of the entries is kept and duplicates are
  // not merged.
  auto it = b.find(key);
  if (it == b.end()) return std::nullopt;
  std::vector<std::string> out;
  if (it->is_null()) return out;
  if (!it->is_array()) fail(400, std::string(key) + " must be a list of texts");
  if (it->size() > kMaxFiles) fail(422, std::string(key) + " may hold at most " + std::to_string(kMaxFiles) + " files");
  for (const auto& item : *it) {
    const std::string v = http::trim(http::textValue(item, key));
    if (v.empty()) continue;
    // Tried before the link test, because a link to one of the business's own uploads is also a
    // web link and has to be stored as its key. A link holding the uploads path that does not
    // resolve here falls through to the 422 instead of being kept as an outside link.
    if (auto upload = http::businessUploadKey(db, businessId, v)) {
      http::makeUploadPrivate(db, businessId, *upload);  // a patient's file
      out.push_back(*upload);
    }
    else if (v.find(kUploadsPath) == std::string::npos && http::isWebLink(v)) out.push_back(v);
    else fail(422, std::string(key) + " must hold files uploaded to this business or http(s) links");
  }
  return out;
}

// ------------------------------------------------------------------------------------------ answers

json fileOf(store::Connection& db, const std::string& publicUrl, const std::string& ref) {
  // A stored reference is either an upload key, whose link is built at answer time from the
  // current public URL, or an outside link, which is answered unchanged.
  if (http::isUploadKey(ref)) {
    std::string name;
    // When no uploads row has the key, the entry is still answered, with an empty name.
    auto s = db.query("SELECT original_name FROM uploads WHERE key = ?", ref);
    if (s.step()) name = s.text(0);
    return {{"url", publicUrl + kUploadsPath + ref}, {"name", name}};
  }
  // The query and fragment are cut before the last slash is looked for, so a slash inside them
  // cannot spoil the name: "scans/knee.png?v=a/b" gives "knee.png", not "b".
  std::string path = ref.substr(0, ref.find_first_of("?#"));
  size_t slash = path.find_last_of('/');
  // Without a slash the whole path is the name; a link ending in a slash gets an empty one.
  return {{"url", ref}, {"name", slash == std::string::npos ? path : path.substr(slash + 1)}};
}

// Turns the JSON text of a file column into the answered list. Parsing is told not to throw, so a
// column that holds no valid array answers [] rather than failing the whole request.
json filesAnswer(store::Connection& db, const std::string& publicUrl, const std::string& stored) {
  json out = json::array();
  json refs = json::parse(stored, nullptr, false);
  if (!refs.is_array()) return out;
  // Entries that are not texts are skipped.
  for (const auto& r : refs)
    if (r.is_string()) out.push_back(fileOf(db, publicUrl, r.get<std::string>()));
  return out;
}

// patientOf reads these columns by position, 0 to 11, so a change to the order or a column
// inserted in the middle has to be made there too.
const std::string kPatientColumns =
    "id, name, date_of_birth, gender, blood_type, phone, email, medical_history, documents, images, created_at, "
    "updated_at";

// The two file columns are resolved while the statement still stands on its row, which costs one
// more query for each uploaded file.
json patientOf(store::Connection& db, const std::string& publicUrl, const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"name", s.text(1)},
          {"dateOfBirth", textOrNull(s, 2)},
          {"gender", textOrNull(s, 3)},
          {"bloodType", textOrNull(s, 4)},
          {"phone", s.text(5)},
          {"email", s.text(6)},
          {"medicalHistory", s.text(7)},
          {"documents", filesAnswer(db, publicUrl, s.text(8))},
          {"images", filesAnswer(db, publicUrl, s.text(9))},
          {"createdAt", s.text(10)},
          {"updatedAt", s.text(11)}};
}

// The business is part of the condition, so a patient of another business gets the same 404 as an
// id that does not exist. The writing handlers also use it to read back what they stored.
json requirePatient(Ctx& ctx, const std::string& businessId, const std::string& id) {
  auto s = ctx.db.query("SELECT " + kPatientColumns + " FROM medical_patients WHERE business_id = ? AND id = ?", businessId, id);
  if (!s.step()) fail(404, "Patient not found");
  json p = patientOf(ctx.db, ctx.svc.publicUrl, s);
  return p;
}

// Whether the text is a phone number being looked for: digits with the usual punctuation only.
bool phoneLike(const std::string& v) {
  // At least one digit is needed: "+44 (20)" counts as a phone, "12a" does not, and neither does
  // "--". Otherwise digitsOf would leave nothing to search for.
  bool digit = false;
  for (unsigned char ch : v) {
    if (std::isdigit(ch)) digit = true;
    else if (!std::strchr("+-() .", ch)) return false;
  }
  return digit;
}

// "+1 (555) 010-20" becomes "155501020"; the leading plus goes as well.
std::string digitsOf(const std::string& v) {
  std::string out;
  for (unsigned char ch : v)
    if (std::isdigit(ch)) out += static_cast<char>(ch);
  return out;
}

// ----------------------------------------------------------------------------------------- handlers

Reply listPatients(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // Without a limit every patient (the pickers of other pages send none).
  const bool everyone = ctx.query("limit").empty();
  // Read even when no limit was sent; its values are then passed over where the page query is
  // bound.
  const http::Paging paging = http::readPaging(ctx, 20, kMaxPatientsLimit);
  const std::string search = http::trim(ctx.query("search"));
  http::checkLength("search", search, 200);
  // Starts at FROM so that the count and the page share one condition and one list of values;
  // total therefore counts the same rows the pages walk through.
  std::string where = " FROM medical_patients WHERE business_id = ?";
  // The order must follow the question marks: business, name, e-mail, then phone if it is
  // searched.
  std::vector<std::string> binds = {businessId};
  if (!search.empty()) {
    where += " AND (name LIKE ? ESCAPE '\\' OR email LIKE ? ESCAPE '\\'";
    // The same pattern twice, once for the name and once for the e-mail.
    binds.insert(binds.end(), 2, store::likePattern(search));
    if (phoneLike(search)) {
      where += " OR phone LIKE ? ESCAPE '\\'";
      // Only the digits are looked for, so the punctuation typed into the search does not matter.
      binds.push_back(store::likePattern(digitsOf(search)));
    }
    where += ")";
  }
  int64_t total = 0;
  {
    auto s = ctx.db.prepare("SELECT COUNT(*)" + where);
    // Parameters count from 1, the vector from 0.
    for (size_t i = 0; i < binds.size(); ++i) s.bind(int(i + 1), binds[i]);
    if (s.step()) total = s.i64(0);
  }
  json items = json::array();
  {
    // seq decides what is newest, so patients stored within the same millisecond still have a
    // fixed order from page to page.
    auto s = ctx.db.prepare("SELECT " + kPatientColumns + where + " ORDER BY seq DESC LIMIT ? OFFSET ?");
    // The count runs on past the search values: limit and offset are parameters 2 and 3 without a
    // search, 5 and 6 with a phone search.
    int i = 0;
    for (const auto& b : binds) s.bind(++i, b);
    // SQLite takes a negative LIMIT as no limit.
    s.bind(++i, everyone ? -1 : paging.limit);
    // An offset sent without a limit is ignored, so such a list starts at the first row.
    s.bind(++i, everyone ? 0 : paging.offset);
    while (s.step()) items.push_back(patientOf(ctx.db, ctx.svc.publicUrl, s));
  }
  return http::jsonReply(200, {{"data", items}, {"total", total}});
}

Reply getPatient(Ctx& ctx) { return http::ok(requirePatient(ctx, businessOf(ctx), ctx.param("id"))); }

// The body is checked in full before the transaction opens. An absent field goes through the same
// checks as an empty one, which stores an absent gender as none but refuses an absent phone.
Reply createPatient(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  PatientFields p;
  p.name = checkedName(fields::presentText(b, "name"));
  p.gender = checkedChoice(fields::presentText(b, "gender").value_or(""), kGenders, "gender");
  p.bloodType = checkedChoice(fields::presentText(b, "bloodType").value_or(""), kBloodTypes, "bloodType");
  p.phone = requiredPhone(fields::presentText(b, "phone").value_or(""));
  p.email = fields::checkedEmail(fields::presentText(b, "email").value_or(""));
  p.medicalHistory = fields::presentText(b, "medicalHistory", http::kMaxLongText).value_or("");
  p.dateOfBirth = checkedBirthDate(fields::presentText(b, "dateOfBirth").value_or(""), ctx.now());
  p.documents = filesOf(ctx.db, businessId, b, "documentUrls").value_or(std::vector<std::string>{});
  p.images = filesOf(ctx.db, businessId, b, "imageUrls").value_or(std::vector<std::string>{});

  store::Transaction tx(ctx.db);
  const std::string id = insertPatient(ctx.db, businessId, p, ctx.now());
  // Read back inside the transaction, so the answer has the same shape and values as a later GET.
  json saved = requirePatient(ctx, businessId, id);
  tx.commit();
  return http::created(saved, "Patient added");
}

Reply updatePatient(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();

  // Column and value of each change; the columns are fixed texts.
  std::vector<std::pair<const char*, std::optional<std::string>>> sets;
  // The name is the one text here, besides the phone, that a blank value cannot clear; checkedName
  // answers 422 instead.
  if (auto v = fields::presentText(b, "name")) sets.emplace_back("name", checkedName(v));
  if (auto v = fields::presentText(b, "gender")) sets.emplace_back("gender", checkedChoice(*v, kGenders, "gender"));
  if (auto v = fields::presentText(b, "bloodType")) sets.emplace_back("blood_type", checkedChoice(*v, kBloodTypes, "bloodType"));
  if (auto v = fields::presentText(b, "phone")) sets.emplace_back("phone", requiredPhone(*v));
  if (auto v = fields::presentText(b, "email")) sets.emplace_back("email", fields::checkedEmail(*v));
  if (auto v = fields::presentText(b, "medicalHistory", http::kMaxLongText)) sets.emplace_back("medical_history", *v);
  if (auto v = fields::presentText(b, "dateOfBirth")) sets.emplace_back("date_of_birth", checkedBirthDate(*v, ctx.now()));
  // The list sent replaces the stored one as a whole: to add one file, the caller sends the
  // earlier ones along with it.
  if (auto v = filesOf(ctx.db, businessId, b, "documentUrls")) sets.emplace_back("documents", json(*v).dump());
  if (auto v = filesOf(ctx.db, businessId, b, "imageUrls")) sets.emplace_back("images", json(*v).dump());

  store::Transaction tx(ctx.db);
  // Called for its 404 only; an UPDATE that matches no row would pass without a word.
  requirePatient(ctx, businessId, id);
  // updated_at comes first, so the statement is valid even when the body changes nothing, and
  // every further column can start with a comma. A name and a phone give "SET updated_at = ?, name
  // = ?, phone = ?".
  std::string sql = "UPDATE medical_patients SET updated_at = ?";
  for (const auto& [column, _] : sets) sql += std::string(", ") + column + " = ?";
  sql += " WHERE business_id = ? AND id = ?";
  auto s = ctx.db.prepare(sql);
  int i = 0;
  s.bind(++i, isoTime(ctx.now()));
  // Must walk sets in the same order as the loop that wrote the placeholders; the business and the
  // id come last, as in the WHERE.
  for (const auto& [_, value] : sets) s.bind(++i, value);
  s.bind(++i, businessId);
  s.bind(++i, id);
  s.run();
  // The invoices carry the name they print with, the appointments the name they are searched by.
  if (auto name = fields::presentText(b, "name")) {
    // The name was already checked above, so it is not empty here. The copies change in the same
    // transaction as the patient and cannot drift from it.
    ctx.db.query("UPDATE medical_invoices SET patient_name = ? WHERE business_id = ? AND patient_id = ?", *name,
                 businessId, id)
        .run();
    ctx.db.query("UPDATE medical_appointments SET patient_name = ? WHERE business_id = ? AND patient_id = ?", *name,
                 businessId, id)
        .run();
  }
  json saved = requirePatient(ctx, businessId, id);
  tx.commit();
  return http::ok(saved, "Patient updated");
}

Reply deletePatient(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  // The DELETE itself shows whether the patient exists: it returns the removed row's name and
  // e-mail for the labels, and no row leads to the 404.
  if (!keepRemovedLabels(
          ctx,
          ctx.db.query("DELETE FROM medical_patients WHERE business_id = ? AND id = ? RETURNING name, email", businessId, id),
          {"name", "email"})) {
    fail(404, "Patient not found");
  }
  ctx.db.query("DELETE FROM medical_prescriptions WHERE business_id = ? AND patient_id = ?", businessId, id).run();
  ctx.db.query("DELETE FROM medical_visits WHERE business_id = ? AND patient_id = ?", businessId, id).run();
  ctx.db.query("DELETE FROM medical_insurance WHERE business_id = ? AND patient_id = ?", businessId, id).run();
  // Reminders outlive the patient, so the link is emptied and the row stays.
  ctx.db.query("UPDATE medical_reminders SET patient_id = NULL WHERE business_id = ? AND patient_id = ?", businessId, id)
      .run();
  // The patient, its dependent rows and the unlinking take effect together here.
  tx.commit();
  return http::ok(json{{"id", id}}, "Patient deleted");
}

}  // namespace

// The result refers to the id inside the context's user, so it must not be kept beyond the
// request. The handlers bind it in their queries, which keeps them within one business.
const std::string& businessOf(const http::Ctx& ctx) {
  const std::string& id = ctx.user().businessId;
  if (id.empty()) fail(403, "A business account is required");
  return id;
}

// Checks nothing: the fields must already have passed the checks of createPatient or be known
// good. Missing choices are stored as NULL, empty file lists as "[]".
std::string insertPatient(store::Connection& db, const std::string& businessId, const PatientFields& p, int64_t nowMs) {
  const std::string id = resources::newId(nowMs);
  // One time for both columns, so an untouched patient has equal createdAt and updatedAt.
  const std::string at = isoTime(nowMs);
  db.query("INSERT INTO medical_patients(id, business_id, name, date_of_birth, gender, blood_type, phone, email, "
           "medical_history, documents, images, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           id, businessId, p.name, p.dateOfBirth, p.gender, p.bloodType, p.phone, p.email, p.medicalHistory,
           json(p.documents).dump(), json(p.images).dump(), at, at)
      .run();
  return id;
}

void registerPatients(Registry& reg) {
  const http::Guard guard{http::Access::Business, {kAccessCode}};
  // Only the list takes the wider picker guard; a single patient and every change need the area's
  // own code.
  reg.route("GET", "/admin/medical/patients", pickerGuard(), listPatients);
  reg.route("POST", "/admin/medical/patients", guard, createPatient);
  reg.route("GET", "/admin/medical/patients/{id}", guard, getPatient);
  reg.route("PATCH", "/admin/medical/patients/{id}", guard, updatePatient);
  reg.route("DELETE", "/admin/medical/patients/{id}", guard, deletePatient);
}

}  // namespace medical

}  // namespace tolvaro
