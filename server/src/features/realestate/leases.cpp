// Leases of an agency and their signatures:
//   GET/POST /admin/real-estate/leases, POST /admin/real-estate/leases/{id}/renew and /terminate,
//   POST /admin/real-estate/signature-requests, POST /admin/real-estate/signature-requests/{id}/sign-in-person,
//   GET /public/lease-signature/{token}, POST /public/lease-signature/{token}/sign and /decline.
//
// A lease holds its unit ("Leased") while it is active. Renewing makes a new lease from the day after the
// old end and marks the old one "Renewed"; terminating frees the unit unless another active lease holds
// it. An active lease whose end date has passed (in the business's time zone) is stored "Expired" before
// any lease of the business is read or changed, and frees its unit the same way. Terminating cancels the
// lease's unpaid rent invoices of periods that start after the day it ends.
//
// A remote signature request mails the signer a link carrying 32 random bytes; only their SHA-256 is
// kept. The link works for the three public endpoints alone, for seven days, for one sign or decline, and
// only while the lease is active. An in-person request has no link: the agent's session sends the picture.
// A picture is a PNG data URL, stored as an upload of the business. The requester is told the outcome by
// a notification unless they captured the signature themselves.
#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/realestate/leases.hpp"
#include "features/realestate/realestate.hpp"
#include "features/realestate/rent_invoices.hpp"
#include "features/reports/period.hpp"
#include "features/reports/zone.hpp"
#include "features/support/notifications.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"
#include "standins/rates.hpp"

namespace tolvaro::realestate {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The values checkLeaseFields accepts. Its refusal text spells out the same three, so a new cycle
// has to be added there as well.
const std::vector<std::string> kCycles = {"Monthly", "Quarterly", "Annually"};
const std::vector<std::string> kLeaseStatuses = {"Active", "Expired", "Terminated", "Renewed"};
// Who may sign a lease. The role also appears in the mail to the signer and in the requester's
// notification.
const std::vector<std::string> kRoles = {"tenant", "landlord", "agent"};

// ------------------------------------------------------------------------------------------ dates

int64_t dayNumber(const std::string& ymd) {
  // Cuts the parts at fixed positions, so "2025-03-31" gives 2025, 3 and 31. The text must already
  // be a checked YYYY-MM-DD date, as std::stoi throws on anything that is not a number. The result
  // is a plain day count, on which adding one crosses month and year ends correctly.
  return reports::daysFromCivil(std::stoi(ymd.substr(0, 4)), std::stoi(ymd.substr(5, 2)), std::stoi(ymd.substr(8, 2)));
}

// ------------------------------------------------------------------------------------------ reading

// `label` names the field in refusals as the form does (default: the key).
std::string requiredText(const json& b, const char* key, const char* label = nullptr) {
  auto v = optText(b, key);
  if (!v) fail(422, std::string(label ? label : key) + " is required");
  return *v;
}

// Returns the trimmed date. A missing, null or blank value is refused as required, while another
// type or form is refused as not being a date, so the form can tell the two cases apart.
std::string requiredDate(const json& b, const char* key, const char* label) {
  const std::string name = label;
  auto it = b.find(key);
  if (it == b.end() || it->is_null() || (it->is_string() && http::trim(it->get_ref<const std::string&>()).empty()))
    fail(422, name + " is required");
  if (!it->is_string()) fail(422, name + " must be a date (YYYY-MM-DD)");
  const std::string text = http::trim(it->get_ref<const std::string&>());
  auto date = http::leadingDate(text);
  // The date found must be the whole text, so "2025-03-01T10:00" is refused. The rest of the code
  // relies on this: it compares dates as strings, which gives calendar order only when they all
  // have the same fixed-width form.
  if (!date || *date != text) fail(422, name + " must be a date (YYYY-MM-DD)");
  return text;
}

// A missing, null or blank reason becomes nullopt, so terminating and declining work without one
// and store NULL.
std::optional<std::string> reasonOf(const json& b) {
  auto it = b.find("reason");
  if (it == b.end() || it->is_null()) return std::nullopt;
  std::string text = http::trim(http::textValue(*it, "reason", http::kMaxLongText));
  // The tighter limit is applied after trimming, so spaces around the reason do not count towards
  // it.
  http::checkLength("reason", text, kMaxReason);
  if (text.empty()) return std::nullopt;
  return text;
}

// 409 when another active lease holds the unit on any day of the term.
void requireFreeTerm(store::Connection& db, const std::string& businessId, const std::string& unitId,
                     const std::string& start, const std::string& end, const std::string& exceptLeaseId = {}) {
  // Two terms overlap when each starts no later than the other ends, which is why end is bound to
  // start_date and start to end_date. Both ends count as leased days: beside a lease until
  // 2025-06-30, a term from 2025-07-01 passes and one from 2025-06-30 is refused. exceptLeaseId
  // leaves out the lease being renewed.
  auto s = db.query("SELECT reference_number FROM re_leases WHERE business_id = ? AND unit_id = ? AND status = 'Active' "
                    "AND id != ? AND start_date <= ? AND end_date >= ?",
                    businessId, unitId, exceptLeaseId, end, start);
  if (s.step()) fail(409, "This unit is already leased for those dates (" + s.text(0) + ")");
}

// ------------------------------------------------------------------------------------------ answers

const std::string kLeaseSelect =
    "SELECT l.id, l.reference_number, l.unit_id, u.unit_number, p.title, l.tenant_id, json_extract(c.data, '$.name'), "
    "json_extract(c.data, '$.phone'), l.agent_id, a.name, l.start_date, l.end_date, l.rent_amount, l.currency, "
    "l.billing_cycle, l.due_day_of_month, l.deposit_amount, l.notes, l.status, l.renewal_of_lease_id, "
    "l.termination_reason, l.created_at, l.updated_at, p.is_multi_unit "
    "FROM re_leases l LEFT JOIN re_property_units u ON u.id = l.unit_id "
    "LEFT JOIN re_properties p ON p.id = u.property_id "
    "LEFT JOIN records c ON c.collection = 'customers' AND c.business_id = l.business_id AND c.id = l.tenant_id "
    "LEFT JOIN users a ON a.id = l.agent_id AND a.business_id = l.business_id";

// Reads the columns of kLeaseSelect by position, so a column put in the middle of that select
// shifts the indexes after it. The unit, property, tenant and agent come from left joins: a lease
// whose related row is missing is still answered, with nulls in those places.
json leaseOf(const store::Stmt& s) {
  json tenant = nullptr;
  // The object needs a name from the customer record. When that record is missing, tenant is null
  // while tenantId below still carries the stored id; the agent works the same way.
  if (!s.isNull(5) && !s.isNull(6)) tenant = {{"id", s.text(5)}, {"name", s.text(6)}, {"phone", textOrNull(s, 7)}};
  json agent = nullptr;
  if (!s.isNull(8) && !s.isNull(9)) agent = {{"id", s.text(8)}, {"fullName", s.text(9)}};
  // Null when the join gave no title. documentLabel tests for exactly this before it reads the
  // title.
  json property = s.isNull(4) ? json(nullptr) : json{{"title", s.text(4)}};
  return {
      {"id", s.text(0)},
      {"referenceNumber", s.text(1)},
      {"unitId", s.text(2)},
      {"unit", {{"id", s.text(2)}, {"unitNumber", textOrNull(s, 3)}, {"property", property}}},
      {"tenantId", textOrNull(s, 5)},
      {"tenant", tenant},
      {"agentId", textOrNull(s, 8)},
      {"agent", agent},
      {"startDate", s.text(10)},
      {"endDate", s.text(11)},
      {"rentAmount", s.dbl(12)},
      {"currency", s.text(13)},
      {"billingCycle", s.text(14)},
      {"dueDayOfMonth", s.i64(15)},
      {"depositAmount", s.isNull(16) ? json(nullptr) : json(s.dbl(16))},
      {"notes", textOrNull(s, 17)},
      {"status", s.text(18)},
      {"renewalOfLeaseId", textOrNull(s, 19)},
      {"terminationReason", textOrNull(s, 20)},
      {"createdAt", s.text(21)},
      {"updatedAt", s.text(22)},
  };
}

// The business is part of the condition, so the id of another business's lease gives nullopt and,
// through requireLease, the same 404 as an unknown id.
std::optional<json> findLease(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kLeaseSelect + " WHERE l.business_id = ? AND l.id = ?", businessId, id);
  if (!s.step()) return std::nullopt;
  return leaseOf(s);
}

