// Maintenance requests:
//   GET/POST /admin/real-estate/maintenance-requests,
//   PATCH /admin/real-estate/maintenance-requests/{id}/assign and /resolve.
//
// A request is numbered "MR-00001" per business and starts "Open". Assigning keeps it open to work:
// an "Open" one becomes "In Progress"; resolving makes it "Resolved". Only an open or in-progress request
// takes either. A request resolved seven days ago is stored "Closed" before the business's requests are
// read.
#include <algorithm>

#include "core/clock.hpp"
#include "features/pos/customers.hpp"
#include "features/realestate/maintenance.hpp"
#include "features/realestate/realestate.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro::realestate {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Puts the separator before each item, so the last one gets " or ": the priorities come out as
// "Low, Medium, High or Urgent". The first-item test comes first, so a one-item list is just that
// item and an empty list gives an empty string.
std::string joinedWithOr(const std::vector<std::string>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i == 0 ? "" : i + 1 == list.size() ? " or " : ", ") + list[i];
  return out;
}

// The value at `key` when it is one of `list`; `fallback` when absent or blank; 422 otherwise.
std::string choice(const json& b, const char* key, const std::vector<std::string>& list, const std::string& fallback) {
  // A missing value never fails here; only a value that is present and outside the list reaches
  // the 422, whose text names the key and the allowed values.
  auto v = optText(b, key);
  if (!v) return fallback;
  if (!oneOf(list, *v)) fail(422, std::string(key) + " must be " + joinedWithOr(list));
  return *v;
}

// maintenanceRequestOf reads these columns by position, so a column added or moved here must be
// matched there. The left joins keep a request whose unit, tenant or assignee is missing. Unit,
// customer and user must belong to the request's own business, or their columns come back null.
// Callers append their own WHERE and may use the aliases m and c in it.
const std::string kSelect =
    "SELECT m.id, m.reference_number, m.unit_id, u.unit_number, p.title, m.tenant_id, json_extract(c.data, '$.name'), "
    "m.title, m.description, m.category, m.priority, m.assigned_to_id, a.name, m.status, m.resolution_notes, "
    "m.resolved_at, m.created_at, m.updated_at "
    "FROM re_maintenance_requests m "
    "LEFT JOIN re_property_units u ON u.id = m.unit_id AND u.business_id = m.business_id "
    "LEFT JOIN re_properties p ON p.id = u.property_id "
    "LEFT JOIN records c ON c.collection = 'customers' AND c.business_id = m.business_id AND c.id = m.tenant_id "
    "LEFT JOIN users a ON a.id = m.assigned_to_id AND a.business_id = m.business_id";

// Turns one row of kSelect into the JSON that every route here answers with. The plain ids are
// sent as stored even when the row they point to was not found, while the nested objects depend on
// the joins.
json maintenanceRequestOf(const store::Stmt& s) {
  json unit = nullptr;
  // Column 2 is the id stored on the request, not the joined one, so a request whose unit row is
  // gone still gets a unit object, with a null number and a null property.
  if (!s.isNull(2))
    unit = {{"id", s.text(2)},
            {"unitNumber", textOrNull(s, 3)},
            {"property", s.isNull(4) ? json(nullptr) : json{{"title", s.text(4)}}}};
  json tenant = nullptr;
  // Both the id and the joined name are needed. With an id but no customer name, tenant is null
  // while tenantId still holds the id; the assignee below works the same way.
  if (!s.isNull(5) && !s.isNull(6)) tenant = {{"id", s.text(5)}, {"name", s.text(6)}};
  json assignee = nullptr;
  if (!s.isNull(11) && !s.isNull(12)) assignee = {{"id", s.text(11)}, {"fullName", s.text(12)}};
  return {
      {"id", s.text(0)},          {"referenceNumber", s.text(1)},     {"unitId", textOrNull(s, 2)},
      {"unit", unit},             {"tenantId", textOrNull(s, 5)},     {"tenant", tenant},
      {"title", s.text(7)},       {"description", textOrNull(s, 8)},  {"category", s.text(9)},
      {"priority", s.text(10)},   {"assignedToId", textOrNull(s, 11)}, {"assignedTo", assignee},
      {"status", s.text(13)},     {"resolutionNotes", textOrNull(s, 14)}, {"resolvedAt", textOrNull(s, 15)},
      {"createdAt", s.text(16)},  {"updatedAt", s.text(17)},
  };
}

