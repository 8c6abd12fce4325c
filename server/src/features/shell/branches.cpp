// Adding, renaming and removing branches of the caller's business. The main business is changed through
// the business settings and is never deleted here. A deleted branch's records stay on file; a request
// naming it in X-Branch-Id is refused from then on, as for any branch that is not the caller's.
#include "core/clock.hpp"
#include "features/registry.hpp"
#include "features/rows.hpp"
#include "features/shell/common.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro {

namespace {

using http::Ctx;
using http::fail;
using nlohmann::json;
using shell::textOrNull;

const http::Guard kManage{http::Access::Business, {"manage_businesses"}};

// Reads the answer back from the tables, with businessType taken from the business. isMain is
// fixed to false because the ids passed in are those of a new branch or of one that ownBranch let
// through.
json branchRecord(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query("SELECT br.id, br.name, br.phone, br.country, b.business_type, br.status FROM branches br "
                    "JOIN businesses b ON b.id = br.business_id WHERE br.id = ? AND br.business_id = ?",
                    id, businessId);
  if (!s.step()) fail(404, "Branch not found");
  return {{"id", s.text(0)},        {"name", s.text(1)},  {"phone", textOrNull(s.text(2))},
          {"country", textOrNull(s.text(3))}, {"isMain", false}, {"businessType", textOrNull(s.text(4))},
          {"status", s.text(5)}};
}

// A branch of the caller's business other than the main one: 404 for another business's, 409 for the main.
std::string ownBranch(Ctx& ctx) {
  const std::string& businessId = ctx.user().businessId;
  const std::string& id = ctx.param("id");
  auto s = ctx.db.query("SELECT is_main FROM branches WHERE id = ? AND business_id = ?", id, businessId);
  if (!s.step()) fail(404, "Branch not found");
  // Either mark makes a branch the main one: the flag, or an id equal to the business id. The
  // switcher list leaves rows out by the same two tests.
  if (s.i64(0) != 0 || id == businessId) fail(409, "The main business is changed in the business settings");
  return id;
}

// nullopt means the field was not sent; an empty phone or country means it is to be cleared.
struct BranchFields {
  std::optional<std::string> name, phone, country;
};

BranchFields readBranch(const json& b, bool creating) {
  BranchFields f;
  if (auto it = b.find("name"); it != b.end() && !it->is_null()) f.name = http::trim(http::textValue(*it, "name"));
  // A new branch must have a name. An update may leave the key out, but a name sent as null or
  // blank is refused, so a name that is set on return is not empty.
  if ((creating || b.contains("name")) && (!f.name || f.name->empty())) fail(422, "Branch name is required");
  if (auto it = b.find("phone"); it != b.end()) {
    f.phone = it->is_null() ? "" : http::trim(http::textValue(*it, "phone"));
    if (!f.phone->empty() && !http::isE164Phone(*f.phone)) fail(422, "Invalid phone number");
  }
  if (auto it = b.find("country"); it != b.end()) {
    f.country = it->is_null() ? "" : http::trim(http::textValue(*it, "country"));
  }
  return f;
}

http::Reply addBranch(Ctx& ctx) {
  BranchFields f = readBranch(ctx.object(), true);
  const std::string& businessId = ctx.user().businessId;
  const int64_t now = ctx.now();
  const std::string id = resources::newId(now);
  store::Transaction tx(ctx.db);
  // The name can be dereferenced because readBranch fails without one when creating. No status is
  // given here, so the record is read back to answer with what the table holds.
  ctx.db
      .query("INSERT INTO branches(id, business_id, name, is_main, phone, country, created_at) VALUES (?, ?, ?, 0, ?, ?, ?)",
             id, businessId, *f.name, f.phone.value_or(""), f.country.value_or(""), isoTime(now))
      .run();
  json saved = branchRecord(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Branch added");
}

http::Reply updateBranch(Ctx& ctx) {
  BranchFields f = readBranch(ctx.object(), false);
  store::Transaction tx(ctx.db);
  const std::string id = ownBranch(ctx);
  const std::string& businessId = ctx.user().businessId;
  // An absent field is bound as NULL and COALESCE keeps the old value; an empty text is not NULL
  // and overwrites it. {"phone": null} thus clears the phone and leaves name and country alone.
  ctx.db
      .query("UPDATE branches SET name = COALESCE(?, name), phone = COALESCE(?, phone), country = COALESCE(?, country) "
             "WHERE id = ? AND business_id = ?",
             f.name, f.phone, f.country, id, businessId)
      .run();
  json saved = branchRecord(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Branch updated");
}

http::Reply deleteBranch(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  const std::string id = ownBranch(ctx);
  const std::string& businessId = ctx.user().businessId;
  {
    // Users name their branch by id, so a branch that still has some is refused; deleting it would
    // leave them pointing at a missing row.
    auto s = ctx.db.query("SELECT COUNT(*) FROM users WHERE business_id = ? AND branch_id = ?", businessId, id);
    const int64_t staff = s.step() ? s.i64(0) : 0;
    if (staff > 0) {
      fail(409, "Move the " + std::to_string(staff) + (staff == 1 ? " employee" : " employees") +
                    " of this branch to another branch first");
    }
  }
  // RETURNING hands over the name as the row goes, since it cannot be read from the table
  // afterwards.
  keepRemovedLabels(
      ctx, ctx.db.query("DELETE FROM branches WHERE id = ? AND business_id = ? RETURNING name", id, businessId),
      {"name"});
  tx.commit();
  return http::ok(json{{"id", id}}, "Branch deleted");
}

}  // namespace

// Called by registerShell, which registers the GET of /admin/branches itself.
void registerBranchChanges(Registry& reg) {
  reg.route("POST", "/admin/branches", kManage, addBranch);
  reg.route("PATCH", "/admin/branches/{id}", kManage, updateBranch);
  reg.route("DELETE", "/admin/branches/{id}", kManage, deleteBranch);
}

}  // namespace tolvaro
