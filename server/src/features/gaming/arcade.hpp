// Arcade sessions: timed play on a station, for a customer or a walk-in name or nobody, under a session type
// or as free play; catalogue products and custom items added while it runs; the close that fixes the time
// and the charge; and the checkout that records the session as one sales order (pos::recordOrder).
//
// The operations below run inside the caller's transaction and fail through http::fail; the endpoints
// (arcade.cpp) and the demo seed (arcade_seed.cpp) both go through them. `owner` is the business and the
// branch the session belongs to.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::gaming::arcade {

struct StartRequest {
  std::string tableId;
  std::optional<std::string> customerId;    // a customer of the business; its stored name is shown
  std::optional<std::string> customerName;  // a walk-in name, used when there is no customer
  std::optional<std::string> sessionTypeId; // none: free play
  std::optional<std::string> notes;
};

// Starts a session on an "Available" station of the branch, which becomes "Occupied". Answers its id.
std::string start(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                  const StartRequest& req, const std::string& userId, int64_t nowMs);

// Adds a catalogue product, priced and taxed from its record, its stock taken; or a custom item at the
// given price with no tax and no stock. The session must be "Active".
void addProduct(store::Connection& db, const resources::Owner& owner, const std::string& sessionId,
                const std::string& productId, double quantity, int64_t nowMs);
void addCustom(store::Connection& db, const resources::Owner& owner, const std::string& sessionId,
               const std::string& name, double unitPrice, double quantity, int64_t nowMs);

// Ends an "Active" session: the end time, the billed minutes and the charge; the station is freed. A
// session that then costs nothing is settled at once ("Paid", no sale).
void close(store::Connection& db, const resources::Owner& owner, const std::string& sessionId, int64_t nowMs);

// Records a "Completed" session as a sales order paid by `method` and marks it "Paid". Answers
// {orderNumber, order, session}.
nlohmann::json checkout(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                        const std::string& sessionId, const std::string& method, const nlohmann::json& createdBy,
                        int64_t nowMs);

}  // namespace tolvaro::gaming::arcade