json requireLease(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto l = findLease(db, businessId, id);
  if (!l) fail(404, "Lease not found");
  return *l;
}

// Judges by the stored status, so expireLeases has to run first; otherwise a lease past its end
// date would still pass as "Active".
json requireActiveLease(store::Connection& db, const std::string& businessId, const std::string& id) {
  json lease = requireLease(db, businessId, id);
  if (lease["status"] != "Active") fail(409, "Only an active lease can be changed (this one is " +
                                             lease["status"].get<std::string>() + ")");
  return lease;
}

// "Available" unless another active lease still holds the unit.
void releaseUnit(store::Connection& db, const std::string& businessId, const std::string& unitId) {
  // The lease's own status must be changed before this runs, or it would count as the active lease
  // that keeps the unit. Only a unit marked "Leased" is touched, so one that was given another
  // status keeps it.
  db.query("UPDATE re_property_units SET status = 'Available' WHERE id = ? AND status = 'Leased' AND NOT EXISTS "
           "(SELECT 1 FROM re_leases WHERE unit_id = ? AND status = 'Active') AND business_id = ?",
           unitId, unitId, businessId)
      .run();
}

// ------------------------------------------------------------------------------------------ leases

Reply listLeases(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  // Runs before the rows are read so that the status filter, the total and the answered statuses
  // agree with today's date.
  expireLeases(ctx.db, businessId, ctx.now());

  std::string where = " WHERE l.business_id = ?";
  std::vector<std::string> binds = {businessId};
  // A blank status and "all" both mean no filter.
  if (std::string status = http::trim(ctx.query("status")); !status.empty() && status != "all") {
    where += " AND l.status = ? COLLATE NOCASE";
    binds.push_back(status);
  }
  if (std::string search = http::trim(ctx.query("search")); !search.empty()) {
    where += " AND (l.reference_number LIKE ? ESCAPE '\\' OR coalesce(json_extract(c.data, '$.name'), '') LIKE ? "
             "ESCAPE '\\' OR coalesce(p.title, '') LIKE ? ESCAPE '\\')";
    // The same pattern is bound three times, once for each placeholder added above: reference,
    // tenant name and property title. The number must follow the placeholders.
    binds.insert(binds.end(), 3, store::likePattern(search));
  }
  // Counts over the full select with the same conditions and binds as the page, since the search
  // needs the joined tenant and property. The total therefore covers all matches and not just this
  // page.
  const int64_t total = countRows(ctx.db, "SELECT COUNT(*) FROM (" + kLeaseSelect + where + ")", binds);
  const json items = pageRows(ctx.db, kLeaseSelect + where + " ORDER BY l.seq DESC", binds, paging, leaseOf);
  return http::jsonReply(200, {{"data", items}, {"total", total}});
}

