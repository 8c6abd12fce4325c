// Rows as JSON, and their removal, for handlers that answer straight from SQL.
#pragma once
#include <initializer_list>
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

// A label field of a row for the activity log (see http::Ctx::removed): the key it is shown under (name,
// title, fullName or email) and the SQL over the row that reads it.
struct LabelColumn {
  const char* key;
  std::string sql;
};

// Keeps in ctx.removed the label fields of the record that `s` reads (a SELECT just before its DELETE, or a
// DELETE ... RETURNING): the first row's columns under `keys` in order, those that are texts and not empty.
// False, ctx.removed left as it is, when `s` gives no row. Runs `s` to its end.
bool keepRemovedLabels(http::Ctx& ctx, store::Stmt s, std::initializer_list<const char*> keys);

// Deletes the business's row of `table` with the id, keeps its `labels` in ctx.removed, and answers {id}
// with `deleted`; 404 with `notFound` when the business has no such row.
http::Reply deleteOwnRow(http::Ctx& ctx, const std::string& table, const std::string& businessId,
                         const std::string& id, const std::string& notFound, const std::string& deleted,
                         std::initializer_list<LabelColumn> labels);

}  // namespace tolvaro
