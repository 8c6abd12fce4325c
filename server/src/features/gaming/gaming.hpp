// Gaming lounges: snooker tables and arcade stations, the session types that price their sessions,
// snooker sessions with their items and bills, and arcade sessions with their sale (arcade.hpp). Both lounges keep the same records in the same tables,
// told apart by `lounge`; the routes of each live under its own path.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "features/registry.hpp"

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

void registerSetup(Registry& reg, const Lounge& lounge);  // tables or stations, and session types
void registerSessions(Registry& reg);                     // snooker sessions
void registerArcadeSessions(Registry& reg);               // arcade sessions and the arcade dashboard
void seedDemo(SeedContext& s);                            // the demo snooker club
void seedArcadeDemo(SeedContext& s);                      // the demo arcade

// Whether a table of the business has a session running (any lounge).
bool tableInPlay(store::Connection& db, const std::string& businessId, const std::string& tableId);

}  // namespace tolvaro::gaming
