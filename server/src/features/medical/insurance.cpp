// Patients' insurance policies:
//   GET /admin/medical/insurance[?patientId], POST /admin/medical/insurance,
//   PATCH/DELETE /admin/medical/insurance/{id}.
//
// The list is newest first, with the patient's name joined. A save carries the whole form; a PATCH
// replaces it. Amounts are null or at least zero; isActive is true unless the body says otherwise.
#include "core/clock.hpp"
#include "features/medical/clinic_fields.hpp"
#include "features/medical/medical.hpp"
#include "features/rows.hpp"

namespace tolvaro::medical {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// policyFieldsOf hands "self" to fields::choice as its fallback argument, so that entry has to
// stay in this list.
const std::vector<std::string> kRelationships = {"self", "spouse", "parent", "child", "other"};
const std::vector<std::string> kCoverages = {"individual", "family"};

// One checked request body, filled by policyFieldsOf and written whole by both create and update.
// Because the UPDATE sets each of these fields, a PATCH that leaves out notes clears them, and one
// that leaves out isActive turns the policy active again.
struct PolicyFields {
  std::string patientId, providerName, policyNumber, policyHolderName, relationship;
  std::optional<std::string> groupNumber, coverageType, effectiveDate, expirationDate, notes;
  std::optional<double> copay, deductible;
  bool active = true;
};

// Blank form fields become nullopt here, so the queries get a missing value rather than an empty
// string and textOrNull can tell the two apart on the way back.
std::optional<std::string> nullIfEmpty(std::string v) {
  if (v.empty()) return std::nullopt;
  return v;
}

// Checks run in order and the first failure ends the request through fail. Both callers run this
// before opening their transaction, so a bad body is refused before any table is read or written.
PolicyFields policyFieldsOf(const json& b) {
  PolicyFields f;
  f.patientId = fields::text(b, "patientId");
  f.providerName = fields::text(b, "providerName");
  f.policyNumber = fields::text(b, "policyNumber");
  f.policyHolderName = fields::text(b, "policyHolderName");
  // Relationship is not among the required fields because it has a default.
  if (f.patientId.empty() || f.providerName.empty() || f.policyNumber.empty() || f.policyHolderName.empty())
    fail(422, "Patient, provider name, policy number, and policy holder are required");
  f.relationship = fields::choice(fields::text(b, "relationship"), kRelationships, "Relationship", "self");
  // Coverage type has no default, so blank text skips the choice check and the field stays
  // nullopt. Text that is present has to pass the check.
  if (auto v = fields::text(b, "coverageType"); !v.empty())
    f.coverageType = fields::choice(v, kCoverages, "Coverage Type", "");
  f.groupNumber = nullIfEmpty(fields::text(b, "groupNumber"));
  f.notes = nullIfEmpty(fields::text(b, "notes", http::kMaxLongText));
  f.effectiveDate = fields::date(fields::text(b, "effectiveDate"), "Effective Date");
  f.expirationDate = fields::date(fields::text(b, "expirationDate"), "Expiration Date");
  // This compares text, which matches calendar order as long as both dates are year first and zero
  // padded: "2025-01-31" sorts before "2025-02-01". Equal dates pass, and a policy with just one
  // of the two dates is not compared at all.
  if (f.effectiveDate && f.expirationDate && *f.expirationDate < *f.effectiveDate)
    fail(422, "Expiration Date must not be before Effective Date");
  f.copay = fields::measure(b, "copayAmount", false, "Co-pay Amount");
  f.deductible = fields::measure(b, "deductibleAmount", false, "Deductible Amount");
  // A missing or null isActive keeps the default of true. Other types are refused instead of
  // converted, so the text "false" or the number 0 gives a 422.
  if (auto it = b.find("isActive"); it != b.end() && !it->is_null()) {
    if (!it->is_boolean()) fail(422, "isActive must be true or false");
    f.active = it->get<bool>();
  }
  return f;
}

// Callers append their own WHERE clause. policyOf reads these columns by position, so a new column
// belongs at the end, or every later index there must move with it. The inner join means a policy
// shows up only while its patient row exists.
const char* const kPolicySelect =
    "SELECT i.id, i.patient_id, p.name, i.provider_name, i.policy_number, i.group_number, i.policy_holder_name, "
    "i.relationship, i.coverage_type, i.effective_date, i.expiration_date, i.copay_amount, i.deductible_amount, "
    "i.notes, i.is_active, i.created_at, i.updated_at FROM medical_insurance i "
    "JOIN medical_patients p ON p.id = i.patient_id";

// The indexes follow the column order of kPolicySelect, 0 to 16. Column 1 is used twice, once as
// patientId and once inside the patient object.
json policyOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"patientId", s.text(1)},
          {"patient", {{"id", s.text(1)}, {"name", s.text(2)}}},
          {"providerName", s.text(3)},
          {"policyNumber", s.text(4)},
          {"groupNumber", textOrNull(s, 5)},
          {"policyHolderName", s.text(6)},
          {"relationship", s.text(7)},
          {"coverageType", textOrNull(s, 8)},
          {"effectiveDate", textOrNull(s, 9)},
          {"expirationDate", textOrNull(s, 10)},
          {"copayAmount", numberOrNull(s, 11)},
          {"deductibleAmount", numberOrNull(s, 12)},
          {"notes", textOrNull(s, 13)},
          {"isActive", s.i64(14) != 0},
          {"createdAt", s.text(15)},
          {"updatedAt", s.text(16)}};
}

