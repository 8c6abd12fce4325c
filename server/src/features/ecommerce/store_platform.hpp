// Where online stores are reached. The server talks to a store platform only through this interface:
// checking credentials, the stores a consent may offer, a store's products and orders, setting a remote
// stock and publishing a catalogue.
//
// LocalStorePlatform is the stand-in used here: one JSON file per store under the stores folder
// (Settings::storesDir), "<platform id>/<host>.json":
//   {name, currency, credentials [{<field>: <value>, ...}] (the credential sets the store accepts),
//    products [{sku, name, price, stock}],
//    orders [{id, number, createdAt, currency, customer, lines [{sku, quantity, price}], total}]}
// A platform that needs its own app approval is configured when its folder holds "_app.json". Hosts are
// [a-z0-9.-] only (isStoreHost), never paths, and nothing here fetches an address. A real adapter would
// reach the store's address and must refuse private and loopback ones.
#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvaro::ecommerce {

using Credentials = std::map<std::string, std::string>;

struct StoreSummary {
  std::string host, name, currency;
};

struct RemoteProduct {
  std::string sku, name;
  double price = 0;
  double stock = 0;
};

struct RemoteLine {
  std::string sku;
  double quantity = 0;
  double price = 0;
};

struct RemoteOrder {
  std::string id, number, createdAt, currency, customer;
  std::vector<RemoteLine> lines;
  double total = 0;
};

// A store host: 1 to 253 characters of a-z, 0-9, '.' and '-', starting and ending with a letter or digit,
// no empty label.
bool isStoreHost(const std::string& host);

class StorePlatform {
public:
  virtual ~StorePlatform() = default;
  // Whether the platform's own app (developer or partner approval) is set up.
  virtual bool configured(const std::string& platform) const = 0;
  // The store these credentials open: the one at `host` (when not empty), else the store they belong to;
  // nullopt when the store refuses them or there is no such store.
  virtual std::optional<StoreSummary> checkCredentials(const std::string& platform, const std::string& host,
                                                       const Credentials& credentials) const = 0;
  // The stores a user may pick on the platform's consent page.
  virtual std::vector<StoreSummary> consentStores(const std::string& platform) const = 0;
  // A fresh access grant for a store picked on the consent page.
  virtual Credentials grant(const std::string& platform, const std::string& host) = 0;
  // nullopt when the store is gone or refuses the credentials.
  virtual std::optional<std::vector<RemoteProduct>> products(const std::string& platform, const std::string& host,
                                                             const Credentials& credentials) const = 0;
  virtual std::optional<std::vector<RemoteOrder>> orders(const std::string& platform, const std::string& host,
                                                         const Credentials& credentials) const = 0;
  // False when the store is gone, refuses the credentials or has no product with the SKU.
  virtual bool setStock(const std::string& platform, const std::string& host, const Credentials& credentials,
                        const std::string& sku, double stock) = 0;
  // Replaces the store's published catalogue; false when the store is gone or refuses the credentials.
  virtual bool publish(const std::string& platform, const std::string& host, const Credentials& credentials,
                       const std::vector<RemoteProduct>& products) = 0;
};

class LocalStorePlatform final : public StorePlatform {
public:
  explicit LocalStorePlatform(std::string root) : root_(std::move(root)) {}
  bool configured(const std::string& platform) const override;
  std::optional<StoreSummary> checkCredentials(const std::string& platform, const std::string& host,
                                               const Credentials& credentials) const override;
  std::vector<StoreSummary> consentStores(const std::string& platform) const override;
  Credentials grant(const std::string& platform, const std::string& host) override;
  std::optional<std::vector<RemoteProduct>> products(const std::string& platform, const std::string& host,
                                                     const Credentials& credentials) const override;
  std::optional<std::vector<RemoteOrder>> orders(const std::string& platform, const std::string& host,
                                                 const Credentials& credentials) const override;
  bool setStock(const std::string& platform, const std::string& host, const Credentials& credentials,
                const std::string& sku, double stock) override;
  bool publish(const std::string& platform, const std::string& host, const Credentials& credentials,
               const std::vector<RemoteProduct>& products) override;

private:
  std::string root_;
};

}  // namespace tolvaro::ecommerce
