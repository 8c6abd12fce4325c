// /admin/ecommerce/*: the business's store connections, their credentials and consent pages, sync
// targets, syncs and disconnects (see ecommerce.hpp).
#include "features/ecommerce/ecommerce.hpp"

#include <algorithm>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/projects.hpp"
#include "features/rows.hpp"
#include "http/consent.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace ecommerce {

using http::Access;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Built on the first call and kept until the program ends, so the pointers and references that
// findPlatform, platformOf and the consent routes hold stay valid. The order here is the order in
// which list and allowedPlatforms answer. Entries with Auth::OAuth name no fields, since they
// connect through the consent page; for the others the fields are what connect demands from the
// request.
const std::vector<Platform>& platforms() {
  static const std::vector<Platform> list = {
      {"shopify", "Shopify", Auth::OAuth, false, {}},
      {"woocommerce", "WooCommerce", Auth::Credentials, false, {"storeUrl", "apiKey", "apiSecret"}},
      {"bigcommerce", "BigCommerce", Auth::OAuth, false, {}},
      {"wix", "Wix", Auth::OAuth, false, {}},
      {"squarespace", "Squarespace", Auth::Credentials, false, {"storeUrl", "apiKey"}},
      {"magento", "Magento", Auth::Credentials, false, {"storeUrl", "accessToken"}},
      {"opencart", "OpenCart", Auth::Credentials, false, {"storeUrl", "apiKey"}},
      {"prestashop", "PrestaShop", Auth::Credentials, false, {"storeUrl", "apiKey"}},
      {"amazon", "Amazon", Auth::OAuth, true, {}},
      {"ebay", "eBay", Auth::OAuth, true, {}},
      {"tiktokshop", "TikTok Shop", Auth::OAuth, true, {}},
      {"etsy", "Etsy", Auth::OAuth, true, {}},
      {"metashops", "Facebook & Instagram Shops", Auth::OAuth, true, {}},
      {"googleshopping", "Google Shopping", Auth::OAuth, true, {}},
      {"daraz", "Daraz", Auth::OAuth, true, {}},
      {"lazada", "Lazada", Auth::OAuth, true, {}},
      {"shopee", "Shopee", Auth::OAuth, true, {}},
      {"walmart", "Walmart Marketplace", Auth::Credentials, true, {"clientId", "clientSecret"}},
  };
  return list;
}

const Platform* findPlatform(const std::string& id) {
  for (const auto& p : platforms())
    if (id == p.id) return &p;
  return nullptr;
}

// Reads one connection for an answer. The sealed credentials are not selected, so they do not
// reach the client. A missing row throws 404, which setTarget uses as its check that the platform
// is connected.
json connectionJson(store::Connection& db, const std::string& businessId, const std::string& platform) {
  auto s = db.query("SELECT platform, store_url, store_name, branch_id, last_sync_at, last_sync_error, sync_target, "
                    "project_id FROM ecommerce_connections WHERE business_id = ? AND platform = ?",
                    businessId, platform);
  // The numbers are column positions in the SELECT above, so both lists must change together.
  // Columns 4 to 7 turn NULL into JSON null; the first four are read as text directly.
  auto of = [](const store::Stmt& r) -> json {
    auto opt = [&](int i) { return r.isNull(i) ? json() : json(r.text(i)); };
    return {{"platform", r.text(0)}, {"storeUrl", r.text(1)},   {"storeName", r.text(2)}, {"branchId", r.text(3)},
            {"lastSyncAt", opt(4)},  {"lastSyncError", opt(5)}, {"syncTarget", opt(6)},  {"projectId", opt(7)}};
  };
  return rowOr404(std::move(s), of, "This platform is not connected");
}

