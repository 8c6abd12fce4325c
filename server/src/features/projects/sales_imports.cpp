// Bulk work on a project's sales incomes (P = /admin/projects/{id}, code "manage_project_sales"):
//   GET    P/incomes/check-duplicate?orderNumber= | ?trackingNumber=   the earliest sale of that number
//   POST   P/incomes/bulk {entries}   an import (also "access_bulk_operations"), recorded as a "sales" batch
//   DELETE P/incomes/bulk {ids}       removes those of the project's sales
#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/imports/import_batches.hpp"
#include "features/projects/bulk.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"

namespace tolvaro::projects {

namespace {

using http::Ctx;
using http::fail;
using nlohmann::json;

const std::string kSalesCode = "manage_project_sales";

http::Reply checkDuplicate(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& projectId = ctx.param("id");
  const std::string order = http::trim(ctx.query("orderNumber"));
  const std::string tracking = http::trim(ctx.query("trackingNumber"));
  // Both sides are equal when both numbers are blank or both are filled, so one test refuses
  // either case. After it exactly one string holds text.
  if (order.empty() == tracking.empty()) fail(422, "Send exactly one of orderNumber and trackingNumber");
  // The returned project is not needed; the call stands here so that a project it refuses ends the
  // request before the entries are searched.
  loadProject(ctx.db, businessId, projectId);
  const std::string field = order.empty() ? "$.trackingNumber" : "$.orderNumber";
  const std::string& value = order.empty() ? tracking : order;
  // Case is ignored, so "nw-1009" finds "NW-1009". Sales with the same incomeDate go by seq, and
  // one without that field sorts ahead of the dated ones.
  auto s = ctx.db.query(
      "SELECT id, doc, created_at, updated_at FROM project_entries WHERE project_id = ? AND business_id = ? AND kind = ? "
      "AND lower(json_extract(doc, ?)) = lower(?) ORDER BY json_extract(doc, '$.incomeDate'), seq LIMIT 1",
      projectId, businessId, kindName(EntryKind::Income), field, value);
  json existing = nullptr;
  if (s.step()) {
    existing = json::parse(s.text(1));
    // The id and the times are columns of the row, so they are laid over the parsed document.
    existing["id"] = s.text(0);
    existing["createdAt"] = s.text(2);
    existing["updatedAt"] = s.text(3);
  }
  // Braced elements are evaluated left to right, so is_null() is read before `existing` is moved
  // away. Swapping the two pairs would spoil the flag.
  return http::ok(json{{"isDuplicate", !existing.is_null()}, {"existing", std::move(existing)}});
}

}  // namespace

void registerSalesImports(Registry& reg) {
  const std::string base = "/admin/projects/{id}/incomes";
  const http::Guard sales{http::Access::Business, {kSalesCode}};
  reg.route("GET", base + "/check-duplicate", sales, checkDuplicate);

  // The lambda captures the registry's engine itself, not this local name, so the engine has to
  // outlive the routes.
  resources::Engine& engine = reg.engine;
  reg.route("POST", base + "/bulk", importGuard(kSalesCode), [&engine](Ctx& ctx) {
    requireBulkOperations(ctx.user());
    const std::string& businessId = finance::businessOf(ctx);
    const std::string& projectId = ctx.param("id");
    const json& b = ctx.object();
    return http::idempotentWrite(ctx, [&] {
      const std::vector<std::string> ids = importEntries(ctx.db, businessId, projectId, EntryKind::Income, b, ctx.now());
      const json project = loadProject(ctx.db, businessId, projectId);
      // The ids returned by importEntries tie the batch to exactly these sales. Both steps stay
      // inside the callback so that they belong to the same write.
      imports::recordImportBatch(ctx.db, engine, {businessId, ""},
                                 {"sales", kImportedEntries, project.value("name", "") + " — sales import",
                                  ctx.user().userId, ids},
                                 ctx.now());
      const size_t n = ids.size();
      return http::created(json{{"imported", n}}, "Imported " + std::to_string(n) + (n == 1 ? " sale" : " sales"));
    });
  });

  reg.route("DELETE", base + "/bulk", sales, [](Ctx& ctx) {
    const std::string& businessId = finance::businessOf(ctx);
    const std::string& projectId = ctx.param("id");
    const std::vector<std::string> ids = deleteIdList(ctx.object());
    // The id list is read before the transaction opens, and an exception from deleteEntries leaves
    // the handler before the commit.
    store::Transaction tx(ctx.db);
    const int deleted = deleteEntries(ctx.db, businessId, projectId, EntryKind::Income, ids);
    tx.commit();
    return http::ok(json{{"deleted", deleted}}, std::to_string(deleted) + (deleted == 1 ? " sale" : " sales") + " deleted");
  });
}

}  // namespace tolvaro::projects