// Checks the whole body before the database is changed, then stores the lease in one transaction
// through createCheckedLease.
Reply createLease(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  LeaseFields l;
  l.unitId = requiredText(b, "unitId", "Unit");
  l.tenantId = optText(b, "tenantId");
  l.agentId = optText(b, "agentId");
  l.startDate = requiredDate(b, "startDate", "Start Date");
  l.endDate = requiredDate(b, "endDate", "End Date");
  auto rent = optAmount(b, "rentAmount", "Rent Amount");
  if (!rent) fail(422, "Rent Amount is required");
  l.rentAmount = *rent;
  l.depositAmount = optAmount(b, "depositAmount", "Deposit Amount");
  if (auto cycle = optText(b, "billingCycle")) l.billingCycle = *cycle;
  if (auto day = optAmount(b, "dueDayOfMonth", "Due Day of Month")) {
    // The amount arrives as a double, so 1.5 has to be refused explicitly. The limit of 28 keeps
    // the due day valid in every month, February included.
    if (*day != std::floor(*day) || *day < 1 || *day > 28) fail(422, "Due Day of Month must be a whole number from 1 to 28");
    l.dueDayOfMonth = static_cast<int64_t>(*day);
  }
  if (auto currency = optText(b, "currency")) {
    // A currency is accepted only when an exchange rate for it is known.
    if (!rates::perUsd(*currency)) fail(422, "Unknown currency: " + *currency);
    l.currency = *currency;
  } else {
    // With no currency in the body the lease takes the business's own.
    l.currency = businessCurrency(ctx.db, businessId);
  }
  l.notes = optText(b, "notes", http::kMaxLongText);
  // createCheckedLease checks these again. Doing it here refuses a bad term before expireLeases
  // can write anything.
  checkLeaseFields(l);
  expireLeases(ctx.db, businessId, ctx.now());

  store::Transaction tx(ctx.db);
  // The checks, the insert and the unit's new status share this transaction, so a refusal part-way
  // leaves before the commit.
  json saved = createCheckedLease(ctx.db, businessId, l, ctx.now());
  tx.commit();
  return http::created(saved, "Lease " + saved["referenceNumber"].get<std::string>() + " created");
}

