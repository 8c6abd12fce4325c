/*
 * Turns one spreadsheet cell into a "YYYY-MM-DD" string, or "" when it holds no date.
 * readSheetDate sends numbers through the day-serial arithmetic of fromDays and tries text against
 * one written form after another. The order of those forms decides how a text is read, and a form
 * that recognises its shape settles the result even when the day does not exist. The paths meet in
 * dateText, which checks the calendar and writes the string. There is no shared state.
 */
#include "features/projects/sheet_dates.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "http/validate.hpp"

namespace tolvaro::projects {

namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table, so it has to be 1 to 12 already.
int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

std::string dateText(int y, int m, int d) {
  // The month is tested before daysInMonth is called, which the table lookup there depends on.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return "";
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
  return out;
}

// Digits only, 1 to `maxLen` of them; -1 otherwise.
int digitsNumber(std::string_view s, size_t minLen, size_t maxLen) {
  // The length limit keeps n from overflowing; callers here allow four digits at most. Signs,
  // spaces and empty text give -1.
  if (s.size() < minLen || s.size() > maxLen) return -1;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Empty parts are kept, so "6//2026" has three parts and the empty one fails as a number later.
// The parts are views into `s`, which has to outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// "Y<sep>M<sep>D" with a four-digit year and one- or two-digit (`exact`: two-digit) month and day.
std::string yearFirst(std::string_view s, char sep, bool exact) {
  auto p = split(s, sep);
  if (p.size() != 3) return "";
  const size_t least = exact ? 2 : 1;
  const int y = digitsNumber(p[0], 4, 4), m = digitsNumber(p[1], least, 2), d = digitsNumber(p[2], least, 2);
  if (y < 0 || m < 0 || d < 0) return "";
  return dateText(y, m, d);
}

// 1 to 12 for a word of at least three letters whose first three name a month, 0 otherwise.
int monthOf(std::string_view word) {
  if (word.size() < 3) return 0;
  for (char c : word)
    if (!std::isalpha(static_cast<unsigned char>(c))) return 0;
  static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  std::string head;
  for (size_t i = 0; i < 3; ++i) head += static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
  for (int i = 0; i < 12; ++i)
    if (head == names[i]) return i + 1;
  return 0;
}

// Rule 4: true, with the date in `out` ("" for a day outside the calendar), when the text has that form.
bool dayAndMonth(std::string_view s, int defaultYear, std::string& out) {
  std::vector<std::string_view> words;
  for (auto w : split(s, ' '))
    if (!w.empty()) words.push_back(w);
  if (words.size() < 2 || words.size() > 3) return false;
  int day = -1, month = 0;
  if (monthOf(words[0])) {  // "Jun 12[,] [2026]"
    month = monthOf(words[0]);
    std::string_view d = words[1];
    if (!d.empty() && d.back() == ',') d.remove_suffix(1);
    day = digitsNumber(d, 1, 2);
  } else {  // "12[,] Jun [2026]"
    std::string_view d = words[0];
    if (!d.empty() && d.back() == ',') d.remove_suffix(1);
    day = digitsNumber(d, 1, 2);
    month = monthOf(words[1]);
  }
  if (day < 0 || !month) return false;
  int year = defaultYear;
  // A third word that is not a four-digit year gives -1 and fails the form; the default year does
  // not step in for it.
  if (words.size() == 3) year = digitsNumber(words[2], 4, 4);
  if (year <= 0) return false;
  // "30 Feb" leaves `out` empty but still returns true, which stops the caller from trying further
  // forms.
  out = dateText(year, month, day);
  return true;
}

// Days after 1970-01-01 as a civil date.
std::string fromDays(int64_t z) {
  // Counts from 0000-03-01 instead, so the leap day ends each year and the 400-year cycles of
  // 146097 days line up. Day 0 becomes 719468 and comes out as 1970-01-01.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2);
  if (y < 1 || y > 9999) return "";
  return dateText(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

}  // namespace

std::string readSheetDate(const nlohmann::json& cell, int defaultYear) {
  if (cell.is_number()) {
    // Serial 46185.75 drops its fraction, leaves 20616 days after 1970-01-01 and gives 2026-06-12.
    // The limit below keeps the cast to an integer in range.
    const double serial = cell.get<double>();
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6) return "";
    // 1899-12-30 is 25569 days before 1970-01-01.
    return fromDays(static_cast<int64_t>(std::floor(serial)) - 25569);
  }
  if (!cell.is_string()) return "";
  const std::string text = http::trim(cell.get<std::string>());
  if (text.empty() || text.size() > 64) return "";
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') return yearFirst(text, '-', true);
  // The four-character last part tells "6/12/2026" from "2026/6/12", which is left to the last
  // form.
  if (auto p = split(text, '/'); p.size() == 3 && p[2].size() == 4) {
    const int m = digitsNumber(p[0], 1, 2), d = digitsNumber(p[1], 1, 2), y = digitsNumber(p[2], 4, 4);
    return m < 0 || d < 0 || y < 0 ? "" : dateText(y, m, d);
  }
  if (std::string out; dayAndMonth(text, defaultYear, out)) return out;
  if (text.size() > 10 && text[4] == '-' && text[7] == '-' && (text[10] == 'T' || text[10] == ' '))
    return yearFirst(std::string_view(text).substr(0, 10), '-', true);
  return yearFirst(text, '/', false);
}

int yearOf(const std::string& date) {
  if (date.size() != 10 || date[4] != '-') return 0;
  // Turns the -1 of an unreadable year into 0, which readSheetDate takes as no default year.
  return std::max(0, digitsNumber(std::string_view(date).substr(0, 4), 4, 4));
}

}  // namespace tolvaro::projects
