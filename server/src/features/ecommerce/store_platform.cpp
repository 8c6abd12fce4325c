// The local store files (see store_platform.hpp).
#include "features/ecommerce/store_platform.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/crypto.hpp"

namespace tolvaro::ecommerce {

namespace fs = std::filesystem;
using nlohmann::json;

// Accepts lower-case letters, digits, dots and hyphens, up to 253 characters, starting and ending
// with a letter or digit and without two dots in a row. "shop.example.com" passes;
// "Shop.example.com", "a..b" and "a/b" do not. The host becomes a file name, so what passes here
// names one file directly in the platform's folder.
bool isStoreHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  if (!alnum(host.front()) || !alnum(host.back())) return false;
  char prev = 0;
  for (char c : host) {
    if (!alnum(c) && c != '.' && c != '-') return false;
    if (c == '.' && prev == '.') return false;
    prev = c;
  }
  return true;
}

namespace {

// Writers of store files, so that a read-change-write of one file is never interleaved.
std::mutex& fileMutex() {
  // One mutex serves all the store files of this process. It is not recursive: the public methods
  // that write take it, and the helpers they call must not.
  static std::mutex m;
  return m;
}

bool isPlatformId(const std::string& id) {
  return !id.empty() && id.size() <= 40 &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Only builds the path; whether the file exists shows when it is read.
std::optional<fs::path> storeFile(const std::string& root, const std::string& platform, const std::string& host) {
  if (root.empty() || !isPlatformId(platform) || !isStoreHost(host)) return std::nullopt;
  return fs::path(root) / platform / (host + ".json");
}

// A missing file, malformed JSON and JSON that is not an object all give nullopt. Parsing is told
// not to throw, and its discarded result fails the is_object test.
std::optional<json> readJson(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  json j = json::parse(text.str(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}

// Writes a temporary file beside the target and renames it over, so readers, which take no lock,
// see either the old file or the new one. The temporary name differs only by process, so callers
// must hold fileMutex. It ends in ".tmp-" and the process id, not ".json", so hostsOf passes it
// over.
bool writeJson(const fs::path& file, const json& j) {
  const fs::path tmp = file.string() + ".tmp-" + std::to_string(::getpid());
  {
    // The inner block closes the stream, and so writes out its buffer, before the rename.
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(2) << "\n";
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  return !ec;
}

// Whole numbers are turned into text, so an id stored as 1001 reads as "1001". A missing key or
// any other type reads as empty.
std::string textOf(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return {};
}

// Anything but a finite number counts as 0, including a number stored as text such as "12".
double numberOf(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number()) return 0;
  double v = it->get<double>();
  return std::isfinite(v) ? v : 0;
}

StoreSummary summaryOf(const std::string& host, const json& store) {
  std::string currency = textOf(store, "currency");
  return {host, textOf(store, "name").empty() ? host : textOf(store, "name"), currency.empty() ? "USD" : currency};
}

// Whether the store takes the credentials: one of its credential sets, field for field, or a grant it made.
bool accepts(const json& store, const Credentials& credentials) {
  // A lone access token is hashed and compared with the stored grants, which hold hashes only.
  // When none matches, the credential sets below are still tried.
  if (auto token = credentials.find("accessToken"); token != credentials.end() && credentials.size() == 1) {
    auto grants = store.find("grants");
    const std::string hash = crypto::sha256Hex(token->second);
    if (grants != store.end() && grants->is_array())
      for (const auto& g : *grants)
        if (g.is_string() && crypto::equalTexts(g.get<std::string>(), hash)) return true;
  }
  auto sets = store.find("credentials");
  if (sets == store.end() || !sets->is_array()) return false;
  for (const auto& set : *sets) {
    // An empty set would match empty credentials, so it is skipped.
    if (!set.is_object() || set.empty()) continue;
    // Equal sizes plus every key of the set found with an equal value make the match exact.
    // Against a set of apiKey and apiSecret, an apiKey alone fails with 1 field to 2.
    bool all = set.size() == credentials.size();
    for (const auto& [key, value] : set.items()) {
      auto given = credentials.find(key);
      all = all && value.is_string() && given != credentials.end() && crypto::equalTexts(given->second, value.get<std::string>());
    }
    if (all) return true;
  }
  return false;
}

// The store file's JSON when the store exists and takes the credentials.
std::optional<json> openStore(const std::string& root, const std::string& platform, const std::string& host,
                              const Credentials& credentials) {
  // A bad host, an unreadable file and refused credentials give the same nullopt, so callers
  // cannot tell them apart.
  auto file = storeFile(root, platform, host);
  if (!file) return std::nullopt;
  auto store = readJson(*file);
  if (!store || !accepts(*store, credentials)) return std::nullopt;
  return store;
}

// Hosts of the platform's store files, sorted.
std::vector<std::string> hostsOf(const std::string& root, const std::string& platform) {
  std::vector<std::string> out;
  if (root.empty() || !isPlatformId(platform)) return out;
  std::error_code ec;
  const fs::path dir = fs::path(root) / platform;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    // "shop.example.com.json" has 21 characters and gives the 16 of its host; a bare ".json" is
    // too short.
    if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".json") != 0 || !e.is_regular_file(ec)) continue;
    std::string host = name.substr(0, name.size() - 5);
    // The underscore keeps "_app.json", the platform's own file, out of the stores.
    if (isStoreHost(host)) out.push_back(std::move(host));
  }
  // Directory order is unspecified; sorting keeps lists, and the first match in checkCredentials,
  // stable.
  std::sort(out.begin(), out.end());
  return out;
}

json productJson(const RemoteProduct& p) {
  return {{"sku", p.sku}, {"name", p.name}, {"price", p.price}, {"stock", p.stock}};
}

}  // namespace