// Matches on the business as well as the id, so another business's request gives the same 404 as
// an unknown id. The write handlers also use it to read back the stored row with its joined names.
json requireRequest(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(kSelect + " WHERE m.business_id = ? AND m.id = ?", businessId, id);
  if (!s.step()) fail(404, "Maintenance request not found");
  return maintenanceRequestOf(s);
}

void requireStaff(store::Connection& db, const std::string& businessId, const std::string& id) {
  if (!db.query("SELECT 1 FROM users WHERE business_id = ? AND id = ?", businessId, id).step())
    fail(404, "Staff member not found");
}

// 409 unless the request can still be worked on.
void requireWorkable(const json& request, const char* action) {
  // Takes the status from the JSON of requireRequest, so the caller must have loaded the request
  // first. "Resolved" and "Closed" fail, for example with "A Closed request cannot be assigned".
  const std::string status = request["status"];
  if (status != "Open" && status != "In Progress")
    fail(409, std::string("A ") + status + " request cannot be " + action);
}

Reply listRequests(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  // The filters are joined as text and bound by position, so each added placeholder needs its
  // value pushed onto binds in the same order. The user's text goes only into binds, never into
  // the SQL.
  std::string where = " WHERE m.business_id = ?";
  std::vector<std::string> binds = {businessId};
  if (std::string status = http::trim(ctx.query("status")); !status.empty()) {
    if (!oneOf(kMaintenanceStatuses, status)) fail(422, "status must be " + joinedWithOr(kMaintenanceStatuses));
    where += " AND m.status = ?";
    binds.push_back(status);
  }
  if (std::string priority = http::trim(ctx.query("priority")); !priority.empty()) {
    if (!oneOf(kMaintenancePriorities, priority)) fail(422, "priority must be " + joinedWithOr(kMaintenancePriorities));
    where += " AND m.priority = ?";
    binds.push_back(priority);
  }
  if (std::string search = http::trim(ctx.query("search")); !search.empty()) {
    where += " AND (m.title LIKE ? ESCAPE '\\' OR m.reference_number LIKE ? ESCAPE '\\' "
             "OR coalesce(json_extract(c.data, '$.name'), '') LIKE ? ESCAPE '\\')";
    // The search condition has three placeholders (title, reference number and tenant name), so
    // the same pattern is bound three times.
    binds.insert(binds.end(), 3, store::likePattern(search));
  }
  // Runs after the filters are checked, so a 422 changes nothing, and before the count, so that a
  // request resolved eight days ago is found under "Closed" and no longer under "Resolved".
  closeResolvedRequests(ctx.db, businessId, ctx.now());

  // Counts over the whole joined select, because the search condition refers to the customer alias
  // c. The total covers all matches, not just the page.
  const int64_t total = countRows(ctx.db, "SELECT COUNT(*) FROM (" + kSelect + where + ")", binds);
  const json items = pageRows(ctx.db, kSelect + where + " ORDER BY m.seq DESC", binds, paging, maintenanceRequestOf);
  return http::jsonReply(200, {{"data", items}, {"total", total}});
}

