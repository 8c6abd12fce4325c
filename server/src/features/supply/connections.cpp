// Connections between a pharmacy and a factory: either side asks (as its own role, to a business holding
// the other role's code), only the other side answers. An APPROVED connection lets the pharmacy order.
#include "core/clock.hpp"
#include "features/supply/supply.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::supply {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

constexpr int kMaxCandidates = 50;

// Holds the select list and the joins, so callers add WHERE right after it. connectionJson reads
// the columns by position, 0 to 7; one added in the middle would shift its fields.
const std::string kConnectionColumns =
    "c.id, c.pharmacy_business_id, c.factory_business_id, c.requester_business_id, c.status, c.created_at, p.name, "
    "f.name FROM supply_connections c JOIN businesses p ON p.id = c.pharmacy_business_id "
    "JOIN businesses f ON f.id = c.factory_business_id";

// The connection as `businessId` sees it.
json connectionJson(const store::Stmt& s, const std::string& businessId) {
  // businessId must be one of the two sides: whoever is not the pharmacy is taken for the factory.
  // The partner is the opposite side, so one row reads differently for each of them.
  const bool pharmacy = s.text(1) == businessId;
  return {{"id", s.text(0)},
          {"partner",
           {{"id", pharmacy ? s.text(2) : s.text(1)},
            {"name", pharmacy ? s.text(7) : s.text(6)},
            {"role", pharmacy ? "factory" : "pharmacy"}}},
          {"myRole", pharmacy ? "pharmacy" : "factory"},
          {"status", s.text(4)},
          {"requestedByMe", s.text(3) == businessId},
          {"createdAt", s.text(5)}};
}

// The connections kept by `where`, in which ?1 is the business; newest first.
json readConnections(store::Connection& db, const std::string& where, const std::string& businessId) {
  // where becomes part of the SQL, so it must be fixed text from the code and not input. ?1 may
  // occur several times in it and still takes one bound value.
  auto s = db.query("SELECT " + kConnectionColumns + " WHERE " + where + " ORDER BY c.seq DESC", businessId);
  json out = json::array();
  while (s.step()) out.push_back(connectionJson(s, businessId));
  return out;
}

// 403 unless the business holds one of the two modules.
const std::string& supplyBusiness(Ctx& ctx) {
  const std::string& business = ctx.user().businessId;
  if (!businessHolds(ctx.db, business, kFactoryCode) && !businessHolds(ctx.db, business, kPharmacyCode))
    fail(403, "This feature is not available for your business type");
  return business;
}

Reply listConnections(Ctx& ctx) {
  const std::string& business = supplyBusiness(ctx);
  return http::ok({{"asPharmacy", readConnections(ctx.db, "c.pharmacy_business_id = ?1", business)},
                   {"asFactory", readConnections(ctx.db, "c.factory_business_id = ?1", business)}});
}

// Leaves out what the business asked for itself, since answer refuses the requester.
Reply pending(Ctx& ctx) {
  const std::string& business = supplyBusiness(ctx);
  return http::ok(readConnections(ctx.db,
                                  "(c.pharmacy_business_id = ?1 OR c.factory_business_id = ?1) AND "
                                  "c.requester_business_id <> ?1 AND c.status = 'PENDING'",
                                  business));
}

// Any text but "pharmacy" gives "pharmacy", so callers pass the role through roleCode first.
std::string otherRole(const std::string& role) { return role == "pharmacy" ? "factory" : "pharmacy"; }

Reply search(Ctx& ctx) {
  const std::string sought = http::trim(ctx.query("role"));
  const std::string& code = roleCode(sought);
  // Here the role is the one sought in a partner, so the caller is tested for the opposite one; in
  // request the role is the caller's own.
  if (!mayActAs(ctx.db, ctx.user(), otherRole(sought)))
    fail(403, "Your business cannot connect as a " + otherRole(sought));
  const std::string q = http::trim(ctx.query("q"));
  if (q.size() > http::kMaxText) fail(400, "q is too long");
  // json_each turns the list of codes into rows, so a business matches when one of them equals the
  // code sought. An empty q satisfies the ? = '' test and leaves the name unfiltered.
  auto s = ctx.db.query("SELECT b.id, b.name, b.country FROM businesses b, json_each(b.permission_codes) c "
                        "WHERE c.value = ? AND b.status = 'Active' AND b.id <> ? "
                        "AND (? = '' OR b.name LIKE ? ESCAPE '\\') ORDER BY b.name, b.id LIMIT ?",
                        code, ctx.user().businessId, q, store::likePattern(q), kMaxCandidates);
  json out = json::array();
  while (s.step()) out.push_back({{"id", s.text(0)}, {"name", s.text(1)}, {"country", s.text(2)}});
  return http::ok(out);
}

