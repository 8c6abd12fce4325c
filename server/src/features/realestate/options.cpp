// The agency's own option lists: GET /admin/real-estate/property-options?listType=, POST {listType, name},
// PATCH /{id} {name}, DELETE /{id}. A list is "property_type", "purpose" or "furnishing"; names are unique
// within a list in any case. Properties and units keep the name as text, so changing or deleting an
// option leaves them as they are.
#include "core/clock.hpp"
#include "features/realestate/realestate.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace realestate {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The match is exact, so "purpose" passes while "Purpose" or a missing listType gets the 422. The
// query of a GET and the body of a POST both go through here before their value reaches SQL.
std::string listTypeOf(const std::string& value) {
  for (const auto& t : kListTypes)
    if (t == value) return t;
  fail(422, "listType must be one of property_type, purpose, furnishing");
}

// The trimmed name is what requireFreeName compares and what gets stored, so " Villa " and "Villa"
// count as the same name.
std::string nameOf(const json& b) { return http::trim(http::needString(b, "name")); }

// 409 when the list already holds the name (any case) under another id.
void requireFreeName(store::Connection& db, const std::string& businessId, const std::string& listType,
                     const std::string& name, const std::string& exceptId = {}) {
  // On a create no exceptId is passed and the whole list is compared. On a rename the option's own
  // id is left out, so changing "villa" to "Villa" does not clash with itself.
  auto s = db.query("SELECT 1 FROM re_property_options WHERE business_id = ? AND list_type = ? "
                    "AND name = ? COLLATE NOCASE AND id != ?",
                    businessId, listType, name, exceptId);
  if (s.step()) fail(409, "\"" + name + "\" is already in this list");
}

json optionOf(const std::string& id, const std::string& listType, const std::string& name) {
  return {{"id", id}, {"listType", listType}, {"name", name}};
}

// The option's list type, or a 404.
std::string requireOption(store::Connection& db, const std::string& businessId, const std::string& id) {
  // The business id is part of the lookup, so an option of another business gives the same 404 as
  // an unknown id.
  auto s = db.query("SELECT list_type FROM re_property_options WHERE business_id = ? AND id = ?", businessId, id);
  if (!s.step()) fail(404, "Option not found");
  return s.text(0);
}

Reply listOptions(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string listType = listTypeOf(ctx.query("listType"));
  json out = json::array();
  // Rowid order keeps the options in the order they were added, and a new one appears at the end.
  auto s = ctx.db.query("SELECT id, name FROM re_property_options WHERE business_id = ? AND list_type = ? ORDER BY rowid",
                        businessId, listType);
  while (s.step()) out.push_back(optionOf(s.text(0), listType, s.text(1)));
  return http::ok(out);
}

Reply createOption(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string listType = listTypeOf(http::needString(b, "listType"));
  const std::string name = nameOf(b);
  // The name check and the insert share one transaction. A 409 leaves before the commit, so
  // nothing is stored.
  store::Transaction tx(ctx.db);
  requireFreeName(ctx.db, businessId, listType, name);
  const std::string id = insertOption(ctx.db, businessId, listType, name, ctx.now());
  tx.commit();
  return http::created(optionOf(id, listType, name), "Option added");
}

Reply updateOption(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const std::string name = nameOf(ctx.object());
  store::Transaction tx(ctx.db);
  // The body of a PATCH holds no list type. It is read from the stored row, because the new name
  // has to be free in that option's own list.
  const std::string listType = requireOption(ctx.db, businessId, id);
  requireFreeName(ctx.db, businessId, listType, name, id);
  ctx.db.query("UPDATE re_property_options SET name = ? WHERE business_id = ? AND id = ?", name, businessId, id).run();
  tx.commit();
  return http::ok(optionOf(id, listType, name), "Option updated");
}

Reply deleteOption(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  // This must run before the delete: it gives the 404 for an unknown id and reads the list type
  // that the answer still needs once the row is gone.
  const std::string listType = requireOption(ctx.db, businessId, id);
  // RETURNING hands over the name of the row as it is deleted, so no separate select is needed to
  // keep the label.
  keepRemovedLabels(ctx, ctx.db.query("DELETE FROM re_property_options WHERE business_id = ? AND id = ? RETURNING name",
                                      businessId, id),
                    {"name"});
  tx.commit();
  return http::ok(json{{"id", id}, {"listType", listType}}, "Option deleted");
}

}  // namespace

std::string insertOption(store::Connection& db, const std::string& businessId, const std::string& listType,
                         const std::string& name, int64_t nowMs) {
  // Neither the list type nor the name is checked here. createOption does both first, and a new
  // caller must do the same or the list can end up with duplicates. The id and created_at come
  // from the same nowMs.
  const std::string id = resources::newId(nowMs);
  db.query("INSERT INTO re_property_options(id, business_id, list_type, name, created_at) VALUES (?, ?, ?, ?, ?)", id,
           businessId, listType, name, isoTime(nowMs))
      .run();
  return id;
}

void registerOptions(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_re_properties"}};
  reg.route("GET", "/admin/real-estate/property-options", manage, listOptions);
  reg.route("POST", "/admin/real-estate/property-options", manage, createOption);
  reg.route("PATCH", "/admin/real-estate/property-options/{id}", manage, updateOption);
  reg.route("DELETE", "/admin/real-estate/property-options/{id}", manage, deleteOption);
}

}  // namespace realestate

}  // namespace tolvaro
