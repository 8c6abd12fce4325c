// The product catalogue as other areas use it: the sale screen's checkout reads products by id and moves
// their stock.
//
// Products live in their own table (`products`, see store/migrations.cpp), one row per product of a
// business branch; the row's `data` holds the whole product document and the other columns copy the fields
// the list filters and sorts on. Always change a product through these functions or the catalogue's own
// handlers, which keep the two in step.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::products {

// A product as the catalogue answers it: the stored document with id, branchId, createdAt and updatedAt,
// status ("active" when it had none), and categoryRef, supplierRef, taxRef joined from the business's
// reference records. `owner.branchId` empty means any branch of the business. `publicUrl` turns a stored
// upload key in imageUrl into a link (left as stored when empty).
std::optional<nlohmann::json> findProduct(store::Connection& db, const resources::Owner& owner,
                                          const std::string& id, const std::string& publicUrl = {});

struct StockChange {
  double before = 0;
  double after = 0;
};

// Adds `delta` to the product's stock (negative to take it off; the stock may go below 0 when a sale
// oversells). Nothing happens and nullopt comes back when the business (and branch, unless empty) has no
// such product or delta is not finite. Runs no transaction of its own: call it inside the one that records
// the sale (store::Transaction), so that a failed sale leaves every stock as it was.
std::optional<StockChange> changeStock(store::Connection& db, const resources::Owner& owner, const std::string& id,
                                       double delta, int64_t nowMs);

// A category or supplier record of the business was renamed: the products naming it by id follow, so that
// the list's filters and search find them by the new name. Call it inside the rename's transaction.
void followRename(store::Connection& db, const std::string& businessId, const std::string& collection,
                  const std::string& id, const std::string& name);

// Stores a new product document in the owner's branch (the indexed columns derived as on create) and
// returns its id. Runs no transaction of its own.
std::string addProduct(store::Connection& db, const resources::Owner& owner, const nlohmann::json& doc, int64_t nowMs);

// Whether the owner's branch holds a product with this SKU (or barcode); blank values are never held.
bool branchHoldsSku(store::Connection& db, const resources::Owner& owner, const std::string& sku);
bool branchHoldsBarcode(store::Connection& db, const resources::Owner& owner, const std::string& barcode);

// Takes products of the business out of the catalogue but keeps them on file: their documents move to the
// records store as "deleted:products" with a deletedAt time (the kept counts follow). Answers how many of
// the ids were products of the business. Two statements for the whole list, so that the search index is
// written once rather than once a product. Runs no transaction of its own.
int archiveProducts(store::Connection& db, const std::string& businessId, const std::vector<std::string>& ids,
                    int64_t nowMs);

}  // namespace tolvaro::products
