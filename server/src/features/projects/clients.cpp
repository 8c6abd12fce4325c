// Project clients of a business, C = /admin/project-clients/{id}:
//   GET, POST /admin/project-clients     ("manage_clients" or "manage_projects": the project form picks and adds)
//   PATCH C, DELETE C                    ("manage_clients") {name, contactPerson, email, phone, company, notes};
//        a given key that is null or blank clears the field. DELETE takes the client's invoices (their
//        instalments and payments), its portal sign-in, and leaves its projects without a client.
//   GET C/portal-status                  {hasPortalAccess, email}
//   POST C/portal-access {email, password}, DELETE C/portal-access
//        A verified sign-in of role "project-client" in the business, for the client's own e-mail; the
//        welcome mail names the sign-in address and the login e-mail, never the password. Removing it ends
//        its sessions at once.
#include <map>
#include <set>

#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/clients.hpp"
#include "http/validate.hpp"
#include "seed/seed.hpp"

namespace tolvaro::projects {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;


// Keeps the client records of a business and the portal sign-in tied to each. A handler takes the
// business from finance::businessOf and looks the client up under it, so an id of another business
// is answered like an unknown one. Bodies go through valuesOf, which yields the column and value
// pairs that the INSERT and UPDATE are built from. The user_id column links a client to its row in
// users: grantPortal sets it, and revokePortal and removeClient delete the users row through it.
// joinClients and checkedClientId bring the same lookup to project rows and project bodies.
const char* const kClientColumns = "id, name, contact_person, email, phone, company, notes, user_id, created_at, updated_at";

// Reads by position in kClientColumns, so a column added or moved there needs the same change
// here. Index 7, user_id, is left out: whether a client has a sign-in is told by portalStatus.
json clientOf(const store::Stmt& s) {
  return {{"id", s.text(0)},      {"name", s.text(1)},  {"contactPerson", s.text(2)}, {"email", s.text(3)},
          {"phone", s.text(4)},   {"company", s.text(5)}, {"notes", s.text(6)},       {"createdAt", s.text(8)},
          {"updatedAt", s.text(9)}};
}

// One optional field: its key in the body, its column, and the length limit handed to
// optionalText. The column name is joined into the SQL text, so it has to stay a constant of this
// code and not come from a request.
struct ClientField {
  const char* key;
  const char* column;
  size_t max;
};
// The name is not in this table because it may not be blank; valuesOf handles it first. A new row
// here also needs its column in kClientColumns and its index in clientOf, or the value is stored
// but not returned.
const ClientField kFields[] = {{"contactPerson", "contact_person", http::kMaxText},
                         {"email", "email", http::kMaxText},
                         {"phone", "phone", http::kMaxText},
                         {"company", "company", http::kMaxText},
                         {"notes", "notes", http::kMaxLongText}};

// The body's values by column, each checked; only the keys the body holds (all of them when creating).
std::vector<std::pair<std::string, std::string>> valuesOf(const json& b, bool creating) {
  // The order of these pairs sets both the order of the columns in the SQL and the order of the
  // binds, which is why it is a vector and not a map.
  std::vector<std::pair<std::string, std::string>> out;
  // A PATCH may leave the name out, but may not blank it: {"phone": ""} passes, {"name": ""} is
  // 422.
  if (creating || b.contains("name")) {
    const std::string name = finance::optionalText(b, "name", http::kMaxText).value_or("");
    if (name.empty()) fail(422, "Client name is required");
    out.emplace_back("name", name);
  }
  for (const ClientField& f : kFields) {
    // On PATCH a missing key leaves its column as it is. On create it goes on as "", so the INSERT
    // names every field's column.
    if (!creating && !b.contains(f.key)) continue;
    const std::string v = finance::optionalText(b, f.key, f.max).value_or("");
    // Empty text skips the format check, since that is how a field is cleared. The key is a char
    // pointer, so it is compared as a std::string; a plain == would compare addresses.
    if (f.key == std::string("email") && !v.empty() && !http::isEmail(v)) fail(422, "email must be an e-mail address");
    if (f.key == std::string("phone") && !v.empty() && !http::isE164Phone(v))
      fail(422, "Please enter a valid phone number");
    out.emplace_back(f.column, v);
  }
  return out;
}

Reply listClients(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  // NOCASE puts "acme" before "Beta", and seq gives clients of the same name a fixed order.
  auto s = ctx.db.query(std::string("SELECT ") + kClientColumns +
                            " FROM project_clients WHERE business_id = ? ORDER BY name COLLATE NOCASE, seq",
                        businessId);
  json out = json::array();
  while (s.step()) out.push_back(clientOf(s));
  return http::ok(out);
}

Reply createClient(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  // The whole body is checked before the transaction opens, so a refused field leaves nothing to
  // undo.
  const auto values = valuesOf(ctx.object(), true);
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  // Both lists grow together, one mark for each column: four fixed ones, then the name and the
  // five of kFields, ten in all on create.
  std::string columns = "id, business_id, created_at, updated_at", marks = "?, ?, ?, ?";
  for (const auto& [column, _] : values) {
    columns += ", " + column;
    marks += ", ?";
  }
  store::Transaction tx(ctx.db);
  auto s = ctx.db.prepare("INSERT INTO project_clients(" + columns + ") VALUES (" + marks + ")");
  // Bind positions start at 1, hence ++i before use. The fixed four take 1 to 4 in the order of
  // the column list, the values take 5 to 10.
  int i = 0;
  for (const auto& v : {id, businessId, at, at}) s.bind(++i, v);
  for (const auto& [_, v] : values) s.bind(++i, v);
  s.run();
  json saved = requireClient(ctx.db, businessId, id);
  tx.commit();
  return http::created(saved, "Client created");
}

Reply updateClient(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& id = ctx.param("id");
  const auto values = valuesOf(ctx.object(), false);
  store::Transaction tx(ctx.db);
  // An UPDATE of an unknown id would match no row without complaint; this lookup turns it into a
  // 404 before anything is written.
  requireClient(ctx.db, businessId, id);
  // Starting with updated_at keeps the SET list valid when the body holds no known key. With
  // {"phone": ""} it becomes "updated_at = ?, phone = ?".
  std::string sets = "updated_at = ?";
  for (const auto& [column, _] : values) sets += ", " + column + " = ?";
  auto s = ctx.db.prepare("UPDATE project_clients SET " + sets + " WHERE id = ? AND business_id = ?");
  int i = 0;
  // The binds follow the marks from left to right: the time, the values, then the id and the
  // business of the WHERE clause.
  s.bind(++i, isoTime(ctx.now()));
  for (const auto& [_, v] : values) s.bind(++i, v);
  s.bind(++i, id);
  s.bind(++i, businessId);
  s.run();
  // The sign-in carries the client's name.
  for (const auto& [column, v] : values)
    if (column == "name")
      ctx.db.query("UPDATE users SET name = ? WHERE id = (SELECT user_id FROM project_clients WHERE id = ?) AND "
                   "business_id = ?",
                   v, id, businessId)
          .run();
  json saved = requireClient(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Client updated");
}

// Deletes what hangs on the client first and its own row last, in one transaction, so a failure
// half-way leaves the client whole. The order matters for the sign-in: the users row is found
// through user_id, which is gone once the client is.
Reply removeClient(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  const json client = requireClient(ctx.db, businessId, id);
  ctx.removed = {{"name", client["name"]}};
  // Instalments and payments go with their invoices; tokens with the sign-in.
  ctx.db.query("DELETE FROM project_client_invoices WHERE business_id = ? AND client_id = ?", businessId, id).run();
  // The role condition keeps this to portal sign-ins. For a client without one the subselect gives
  // NULL, which equals no id, so no user is deleted.
  ctx.db
      .query("DELETE FROM users WHERE role = ? AND business_id = ? AND id = (SELECT user_id FROM project_clients "
             "WHERE id = ?)",
             kClientRole, businessId, id)
      .run();
  // The link sits inside the project's JSON document, so the key is taken out there. Projects of
  // other clients do not match and keep their updated_at.
  ctx.db
      .query("UPDATE projects SET doc = json_remove(doc, '$.projectClientId'), updated_at = ? "
             "WHERE business_id = ? AND json_extract(doc, '$.projectClientId') = ?",
             isoTime(ctx.now()), businessId, id)
      .run();
  ctx.db.query("DELETE FROM project_clients WHERE id = ? AND business_id = ?", id, businessId).run();
  tx.commit();
  return http::ok(json{{"id", id}}, "Client deleted");
}

// ------------------------------------------------------------------------------------ portal sign-in

// The client's sign-in e-mail, when it has one.
std::optional<std::string> loginEmail(store::Connection& db, const std::string& businessId, const std::string& id) {
  // The inner join gives no row when user_id is NULL, so "no sign-in" and "no such client" both
  // come back as nullopt; callers run requireClient first to tell them apart.
  auto s = db.query("SELECT u.email FROM project_clients c JOIN users u ON u.id = c.user_id "
                    "WHERE c.id = ? AND c.business_id = ?",
                    id, businessId);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

Reply portalStatus(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& id = ctx.param("id");
  requireClient(ctx.db, businessId, id);
  const auto email = loginEmail(ctx.db, businessId, id);
  return http::ok(json{{"hasPortalAccess", email.has_value()}, {"email", email ? json(*email) : json(nullptr)}});
}

// Refuses in order: a bad password, an unknown client, a client without an e-mail, an e-mail other
// than the one on file, access already given, an address already taken. Only then is the user
// created and linked, and the mail sent.
Reply grantPortal(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  const std::string email = finance::optionalText(b, "email", http::kMaxText).value_or("");
  // A password of another type is 400. A missing or null one becomes "" and is left to
  // checkNewPassword; the text is passed on untrimmed, so spaces count.
  auto p = b.find("password");
  if (p != b.end() && !p->is_null() && !p->is_string()) fail(400, "password must be a string");
  const std::string password = p == b.end() || p->is_null() ? std::string() : p->get<std::string>();
  accounts::checkNewPassword(password, "password", "Password must be at least 8 characters");

  store::Transaction tx(ctx.db);
  const json client = requireClient(ctx.db, businessId, id);
  const std::string onFile = client["email"];
  if (onFile.empty()) fail(422, "Add an e-mail address to the client first");
  auto lower = [](std::string v) {
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v;
  };
  if (lower(email) != lower(onFile)) fail(422, "The login e-mail must be the client's e-mail on file");
  if (loginEmail(ctx.db, businessId, id)) fail(409, client["name"].get<std::string>() + " already has portal access");
  {
    // The search has no business condition, so an address that signs in to another business is
    // refused too.
    auto s = ctx.db.query("SELECT 1 FROM users WHERE email = ?", onFile);
    if (s.step()) fail(409, "An account with this email already exists");
  }
  const std::string userId = seed::createUser(ctx.db, ctx.svc, businessId, businessId, client["name"], onFile, "",
                                              password, kClientRole, {}, true);
  ctx.db.query("UPDATE project_clients SET user_id = ?, updated_at = ? WHERE id = ? AND business_id = ?", userId,
               isoTime(ctx.now()), id, businessId)
      .run();
  std::string business = "Your business";
  {
    auto s = ctx.db.query("SELECT name FROM businesses WHERE id = ?", businessId);
    if (s.step()) business = s.text(0);
  }
  // The commit comes before the mail, so the client is not told of a sign-in that was not stored.
  tx.commit();
  ctx.svc.outbox.send(onFile, "Your client portal sign-in at " + business,
                      "Hello " + client["name"].get<std::string>() + ",\n\n" + business +
                          " has opened the client portal for you: your projects and invoices, where you can also "
                          "send proof of a payment.\n\nSign in at: " +
                          ctx.svc.publicUrl + "/login\nLogin e-mail: " + onFile + "\n\n" + business +
                          " gives you your password; you can change it in your profile after signing in.",
                      "", isoTime(ctx.now()));
  return http::ok(json{{"hasPortalAccess", true}, {"email", onFile}}, "Portal access granted");
}

Reply revokePortal(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const std::string& id = ctx.param("id");
  store::Transaction tx(ctx.db);
  const json client = requireClient(ctx.db, businessId, id);
  if (!loginEmail(ctx.db, businessId, id)) fail(409, client["name"].get<std::string>() + " has no portal access");
  // The tokens go with the user, so its next request is refused.
  ctx.db
      .query("DELETE FROM users WHERE role = ? AND business_id = ? AND id = (SELECT user_id FROM project_clients "
             "WHERE id = ?)",
             kClientRole, businessId, id)
      .run();
  // Runs after the user is deleted: clearing user_id first would leave the subselect above with
  // NULL, and the account would stay.
  ctx.db.query("UPDATE project_clients SET user_id = NULL, updated_at = ? WHERE id = ? AND business_id = ?",
               isoTime(ctx.now()), id, businessId)
      .run();
  tx.commit();
  return http::ok(json{{"hasPortalAccess", false}, {"email", nullptr}}, "Portal access revoked");
}

}  // namespace

json requireClient(store::Connection& db, const std::string& businessId, const std::string& id) {
  auto s = db.query(std::string("SELECT ") + kClientColumns + " FROM project_clients WHERE id = ? AND business_id = ?", id,
                    businessId);
  if (!s.step()) fail(404, "Client not found");
  return clientOf(s);
}

// Works in two passes: the first collects the distinct ids, the second writes the result of the
// one query into the rows.
void joinClients(store::Connection& db, const std::string& businessId, json& rows) {
  json ids = json::array();
  // Rows naming A, B, A and none give the ids A and B, each asked for once.
  std::set<std::string> seen;
  for (const auto& row : rows) {
    auto it = row.find("projectClientId");
    if (it != row.end() && it->is_string() && seen.insert(it->get<std::string>()).second) ids.push_back(*it);
  }
  std::map<std::string, json> found;
  // The ids travel as one JSON array that json_each unfolds, so the statement has two marks
  // however many ids there are. With no ids the query is skipped and each row gets null.
  if (!ids.empty()) {
    auto s = db.query("SELECT id, name FROM project_clients WHERE business_id = ? AND id IN (SELECT value FROM "
                      "json_each(?))",
                      businessId, ids.dump());
    while (s.step()) found.emplace(s.text(0), json{{"id", s.text(0)}, {"name", s.text(1)}});
  }
  for (auto& row : rows) {
    auto it = row.find("projectClientId");
    auto hit = it != row.end() && it->is_string() ? found.find(it->get<std::string>()) : found.end();
    row["projectClient"] = hit == found.end() ? json(nullptr) : hit->second;
  }
}

// An empty result means "no client", not an error. Text is trimmed before the test, so "  " clears
// the link as "" does.
std::optional<std::string> checkedClientId(store::Connection& db, const std::string& businessId, const json& value) {
  if (value.is_null()) return std::nullopt;
  const std::string id = http::trim(http::textValue(value, "projectClientId"));
  if (id.empty()) return std::nullopt;
  auto s = db.query("SELECT 1 FROM project_clients WHERE id = ? AND business_id = ?", id, businessId);
  if (!s.step()) fail(422, "projectClientId: no such client");
  return id;
}

void registerClients(Registry& reg) {
  const http::Guard manage{http::Access::Business, {"manage_clients"}};
  const http::Guard pick{http::Access::Business, {"manage_clients", "manage_projects"}};
  reg.route("GET", "/admin/project-clients", pick, listClients);
  reg.route("POST", "/admin/project-clients", pick, createClient);
  reg.route("PATCH", "/admin/project-clients/{id}", manage, updateClient);
  reg.route("DELETE", "/admin/project-clients/{id}", manage, removeClient);
  reg.route("GET", "/admin/project-clients/{id}/portal-status", manage, portalStatus);
  reg.route("POST", "/admin/project-clients/{id}/portal-access", manage, grantPortal);
  reg.route("DELETE", "/admin/project-clients/{id}/portal-access", manage, revokePortal);
}

}  // namespace tolvaro::projects
