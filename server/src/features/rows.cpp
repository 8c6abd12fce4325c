#include "features/rows.hpp"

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

http::Reply deleteOwnRow(store::Connection& db, const std::string& table, const std::string& businessId,
                         const std::string& id, const std::string& notFound, const std::string& deleted) {
  if (db.query("DELETE FROM " + table + " WHERE id = ? AND business_id = ?", id, businessId).run() == 0)
    http::fail(404, notFound);
  return http::ok(nlohmann::json{{"id", id}}, deleted);
}

}  // namespace tolvaro
