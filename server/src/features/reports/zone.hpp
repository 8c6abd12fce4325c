// Local time of a business: the offsets of an IANA time zone (summer time included), read from the
// system's compiled zone files (/usr/share/zoneinfo, TZif), and the calendar arithmetic the reports
// bucket their records by.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvaro::reports {

// Days since 1970-01-01 of a civil date, and back.
int64_t daysFromCivil(int y, int m, int d);
struct Civil {
  int y, m, d;
};
Civil civilFromDays(int64_t days);
// "YYYY-MM-DD" of a day number.
std::string dayText(int64_t days);
// Milliseconds since 1970 of an ISO time "YYYY-MM-DDTHH:MM:SS[.mmm]Z" (the form the server stores);
// -1 when the text is not one.
int64_t parseIsoMs(const std::string& iso);

// The zones a business may choose for itself or a branch, in the order its settings page lists them.
inline const std::vector<std::string> kBusinessTimeZones = {
    "UTC",           "America/New_York", "America/Chicago", "America/Denver", "America/Los_Angeles",
    "America/Toronto", "America/Vancouver", "America/Sao_Paulo", "Europe/London", "Europe/Paris",
    "Europe/Berlin", "Europe/Moscow",    "Asia/Dubai",      "Asia/Karachi",   "Asia/Kolkata",
    "Asia/Dhaka",    "Asia/Bangkok",     "Asia/Singapore",  "Asia/Tokyo",     "Asia/Seoul",
    "Australia/Sydney", "Pacific/Auckland", "Africa/Cairo", "Africa/Lagos"};

class TimeZone {
public:
  // UTC, for a missing or unreadable zone.
  TimeZone() = default;
  // The zone of that IANA name, read from `dir`; UTC when the name is not a safe zone name or the file
  // is missing or damaged.
  static std::shared_ptr<const TimeZone> load(const std::string& name, const std::string& dir = "/usr/share/zoneinfo");
  // Parses TZif bytes (version 1, 2 or 3); false when they are not a zone file.
  bool parse(const std::string& bytes);

  // Seconds east of UTC in force at the instant.
  int64_t offsetAt(int64_t utcSeconds) const;
  // The local calendar day (days since 1970) at the instant.
  int64_t localDay(int64_t utcMs) const;
  // The first instant (ms) whose local day is `day`: local midnight, or the end of a gap that skips it.
  int64_t startOfDay(int64_t day) const;
  // The offsets from `fromS` until `toS` (UTC seconds): {fromS, the offset then} and then {instant, the
  // new offset} at each change, as offsetAt answers them.
  std::vector<std::pair<int64_t, int64_t>> offsetChanges(int64_t fromS, int64_t toS) const;

  // A POSIX TZ rule ("EST5EDT,M3.2.0,M11.1.0") for instants after the file's last transition.
  struct Rule {
    int64_t stdOffset = 0;  // seconds east of UTC
    int64_t dstOffset = 0;
    bool hasDst = false;
    struct Date {
      char kind = 'M';  // 'M' month.week.weekday, 'J' Julian day 1..365 without 29 February, 'D' day 0..365
      int month = 0, week = 0, weekday = 0, day = 0;
      int64_t time = 7200;  // local seconds after midnight
    } start, end;
    int64_t offsetAt(int64_t utcSeconds) const;
  };
  static bool parseRule(const std::string& text, Rule& out);

private:
  struct Type {
    int64_t offset;
    bool dst;
  };
  std::vector<int64_t> transitions_;  // UTC seconds, increasing
  std::vector<uint8_t> typeIndex_;    // the type in force from each transition on
  std::vector<Type> types_;
  bool hasRule_ = false;
  Rule rule_;
};

}  // namespace tolvaro::reports
