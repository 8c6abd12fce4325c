/*
 * Turns SQL results into JSON and removes rows while keeping a few label fields of what was
 * deleted. Callers pass a reader function that converts the current row. Both removal helpers fill
 * ctx.removed through labelsAt from the first row, then step the statement to its end.
 */
#include "features/rows.hpp"

#include <vector>

namespace tolvaro {

nlohmann::json rowsOf(store::Stmt s, RowOf of) {
  nlohmann::json out = nlohmann::json::array();
  while (s.step()) out.push_back(of(s));
  return out;
}

nlohmann::json rowOr404(store::Stmt s, RowOf of, const std::string& notFound) {
  if (!s.step()) http::fail(404, notFound);
  return of(s);
}

namespace {

// The label fields that the columns of `s` from `first` on hold, under `keys` in order.
nlohmann::json labelsAt(const store::Stmt& s, int first, const std::vector<const char*>& keys) {
  nlohmann::json out = nlohmann::json::object();
  int col = first;
  for (const char* key : keys) {
    // Null and empty columns are left out, but col still moves on, so later keys stay matched to
    // their columns.
    if (!s.isNull(col)) {
      std::string text = s.text(col);
      if (!text.empty()) out[key] = std::move(text);
    }
    ++col;
  }
  return out;
}

}  // namespace

bool keepRemovedLabels(http::Ctx& ctx, store::Stmt s, std::initializer_list<const char*> keys) {
  if (!s.step()) return false;
  ctx.removed = labelsAt(s, 0, keys);
  while (s.step()) {
  }
  return true;
}

http::Reply deleteOwnRow(http::Ctx& ctx, const std::string& table, const std::string& businessId,
                         const std::string& id, const std::string& notFound, const std::string& deleted,
                         std::initializer_list<LabelColumn> labels) {
  std::string returning = "id";
  std::vector<const char*> keys;
  for (const auto& l : labels) {
    returning += ", " + l.sql;
    keys.push_back(l.key);
  }
  // The id is returned first, which is why labelsAt starts at column 1 below.
  auto s = ctx.db.query("DELETE FROM " + table + " WHERE id = ? AND business_id = ? RETURNING " + returning, id,
                        businessId);
  if (!s.step()) http::fail(404, notFound);
  ctx.removed = labelsAt(s, 1, keys);
  while (s.step()) {
  }
  return http::ok(nlohmann::json{{"id", id}}, deleted);
}

}  // namespace tolvaro
