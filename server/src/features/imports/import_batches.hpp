// Import batches: every spreadsheet import of a module ("customers", "products", "sales") is recorded
// with the ids of the records it created, so that the import history can list it and undo it as a whole.
//
// An importer calls recordImportBatch inside the transaction that stored the rows. Undoing a batch
// (DELETE /admin/import-batches/{id}) soft-deletes exactly those records: they move out of their
// collection into "deleted:<collection>" with a deletedAt time, so no list or lookup finds them any more
// while the data stays on file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::imports {

struct ImportBatchInput {
  std::string module;      // "customers", "products" or "sales"
  std::string collection;  // storage key of the imported records
  std::string filename;    // may be empty
  std::string createdBy;   // user id
  std::vector<std::string> recordIds;
};

// Stores the batch in the owner's business; answers the batch id.
std::string recordImportBatch(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                              const ImportBatchInput& batch, int64_t nowMs);

// An import sent in several requests: the first one records the batch, each following one names it and
// adds its records here, so that the history lists one batch and undoing it removes every request's rows.
// Fails with 404 when the business has no such batch (unknown, another business's, or undone) and 422
// when the batch belongs to another module.
void requireImportBatch(store::Connection& db, resources::Engine& engine, const std::string& businessId,
                        const std::string& batchId, const std::string& module);
void extendImportBatch(store::Connection& db, resources::Engine& engine, const std::string& businessId,
                       const std::string& batchId, const std::vector<std::string>& recordIds, int64_t nowMs);

// Soft-deletes one record of the business (see above); false when there was none.
bool softDeleteRecord(store::Connection& db, const std::string& collection, const std::string& businessId,
                      const std::string& id, int64_t nowMs);
// The same for a list of ids in one statement; answers how many there were.
int softDeleteRecords(store::Connection& db, const std::string& collection, const std::string& businessId,
                      const std::vector<std::string>& ids, int64_t nowMs);

}  // namespace tolvaro::imports
