// The one period rule of every report: "7d", "30d", "90d" and "1y" (365) are that many calendar days
// ending today in the business's time zone (the branch's "timezone" setting); "all" runs from the day of
// the branch's first sale. Records are placed by their stored time (created_at, which for a sale is its
// placedAt) against the UTC instants where the local days begin.
#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "features/reports/zone.hpp"
#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::reports {

struct Period {
  std::string key;
  int days = 0;  // 0 for "all"
  std::shared_ptr<const TimeZone> zone;
  int64_t firstDay = 0, lastDay = 0;  // local days (since 1970) of the period
  // ISO UTC bounds [from, to) of the period and of the equally long period before it (none for "all").
  std::string from, to, prevFrom, prevTo;
  // Where each local day begins, firstDay .. lastDay + 1.
  std::vector<std::string> dayStarts;

  bool hasPrevious() const { return days > 0; }
  size_t dayCount() const { return dayStarts.size() - 1; }
  // The index of the period's day that holds the stored time, or -1 outside the period.
  int dayIndex(const std::string& iso) const;
  std::string date(size_t index) const { return dayText(firstDay + static_cast<int64_t>(index)); }
  // The local "YYYY-MM-DD" of a stored time (UTC dates for unreadable text).
  std::string localDate(const std::string& iso) const;
};

// Days in a period key, 0 for "all"; a 400 naming the accepted keys for any other.
int periodDays(const std::string& key);

// The branch's "timezone" setting: the branch's own settings document over the main business's; "UTC"
// when neither names one.
std::string branchTimezone(store::Connection& db, const resources::Owner& owner);

Period periodFor(store::Connection& db, const resources::Owner& owner, const std::string& key, int64_t nowMs);
// The same in a given zone; `firstRecordMs` (-1 for none) starts "all".
Period makePeriod(std::shared_ptr<const TimeZone> zone, const std::string& key, int64_t nowMs, int64_t firstRecordMs);

// Percent change from `before` to `now`, one decimal; null when `before` is 0.
nlohmann::json trend(double now, double before);

// Rounded to cents.
double cents(double v);

// Rounded to one decimal.
double oneDecimal(double v);

// A stored amount read from a column: a number, or text that is wholly a number; anything else counts 0.
double amountAt(const store::Stmt& s, int col);

}  // namespace tolvaro::reports