// The lookup filters by business as well as id, so a policy of another business gives the same 404
// as an id that does not exist. The write handlers also use it to read back the row they answer
// with.
json requirePolicy(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(std::string(kPolicySelect).append(" WHERE i.business_id = ? AND i.id = ?"), businessId, id), policyOf,
                  "Insurance record not found");
}

Reply listPolicies(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string patientId = ctx.query("patientId");
  if (patientId.empty()) {
    return http::ok(rowsOf(ctx.db.query(std::string(kPolicySelect) + " WHERE i.business_id = ? ORDER BY i.seq DESC", businessId),
                           policyOf));
  }
  // The returned name is dropped; the call is made for its lookup of the patient within this
  // business before the list is read.
  fields::patientName(ctx.db, businessId, patientId);
  return http::ok(rowsOf(ctx.db.query(std::string(kPolicySelect) + " WHERE i.business_id = ? AND i.patient_id = ? ORDER BY i.seq DESC",
                                      businessId, patientId),
                         policyOf));
}

Reply createPolicy(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const PolicyFields f = policyFieldsOf(ctx.object());
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // The patient lookup, the insert and the read-back share one transaction, and commit is reached
  // only when all three have succeeded.
  store::Transaction tx(ctx.db);
  fields::patientName(ctx.db, businessId, f.patientId);
  // Values are bound by position and must keep the order of the column list. The last two are the
  // same timestamp, so a new policy has equal createdAt and updatedAt.
  ctx.db
      .query("INSERT INTO medical_insurance(id, business_id, patient_id, provider_name, policy_number, group_number, "
             "policy_holder_name, relationship, coverage_type, effective_date, expiration_date, copay_amount, "
             "deductible_amount, notes, is_active, created_at, updated_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id, businessId, f.patientId, f.providerName, f.policyNumber, f.groupNumber, f.policyHolderName,
             f.relationship, f.coverageType, f.effectiveDate, f.expirationDate, f.copay, f.deductible, f.notes,
             f.active, at, at)
      .run();
  // Reading the row back supplies the joined patient name, which the request body does not carry.
  json saved = requirePolicy(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Insurance record added");
}

Reply updatePolicy(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const PolicyFields f = policyFieldsOf(ctx.object());
  store::Transaction tx(ctx.db);
  // The result is not needed here. The call makes an unknown policy answer 404 before the patient
  // is looked up or the UPDATE runs.
  requirePolicy(ctx.db, businessId, id);
  fields::patientName(ctx.db, businessId, f.patientId);
  // The SET list covers the whole form but leaves business_id and created_at alone. The WHERE
  // clause repeats the business filter, so the write is scoped by itself and not just through the
  // check above.
  ctx.db
      .query("UPDATE medical_insurance SET patient_id = ?, provider_name = ?, policy_number = ?, group_number = ?, "
             "policy_holder_name = ?, relationship = ?, coverage_type = ?, effective_date = ?, expiration_date = ?, "
             "copay_amount = ?, deductible_amount = ?, notes = ?, is_active = ?, updated_at = ? "
             "WHERE business_id = ? AND id = ?",
             f.patientId, f.providerName, f.policyNumber, f.groupNumber, f.policyHolderName, f.relationship,
             f.coverageType, f.effectiveDate, f.expirationDate, f.copay, f.deductible, f.notes, f.active,
             isoTime(ctx.now()), businessId, id)
      .run();
  json saved = requirePolicy(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Insurance record updated");
}

Reply deletePolicy(Ctx& ctx) {
  return deleteOwnRow(ctx, "medical_insurance", businessOf(ctx), ctx.param("id"), "Insurance record not found",
                      "Insurance record deleted", {{"name", "provider_name"}});
}

}  // namespace

// All four routes share one guard built on kInsuranceCode, whereas the invoice routes use
// kAccessCode. A route added here should take the same guard.
void registerInsurance(Registry& reg) {
  const http::Guard guard{http::Access::Business, {kInsuranceCode}};
  reg.route("GET", "/admin/medical/insurance", guard, listPolicies);
  reg.route("POST", "/admin/medical/insurance", guard, createPolicy);
  reg.route("PATCH", "/admin/medical/insurance/{id}", guard, updatePolicy);
  reg.route("DELETE", "/admin/medical/insurance/{id}", guard, deletePolicy);
}

}  // namespace tolvaro::medical
