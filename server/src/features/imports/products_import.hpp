// Products from a spreadsheet: POST /admin/products/import {rows, filename?} and the sheet sync share
// importProducts, which stores the rows in one go inside the caller's transaction.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::imports {

struct ProductImport {
  int success = 0;
  nlohmann::json errors = nlohmann::json::array();  // [{row, message}]
  std::vector<std::string> ids;                     // the created products, in row order
  std::vector<size_t> storedRows;                   // the index in `rows` of each created product
};

// Each row: name (required), sku, barcode, category ("Parent > Child"), supplier, manufacturer, condition,
// description, physicalLocation, imageUrl (texts); price, minSellingPrice, cost, stock, lowStockThreshold
// (numbers or numeric text; stock keeps 3 decimals); warrantyDays (whole); isTaxExcluded (true/false);
// status ("active", "pending", "inactive"); row (the sheet row number for errors; else index + 2).
// Categories, suppliers, manufacturers and conditions are matched by name in any letter case and created
// when missing. A SKU or barcode the branch already holds, or one an earlier row took, is a row error.
ProductImport importProducts(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                             const nlohmann::json& rows, int64_t nowMs);

}  // namespace tolvaro::imports