namespace {

// The web app page that consent ends on. authUrl keeps it with the state, and consentAnswer
// redirects to it with the outcome in the query.
const char* const kReturnTo = "/admin/ecommerce-integrations";
constexpr size_t kMaxCredential = 500;

// Builds the codes in the same way as requireAllowed and the other checks, "ecommerce_" plus the
// platform id, as in "ecommerce_shopify". Changing an id therefore changes the permission it
// needs.
std::vector<std::string> allCodes() {
  std::vector<std::string> out;
  for (const auto& p : platforms()) out.push_back(std::string("ecommerce_") + p.id);
  return out;
}

// permission_codes is a JSON array; json_each turns it into rows, and one row with the code is
// enough. An unknown business gives no rows and so false.
bool businessHolds(store::Connection& db, const std::string& businessId, const std::string& code) {
  auto s = db.query("SELECT 1 FROM businesses b, json_each(b.permission_codes) c WHERE b.id = ? AND c.value = ?",
                    businessId, code);
  return s.step();
}

// The business holds the code and so does the caller.
bool mayUse(Ctx& ctx, const std::string& code) {
  return ctx.user().holds(code) && businessHolds(ctx.db, finance::businessOf(ctx), code);
}

const Platform& platformOf(Ctx& ctx) {
  const Platform* p = findPlatform(ctx.param("platformId"));
  if (!p) fail(422, "Unknown platform");
  return *p;
}

void requireAllowed(Ctx& ctx, const Platform& p) {
  if (!mayUse(ctx, std::string("ecommerce_") + p.id)) {
    fail(403, std::string("Your business may not connect ") + p.name);
  }
}

std::unique_ptr<StorePlatform> storesOf(const Services& svc) {
  return std::make_unique<LocalStorePlatform>(svc.settings.storesDir);
}

// The host of an http(s) address ("https://Shop.Example.com:8443/x" -> "shop.example.com"); "" when it has none
// or it is not a store host.
std::string hostOfUrl(const std::string& url) {
  std::string rest;
  for (const char* scheme : {"https://", "http://"}) {
    const size_t n = std::char_traits<char>::length(scheme);
    if (url.size() > n && std::equal(scheme, scheme + n, url.begin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        })) {
      rest = url.substr(n);
      break;
    }
  }
  if (rest.empty()) return {};
  std::string host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.find('@') != std::string::npos) return {};
  // A port must be one to five digits and is then dropped, so "shop.example.com:8443" and
  // "shop.example.com" name the same host. A colon with nothing after it refuses the address.
  if (auto colon = host.find(':'); colon != std::string::npos) {
    const std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) return {};
    host.resize(colon);
  }
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return isStoreHost(host) ? host : std::string();
}

std::string schemeOf(const std::string& url) {
  return url.size() > 5 && std::tolower(static_cast<unsigned char>(url[4])) == 's' ? "https://" : "http://";
}

// Inserts the connection or renews it, with business and platform together as the key. On a
// renewal branch_id, created_at and the sync target with its project are not in the update list
// and keep their values, while last_sync_error is cleared so that an error from the old
// credentials does not linger.
void saveConnection(store::Connection& db, const std::string& businessId, const std::string& platform,
                    const std::string& branchId, const std::string& storeUrl, const StoreSummary& store,
                    const std::string& sealed, int64_t nowMs) {
  const std::string at = isoTime(nowMs);
  db.query("INSERT INTO ecommerce_connections(business_id, platform, store_host, store_url, store_name, branch_id, "
           "credentials_sealed, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
           "ON CONFLICT(business_id, platform) DO UPDATE SET store_host = excluded.store_host, "
           "store_url = excluded.store_url, store_name = excluded.store_name, "
           "credentials_sealed = excluded.credentials_sealed, last_sync_error = NULL, updated_at = excluded.updated_at",
           businessId, platform, store.host, storeUrl, store.name, branchId, sealed, at, at)
      .run();
}

// The credentials become one JSON object of field names and values before sealing, so code that
// opens them must expect that shape.
std::string sealCredentials(Services& svc, const Credentials& c) {
  json j = json::object();
  for (const auto& [k, v] : c) j[k] = v;
  return svc.secrets.seal(j.dump());
}

std::string notConfigured(const Platform& p) { return std::string(p.name) + " is not configured"; }

// Collects the connected platform ids first and then walks platforms(), so the answer follows the
// order of that table and not the order of the rows. A row whose platform is not in the table is
// left out.
Reply list(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  json out = json::array();
  std::vector<std::string> connected;
  {
    auto s = ctx.db.query("SELECT platform FROM ecommerce_connections WHERE business_id = ?", businessId);
    while (s.step()) connected.push_back(s.text(0));
  }
  for (const auto& p : platforms())
    if (std::find(connected.begin(), connected.end(), p.id) != connected.end())
      out.push_back(connectionJson(ctx.db, businessId, p.id));
  return http::ok(out);
}

