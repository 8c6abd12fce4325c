/*
 * Turns instants into local days and offsets for a business's time zone. load reads a compiled
 * zone file once and caches the result; parse fills the transition table and, when the file ends
 * with one, a POSIX rule for later instants. offsetAt picks between the two, and localDay,
 * startOfDay and offsetChanges build on it, so they agree with each other. All calendar work goes
 * through day numbers counted from 1970, converted by daysFromCivil and civilFromDays. A zone that
 * cannot be read behaves as UTC.
 */
#include "features/reports/zone.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace tolvaro::reports {

namespace {

constexpr int64_t kDaySeconds = 86'400;

// Rounds toward minus infinity where plain division rounds toward zero, so instants before 1970
// land on the right day: -1 / 86400 is 0, but floorDiv(-1, 86400) is -1, the last day of 1969.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table directly.
int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// 0 = Sunday.
int weekday(int64_t days) { return static_cast<int>(((days + 4) % 7 + 7) % 7); }

// Big-endian integer of `bytes` bytes. The caller has checked that they lie within the buffer. A
// 4-byte value goes through int32_t so that its sign survives: FF FF FF FF gives -1, not
// 4294967295.
int64_t be(const std::string& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  if (bytes == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
  return static_cast<int64_t>(v);
}

// Reads a POSIX offset or time "[+-]hh[:mm[:ss]]" at `i`; false when there is none.
bool readClock(const std::string& s, size_t& i, int64_t& out, int maxHours) {
  int sign = 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
  // Takes at most three digits and needs at least one. A fourth digit stays unread and makes the
  // caller's next check fail.
  auto digits = [&](int64_t& v, int most) {
    size_t start = i;
    v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 3) v = v * 10 + (s[i++] - '0');
    return i > start && v <= most;
  };
  int64_t h = 0, m = 0, sec = 0;
  if (!digits(h, maxHours)) return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!digits(m, 59)) return false;
    if (i < s.size() && s[i] == ':') {
      ++i;
      if (!digits(sec, 59)) return false;
    }
  }
  // The sign covers minutes and seconds too: "-3:30" gives -(10800 + 1800) = -12600.
  out = sign * (h * 3600 + m * 60 + sec);
  return true;
}

// Skips a zone abbreviation, which is not kept. In the quoted form at least three characters must
// stand between the brackets: in "<-03>" the closing bracket is 4 past the opening one, the least
// allowed.
bool readName(const std::string& s, size_t& i) {
  if (i < s.size() && s[i] == '<') {
    size_t close = s.find('>', i);
    if (close == std::string::npos || close - i < 4) return false;
    i = close + 1;
    return true;
  }
  size_t start = i;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  return i - start >= 3;
}

// Reads one date of a rule and its optional "/time". Without a time the change falls at 02:00
// local. The time may carry a sign and reach 167 hours, so a change can fall days away from the
// named date.
bool readDate(const std::string& s, size_t& i, TimeZone::Rule::Date& d) {
  auto number = [&](int& v) {
    size_t start = i;
    v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 3) v = v * 10 + (s[i++] - '0');
    return i > start;
  };
  if (i < s.size() && s[i] == 'M') {
    ++i;
    d.kind = 'M';
    if (!number(d.month) || d.month < 1 || d.month > 12 || i >= s.size() || s[i++] != '.') return false;
    if (!number(d.week) || d.week < 1 || d.week > 5 || i >= s.size() || s[i++] != '.') return false;
    if (!number(d.weekday) || d.weekday > 6) return false;
  } else if (i < s.size() && s[i] == 'J') {
    ++i;
    d.kind = 'J';
    if (!number(d.day) || d.day < 1 || d.day > 365) return false;
  } else {
    d.kind = 'D';
    if (!number(d.day) || d.day > 365) return false;
  }
  d.time = 7200;
  if (i < s.size() && s[i] == '/') {
    ++i;
    if (!readClock(s, i, d.time, 167)) return false;
  }
  return true;
}

// The local day (days since 1970) of the rule date in year y.
int64_t ruleDay(const TimeZone::Rule::Date& d, int y) {
  const int64_t jan1 = daysFromCivil(y, 1, 1);
  // Day 60 is 1 March in every year here, so leap years add one day from there on.
  if (d.kind == 'J') return jan1 + d.day - 1 + (leapYear(y) && d.day >= 60 ? 1 : 0);
  if (d.kind == 'D') return jan1 + d.day;
  const int64_t first = daysFromCivil(y, d.month, 1);
  // First matching weekday of the month, then whole weeks on; the loop steps back when that leaves
  // the month, which makes week 5 mean the last one. M10.5.0 in 2024: 1 October is a Tuesday, the
  // first Sunday is the 6th, four weeks on is 3 November, so the result is 27 October.
  int64_t day = first + (d.weekday - weekday(first) + 7) % 7 + (d.week - 1) * 7;
  while (day >= first + daysInMonth(y, d.month)) day -= 7;
  return day;
}

// The name becomes part of a file path, so it may not be absolute, climb with ".." or hold other
// characters than these.
bool safeZoneName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.find("..") != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+';
  });
}

}  // namespace