// Takes the new end date and, if given, a new rent from the body; the other terms are copied from
// the old lease. The old lease is closed and the new one stored in the same transaction.
Reply renewLease(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string endDate = requiredDate(b, "endDate", "New End Date");
  const auto rent = optAmount(b, "rentAmount", "Rent Amount");
  // A lease whose last day has passed becomes "Expired" here and is then refused with 409, so
  // renewing has to happen by the last day. The expiry is committed on its own and stands even
  // when the renewal is refused.
  expireLeases(ctx.db, businessId, ctx.now());

  store::Transaction tx(ctx.db);
  json old = requireActiveLease(ctx.db, businessId, ctx.param("id"));
  LeaseFields l;
  l.unitId = old["unitId"];
  // Absent values come back from leaseOf as JSON null. Testing the type first leaves the optional
  // empty, where a direct conversion to a string would throw.
  if (old["tenantId"].is_string()) l.tenantId = old["tenantId"].get<std::string>();
  if (old["agentId"].is_string()) l.agentId = old["agentId"].get<std::string>();
  // The terms join without a gap or a shared day: an old end of 2025-12-31 gives a start of
  // 2026-01-01.
  l.startDate = reports::dayText(dayNumber(old["endDate"].get<std::string>()) + 1);
  l.endDate = endDate;
  // The first day itself is not accepted as the end, so a renewal starting 2026-01-01 can end on
  // 2026-01-02 at the earliest.
  if (l.endDate <= l.startDate) fail(422, "New End Date must be after " + l.startDate + ", the first day of the renewal");
  l.rentAmount = rent ? *rent : old["rentAmount"].get<double>();
  l.currency = old["currency"];
  l.billingCycle = old["billingCycle"];
  l.dueDayOfMonth = old["dueDayOfMonth"];
  if (old["depositAmount"].is_number()) l.depositAmount = old["depositAmount"].get<double>();
  if (old["notes"].is_string()) l.notes = old["notes"].get<std::string>();
  l.renewalOfLeaseId = old["id"].get<std::string>();
  // Only the term is checked here. Unit, tenant and agent are taken over from the old lease and
  // are not looked up again, unlike in createCheckedLease.
  requireFreeTerm(ctx.db, businessId, l.unitId, l.startDate, l.endDate, *l.renewalOfLeaseId);

  ctx.db.query("UPDATE re_leases SET status = 'Renewed', updated_at = ? WHERE business_id = ? AND id = ?",
               isoTime(ctx.now()), businessId, *l.renewalOfLeaseId)
      .run();
  // releaseUnit is not called for the old lease, as the unit passes straight on to the new one.
  const std::string id = insertLease(ctx.db, businessId, l, ctx.now());
  json saved = requireLease(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Lease renewed");
}

// Ends the lease today, frees its unit and cancels later rent invoices, all in one transaction.
Reply terminateLease(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const auto reason = reasonOf(ctx.object());
  expireLeases(ctx.db, businessId, ctx.now());

  store::Transaction tx(ctx.db);
  json lease = requireActiveLease(ctx.db, businessId, ctx.param("id"));
  const std::string at = isoTime(ctx.now());
  ctx.db
      .query("UPDATE re_leases SET status = 'Terminated', termination_reason = ?, terminated_at = ?, updated_at = ? "
             "WHERE business_id = ? AND id = ?",
             reason, at, at, businessId, lease["id"].get<std::string>())
      .run();
  // Has to follow the update above, because releaseUnit keeps the unit while it finds an active
  // lease on it.
  releaseUnit(ctx.db, businessId, lease["unitId"]);
  // The last day is today in the business's time zone, the same day expireLeases goes by, and not
  // the UTC date.
  cancelRentInvoicesAfter(ctx.db, businessId, lease["id"], localToday(ctx.db, businessId, ctx.now()), ctx.now());
  // Read again after the changes so the answer carries the new status, reason and update time.
  json saved = requireLease(ctx.db, businessId, lease["id"]);
  tx.commit();
  return http::ok(saved, "Lease terminated");
}

// ------------------------------------------------------------------------------------------ signatures

std::string documentLabel(const json& lease) {
  // Builds the name used in the mail and on the signing page. With the title "Oak House" and unit
  // "4B" it ends in " — Oak House, Unit 4B"; without a property the reference stands alone, even
  // if a unit number is known.
  std::string label = "Lease Agreement " + lease["referenceNumber"].get<std::string>();
  const json& unit = lease["unit"];
  if (unit["property"].is_object()) {
    label += " — " + unit["property"]["title"].get<std::string>();
    if (unit["unitNumber"].is_string()) label += ", Unit " + unit["unitNumber"].get<std::string>();
  }
  return label;
}

// The bytes of a PNG data URL: 422 unless it is one, 413 when the picture is larger than the limit.
std::string pngOf(const json& b) {
  auto it = b.find("signatureImageDataUrl");
  if (it == b.end() || it->is_null()) fail(422, "signatureImageDataUrl is required");
  if (!it->is_string()) fail(422, "signatureImageDataUrl must be a PNG data URL");
  const std::string& url = it->get_ref<const std::string&>();
  static const std::string prefix = "data:image/png;base64,";
  bool prefixed = url.size() >= prefix.size();
  // The start of a data URL may be written in any letter case, so each character is lowered before
  // comparing. The prefix itself must therefore stay in lower case.
  for (size_t i = 0; prefixed && i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) prefixed = false;
  if (!prefixed) fail(422, "signatureImageDataUrl must be a PNG data URL");
  const size_t encoded = url.size() - prefix.size();
  // Estimates the size before decoding, so an oversized picture is refused without a buffer being
  // made for it. Four base64 characters carry three bytes, so 4000 characters hold at most 3000.
  // The extra 3 allows for padding and rounding; the exact limit is checked after decoding.
  if (encoded / 4 * 3 > kMaxSignatureBytes + 3)
    fail(413, "The signature picture is too large (at most " + std::to_string(kMaxSignatureBytes / 1024) + " KB)");
  // The division drops an incomplete group of four, and the extra 3 bytes make room for it.
  std::string bytes(encoded / 4 * 3 + 3, '\0');
  size_t length = 0;
  // With no characters to ignore and no end pointer, libsodium refuses line breaks, spaces and
  // trailing text, and this variant requires the padding. Success therefore means that the whole
  // rest of the URL was base64.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), url.data() + prefix.size(),
                        encoded, nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    fail(422, "signatureImageDataUrl must be a PNG data URL");
  // Cuts the spare room off. The checks below measure from the end of the data and would otherwise
  // look at filler bytes.
  bytes.resize(length);
  if (bytes.size() > kMaxSignatureBytes)
    fail(413, "The signature picture is too large (at most " + std::to_string(kMaxSignatureBytes / 1024) + " KB)");
  // The eight-byte signature, an IHDR chunk first with a non-zero size, an IEND chunk last.
  static const std::string magic("\x89PNG\r\n\x1a\n", 8);
  // The length is given because the text begins with zero bytes, at which a plain C string would
  // end.
  static const std::string iend("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  // Reads four bytes with the highest first, as PNG stores numbers: 0, 0, 1, 0 gives 256. The cast
  // to uint8_t keeps bytes above 127 from turning negative. The caller must make sure that at + 3
  // lies inside the data.
  auto u32 = [&bytes](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
  };
  // The shortest accepted length is 8 + 25 + 12 = 45 bytes: signature, IHDR chunk and IEND chunk.
  // This test stands first because the reads after it depend on it. IHDR has its length at 8, its
  // name at 12, the width at 16 and the height at 20.
  const bool png = bytes.size() >= 8 + 25 + 12 && bytes.compare(0, 8, magic) == 0 && u32(8) == 13 &&
                   bytes.compare(12, 4, "IHDR") == 0 && u32(16) > 0 && u32(20) > 0 &&
                   bytes.compare(bytes.size() - 12, 12, iend) == 0;
  if (!png) fail(422, "signatureImageDataUrl must be a PNG data URL");
  return bytes;
}

// Writes the picture as an upload of the business; returns its key. Call inside the transaction that
// records the signature.
std::string storePicture(Ctx& ctx, const std::string& businessId, const std::string& userId, const std::string& bytes) {
  // The name is random and takes nothing from the request, so the client has no influence on the
  // path. Sixteen bytes give 32 hex characters.
  const std::string key = crypto::randomHex(16) + ".png";
  const std::filesystem::path target = std::filesystem::path(ctx.svc.settings.uploadsDir) / key;
  // O_EXCL makes the call fail if the name already exists, so an earlier signature is never
  // overwritten.
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
  if (fd < 0) fail(500, "Could not store the signature");
  size_t written = 0;
  // write may take fewer bytes than it is given, so the loop goes on from where it stopped. An
  // error or a zero result ends it, and the length check below then notices the shortfall.
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  if (written != bytes.size()) {
    // Removes the partial file before refusing, so no cut-off picture stays behind.
    std::filesystem::remove(target);
    fail(500, "Could not store the signature");
  }
  // The row is added only after the file has been written completely. For a signature by link,
  // userId is the requester, as the signer has no account.
  ctx.db
      .query("INSERT INTO uploads(key, business_id, user_id, original_name, content_type, size, created_at, private) "
             "VALUES (?, ?, ?, 'signature.png', 'image/png', ?, ?, 1)",
             key, businessId, userId, static_cast<int64_t>(bytes.size()), isoTime(ctx.now()))
      .run();
  return key;
}

// A row of re_signature_requests. The fields are filled by position in signatureRequestOf, so
// their order has to match kRequestColumns.
struct SignatureRequest {
  std::string id, businessId, leaseId, signerName, signerRole, channel, status, requestedBy;
  // Stays 0 for an in-person request, which has no expiry. Only openLink compares it, and such a
  // request has no token hash by which openLink could find it.
  int64_t expiresMs = 0;
};

// A missing expiry is read as 0, so the last column can be read as a number without a null test.
const char* const kRequestColumns =
    "id, business_id, lease_id, signer_name, signer_role, channel, status, requested_by, coalesce(expires_ms, 0)";

SignatureRequest signatureRequestOf(const store::Stmt& s) {
  return {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.text(6), s.text(7), s.i64(8)};
}

// Records the outcome once: 410 when the request was signed or declined meanwhile. `sets` are the columns
// the outcome writes besides the status.
void recordOutcome(Ctx& ctx, const SignatureRequest& r, const std::string& status, const std::string& sets,
                   const std::vector<std::optional<std::string>>& values) {
  // The condition on "Pending" lets only one of two answers arriving together change the row; the
  // other changes none and is refused. `sets` becomes part of the SQL, so it must be fixed text
  // from the code, with the outcome's data passed in `values`.
  auto s = ctx.db.prepare("UPDATE re_signature_requests SET status = ?, " + sets +
                          " WHERE id = ? AND business_id = ? AND status = 'Pending'");
  // Placeholders are numbered in the order they appear: the status is 1, the values follow, then
  // the id and the business. With the three values of signInPerson these are 2 to 4, then 5 and 6.
  int i = 0;
  s.bind(++i, status);
  for (const auto& v : values) s.bind(++i, v);
  s.bind(++i, r.id);
  s.bind(++i, r.businessId);
  if (s.run() == 0) fail(410, "This document has already been " + std::string(status == "Signed" ? "signed." : "declined."));
}

// `outcome` is used in both the title and the sentence, so it has to be a past form such as
// "signed" or "declined". Callers run this before their commit, after the outcome has been
// recorded.
void tellRequester(Ctx& ctx, const SignatureRequest& r, const json& lease, const std::string& outcome,
                   const std::optional<std::string>& reason) {
  const std::string ref = lease["referenceNumber"];
  std::string text = r.signerName + " " + outcome + " lease " + ref + " as the " + r.signerRole + ".";
  if (reason) text += " Reason: " + *reason;
  support::notifyUser(ctx.db, r.requestedBy, "Lease " + ref + " " + outcome, text, "lease_signature", ctx.now());
}

Reply requestSignature(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  // The type may be left out. Only leases can be signed, and the insert below writes that type as
  // fixed text.
  if (auto type = optText(b, "documentType"); type && *type != "lease") fail(422, "documentType must be lease");
  const std::string leaseId = requiredText(b, "leaseId");
  const std::string signerName = requiredText(b, "signerName");
  const std::string role = optText(b, "signerRole").value_or("tenant");
  if (!oneOf(kRoles, role)) fail(422, "signerRole must be tenant, landlord or agent");
  const std::string channel = optText(b, "channel").value_or("remote");
  if (channel != "remote" && channel != "in_person") fail(422, "channel must be remote or in_person");
  auto email = optText(b, "signerEmail");
  // An address is required for the remote channel alone, because an in-person request sends no
  // mail.
  if (channel == "remote" && (!email || !http::isEmail(*email)))
    fail(422, "signerEmail must be a valid e-mail address for a remote signature");
  expireLeases(ctx.db, businessId, ctx.now());

  store::Transaction tx(ctx.db);
  json lease = requireLease(ctx.db, businessId, leaseId);
  if (lease["status"] != "Active") fail(409, "Only an active lease can be signed");
  const std::string id = resources::newId(ctx.now());
  // These stay empty for an in-person request and are stored as NULL.
  std::optional<std::string> token, tokenHash;
  std::optional<int64_t> expires;
  if (channel == "remote") {
    // The token itself goes only into the mail below. The table gets its hash, so the link cannot
    // be rebuilt later and a lost mail needs a new request.
    token = crypto::randomToken(32);
    tokenHash = crypto::sha256Hex(*token);
    expires = ctx.now() + kSignatureLinkLifeMs;
  }
  auto s = ctx.db.prepare("INSERT INTO re_signature_requests(id, business_id, lease_id, document_type, signer_name, "
                          "signer_email, signer_role, channel, token_hash, expires_ms, requested_by, created_at) "
                          "VALUES (?, ?, ?, 'lease', ?, ?, ?, ?, ?, ?, ?, ?)");
  // Fills placeholders 1 to 8. The document type is fixed text in the statement and takes no
  // number, so the expiry is 9 although it is the tenth column.
  s.bindAll(id, businessId, leaseId, signerName, email, role, channel, tokenHash);
  if (expires) s.bind(9, *expires);
  else s.bind(9, nullptr);
  s.bind(10, ctx.user().userId);
  s.bind(11, isoTime(ctx.now()));
  s.run();
  // Committed before mailing, so a link is not sent for a request that failed to be stored.
  tx.commit();

  json out = {{"id", id}, {"channel", channel}, {"status", "Pending"}};
  // An in-person request ends here, with nothing to mail.
  if (!token) return http::created(out, "Signature request created");
  const std::string label = documentLabel(lease);
  const std::string link = ctx.svc.publicUrl + "/sign/" + *token;
  // The answer names the expiry but not the link, which goes to the signer's address alone.
  out["expiresAt"] = isoTime(*expires);
  ctx.svc.outbox.send(*email, "Please sign: " + label,
                      "Hello " + signerName + ",\n\nPlease review and sign " + label + " as the " + role +
                          ":\n\n" + link + "\n\nThe link works once and expires on " + isoTime(*expires) + ".",
                      "", isoTime(ctx.now()));
  return http::created(out, "Signature request emailed");
}

Reply signInPerson(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // The picture is checked before the database is touched, so a bad one leaves the request pending
  // and it can be tried again.
  const std::string png = pngOf(ctx.object());
  expireLeases(ctx.db, businessId, ctx.now());

  store::Transaction tx(ctx.db);
  SignatureRequest r;
  {
    auto s = ctx.db.query(std::string("SELECT ") + kRequestColumns +
                              " FROM re_signature_requests WHERE business_id = ? AND id = ?",
                          businessId, ctx.param("id"));
    if (!s.step()) fail(404, "Signature request not found");
    r = signatureRequestOf(s);
  }
  // A remote request can only be answered through openLink, so staff cannot sign it from their own
  // session.
  if (r.channel != "in_person") fail(409, "This request is signed through its e-mailed link");
  if (r.status != "Pending") fail(409, "This document has already been " + std::string(r.status == "Signed" ? "signed." : "declined."));
  json lease = requireLease(ctx.db, businessId, r.leaseId);
  if (lease["status"] != "Active") fail(409, "This lease is no longer active.");
  const std::string& userId = ctx.user().userId;
  // The picture comes first because the outcome stores its key.
  const std::string key = storePicture(ctx, businessId, userId, png);
  // captured_by keeps the user whose session took the signature, which a signature by link does
  // not have.
  recordOutcome(ctx, r, "Signed", "signature_key = ?, signed_at = ?, captured_by = ?",
                {key, isoTime(ctx.now()), userId});
  if (r.requestedBy != userId) tellRequester(ctx, r, lease, "signed", std::nullopt);
  tx.commit();
  return http::ok(json{{"id", r.id}, {"status", "Signed"}}, "Signature captured");
}

// The request a link's token names, in a state to be answered: 404 unknown, 410 used or expired, 409 when
// its lease is no longer active.
std::pair<SignatureRequest, json> openLink(Ctx& ctx) {
  const std::string& token = ctx.param("token");
  // Refuses a malformed token before hashing and looking it up. The limit of 64 leaves room for 32
  // random bytes, which take 43 characters as URL-safe base64 and 64 as hex.
  bool wellFormed = !token.empty() && token.size() <= 64;
  for (char ch : token)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_') wellFormed = false;
  if (!wellFormed) fail(404, "This signature link is invalid.");
  SignatureRequest r;
  {
    // The lookup needs no business because the link names none; the row found supplies it for the
    // steps after.
    auto s = ctx.db.query(std::string("SELECT ") + kRequestColumns + " FROM re_signature_requests WHERE token_hash = ?",
                          crypto::sha256Hex(token));
    if (!s.step()) fail(404, "This signature link is invalid.");
    r = signatureRequestOf(s);
  }
  // The outcome is tested before the expiry, so a signer who opens an old link again learns that
  // the document was signed and not merely that the link has expired.
  if (r.status == "Signed") fail(410, "This document has already been signed.");
  if (r.status == "Declined") fail(410, "This document has already been declined.");
  // The link stops working at the stored moment itself, not just after it.
  if (ctx.now() >= r.expiresMs) fail(410, "This signature link has expired.");
  // Brings the lease's status up to date before it is judged. This opens its own transaction, so
  // openLink is called before the caller begins one.
  expireLeases(ctx.db, r.businessId, ctx.now());
  json lease = requireLease(ctx.db, r.businessId, r.leaseId);
  if (lease["status"] != "Active") fail(409, "This lease is no longer active.");
  return {r, lease};
}

Reply publicSummary(Ctx& ctx) {
  auto [r, lease] = openLink(ctx);
  // Only what the signer needs to recognise the document is answered; rent, contact details and
  // ids stay out. Reading it does not use up the link.
  return http::ok(json{{"documentLabel", documentLabel(lease)}, {"signerName", r.signerName}, {"signerRole", r.signerRole}});
}

// Inside the transaction that records an outcome: the request still pending and its lease still active.
void requireStillOpen(Ctx& ctx, const SignatureRequest& r) {
  // openLink made its checks before the transaction began, and another request may have signed,
  // declined or terminated since. Both statuses are therefore read again here, before a picture is
  // stored.
  auto s = ctx.db.query("SELECT r.status, l.status FROM re_signature_requests r JOIN re_leases l ON l.id = r.lease_id "
                        "WHERE r.id = ?",
                        r.id);
  if (!s.step()) fail(404, "This signature link is invalid.");
  if (s.text(0) != "Pending")
    fail(410, "This document has already been " + std::string(s.text(0) == "Signed" ? "signed." : "declined."));
  if (s.text(1) != "Active") fail(409, "This lease is no longer active.");
}

Reply publicSign(Ctx& ctx) {
  auto [r, lease] = openLink(ctx);
  // A refused picture stops here with the request still pending, so the signer can try again with
  // the same link.
  const std::string png = pngOf(ctx.object());
  store::Transaction tx(ctx.db);
  requireStillOpen(ctx, r);
  // The upload is stored under the requester, since the signer is not a user.
  const std::string key = storePicture(ctx, r.businessId, r.requestedBy, png);
  recordOutcome(ctx, r, "Signed", "signature_key = ?, signed_at = ?", {key, isoTime(ctx.now())});
  tellRequester(ctx, r, lease, "signed", std::nullopt);
  tx.commit();
  return http::ok(json{{"status", "Signed"}}, "Signature recorded");
}

Reply publicDecline(Ctx& ctx) {
  auto [r, lease] = openLink(ctx);
  const auto reason = reasonOf(ctx.object());
  store::Transaction tx(ctx.db);
  requireStillOpen(ctx, r);
  // Without a reason NULL is stored, and the notification leaves that sentence out.
  recordOutcome(ctx, r, "Declined", "decline_reason = ?, declined_at = ?", {reason, isoTime(ctx.now())});
  tellRequester(ctx, r, lease, "declined", reason);
  tx.commit();
  return http::ok(json{{"status", "Declined"}}, "Declined");
}

// Called from insertLease, so in createLease and renewLease the number is drawn within the
// transaction that stores the lease.
std::string nextLeaseReference(store::Connection& db, const std::string& businessId) {
  return resources::nextRecordNumber(db, kLeaseCounter, businessId, "LSE-");
}

}  // namespace

// The calendar day at nowMs where the business is. At 02:00 UTC on 1 March 2025, a business five
// hours behind UTC still gets "2025-02-28".
std::string localToday(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  const auto zone = reports::TimeZone::load(reports::branchTimezone(db, {businessId, businessId}));
  return reports::dayText(zone->localDay(nowMs));
}

// Call before opening a transaction for the work that follows, as this opens and commits its own.
// Handlers call it ahead of reading a status, since expiry is stored only when this runs.
void expireLeases(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  const std::string today = localToday(db, businessId, nowMs);
  std::vector<std::string> units;
  {
    // A quick look first, so that a call with nothing to expire returns without opening a
    // transaction. The comparison is strict because the last day still belongs to the lease: one
    // ending 2025-06-30 expires on 2025-07-01.
    auto s = db.query("SELECT 1 FROM re_leases WHERE business_id = ? AND status = 'Active' AND end_date < ? LIMIT 1",
                      businessId, today);
    if (!s.step()) return;
  }
  store::Transaction tx(db);
  {
    // RETURNING names the units of exactly the rows this update changed.
    auto s = db.query("UPDATE re_leases SET status = 'Expired', updated_at = ? WHERE business_id = ? "
                      "AND status = 'Active' AND end_date < ? RETURNING unit_id",
                      isoTime(nowMs), businessId, today);
    while (s.step()) units.push_back(s.text(0));
  }
  // Units are freed after the whole update is done, so releaseUnit no longer sees the expired
  // leases as active. A unit listed twice does no harm, as the second call finds it no longer
  // "Leased".
  for (const auto& unit : units) releaseUnit(db, businessId, unit);
  tx.commit();
}

// Compares the dates as text, so both must be in YYYY-MM-DD form. A lease that ends on the day it
// starts is refused.
void checkLeaseFields(const LeaseFields& l) {
  if (l.endDate <= l.startDate) fail(422, "End Date must be after Start Date");
  if (!oneOf(kCycles, l.billingCycle)) fail(422, "billingCycle must be Monthly, Quarterly or Annually");
}

// Checks everything a new lease depends on, stores it and answers it as read back. It opens no
// transaction itself, so the caller should hold one around the checks and the insert.
json createCheckedLease(store::Connection& db, const std::string& businessId, const LeaseFields& l, int64_t nowMs) {
  checkLeaseFields(l);
  requireUnit(db, businessId, l.unitId);
  // Tenant and agent are optional, and are looked up in the business only when given.
  if (l.tenantId) requireCustomer(db, businessId, *l.tenantId);
  if (l.agentId) requireEmployee(db, businessId, *l.agentId);
  requireFreeTerm(db, businessId, l.unitId, l.startDate, l.endDate);
  return requireLease(db, businessId, insertLease(db, businessId, l, nowMs));
}

// Stores the fields as they are, without checks, so the caller must have checked the dates and the
// unit's free term: createCheckedLease does so, and renewLease makes its own checks.
std::string insertLease(store::Connection& db, const std::string& businessId, const LeaseFields& l, int64_t nowMs) {
  const std::string id = resources::newId(nowMs);
  const std::string at = isoTime(nowMs);
  auto s = db.prepare("INSERT INTO re_leases(id, business_id, reference_number, unit_id, tenant_id, agent_id, start_date, "
                      "end_date, rent_amount, currency, billing_cycle, due_day_of_month, deposit_amount, notes, status, "
                      "renewal_of_lease_id, created_at, updated_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // Fills placeholders 1 to 12 in column order; the rest are bound by number, so a new column
  // means renumbering them.
  s.bindAll(id, businessId, nextLeaseReference(db, businessId), l.unitId, l.tenantId, l.agentId, l.startDate, l.endDate,
            l.rentAmount, l.currency, l.billingCycle, l.dueDayOfMonth);
  if (l.depositAmount) s.bind(13, *l.depositAmount);
  else s.bind(13, nullptr);
  s.bind(14, l.notes);
  s.bind(15, l.status);
  s.bind(16, l.renewalOfLeaseId);
  s.bind(17, at);
  s.bind(18, at);
  s.run();
  // Only an active lease holds its unit. One stored with another status leaves the unit as it was.
  if (l.status == "Active")
    db.query("UPDATE re_property_units SET status = 'Leased' WHERE business_id = ? AND id = ?", businessId, l.unitId).run();
  return id;
}

void registerLeases(Registry& reg) {
  // Staff need this one permission for leases and signature requests alike.
  const http::Guard manage{http::Access::Business, {"manage_re_leases"}};
  reg.route("GET", "/admin/real-estate/leases", manage, listLeases);
  reg.route("POST", "/admin/real-estate/leases", manage, createLease);
  reg.route("POST", "/admin/real-estate/leases/{id}/renew", manage, renewLease);
  reg.route("POST", "/admin/real-estate/leases/{id}/terminate", manage, terminateLease);
  reg.route("POST", "/admin/real-estate/signature-requests", manage, requestSignature);
  reg.route("POST", "/admin/real-estate/signature-requests/{id}/sign-in-person", manage, signInPerson);
  // The signer has no account: the link's token is the only key, checked by openLink.
  const http::Guard open{http::Access::Public, {}};
  reg.route("GET", "/public/lease-signature/{token}", open, publicSummary);
  reg.route("POST", "/public/lease-signature/{token}/sign", open, publicSign);
  reg.route("POST", "/public/lease-signature/{token}/decline", open, publicDecline);
}

}  // namespace tolvaro::realestate