Reply allowedPlatforms(Ctx& ctx) {
  json out = json::array();
  for (const auto& p : platforms())
    if (mayUse(ctx, std::string("ecommerce_") + p.id)) out.push_back(p.id);
  return http::ok(out);
}

// Offers the targets whose permission both the caller and the business hold. setTarget asks for
// the same codes, so the two must stay in step.
Reply syncTargets(Ctx& ctx) {
  json out = json::array();
  if (mayUse(ctx, "pos_sales")) out.push_back(kPosOrders);
  if (mayUse(ctx, "manage_project_sales")) out.push_back(kProjectIncome);
  return http::ok(out);
}

// Connects a store with credentials from the request. The input is checked first, then the
// platform is asked, and only accepted credentials are sealed and saved, so a refused attempt
// leaves an existing connection as it was.
Reply connect(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const Platform& p = platformOf(ctx);
  requireAllowed(ctx, p);
  if (p.auth != Auth::Credentials) fail(422, std::string(p.name) + " connects through its sign-in, not with credentials");
  auto stores = storesOf(ctx.svc);
  if (p.needsApproval && !stores->configured(p.id)) fail(422, notConfigured(p));
  const json& b = ctx.object();
  Credentials credentials;
  std::string storeUrl, host;
  for (const char* field : p.fields) {
    auto it = b.find(field);
    std::string value;
    if (it != b.end() && !it->is_null()) value = http::trim(http::textValue(*it, field, kMaxCredential));
    if (value.empty()) fail(422, std::string(field) + " is required");
    if (std::string(field) == "storeUrl") {
      host = hostOfUrl(value);
      if (host.empty()) fail(422, "storeUrl must be an http or https address with a host");
      storeUrl = schemeOf(value) + host;
    } else {
      credentials[field] = value;
    }
  }
  auto store = stores->checkCredentials(p.id, host, credentials);
  if (!store) fail(422, "Credentials were rejected by the store");
  // Platforms without a storeUrl field, such as walmart, pass an empty host to the check and take
  // their address from the store it returns.
  if (storeUrl.empty()) storeUrl = "https://" + store->host;
  // For a user without a branch, the business id takes the place of the branch id.
  const std::string& branch = ctx.user().branchId.empty() ? businessId : ctx.user().branchId;
  saveConnection(ctx.db, businessId, p.id, branch, storeUrl, *store, sealCredentials(ctx.svc, credentials), ctx.now());
  return http::ok(connectionJson(ctx.db, businessId, p.id), std::string(p.name) + " connected");
}

// -------------------------------------------------------------------------------------------- consent

std::string purposeOf(const Platform& p) { return std::string("ecommerce:") + p.id; }

// Starts the consent round: it issues a state for this platform and business and returns the
// address of consentPage. The form on that page posts the state to consentAnswer, which saves the
// connection. The optional shop narrows the choice of stores.
Reply authUrl(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const Platform& p = platformOf(ctx);
  requireAllowed(ctx, p);
  if (p.auth != Auth::OAuth) fail(422, std::string(p.name) + " connects with credentials");
  if (p.needsApproval && !storesOf(ctx.svc)->configured(p.id)) fail(422, notConfigured(p));
  std::string shop = http::trim(ctx.query("shop"));
  if (!shop.empty()) {
    if (shop.size() > 300) fail(422, "shop must be a store address");
    const std::string host = hostOfUrl(shop.find("://") == std::string::npos ? "https://" + shop : shop);
    if (host.empty()) fail(422, "shop must be a store address");
    shop = host;
  }
  const std::string state = http::issueConsentState(ctx, purposeOf(p), businessId, kReturnTo);
  std::string url = ctx.svc.publicUrl + "/api/v1/ecommerce/" + p.id + "/consent?state=" + state;
  if (!shop.empty()) url += "&shop=" + shop;
  return http::jsonReply(200, json{{"url", url}});
}