int64_t daysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last and keeps the month lengths before
  // it regular. January and February therefore belong to the year before.
  y -= m <= 2;
  // An era is 400 years, 146097 days. For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and
  // doe 135080; 4 * 146097 + 135080 - 719468 = 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same eras and March-based years; mp is 0 for March and 11
// for February, and the last line moves January and February back into the following calendar
// year.
Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

std::string dayText(int64_t days) {
  Civil c = civilFromDays(days);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.y, c.m, c.d);
  return buf;
}

int64_t parseIsoMs(const std::string& iso) {
  int y, mo, d, h, mi, s;
  if (iso.size() < 19 || std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6) return -1;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return -1;
  int ms = 0;
  // Milliseconds are optional, but after a point the first three characters must be digits.
  // Further fraction digits are ignored.
  if (iso.size() >= 23 && iso[19] == '.') {
    for (int i = 20; i < 23; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(iso[i]))) return -1;
      ms = ms * 10 + (iso[i] - '0');
    }
  }
  return ((daysFromCivil(y, mo, d) * 24 + h) * 60 + mi) * 60'000LL + s * 1000LL + ms;
}

// `out` is written only on success. POSIX offsets count west as positive, hence the negation:
// "EST5EDT" gives a standard offset of -18000 and, one hour ahead by default, a summer offset of
// -14400.
bool TimeZone::parseRule(const std::string& text, Rule& out) {
  size_t i = 0;
  Rule r;
  int64_t west = 0;
  if (!readName(text, i) || !readClock(text, i, west, 24)) return false;
  r.stdOffset = -west;
  if (i == text.size()) {
    out = r;
    return true;
  }
  if (!readName(text, i)) return false;
  r.hasDst = true;
  r.dstOffset = r.stdOffset + 3600;
  if (i < text.size() && text[i] != ',') {
    if (!readClock(text, i, west, 24)) return false;
    r.dstOffset = -west;
  }
  if (i == text.size()) {
    // No dates given: the United States' rule, as POSIX systems default to.
    r.start = {'M', 3, 2, 0, 0, 7200};
    r.end = {'M', 11, 1, 0, 0, 7200};
  } else {
    if (text[i++] != ',' || !readDate(text, i, r.start)) return false;
    if (i >= text.size() || text[i++] != ',' || !readDate(text, i, r.end)) return false;
    if (i != text.size()) return false;
  }
  out = r;
  return true;
}

int64_t TimeZone::Rule::offsetAt(int64_t t) const {
  if (!hasDst) return stdOffset;
  // The year is taken in standard time, as both changes are computed for one local year.
  const int y = civilFromDays(floorDiv(t + stdOffset, kDaySeconds)).y;
  // Start is given in local standard time, end in local summer time.
  const int64_t begins = ruleDay(start, y) * kDaySeconds + start.time - stdOffset;
  const int64_t ends = ruleDay(end, y) * kDaySeconds + end.time - dstOffset;
  // Where summer time spans the new year, `begins` is the later of the two, and summer is
  // everything outside the winter between them. The start instant belongs to summer, the end
  // instant does not.
  const bool summer = begins < ends ? (t >= begins && t < ends) : (t >= begins || t < ends);
  return summer ? dstOffset : stdOffset;
}

