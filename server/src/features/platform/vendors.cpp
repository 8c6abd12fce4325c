// /super-admin/vendors: every business with a vendor profile, for the super-admin ("sa_manage_vendors" is
// no team code).
//   GET   /super-admin/vendors                                     newest first
//   PATCH /super-admin/vendors/{id}/status {status, suspensionReason?}   id: the vendor's business
// A suspended profile's listings leave the marketplace and its orders are refused (marketplace.cpp reads
// the profile's status on every read and order).
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/platform/common.hpp"
#include "features/platform/platform.hpp"
#include "http/validate.hpp"

namespace tolvaro::platform {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

constexpr size_t kMaxReason = 1000;

// The inner join leaves out businesses without a vendor profile. The owner is the business's
// earliest created admin, with rowid settling equal times; the LEFT JOIN keeps a vendor that has
// no admin, whose name and email then come out as empty text.
http::Reply listVendors(Ctx& ctx) {
  auto s = ctx.db.query(
      "SELECT p.business_id, b.name, COALESCE(o.name, ''), COALESCE(o.email, ''), b.country, b.business_category, "
      "p.status, p.suspension_reason, p.created_at, p.phone, p.website, p.address, p.description, "
      "p.registration_number, p.tax_id, p.owner_national_id FROM vendor_profiles p JOIN businesses b ON b.id = "
      "p.business_id LEFT JOIN users o ON o.id = (SELECT u.id FROM users u WHERE u.business_id = b.id AND u.role = "
      "'admin' ORDER BY u.created_at, u.rowid LIMIT 1) ORDER BY p.created_at DESC, p.business_id DESC");
  json out = json::array();
  while (s.step()) {
    // Columns are read by their position in the SELECT, so both must change together. id is the
    // business's id, the same one setVendorStatus expects in its path.
    out.push_back({{"id", s.text(0)},
                   {"business", {{"name", s.text(1)}, {"ownerName", s.text(2)}, {"email", s.text(3)}, {"country", s.text(4)}}},
                   {"vendorCategory", s.text(5)},
                   {"status", s.text(6)},
                   {"suspensionReason", textOrNull(s.text(7))},
                   {"submittedAt", s.text(8)},
                   {"phone", textOrNull(s.text(9))},
                   {"website", textOrNull(s.text(10))},
                   {"address", textOrNull(s.text(11))},
                   {"businessDescription", textOrNull(s.text(12))},
                   {"registrationNumber", textOrNull(s.text(13))},
                   {"taxId", textOrNull(s.text(14))},
                   {"ownerNationalId", textOrNull(s.text(15))}});
  }
  return http::ok(out);
}

http::Reply setVendorStatus(Ctx& ctx) {
  const json& b = ctx.object();
  const std::string status = http::needString(b, "status");
  if (status != "active" && status != "suspended") fail(422, "Unknown status: " + status);
  std::string reason;
  // The reason is optional even for a suspension, and null counts the same as leaving it out.
  if (auto it = b.find("suspensionReason"); it != b.end() && !it->is_null()) {
    reason = http::trim(http::textValue(*it, "suspensionReason", kMaxReason));
  }
  // An active profile carries no reason: one sent along is dropped, and the UPDATE below
  // overwrites the one left from an earlier suspension.
  if (status == "active") reason.clear();
  // RETURNING lets a single statement both change the row and tell whether there was one: no row
  // back means no vendor profile for that business, hence the 404. Being one statement, it needs
  // no explicit transaction.
  auto s = ctx.db.query("UPDATE vendor_profiles SET status = ?, suspension_reason = ?, updated_at = ? WHERE business_id = ? "
                        "RETURNING business_id",
                        status, reason, isoTime(ctx.now()), ctx.param("id"));
  if (!s.step()) fail(404, "Vendor not found");
  // An empty reason is answered as null, the same form listVendors gives it.
  return http::ok(json{{"id", ctx.param("id")}, {"status", status}, {"suspensionReason", textOrNull(reason)}},
                  status == "active" ? "Vendor unsuspended" : "Vendor suspended");
}

}  // namespace

void registerVendors(Registry& reg) {
  const http::Guard guard{Access::Platform, {"sa_manage_vendors"}};
  reg.route("GET", "/super-admin/vendors", guard, listVendors);
  reg.route("PATCH", "/super-admin/vendors/{id}/status", guard, setVendorStatus);
}

}  // namespace tolvaro::platform