// Runs on a public route, so the state is what links the page to the user who asked. It is checked
// but not spent here, which lets the page be reloaded; consentAnswer spends it.
Reply consentPage(Ctx& ctx, const Platform& p) {
  const std::string state = ctx.query("state");
  auto row = http::findConsentState(ctx.db, state, purposeOf(p));
  if (!row || row->used || row->expiresAt < ctx.now()) return http::invalidStatePage();
  const std::string shop = ctx.query("shop");
  std::vector<StoreSummary> stores;
  for (auto& s : storesOf(ctx.svc)->consentStores(p.id))
    if (shop.empty() || s.host == shop) stores.push_back(std::move(s));
  const std::string title = std::string("Connect your ") + p.name + " store";
  // Values from the request or the store are escaped before they enter the HTML. The title needs
  // it too, as "Facebook & Instagram Shops" holds an ampersand.
  std::string body = "<h1>" + http::escapeHtml(title) + "</h1>" +
                     "<p>Tolvaro POS asks to read your store's products and orders and to update its stock.</p>"
                     "<form method=\"post\" action=\"/api/v1/ecommerce/" + p.id + "/consent\">"
                     "<input type=\"hidden\" name=\"state\" value=\"" + http::escapeHtml(state) + "\">";
  if (stores.empty()) body += "<p>No stores are available.</p>";
  for (size_t i = 0; i < stores.size(); ++i) {
    body += "<label><input type=\"radio\" name=\"store\" value=\"" + http::escapeHtml(stores[i].host) + "\"" +
            (i == 0 ? " checked" : "") + "> " + http::escapeHtml(stores[i].name) + " (" +
            http::escapeHtml(stores[i].host) + ")</label>";
  }
  body += "<p><button type=\"submit\" name=\"decision\" value=\"allow\">Allow</button>"
          "<button type=\"submit\" name=\"decision\" value=\"deny\">Deny</button></p></form>";
  return http::consentPage(200, title, body, row->origin);
}

// Handles the Allow or Deny sent from consentPage. Without a known state there is no origin to
// return to, so an error page is shown; the later refusals redirect to the page kept with the
// state and carry an error code. The state is spent before the expiry and the decision are looked
// at, so another attempt needs a new one.
Reply consentAnswer(Ctx& ctx, const Platform& p) {
  const std::string state = ctx.req.get_param_value("state");
  auto row = http::findConsentState(ctx.db, state, purposeOf(p));
  if (!row) return http::invalidStatePage();
  auto back = [&](const std::string& query) { return http::redirectBack(row->origin, row->returnTo, query); };
  // Single use: whatever the answer, the state is spent.
  if (!http::spendConsentState(ctx.db, state) || row->expiresAt < ctx.now()) return back("error=invalid_state");
  if (ctx.req.get_param_value("decision") != "allow") return back("error=access_denied");
  // The asking user must still work in that business, and the business may still use the platform.
  std::string branch;
  {
    auto s = ctx.db.query("SELECT COALESCE(branch_id, business_id) FROM users WHERE id = ? AND business_id = ? AND active = 1",
                          row->userId, row->businessId);
    if (!s.step()) return back("error=access_denied");
    branch = s.text(0);
  }
  if (!businessHolds(ctx.db, row->businessId, std::string("ecommerce_") + p.id)) return back("error=access_denied");
  // The host comes from the form, so it is looked up again among the stores the platform offers;
  // one that is not listed ends with unknown_store.
  const std::string host = ctx.req.get_param_value("store");
  auto stores = storesOf(ctx.svc);
  std::optional<StoreSummary> store;
  for (auto& s : stores->consentStores(p.id))
    if (s.host == host) store = std::move(s);
  if (!store) return back("error=unknown_store");
  // An empty grant means there is nothing to connect with, so the round ends before anything is
  // saved.
  Credentials grant = stores->grant(p.id, store->host);
  if (grant.empty()) return back("error=store_unavailable");
  {
    // A reconnect keeps the branch the store was connected in.
    auto s = ctx.db.query("SELECT branch_id FROM ecommerce_connections WHERE business_id = ? AND platform = ?",
                          row->businessId, p.id);
    if (s.step()) branch = s.text(0);
  }
  saveConnection(ctx.db, row->businessId, p.id, branch, "https://" + store->host, *store,
                 sealCredentials(ctx.svc, grant), ctx.now());
  return back(std::string("connected=") + p.id);
}

// ---------------------------------------------------------------------------------- target and sync

