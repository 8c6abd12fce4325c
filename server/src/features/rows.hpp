// Rows as JSON, and their removal, for handlers that answer straight from SQL.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "http/api.hpp"
#include "store/db.hpp"

namespace tolvaro {

// Reads one row of a statement.
using RowOf = nlohmann::json (*)(const store::Stmt&);

// Every row of `s`, each as `of` reads it.
nlohmann::json rowsOf(store::Stmt s, RowOf of);

// The first row of `s` as `of` reads it; 404 with `notFound` when there is none.
nlohmann::json rowOr404(store::Stmt s, RowOf of, const std::string& notFound);

// Deletes the business's row of `table` with the id and answers {id} with `deleted`; 404 with `notFound`
// when the business has no such row.
http::Reply deleteOwnRow(store::Connection& db, const std::string& table, const std::string& businessId,
                         const std::string& id, const std::string& notFound, const std::string& deleted);

}  // namespace tolvaro
