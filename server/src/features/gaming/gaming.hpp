// Gaming lounges: snooker tables and arcade stations, the session types that price their sessions,
// snooker sessions with their items and bills, and arcade sessions with their sale (arcade.hpp). Both lounges keep the same records in the same tables,
// told apart by `lounge`; the routes of each live under its own path.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/registry.hpp"
#include "store/db.hpp"

namespace tolvaro::gaming {

// One kind of lounge: the path segment and wording of its set-up records.
struct Lounge {
  const char* key;         // "snooker" / "arcade": the lounge column and the path segment
  const char* tablesPath;  // "tables" / "stations"
  const char* tableNoun;   // "Table" / "Station"
};
inline constexpr Lounge kSnooker{"snooker", "tables", "Table"};
inline constexpr Lounge kArcade{"arcade", "stations", "Station"};

// Minutes billed for a game from start to end: every started minute counts (59 s is 1 minute, 61 s are 2);
// whole seconds only, so 60.9 s is still 1 minute. Never negative.
int64_t billedMinutes(int64_t startMs, int64_t endMs);

// The fee of a game under a billing method ("per_hour", "per_minute", "per_game") at a rate, rounded to
// cents; 0 for a game without a method.
double gameFee(const std::optional<std::string>& billingMethod, double rate, int64_t minutes);

// A text column, nullopt for NULL; and an optional text as JSON, null for none.
std::optional<std::string> optText(const store::Stmt& s, int col);
nlohmann::json textOrNull(const std::optional<std::string>& v);

// A lounge's floor as its dashboard shows it: every table or station of the branch by number, then name,
// with the running session `running` holds for it (by table id) or null, and how many are "Available"
// and "Occupied".
struct Floor {
  nlohmann::json tables = nlohmann::json::array();
  int64_t available = 0, occupied = 0;
};
Floor loungeFloor(store::Connection& db, const std::string& businessId, const std::string& branchId, const char* lounge,
                  const std::map<std::string, nlohmann::json>& running);

// The delete rule of a session of either lounge, inside the caller's write transaction. A session with an
// unpaid bill (`unpaid`, the amount its ended game still owes) is refused with that amount: it is settled
// first. One that was never paid (still running) gives its catalogue items back to stock and frees its
// table. A paid one goes alone: what it sold stays sold.
struct SessionRemoval {
  int64_t seq = 0;
  std::string status, tableId;
  double unpaid = 0;
};
void removeSession(store::Connection& db, const resources::Owner& owner, const SessionRemoval& session, int64_t nowMs);

void registerSetup(Registry& reg, const Lounge& lounge);  // tables or stations, and session types
void registerSessions(Registry& reg);                     // snooker sessions
void registerArcadeSessions(Registry& reg);               // arcade sessions and the arcade dashboard
void registerTickets(Registry& reg);                      // gaming ticket rates and tickets (tickets.cpp)
void seedDemo(SeedContext& s);                            // the demo snooker club
void seedArcadeDemo(SeedContext& s);                      // the demo arcade
// The lounge's ticket rates (one inactive, one in another currency) and, with the demo's history, tickets:
// ended ones, a walk-in and one running since seeding, for the given customers.
void seedTickets(SeedContext& s, const std::string& userId, const std::vector<std::string>& customerIds);

// Sells a ticket in the owner's branch from an active rate of the business, numbered GT-00001 per business:
// the clock starts at `nowMs` and runs for the rate's minutes. `currency` must be the rate's (else the
// business's) when given. Answers the ticket as the list shows it.
nlohmann::json createTicket(store::Connection& db, resources::Engine& engine, const resources::Owner& owner,
                            const std::string& rateId, const std::string& ticketName,
                            const std::optional<std::string>& customerId, int64_t users, double amount,
                            const std::optional<std::string>& currency, std::optional<double> amountUsd,
                            const std::string& userId, int64_t nowMs);
// Stores a rate of the business; answers its id.
std::string insertTicketRate(store::Connection& db, const std::string& businessId, const std::string& label,
                             int64_t minutes, double price, const std::optional<std::string>& currency, bool active,
                             int64_t nowMs);

// Whether a table of the business has a session running (any lounge).
bool tableInPlay(store::Connection& db, const std::string& businessId, const std::string& tableId);

}  // namespace tolvaro::gaming
