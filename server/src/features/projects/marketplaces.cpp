// The sales channels of a business's e-commerce projects: {id, name, description, color}.
//   GET /admin/project-marketplaces           every channel, oldest first ("manage_marketplaces", or
//                                             "manage_projects" for the project form's choice)
//   POST, PATCH /{id}, DELETE /{id}           "manage_marketplaces"
// Projects keep a channel's name as text, so a rename or a delete leaves them as they are.
#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/projects.hpp"
#include "http/validate.hpp"

namespace tolvaro::projects {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The demo seed writes under this same collection name, so its three channels appear in the list
// below.
const std::string& kCollection = kMarketplacesCollection;
constexpr size_t kMaxMarketplaceName = 100;

// SQLite lays the row's own columns over the stored JSON, so a column wins over a field of the
// same name in data. The text is pasted into the SELECT and must stay a constant, never built from
// request input.
const std::string kDoc =
    "json_set(data, '$.id', id, '$.branchId', branch_id, '$.createdAt', created_at, '$.updatedAt', updated_at)";

// Lookups, edits and deletes all take their owner from the caller's business, so another
// business's id ends in a 404.
resources::Owner ownerOf(const Ctx& ctx) { return {finance::businessOf(ctx), ""}; }

// The body's fields over `doc`: a blank description or colour clears it.
void applyMarketplaceBody(const json& b, json& doc, bool creating) {
  // A PATCH without a name keeps the stored one, but a PATCH that sends only spaces is refused
  // just as on creation.
  if (creating || b.contains("name")) {
    const std::string name = http::trim(http::needString(b, "name"));
    if (name.empty()) fail(422, "name is required");
    http::checkLength("name", name, kMaxMarketplaceName);
    doc["name"] = name;
  }
  if (b.contains("description")) {
    if (auto t = finance::optionalText(b, "description", http::kMaxLongText)) doc["description"] = *t;
    else doc.erase("description");
  }
  if (b.contains("color")) {
    auto colour = finance::optionalText(b, "color", http::kMaxText);
    // The length test allows the long form only: "#3b82f6" has 7 characters, while "#fff" has 4
    // and is refused whatever isHexColour says of it.
    if (colour && (colour->size() != 7 || !http::isHexColour(*colour)))
      fail(422, "color must be \"#\" and six hexadecimal digits");
    if (colour) doc["color"] = *colour; else doc.erase("color");
  }
}

Reply listMarketplaces(Ctx& ctx) {
  // Channels created at the same moment keep a stable order through seq.
  auto s = ctx.db.query("SELECT " + kDoc + " FROM records WHERE collection = ? AND business_id = ? ORDER BY created_at, seq",
                        kCollection, finance::businessOf(ctx));
  // Each row already arrives as JSON text, so the answer is joined by hand without parsing. The
  // counter n places the commas and gives the total: three rows make two commas and "total":3, and
  // no rows give an empty list with total 0.
  std::string body = "{\"data\":[";
  int n = 0;
  while (s.step()) {
    if (n++) body += ',';
    body += s.text(0);
  }
  body += "],\"total\":" + std::to_string(n) + "}";
  return Reply{200, std::move(body)};
}

}  // namespace

void registerMarketplaces(Registry& reg) {
  resources::Engine& engine = reg.engine;
  const std::string path = "/admin/project-marketplaces";
  const http::Guard manage{http::Access::Business, {"manage_marketplaces"}};
  reg.route("GET", path, {http::Access::Business, {"manage_marketplaces", "manage_projects"}}, listMarketplaces);
  // The handlers keep a reference to the registry's engine, so it must outlive the routes.
  reg.route("POST", path, manage, [&engine](Ctx& ctx) {
    json doc = json::object();
    applyMarketplaceBody(ctx.object(), doc, true);
    const resources::Owner owner = ownerOf(ctx);
    json saved = engine.insert(ctx.db, kCollection, {owner.businessId, owner.businessId}, doc, ctx.now());
    return http::created(saved, "Marketplace created");
  });
  reg.route("PATCH", path + "/{id}", manage, [&engine](Ctx& ctx) {
    const std::string& id = ctx.param("id");
    const json& b = ctx.object();
    // Find, replace and the second find form one unit; a failed rule leaves before the commit.
    store::Transaction tx(ctx.db);
    auto doc = engine.find(ctx.db, kCollection, ownerOf(ctx), id);
    if (!doc) fail(404, "Marketplace not found");
    applyMarketplaceBody(b, *doc, false);
    engine.replace(ctx.db, kCollection, ownerOf(ctx), id, *doc, ctx.now());
    // Read again so that the answer shows the record as stored, not the edited copy. The record is
    // known to exist, having just been replaced in this transaction.
    json saved = *engine.find(ctx.db, kCollection, ownerOf(ctx), id);
    tx.commit();
    return http::ok(saved, "Marketplace updated");
  });
  reg.route("DELETE", path + "/{id}", manage, [&engine](Ctx& ctx) {
    const std::string& id = ctx.param("id");
    if (!engine.removeWithLabel(ctx, kCollection, ownerOf(ctx), id)) fail(404, "Marketplace not found");
    return http::ok(json{{"id", id}}, "Marketplace deleted");
  });
}

}  // namespace tolvaro::projects