Reply request(Ctx& ctx) {
  const json& b = ctx.object();
  auto role = b.find("role");
  if (role == b.end() || role->is_null()) fail(422, "role is required");
  const std::string mine = http::trim(http::textValue(*role, "role"));
  // The result is dropped; the call stands here for its check on the role, which otherRole does
  // not make.
  roleCode(mine);
  auto target = b.find("targetBusinessId");
  if (target == b.end() || target->is_null()) fail(422, "targetBusinessId is required");
  const std::string targetId = http::trim(http::textValue(*target, "targetBusinessId"));
  if (targetId.empty()) fail(422, "targetBusinessId is required");
  const http::Caller& caller = ctx.user();
  if (!mayActAs(ctx.db, caller, mine)) fail(403, "Your business cannot connect as a " + mine);
  if (targetId == caller.businessId) fail(422, "You cannot connect to your own business");
  const std::string other = otherRole(mine);
  const int64_t now = ctx.now();
  store::Transaction tx(ctx.db);
  std::string name;
  {
    auto s = ctx.db.query("SELECT name, status FROM businesses WHERE id = ?", targetId);
    if (!s.step()) fail(404, "Business not found");
    name = s.text(0);
    if (s.text(1) != "Active") fail(409, name + " is not active");
  }
  if (!businessHolds(ctx.db, targetId, roleCode(other))) fail(422, name + " is not a " + other);
  // The pair is stored by role, not by who asked. Factory F asking pharmacy P gives pharmacy = P
  // and factory = F, the same pair as when P asks, so the query below finds an open connection
  // whichever side started it.
  const std::string pharmacy = mine == "pharmacy" ? caller.businessId : targetId;
  const std::string factory = mine == "pharmacy" ? targetId : caller.businessId;
  {
    // A REJECTED row does not count, so after a refusal the pair can try again with a new row.
    auto s = ctx.db.query("SELECT status FROM supply_connections WHERE pharmacy_business_id = ? AND factory_business_id = ? "
                          "AND status IN ('PENDING', 'APPROVED') LIMIT 1",
                          pharmacy, factory);
    if (s.step())
      fail(409, s.text(0) == "APPROVED" ? "You are already connected with " + name
                                        : "A connection request with " + name + " is already waiting");
  }
  const std::string id = resources::newId(now);
  ctx.db
      .query("INSERT INTO supply_connections(id, pharmacy_business_id, factory_business_id, requester_business_id, status, "
             "created_at) VALUES (?, ?, ?, ?, 'PENDING', ?)",
             id, pharmacy, factory, caller.businessId, isoTime(now))
      .run();
  json out;
  {
    // Read back for the partner's name and the same layout as in the lists; the row was inserted
    // just above, so the step finds it.
    auto s = ctx.db.query("SELECT " + kConnectionColumns + " WHERE c.id = ?", id);
    s.step();
    out = connectionJson(s, caller.businessId);
  }
  tx.commit();
  return http::created(out, "Connection requested");
}

// Settles a PENDING connection as `to`. Refusals come in a fixed order: 404 for a connection the
// caller has no part in, 403 for the side that asked, 403 for a caller who may not act in its
// role, 409 once answered. An APPROVED or REJECTED row is therefore not changed here again.
Reply answer(Ctx& ctx, const std::string& to) {
  const http::Caller& caller = ctx.user();
  const int64_t now = ctx.now();
  store::Transaction tx(ctx.db);
  json before;
  {
    auto s = ctx.db.query("SELECT " + kConnectionColumns + " WHERE c.id = ? AND (c.pharmacy_business_id = ? OR c.factory_business_id = ?)",
                          ctx.param("id"), caller.businessId, caller.businessId);
    if (!s.step()) fail(404, "Connection not found");
    before = connectionJson(s, caller.businessId);
  }
  const std::string partner = before["partner"]["name"];
  if (before["requestedByMe"].get<bool>()) fail(403, "Only " + partner + " can answer this request");
  if (!mayActAs(ctx.db, caller, before["myRole"].get<std::string>()))
    fail(403, "You do not have permission to do this");
  if (before["status"] != "PENDING") fail(409, "This request was already answered");
  ctx.db
      .query("UPDATE supply_connections SET status = ?, answered_at = ? WHERE id = ? AND (pharmacy_business_id = ? OR "
             "factory_business_id = ?)",
             to, isoTime(now), ctx.param("id"), caller.businessId, caller.businessId)
      .run();
  // Status is the one shown field that the update changes, as answered_at is not part of the
  // record, so the copy read earlier is adjusted instead of read again.
  before["status"] = to;
  tx.commit();
  return http::ok(before, to == "APPROVED" ? "Connected with " + partner : "Request from " + partner + " rejected");
}

}  // namespace

// Approve and reject share answer and differ just in the status they hand to it.
void registerConnections(Registry& reg) {
  const http::Guard either{http::Access::Business, {kFactoryCode, kPharmacyCode}};
  reg.route("GET", "/admin/connections", either, listConnections);
  reg.route("GET", "/admin/connections/pending", either, pending);
  reg.route("GET", "/admin/connections/search", either, search);
  reg.route("POST", "/admin/connections", either, request);
  reg.route("PATCH", "/admin/connections/{id}/approve", either, [](Ctx& ctx) { return answer(ctx, "APPROVED"); });
  reg.route("PATCH", "/admin/connections/{id}/reject", either, [](Ctx& ctx) { return answer(ctx, "REJECTED"); });
}

}  // namespace tolvaro::supply
