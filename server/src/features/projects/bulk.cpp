/*
 * Takes lists of project entries in and out. An import loads the project first, then passes each
 * item to addEntry and turns a refusal into one that names the item's position. A bulk delete
 * drops rows of one kind from one project, while undoing an import only renames the kind so that
 * the rows stay. None of these functions opens a transaction, so when one refuses halfway the
 * earlier writes are undone only if the caller rolls back.
 */
#include "features/projects/bulk.hpp"

#include <set>

#include "core/clock.hpp"
#include "features/projects/clients.hpp"
#include "http/validate.hpp"

namespace tolvaro::projects {

using http::fail;
using nlohmann::json;

std::optional<std::string> staffIdByName(store::Connection& db, const std::string& businessId, const std::string& name) {
  const std::string wanted = http::trim(name);
  if (wanted.empty()) return std::nullopt;
  // Two rows are enough to tell a unique name from a shared one: the second step() below finding a
  // row means the name is ambiguous. Project clients sit in the same users table, hence the role
  // condition.
  auto s = db.query("SELECT id FROM users WHERE business_id = ? AND role <> ? AND lower(trim(name)) = lower(?) LIMIT 2",
                    businessId, kClientRole, wanted);
  if (!s.step()) return std::nullopt;
  std::string id = s.text(0);
  if (s.step()) return std::nullopt;
  return id;
}

json employeeJson(const json& entry, const StaffById& staff) {
  // The link wins over the typed name. An employeeId that is not in staff falls through to the
  // name kept in the entry.
  if (auto id = entry.find("employeeId"); id != entry.end() && id->is_string())
    if (auto member = staff.find(id->get<std::string>()); member != staff.end())
      return {{"fullName", member->second.value("name", "")}};
  if (auto name = entry.find("employeeName"); name != entry.end() && name->is_string() && !name->get<std::string>().empty())
    return {{"fullName", *name}};
  return nullptr;
}

http::Guard importGuard(const std::string& code) {
  return {http::Access::Business, {code}, {}, kImportBodyBytes};
}

void requireBulkOperations(const http::Caller& caller) {
  if (!caller.holds("access_bulk_operations")) fail(403, "You do not have permission to import entries");
}

std::vector<std::string> importEntries(store::Connection& db, const std::string& businessId,
                                       const std::string& projectId, EntryKind kind, const json& body, int64_t nowMs) {
  // The project first, so that a closed or unknown project answers as such whatever the list holds.
  if (isClosed(loadProject(db, businessId, projectId))) fail(409, "Project is closed");
  auto it = body.find("entries");
  if (it == body.end() || !it->is_array()) fail(422, "entries must be a list");
  if (it->empty()) fail(422, "entries must hold at least one entry");
  if (it->size() > kMaxImportEntries)
    fail(422, "entries may hold at most " + std::to_string(kMaxImportEntries) + " entries");
  std::vector<std::string> ids;
  ids.reserve(it->size());
  size_t n = 0;
  // Counting starts before the try, so n is the position from 1. Every ApiError leaves as 422
  // whatever its own status was; other exceptions pass through unchanged.
  for (const json& entry : *it) {
    ++n;
    try {
      if (!entry.is_object()) fail(422, "must be an object");
      ids.push_back(addEntry(db, businessId, projectId, kind, entry, nowMs).at("id"));
    } catch (const http::ApiError& e) {
      fail(422, "Entry " + std::to_string(n) + ": " + e.message);
    }
  }
  return ids;
}

std::vector<std::string> deleteIdList(const json& body) {
  auto it = body.find("ids");
  if (it == body.end() || !it->is_array()) fail(422, "ids must be a list");
  if (it->empty()) fail(422, "ids must name at least one entry");
  if (it->size() > kMaxDeleteIds) fail(422, "ids may name at most " + std::to_string(kMaxDeleteIds) + " entries");
  std::vector<std::string> ids;
  ids.reserve(it->size());
  for (const json& v : *it) {
    if (!v.is_string()) fail(422, "ids must be a list of ids");
    ids.push_back(v.get<std::string>());
  }
  return ids;
}

int deleteEntries(store::Connection& db, const std::string& businessId, const std::string& projectId, EntryKind kind,
                  const std::vector<std::string>& ids) {
  if (isClosed(loadProject(db, businessId, projectId))) fail(409, "Project is closed");
  int deleted = 0;
  // The set drops repeated ids. An id that fails one of the four conditions deletes no row and
  // adds 0.
  for (const std::string& id : std::set<std::string>(ids.begin(), ids.end()))
    deleted += db.query("DELETE FROM project_entries WHERE id = ? AND project_id = ? AND business_id = ? AND kind = ?", id,
                        projectId, businessId, kindName(kind))
                   .run();
  return deleted;
}

int removeImportedEntries(store::Connection& db, const std::string& businessId, const std::vector<std::string>& ids,
                          int64_t nowMs) {
  const std::string at = isoTime(nowMs);
  // Each project is loaded once, at its first entry, however many of the ids belong to it.
  std::map<std::string, bool> closed;  // by project id
  int removed = 0;
  for (const std::string& id : std::set<std::string>(ids.begin(), ids.end())) {
    // Entries already moved out are passed over, so undoing the same import twice answers 0 and
    // never prefixes a kind twice.
    auto s = db.query("SELECT project_id FROM project_entries WHERE id = ? AND business_id = ? AND kind NOT LIKE 'deleted:%'",
                      id, businessId);
    if (!s.step()) continue;
    const std::string projectId = s.text(0);
    auto known = closed.find(projectId);
    if (known == closed.end()) known = closed.emplace(projectId, isClosed(loadProject(db, businessId, projectId))).first;
    if (known->second) fail(409, "Project is closed");
    removed += db.query("UPDATE project_entries SET kind = 'deleted:' || kind, updated_at = ? WHERE id = ? AND "
                        "business_id = ?",
                        at, id, businessId)
        .run();
  }
  return removed;
}

}  // namespace tolvaro::projects
