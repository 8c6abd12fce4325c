// GET /admin/staff: the business's employees (every user of the business but its owner), oldest first,
// as {data}: id, fullName, email, phoneNumber, role, permissionCodes, isActive, branchId, createdAt.
#include "features/registry.hpp"

namespace tolvaro {

namespace hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

Reply listStaff(Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  auto s = ctx.db.query(
      "SELECT id, name, email, phone, role, permission_codes, active, COALESCE(branch_id, business_id), created_at"
      " FROM users WHERE business_id = ? AND role <> 'admin' ORDER BY created_at, rowid",
      u.businessId);
  json out = json::array();
  while (s.step()) {
    json codes = json::parse(s.text(5), nullptr, false);
    std::string phone = s.text(3);
    out.push_back({{"id", s.text(0)},
                   {"fullName", s.text(1)},
                   {"email", s.text(2)},
                   {"phoneNumber", phone.empty() ? json(nullptr) : json(phone)},
                   {"role", s.text(4)},
                   {"permissionCodes", codes.is_array() ? codes : json::array()},
                   {"isActive", s.i64(6) != 0},
                   {"branchId", s.text(7)},
                   {"createdAt", s.text(8)}});
  }
  return http::ok(out);
}

}  // namespace

}  // namespace hr

void registerStaffList(Registry& reg) {
  reg.route("GET", "/admin/staff", {http::Access::Business, {"manage_staff"}}, hr::listStaff);
}

}  // namespace tolvaro
