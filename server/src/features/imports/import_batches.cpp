// The import history: GET /admin/import-batches[?module=] and DELETE /admin/import-batches/{id} (undo).
#include "features/imports/import_batches.hpp"

#include <algorithm>
#include <map>

#include "core/clock.hpp"
#include "features/products/catalogue.hpp"
#include "features/projects/bulk.hpp"
#include "features/registry.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

// The collection in the records table that holds the batches themselves, next to the imported
// records of other collections.
const char* kBatches = "importBatches";

// The code a user needs to see and undo the imports of each module.
const std::map<std::string, std::string>& moduleCodes() {
  // The one list of known modules. A batch whose module is not in it is neither listed nor undone,
  // so a new kind of import needs an entry here.
  static const std::map<std::string, std::string> codes = {
      {"customers", "manage_customers"},
      {"products", "manage_products"},
      {"sales", "manage_project_sales"},
  };
  return codes;
}

// Feeds the guard of the list route, so a module added to the map opens that route to its code as
// well.
std::vector<std::string> allModuleCodes() {
  std::vector<std::string> out;
  for (const auto& [module, code] : moduleCodes()) out.push_back(code);
  return out;
}

// An unknown module is refused, not treated as needing no code.
bool mayUse(const http::Caller& u, const std::string& module) {
  auto it = moduleCodes().find(module);
  return it != moduleCodes().end() && u.holds(it->second);
}

http::Reply listBatches(Ctx& ctx) {
  const http::Caller& u = ctx.user();
  std::string wanted = ctx.query("module");
  // The modules the caller may see: the requested one after its checks, or without a filter each
  // one whose code they hold.
  std::vector<std::string> modules;
  if (!wanted.empty()) {
    if (!moduleCodes().count(wanted)) fail(400, "Unknown module: " + wanted);
    if (!mayUse(u, wanted)) fail(403, "You do not have permission to view these imports");
    modules.push_back(wanted);
  } else {
    for (const auto& [module, code] : moduleCodes())
      if (u.holds(code)) modules.push_back(module);
  }
  json out = json::array();
  // The stored document is turned into the reply inside SQL: id and creation time come from the
  // columns, while the record ids, the collection and the creator are cut out. The seq column
  // orders batches of the same moment.
  auto s = ctx.db.query(
      "SELECT json_remove(json_set(data, '$.id', id, '$.createdAt', created_at), '$.recordIds', '$.collection', "
      "'$.createdBy'), json_extract(data, '$.module') FROM records WHERE collection = ? AND business_id = ? "
      "ORDER BY created_at DESC, seq DESC",
      kBatches, u.businessId);
  while (s.step()) {
    // The query reads the batches of all modules, so this test is what keeps back those the caller
    // may not see.
    if (std::find(modules.begin(), modules.end(), s.text(1)) == modules.end()) continue;
    out.push_back(json::parse(s.text(0)));
  }
  return http::ok(out);
}

// Removes the records a batch brought in and then the batch itself, in one transaction, so the
// history and the data change together.
http::Reply undoBatch(Ctx& ctx, resources::Engine& engine) {
  const http::Caller& u = ctx.user();
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  auto batch = engine.find(ctx.db, kBatches, {u.businessId, ""}, id);
  if (!batch) fail(404, "Import batch not found");
  std::string module = batch->value("module", "");
  // The module is known only once the batch is loaded, so its code is checked here, on top of the
  // code the route itself asks for.
  if (!mayUse(u, module)) fail(403, "You do not have permission to undo this import");
  std::string collection = batch->value("collection", "");
  int removed = 0;
  // A batch without a collection or a list of ids has nothing to remove. It still leaves the
  // history, with a count of 0.
  if (auto ids = batch->find("recordIds"); ids != batch->end() && ids->is_array() && !collection.empty()) {
    std::vector<std::string> recordIds;
    for (const auto& rid : *ids)
      if (rid.is_string()) recordIds.push_back(rid);
    // Products and project entries live in their own tables; the other collections in the records store.
    if (collection == projects::kImportedEntries) {
      removed = projects::removeImportedEntries(ctx.db, u.businessId, recordIds, ctx.now());
    } else if (collection == "products") {
      removed = products::archiveProducts(ctx.db, u.businessId, recordIds, ctx.now());
    } else {
      removed = imports::softDeleteRecords(ctx.db, collection, u.businessId, recordIds, ctx.now());
    }
  }
  // Named by the file it came from.
  ctx.removed = {{"name", batch->value("filename", "")}};
  // Afterwards the batch is under another collection name, so the list no longer selects it.
  imports::softDeleteRecord(ctx.db, kBatches, u.businessId, id, ctx.now());
  tx.commit();
  return http::ok(json{{"id", id}, {"removed", removed}},
                  "Import batch deleted — " + std::to_string(removed) + (removed == 1 ? " record" : " records") +
                      " removed");
}

}  // namespace