// Only the presence of _app.json counts; its content is not read.
bool LocalStorePlatform::configured(const std::string& platform) const {
  if (root_.empty() || !isPlatformId(platform)) return false;
  std::error_code ec;
  return fs::is_regular_file(fs::path(root_) / platform / "_app.json", ec);
}

std::optional<StoreSummary> LocalStorePlatform::checkCredentials(const std::string& platform, const std::string& host,
                                                                 const Credentials& credentials) const {
  if (credentials.empty()) return std::nullopt;
  if (!host.empty()) {
    auto store = openStore(root_, platform, host, credentials);
    if (!store) return std::nullopt;
    return summaryOf(host, *store);
  }
  // Without a host, the first store in sorted order that takes the credentials is the answer.
  for (const auto& h : hostsOf(root_, platform)) {
    if (auto store = openStore(root_, platform, h, credentials)) return summaryOf(h, *store);
  }
  return std::nullopt;
}

// Lists stores without asking for credentials, and leaves out files that cannot be read.
std::vector<StoreSummary> LocalStorePlatform::consentStores(const std::string& platform) const {
  std::vector<StoreSummary> out;
  for (const auto& host : hostsOf(root_, platform)) {
    if (auto store = readJson(fs::path(root_) / platform / (host + ".json"))) out.push_back(summaryOf(host, *store));
  }
  return out;
}

// The token is returned only here, as the file keeps just its hash; a lost one needs a new grant.
// Earlier grants stay valid because the new hash is appended. Empty credentials mean failure.
Credentials LocalStorePlatform::grant(const std::string& platform, const std::string& host) {
  const std::string token = crypto::randomToken(32);
  auto file = storeFile(root_, platform, host);
  if (!file) return {};
  // Held from the read to the write, or two grants at once could each save a list lacking the
  // other's hash.
  std::lock_guard lock(fileMutex());
  auto store = readJson(*file);
  if (!store) return {};
  if (!(*store)["grants"].is_array()) (*store)["grants"] = json::array();
  (*store)["grants"].push_back(crypto::sha256Hex(token));
  // A token whose hash was not saved would never be accepted, so none is handed out.
  if (!writeJson(*file, *store)) return {};
  return {{"accessToken", token}};
}

// nullopt means the store could not be opened, an empty list that it has no products. Entries
// without an SKU are dropped.
std::optional<std::vector<RemoteProduct>> LocalStorePlatform::products(const std::string& platform, const std::string& host,
                                                                       const Credentials& credentials) const {
  auto store = openStore(root_, platform, host, credentials);
  if (!store) return std::nullopt;
  std::vector<RemoteProduct> out;
  if (auto list = store->find("products"); list != store->end() && list->is_array()) {
    for (const auto& p : *list) {
      if (!p.is_object() || textOf(p, "sku").empty()) continue;
      out.push_back({textOf(p, "sku"), textOf(p, "name"), numberOf(p, "price"), numberOf(p, "stock")});
    }
  }
  return out;
}

std::optional<std::vector<RemoteOrder>> LocalStorePlatform::orders(const std::string& platform, const std::string& host,
                                                                   const Credentials& credentials) const {
  auto store = openStore(root_, platform, host, credentials);
  if (!store) return std::nullopt;
  std::vector<RemoteOrder> out;
  if (auto list = store->find("orders"); list != store->end() && list->is_array()) {
    for (const auto& o : *list) {
      // An order without an id is dropped, since nothing could tell it from another on the next
      // sync.
      if (!o.is_object() || textOf(o, "id").empty()) continue;
      RemoteOrder order{textOf(o, "id"), textOf(o, "number"), textOf(o, "createdAt"), textOf(o, "currency"),
                        textOf(o, "customer"), {}, numberOf(o, "total")};
      if (order.number.empty()) order.number = order.id;
      if (auto lines = o.find("lines"); lines != o.end() && lines->is_array()) {
        // A line without an SKU is kept with an empty one, and missing numbers read as 0.
        for (const auto& l : *lines)
          if (l.is_object()) order.lines.push_back({textOf(l, "sku"), numberOf(l, "quantity"), numberOf(l, "price")});
      }
      out.push_back(std::move(order));
    }
  }
  return out;
}

// Sets the stock to the given value rather than adding to it, in each entry with this SKU. If none
// has it, the file is left alone and the answer is false.
bool LocalStorePlatform::setStock(const std::string& platform, const std::string& host, const Credentials& credentials,
                                  const std::string& sku, double stock) {
  auto file = storeFile(root_, platform, host);
  if (!file) return false;
  std::lock_guard lock(fileMutex());
  // Read under the lock, so that the change is made to the latest content.
  auto store = openStore(root_, platform, host, credentials);
  if (!store) return false;
  auto list = store->find("products");
  if (list == store->end() || !list->is_array()) return false;
  bool found = false;
  for (auto& p : *list) {
    if (p.is_object() && textOf(p, "sku") == sku) {
      p["stock"] = stock;
      found = true;
    }
  }
  return found && writeJson(*file, *store);
}

// Replaces the whole product list: publishing 2 products over 3 leaves 2, and an empty list clears
// it. The store's other fields, such as orders and grants, are written back as read.
bool LocalStorePlatform::publish(const std::string& platform, const std::string& host, const Credentials& credentials,
                                 const std::vector<RemoteProduct>& products) {
  auto file = storeFile(root_, platform, host);
  if (!file) return false;
  std::lock_guard lock(fileMutex());
  auto store = openStore(root_, platform, host, credentials);
  if (!store) return false;
  json list = json::array();
  for (const auto& p : products) list.push_back(productJson(p));
  (*store)["products"] = std::move(list);
  return writeJson(*file, *store);
}

}  // namespace tolvaro::ecommerce
