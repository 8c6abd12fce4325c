// The demo stores: the retail demo may use WooCommerce (a local store with three waiting orders, one of
// an SKU the shop does not hold), Shopify (a store to pick on the consent page) and Amazon (not configured
// here); the projects studio has a Squarespace store connected to its online-store project's income.
// Store credentials are random and kept only in the store files under the stores folder.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "features/ecommerce/ecommerce.hpp"
#include "features/finance/finance.hpp"

namespace tolvaro::ecommerce {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Adds each code to both JSON array columns of the business. '$[#]' is the position just past the
// last element, so json_insert appends there, and NOT EXISTS skips a column that already holds the
// code. Running the seed twice therefore leaves one copy, and a code held in one column is still
// added to the other. The column names come from the fixed list here, while the values are bound.
void grantCodes(SeedContext& s, const std::vector<std::string>& codes) {
  for (const auto& code : codes) {
    for (const char* column : {"extra_permission_codes", "permission_codes"}) {
      s.db.query(std::string("UPDATE businesses SET ") + column + " = json_insert(" + column +
                     ", '$[#]', ?) WHERE id = ? AND NOT EXISTS (SELECT 1 FROM json_each(" + column +
                     ") WHERE value = ?)",
                 code, s.businessId, code)
          .run();
    }
  }
}

// Writes one store file as <storesDir>/<platform>/<host>.json, replacing one that is already
// there. It answers false when no stores folder is set or the write fails, and only the second
// case is logged.
bool writeStore(SeedContext& s, const std::string& platform, const std::string& host, const json& store) {
  const std::string& root = s.svc.settings.storesDir;
  if (root.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(root) / platform, ec);
  const fs::path file = fs::path(root) / platform / (host + ".json");
  std::ofstream out(file, std::ios::trunc);
  out << store.dump(2) << "\n";
  // Closing flushes the buffer, so a late write error shows in the check below. A folder that
  // could not be created ends there too, because the file then never opened.
  out.close();
  if (!out) {
    s.svc.log("demo store: cannot write " + file.string());
    return false;
  }
  // The file holds the credentials in plain text, so only its owner may read or write it.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ec);
  return true;
}

// {sku, name, price, stock} of main-branch products by SKU, the store's stock set apart from ours.
json productsOf(SeedContext& s, const std::vector<std::string>& skus) {
  json out = json::array();
  for (const auto& sku : skus) {
    auto q = s.db.query("SELECT name, data FROM products WHERE business_id = ? AND branch_id = ? AND sku = ? LIMIT 1",
                        s.businessId, s.mainBranchId, sku);
    // An SKU the main branch does not hold is left out, so the result can be shorter than the list
    // asked for.
    if (!q.step()) continue;
    json doc = json::parse(q.text(1), nullptr, false);
    out.push_back({{"sku", sku}, {"name", q.text(0)}, {"price", doc.value("price", 0.0)}, {"stock", 100}});
  }
  return out;
}

// Builds an order in the shape LocalStorePlatform::orders reads. Each line must hold a numeric
// price and quantity, as the total is summed from them and rounded to cents: 2 at 19.99 gives
// 39.98.
json order(const std::string& id, const std::string& createdAt, const std::string& currency,
           const std::string& customer, const json& lines) {
  double total = 0;
  for (const auto& l : lines) total += l["price"].get<double>() * l["quantity"].get<double>();
  return {{"id", id},          {"number", "#" + id},     {"createdAt", createdAt}, {"currency", currency},
          {"customer", customer}, {"lines", lines}, {"total", std::round(total * 100) / 100}};
}

void seedRetail(SeedContext& s) {
  grantCodes(s, {"ecommerce_woocommerce", "ecommerce_shopify", "ecommerce_amazon"});
  const std::string currency = finance::businessCurrency(s.db, s.businessId);
  const json products = productsOf(s, {"ACC-CHG-0001", "ACC-GEN-0001", "ACC-CAS-0001"});
  // The orders below pick products by index 0 to 2, so all three must have been found. The
  // permission codes are granted by then and stay.
  if (products.size() < 3) return;
  auto line = [&](size_t i, double qty) {
    return json{{"sku", products[i]["sku"]}, {"quantity", qty}, {"price", products[i]["price"]}};
  };
  // A copy, so that the gift card is on sale in this store only and the second store keeps the
  // plain list.
  json web = products;
  web.push_back({{"sku", "WEB-GIFT-CARD"}, {"name", "Web Shop Gift Card"}, {"price", 25}, {"stock", 40}});
  // Order 1001 totals twice the first product's price, 1002 the second plus the third, and 1003 is
  // 25 for the gift card.
  const json orders = json::array(
      {order("1001", isoTime(s.now - 26 * 3600 * 1000LL), currency, "Avery Online", json::array({line(0, 2)})),
       order("1002", isoTime(s.now - 5 * 3600 * 1000LL), currency, "Jordan Web", json::array({line(1, 1), line(2, 1)})),
       order("1003", isoTime(s.now - 2 * 3600 * 1000LL), currency, "Riley Gift",
             json::array({json{{"sku", "WEB-GIFT-CARD"}, {"quantity", 1}, {"price", 25}}}))});
  writeStore(s, "woocommerce", "demo-webshop.example.com",
             {{"name", "Demo Web Shop"},
              {"currency", currency},
              {"credentials", json::array({{{"apiKey", "ck_" + crypto::randomHex(20)},
                                            {"apiSecret", "cs_" + crypto::randomHex(20)}}})},
              {"products", web},
              {"orders", orders}});
  // With no credential set to match, this store can be opened only with a token from
  // LocalStorePlatform::grant.
  writeStore(s, "shopify", "demo-boutique.myshopify.com",
             {{"name", "Demo Boutique"},
              {"currency", currency},
              {"credentials", json::array()},
              {"products", products},
              {"orders", json::array({order("5001", isoTime(s.now - 3 * 3600 * 1000LL), currency, "Casey Boutique",
                                            json::array({line(2, 2)}))})}});
}

// Unlike the retail demo, this one also inserts the connection row, so its store starts out
// connected. Without a project of category 'ecommerce' it does nothing.
void seedStudio(SeedContext& s) {
  std::string projectId;
  {
    auto q = s.db.query("SELECT id FROM projects WHERE business_id = ? AND json_extract(doc, '$.category') = 'ecommerce' "
                        "ORDER BY rowid LIMIT 1",
                        s.businessId);
    if (!q.step()) return;
    projectId = q.text(0);
  }
  grantCodes(s, {"ecommerce_squarespace"});
  const std::string host = "northwind-home.example.com";
  // Kept in a variable because the same key goes into the store file and, sealed, into the
  // connection row.
  const std::string apiKey = "sq_" + crypto::randomHex(24);
  const json line = {{"sku", "NW-LAMP"}, {"quantity", 1}, {"price", 180}};
  // The file comes first: if it cannot be written, no connection is inserted that would point to a
  // missing store. The two orders total 180 and 360.
  if (!writeStore(s, "squarespace", host,
                  {{"name", "Northwind Home Goods"},
                   {"currency", "USD"},
                   {"credentials", json::array({{{"apiKey", apiKey}}})},
                   {"products", json::array({{{"sku", "NW-LAMP"}, {"name", "Arc Floor Lamp"}, {"price", 180}, {"stock", 12}}})},
                   {"orders", json::array({order("NW-2001", isoTime(s.now - 30 * 3600 * 1000LL), "USD", "Hana Sato",
                                                 json::array({line})),
                                           order("NW-2002", isoTime(s.now - 4 * 3600 * 1000LL), "USD", "Omar Haddad",
                                                 json::array({json{{"sku", "NW-LAMP"}, {"quantity", 2}, {"price", 180}}}))})}})) {
    return;
  }
  // The field name must equal the one in the store file, since credentials are compared field for
  // field.
  const std::string sealed = s.svc.secrets.seal(json{{"apiKey", apiKey}}.dump());
  const std::string at = isoTime(s.now);
  s.db.query("INSERT INTO ecommerce_connections(business_id, platform, store_host, store_url, store_name, branch_id, "
             "credentials_sealed, sync_target, project_id, created_at, updated_at) "
             "VALUES (?, 'squarespace', ?, ?, 'Northwind Home Goods', ?, ?, ?, ?, ?, ?)",
             s.businessId, host, "https://" + host, s.mainBranchId, sealed, kProjectIncome, projectId, at, at)
      .run();
}

}  // namespace

// Matches the exact business type; other types get no demo store.
void seedDemo(SeedContext& s) {
  if (s.businessType == "Retail Store") seedRetail(s);
  else if (s.businessType == "Finance & Projects") seedStudio(s);
}

}  // namespace tolvaro::ecommerce