// Works on local copies and assigns the members last, so a failed parse leaves the zone as it was.
bool TimeZone::parse(const std::string& b) {
  auto header = [&](size_t at, int64_t counts[6]) {
    // Bounding each count keeps the size sums below from overflowing or asking for huge vectors.
    if (b.size() < at + 44 || b.compare(at, 4, "TZif") != 0) return false;
    for (int k = 0; k < 6; ++k) counts[k] = be(b, at + 20 + 4 * k, 4);
    for (int k = 0; k < 6; ++k)
      if (counts[k] < 0 || counts[k] > 100'000) return false;
    return true;
  };
  int64_t c[6];  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
  if (!header(0, c)) return false;
  const char version = b[4];
  size_t at = 44;
  int timeBytes = 4;
  if (version >= '2') {
    // From version 2 on, the data comes a second time with 8-byte times. The first block is
    // skipped by its own counts, then the second header replaces them.
    at += c[3] * 4 + c[3] + c[4] * 6 + c[5] + c[2] * 8 + c[1] + c[0];
    if (!header(at, c)) return false;
    at += 44;
    timeBytes = 8;
  }
  const int64_t timecnt = c[3], typecnt = c[4];
  const size_t need = at + timecnt * timeBytes + timecnt + typecnt * 6;
  // This one check covers every read of times, indexes and types below.
  if (typecnt < 1 || b.size() < need) return false;
  std::vector<int64_t> transitions(timecnt);
  std::vector<uint8_t> index(timecnt);
  std::vector<Type> types(typecnt);
  for (int64_t k = 0; k < timecnt; ++k) transitions[k] = be(b, at + k * timeBytes, timeBytes);
  at += timecnt * timeBytes;
  for (int64_t k = 0; k < timecnt; ++k) {
    index[k] = static_cast<uint8_t>(b[at + k]);
    // offsetAt indexes types_ with these values unchecked.
    if (index[k] >= typecnt) return false;
  }
  at += timecnt;
  for (int64_t k = 0; k < typecnt; ++k) types[k] = {be(b, at + k * 6, 4), b[at + k * 6 + 4] != 0};
  at += typecnt * 6;
  // offsetAt searches the transitions by bisection, which needs them in order.
  if (!std::is_sorted(transitions.begin(), transitions.end())) return false;
  Rule rule;
  bool hasRule = false;
  if (timeBytes == 8) {
    // Skips the rest of the block to reach the rule between two newlines. An empty or unreadable
    // rule does not fail the file; the last transition's type then holds on.
    at += c[5] + c[2] * 12 + c[1] + c[0];
    if (at < b.size() && b[at] == '\n') {
      size_t close = b.find('\n', at + 1);
      if (close != std::string::npos && close > at + 1) hasRule = parseRule(b.substr(at + 1, close - at - 1), rule);
    }
  }
  transitions_ = std::move(transitions);
  typeIndex_ = std::move(index);
  types_ = std::move(types);
  hasRule_ = hasRule;
  rule_ = rule;
  return true;
}

int64_t TimeZone::offsetAt(int64_t t) const {
  if (types_.empty()) return hasRule_ ? rule_.offsetAt(t) : 0;
  if (transitions_.empty()) return hasRule_ ? rule_.offsetAt(t) : types_[0].offset;
  if (t < transitions_.front()) return types_[0].offset;
  if (hasRule_ && t >= transitions_.back()) return rule_.offsetAt(t);
  // upper_bound finds the first transition after t, so the one before it is in force. The check
  // against front() above guarantees there is one.
  auto it = std::upper_bound(transitions_.begin(), transitions_.end(), t);
  return types_[typeIndex_[(it - transitions_.begin()) - 1]].offset;
}

int64_t TimeZone::localDay(int64_t utcMs) const {
  const int64_t t = floorDiv(utcMs, 1000);
  return floorDiv(t + offsetAt(t), kDaySeconds);
}

// The end of a day is startOfDay(day + 1), not 24 hours on, as a day with a clock change is
// shorter or longer.
int64_t TimeZone::startOfDay(int64_t day) const {
  // The smallest second whose local day is `day` or later, within a window wider than any offset.
  int64_t lo = day * kDaySeconds - 36 * 3600, hi = day * kDaySeconds + 36 * 3600;
  // The window is 259200 seconds wide, so about 18 halvings settle it.
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (floorDiv(mid + offsetAt(mid), kDaySeconds) >= day) hi = mid;
    else lo = mid + 1;
  }
  return lo * 1000;
}

std::vector<std::pair<int64_t, int64_t>> TimeZone::offsetChanges(int64_t fromS, int64_t toS) const {
  // offsetAt changes only at a transition of the file, or, under the rule, where summer time begins or
  // ends and where the rule's year turns; between two such instants it holds.
  std::vector<int64_t> at = {fromS};
  for (int64_t t : transitions_)
    if (t > fromS && t < toS) at.push_back(t);
  if (hasRule_ && rule_.hasDst) {
    const int64_t ruled = transitions_.empty() ? fromS : std::max(fromS, transitions_.back());
    // A year is added on each side because the UTC year and the rule's local year differ around
    // the new year.
    const int first = civilFromDays(floorDiv(ruled, kDaySeconds)).y - 1;
    const int last = civilFromDays(floorDiv(toS, kDaySeconds)).y + 1;
    for (int y = first; y <= last; ++y) {
      for (int64_t t : {ruleDay(rule_.start, y) * kDaySeconds + rule_.start.time - rule_.stdOffset,
                        ruleDay(rule_.end, y) * kDaySeconds + rule_.end.time - rule_.dstOffset,
                        daysFromCivil(y, 1, 1) * kDaySeconds - rule_.stdOffset}) {
        if (t > fromS && t < toS) at.push_back(t);
      }
    }
  }
  // The rule's instants were added after the file's and need not be in order. Duplicates and
  // instants that change nothing drop out below, where only a differing offset is kept.
  std::sort(at.begin(), at.end());
  std::vector<std::pair<int64_t, int64_t>> out;
  for (int64_t t : at) {
    const int64_t offset = offsetAt(t);
    if (out.empty() || out.back().second != offset) out.emplace_back(t, offset);
  }
  return out;
}

std::shared_ptr<const TimeZone> TimeZone::load(const std::string& name, const std::string& dir) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const TimeZone>> cache;
  const std::string key = dir + "\n" + name;
  // Held while the file is read, so that two threads do not load the same zone twice. The UTC
  // fallback is cached as well: a file added later is not seen until the process restarts.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto zone = std::make_shared<TimeZone>();
  if (safeZoneName(name) && name != "UTC") {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    const std::string data = bytes.str();
    if (data.size() > (1 << 20) || !zone->parse(data)) zone = std::make_shared<TimeZone>();
  }
  cache[key] = zone;
  return zone;
}

}  // namespace tolvaro::reports