Reply setTarget(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const Platform& p = platformOf(ctx);
  requireAllowed(ctx, p);
  const json& b = ctx.object();
  connectionJson(ctx.db, businessId, p.id);  // 404 when not connected
  if (std::string(p.id) == kGoogleShopping) fail(422, "Google Shopping takes no sync target");
  const std::string target = http::needString(b, "syncTarget");
  // Stays empty for pos_orders, so moving from project income to POS orders also clears the stored
  // project.
  std::optional<std::string> projectId;
  if (target == kPosOrders) {
    if (!mayUse(ctx, "pos_sales")) fail(403, "This business cannot sync into POS orders");
  } else if (target == kProjectIncome) {
    if (!mayUse(ctx, "manage_project_sales")) fail(403, "This business cannot sync into project income");
    auto id = http::optString(b, "projectId");
    if (!id || id->empty()) fail(422, "projectId is required");
    if (projects::isClosed(projects::loadProject(ctx.db, businessId, *id))) fail(409, "Project is closed");
    projectId = *id;
  } else {
    fail(422, "syncTarget must be pos_orders or project_income");
  }
  ctx.db.query("UPDATE ecommerce_connections SET sync_target = ?, project_id = ?, updated_at = ? "
               "WHERE business_id = ? AND platform = ?",
               target, projectId, isoTime(ctx.now()), businessId, p.id)
      .run();
  return http::ok(connectionJson(ctx.db, businessId, p.id), "Sync target updated");
}

// Needs the resource engine besides the request, so registerEcommerceRoutes wraps it in a lambda
// that passes the engine in. The business and platform pick the connection, and syncConnection
// does the work.
Reply sync(Ctx& ctx, resources::Engine& engine) {
  const std::string& businessId = finance::businessOf(ctx);
  const Platform& p = platformOf(ctx);
  auto stores = storesOf(ctx.svc);
  return http::ok(syncConnection(ctx.db, engine, *stores, ctx.svc, businessId, p.id, ctx.now()), "Sync complete");
}

Reply disconnect(Ctx& ctx) {
  const std::string& businessId = finance::businessOf(ctx);
  const Platform& p = platformOf(ctx);
  // One statement both deletes the row and returns its address, so a missing connection shows as
  // no row and the name for ctx.removed needs no earlier read.
  auto s = ctx.db.query("DELETE FROM ecommerce_connections WHERE business_id = ? AND platform = ? RETURNING store_url",
                        businessId, p.id);
  if (!s.step()) fail(404, "This platform is not connected");
  ctx.removed = {{"name", std::string(p.name) + " " + s.text(0)}};
  // Steps on until the statement is done, because outside an explicit transaction SQLite commits
  // only once the statement has finished.
  while (s.step()) {
  }
  return http::ok(json{{"platform", p.id}}, "Platform disconnected");
}

}  // namespace

void registerEcommerceRoutes(Registry& reg) {
  // The guard lists the codes of all platforms; connect, authUrl and setTarget then check the code
  // of the one platform in the path.
  const http::Guard any{Access::Business, allCodes()};
  reg.route("GET", "/admin/ecommerce", any, list);
  reg.route("GET", "/admin/ecommerce/allowed-platforms", any, allowedPlatforms);
  reg.route("GET", "/admin/ecommerce/sync-targets", any, syncTargets);
  reg.route("POST", "/admin/ecommerce/{platformId}/connect", any, connect);
  reg.route("GET", "/admin/ecommerce/{platformId}/auth-url", any, authUrl);
  reg.route("PATCH", "/admin/ecommerce/{platformId}/sync-target", any, setTarget);
  // The lambda refers to the engine itself and not to reg, so the engine must live as long as the
  // routes.
  resources::Engine& engine = reg.engine;
  reg.route("PATCH", "/admin/ecommerce/{platformId}/sync", any, [&engine](Ctx& ctx) { return sync(ctx, engine); });
  reg.route("DELETE", "/admin/ecommerce/{platformId}/disconnect", any, disconnect);
  for (const auto& platform : platforms()) {
    if (platform.auth != Auth::OAuth) continue;
    // The consent handlers get a copy of this pointer into the static table, which stays valid
    // after the loop, and so need no platformId from the path.
    const Platform* p = &platform;
    reg.route("GET", std::string("/ecommerce/") + p->id + "/consent", {Access::Public}, [p](Ctx& ctx) { return consentPage(ctx, *p); });
    reg.route("POST", std::string("/ecommerce/") + p->id + "/consent", {Access::Public},
              [p](Ctx& ctx) { return consentAnswer(ctx, *p); });
  }
}

}  // namespace ecommerce

void registerEcommerce(Registry& reg) {
  ecommerce::registerEcommerceRoutes(reg);
  reg.seed(ecommerce::seedDemo);
}

}  // namespace tolvaro
