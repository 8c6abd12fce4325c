/*
 * Turns a period key into local calendar days and the UTC instants that bound them, and holds the
 * small number rules the reports share. periodFor looks up the time zone and, for "all", the first
 * sale, then hands both to makePeriod, which needs no database. The resulting Period places stored
 * times by comparing them as text with its day starts, so they must be written in the form isoTime
 * gives.
 */
#include "features/reports/period.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/clock.hpp"
#include "features/pos/checkout.hpp"
#include "http/api.hpp"

namespace tolvaro::reports {

using nlohmann::json;

namespace {

constexpr const char* kSettingsCollection = "businessSettings";

// With several settings documents the lowest seq wins; a timezone that isn't JSON text is passed
// over, and "" means none was found.
std::string timezoneIn(store::Connection& db, const std::string& businessId, const std::string& branchId) {
  auto s = db.query("SELECT json_extract(data, '$.timezone') FROM records WHERE collection = ? AND business_id = ? "
                    "AND branch_id = ? AND json_type(data, '$.timezone') = 'text' ORDER BY seq LIMIT 1",
                    kSettingsCollection, businessId, branchId);
  return s.step() ? s.text(0) : std::string();
}

}  // namespace

double cents(double v) { return std::round(v * 100) / 100; }

double oneDecimal(double v) { return std::round(v * 10) / 10; }

double amountAt(const store::Stmt& s, int col) {
  if (s.isNull(col)) return 0;
  const std::string text = s.text(col);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must parse: "12.5" gives 12.5, while "12.5 USD", "" and "nan" count 0.
  return end != text.c_str() && *end == '\0' && std::isfinite(v) ? v : 0;
}

int periodDays(const std::string& key) {
  if (key == "7d") return 7;
  if (key == "30d") return 30;
  if (key == "90d") return 90;
  if (key == "1y") return 365;
  if (key == "all") return 0;
  http::fail(400, "period must be one of 7d, 30d, 90d, 1y, all");
}

std::string branchTimezone(store::Connection& db, const resources::Owner& owner) {
  std::string zone;
  if (owner.branchId != owner.businessId) zone = timezoneIn(db, owner.businessId, owner.branchId);
  if (zone.empty()) zone = timezoneIn(db, owner.businessId, owner.businessId);
  return zone.empty() ? "UTC" : zone;
}

// Today counts as a full day: for "7d" with lastDay 20000, firstDay is 19994, dayStarts holds 8
// entries and the previous period starts on day 19987. The zone is asked for each start because a
// local day can last 23 or 25 hours.
Period makePeriod(std::shared_ptr<const TimeZone> zone, const std::string& key, int64_t nowMs, int64_t firstRecordMs) {
  Period p;
  p.key = key;
  p.days = periodDays(key);
  p.zone = std::move(zone);
  p.lastDay = p.zone->localDay(nowMs);
  p.firstDay = p.days ? p.lastDay - (p.days - 1)
                      : (firstRecordMs >= 0 ? std::min(p.lastDay, p.zone->localDay(firstRecordMs)) : p.lastDay);
  for (int64_t d = p.firstDay; d <= p.lastDay + 1; ++d) p.dayStarts.push_back(isoTime(p.zone->startOfDay(d)));
  p.from = p.days ? p.dayStarts.front() : std::string();
  p.to = p.dayStarts.back();
  if (p.days) {
    p.prevFrom = isoTime(p.zone->startOfDay(p.firstDay - p.days));
    p.prevTo = p.from;
  }
  return p;
}

Period periodFor(store::Connection& db, const resources::Owner& owner, const std::string& key, int64_t nowMs) {
  const int days = periodDays(key);
  int64_t first = -1;
  if (days == 0) {
    auto s = db.query("SELECT MIN(created_at) FROM records WHERE collection = ? AND business_id = ? AND branch_id = ?",
                      pos::kOrdersCollection, owner.businessId, owner.branchId);
    // MIN over no rows still gives one row, holding NULL; first then stays -1 and "all" is today
    // alone.
    if (s.step() && !s.isNull(0)) first = parseIsoMs(s.text(0));
  }
  return makePeriod(TimeZone::load(branchTimezone(db, owner)), key, nowMs, first);
}

int Period::dayIndex(const std::string& iso) const {
  if (iso < dayStarts.front() || iso >= dayStarts.back()) {
    // "all" holds everything before its end; what precedes the first day counts on it.
    return days == 0 && iso < dayStarts.back() ? 0 : -1;
  }
  // upper_bound finds the first start after the time, so a time equal to dayStarts[2] gives 3 - 1
  // = 2: a day owns its first instant.
  return static_cast<int>(std::upper_bound(dayStarts.begin(), dayStarts.end(), iso) - dayStarts.begin()) - 1;
}

std::string Period::localDate(const std::string& iso) const {
  const int64_t ms = parseIsoMs(iso);
  return ms < 0 ? iso.substr(0, 10) : dayText(zone->localDay(ms));
}

json trend(double now, double before) {
  if (std::fabs(before) < 1e-9) return nullptr;
  // The absolute value keeps the sign right for a negative base: -100 to -50 is +50. From 120 to
  // 150, round(0.25 * 1000) / 10 gives 25.
  return std::round((now - before) / std::fabs(before) * 1000) / 10;
}

}  // namespace tolvaro::reports