namespace imports {

// Keeps the ids of the imported records with their collection, which is what undoBatch later works
// from. The filename is stored only when there is one, and the new batch's id is returned.
std::string recordImportBatch(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                              const ImportBatchInput& batch, int64_t nowMs) {
  json doc = {{"module", batch.module},
              {"collection", batch.collection},
              {"rowCount", batch.recordIds.size()},
              {"recordIds", batch.recordIds},
              {"createdBy", batch.createdBy}};
  if (!batch.filename.empty()) doc["filename"] = batch.filename;
  return engine.insert(db, kBatches, owner, std::move(doc), nowMs)["id"];
}

void requireImportBatch(store::Connection& db, resources::Engine& engine, const std::string& businessId,
                        const std::string& batchId, const std::string& module) {
  auto batch = engine.find(db, kBatches, {businessId, ""}, batchId);
  if (!batch) fail(404, "Import batch not found");
  // Keeps rows of one module out of a batch of another, since undo handles a whole batch by its
  // one collection and one module.
  if (batch->value("module", "") != module) fail(422, "This import batch belongs to another module");
}

// Adds further records to an existing batch, so that one undo covers them all. An empty list
// returns before the lookup and does not even check that the batch exists.
void extendImportBatch(store::Connection& db, resources::Engine& engine, const std::string& businessId,
                       const std::string& batchId, const std::vector<std::string>& recordIds, int64_t nowMs) {
  if (recordIds.empty()) return;
  auto batch = engine.find(db, kBatches, {businessId, ""}, batchId);
  if (!batch) fail(404, "Import batch not found");
  // A reference into the batch, so the ids are added in place. rowCount is then taken from the
  // whole list: 100 ids and 50 more give 150. Repeated ids are not filtered out.
  json& ids = (*batch)["recordIds"];
  if (!ids.is_array()) ids = json::array();
  for (const auto& id : recordIds) ids.push_back(id);
  (*batch)["rowCount"] = ids.size();
  engine.replace(db, kBatches, {businessId, ""}, batchId, *batch, nowMs);
}

// Deletes by renaming the collection, so "importBatches" becomes "deleted:importBatches". Queries
// by the old name no longer match, while the row stays with its data and a deletion time. A second
// call finds nothing and returns false.
bool softDeleteRecord(store::Connection& db, const std::string& collection, const std::string& businessId,
                      const std::string& id, int64_t nowMs) {
  std::string at = isoTime(nowMs);
  return db.query("UPDATE records SET collection = ?, data = json_set(data, '$.deletedAt', ?), updated_at = ? "
                  "WHERE collection = ? AND business_id = ? AND id = ?",
                  "deleted:" + collection, at, at, collection, businessId, id)
             .run() > 0;
}

int softDeleteRecords(store::Connection& db, const std::string& collection, const std::string& businessId,
                      const std::vector<std::string>& ids, int64_t nowMs) {
  if (ids.empty()) return 0;
  std::string at = isoTime(nowMs);
  // The ids travel as one JSON array that json_each unpacks, so a long list needs no placeholder
  // for each id. An id given twice still counts once, as the result is the number of rows changed.
  return db.query("UPDATE records SET collection = ?, data = json_set(data, '$.deletedAt', ?), updated_at = ? "
                  "WHERE collection = ? AND business_id = ? AND id IN (SELECT value FROM json_each(?))",
                  "deleted:" + collection, at, at, collection, businessId, http::dumpJson(ids))
      .run();
}

}  // namespace imports

void registerImportBatches(Registry& reg) {
  reg.route("GET", "/admin/import-batches", {Access::Business, allModuleCodes()}, listBatches);
  // The handler keeps a reference to the engine, so the engine has to outlive the registered
  // routes.
  resources::Engine& engine = reg.engine;
  reg.route("DELETE", "/admin/import-batches/{id}", {Access::Business, {"access_bulk_operations"}},
            [&engine](Ctx& ctx) { return undoBatch(ctx, engine); });
}

}  // namespace tolvaro