Reply createRequest(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  auto title = optText(b, "title");
  if (!title) fail(422, "title is required");
  const auto description = optText(b, "description", http::kMaxLongText);
  const std::string category = choice(b, "category", kMaintenanceCategories, "Other");
  const std::string priority = choice(b, "priority", kMaintenancePriorities, "Medium");
  const auto unitId = optText(b, "unitId");
  const auto tenantId = optText(b, "tenantId");
  const auto assignedToId = optText(b, "assignedToId");

  store::Transaction tx(ctx.db);
  // Unit, tenant and assignee are all optional and are looked up only when given. The checks share
  // the transaction with the insert that stores the ids.
  if (unitId) requireUnit(ctx.db, businessId, *unitId);
  if (tenantId) requireCustomer(ctx.db, businessId, *tenantId);
  if (assignedToId) requireStaff(ctx.db, businessId, *assignedToId);
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // The status is "Open" even when an assignee is given; only the assign route moves it to "In
  // Progress". The reference number is drawn inside the transaction, so number and row are
  // committed together.
  ctx.db
      .query("INSERT INTO re_maintenance_requests(id, business_id, reference_number, unit_id, tenant_id, title, "
             "description, category, priority, assigned_to_id, status, created_at, updated_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Open', ?, ?)",
             id, businessId, resources::nextRecordNumber(ctx.db, kMaintenanceCounter, businessId, "MR-"), unitId,
             tenantId, *title, description, category, priority, assignedToId, at, at)
      .run();
  json saved = requireRequest(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Request " + saved["referenceNumber"].get<std::string>() + " logged");
}

Reply assignRequest(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  auto assignee = optText(ctx.object(), "assignedToId");
  if (!assignee) fail(422, "assignedToId is required");
  // Brings overdue requests to "Closed" before the status is checked, so the 409 below names the
  // current status.
  closeResolvedRequests(ctx.db, businessId, ctx.now());

  store::Transaction tx(ctx.db);
  json request = requireRequest(ctx.db, businessId, ctx.param("id"));
  requireWorkable(request, "assigned");
  requireStaff(ctx.db, businessId, *assignee);
  // Sets the status without looking at the old one, so it relies on requireWorkable above to keep
  // a finished request from reopening. A request already in progress just gets the new assignee.
  ctx.db
      .query("UPDATE re_maintenance_requests SET assigned_to_id = ?, status = 'In Progress', updated_at = ? "
             "WHERE business_id = ? AND id = ?",
             *assignee, isoTime(ctx.now()), businessId, ctx.param("id"))
      .run();
  json saved = requireRequest(ctx.db, businessId, ctx.param("id"));
  tx.commit();
  return http::ok(saved, "Assigned");
}

Reply resolveRequest(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  // The notes are optional: a request can be resolved without them, and also straight from "Open"
  // without ever being assigned.
  const auto notes = optText(ctx.object(), "resolutionNotes");
  closeResolvedRequests(ctx.db, businessId, ctx.now());

  store::Transaction tx(ctx.db);
  json request = requireRequest(ctx.db, businessId, ctx.param("id"));
  requireWorkable(request, "resolved");
  const std::string at = isoTime(ctx.now());
  // resolved_at starts the seven-day wait that closeResolvedRequests measures. The assignee is
  // left as it was.
  ctx.db
      .query("UPDATE re_maintenance_requests SET status = 'Resolved', resolution_notes = ?, resolved_at = ?, "
             "updated_at = ? WHERE business_id = ? AND id = ?",
             notes, at, at, businessId, ctx.param("id"))
      .run();
  json saved = requireRequest(ctx.db, businessId, ctx.param("id"));
  tx.commit();
  return http::ok(saved, "Marked resolved");
}

}  // namespace

void closeResolvedRequests(store::Connection& db, const std::string& businessId, int64_t nowMs) {
  // The cutoff is written with isoTime like the stored resolved_at, since the queries compare the
  // two directly. At noon on day 10 it is noon on day 3, and a request resolved exactly then is
  // closed too.
  const std::string before = isoTime(nowMs - kCloseAfterMs);
  // Looks for a due request first, so that the usual read, with nothing to close, runs no UPDATE.
  if (!db.query("SELECT 1 FROM re_maintenance_requests WHERE business_id = ? AND status = 'Resolved' "
                "AND resolved_at <= ? LIMIT 1",
                businessId, before)
           .step())
    return;
  // Changed rows no longer match "Resolved", so a second call leaves them alone. resolved_at keeps
  // the time of the resolving; only updated_at moves.
  db.query("UPDATE re_maintenance_requests SET status = 'Closed', updated_at = ? "
           "WHERE business_id = ? AND status = 'Resolved' AND resolved_at <= ?",
           isoTime(nowMs), businessId, before)
      .run();
}

void registerMaintenance(Registry& reg) {
  const http::Guard manage{http::Access::Business, {kManageMaintenance}};
  reg.route("GET", "/admin/real-estate/maintenance-requests", manage, listRequests);
  reg.route("POST", "/admin/real-estate/maintenance-requests", manage, createRequest);
  reg.route("PATCH", "/admin/real-estate/maintenance-requests/{id}/assign", manage, assignRequest);
  reg.route("PATCH", "/admin/real-estate/maintenance-requests/{id}/resolve", manage, resolveRequest);
}

}  // namespace tolvaro::realestate
