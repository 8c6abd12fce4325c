/*
 * Checks and reads single request values by plain loops over their characters. Checks of two kinds
 * work together: the shape tests only answer yes or no and leave the refusal to the caller, while
 * the readers of body and query values call fail with 400 for a wrong kind of value and mostly 422
 * for one out of bounds. The code after a fail counts on it not returning, as it goes on to use
 * the value just checked. Size tests come before indexing throughout, so short and empty texts are
 * turned away before a fixed position is read.
 */
#include "http/validate.hpp"

#include <cmath>
#include <cstdlib>

#include "http/api.hpp"

namespace tolvaro::http {

namespace {

// These tests compare ASCII ranges directly, so they do not depend on the locale and take negative
// char values, which bytes of UTF-8 text can be.
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isLower(char ch) { return ch >= 'a' && ch <= 'z'; }
bool isLetter(char ch) { return isLower(ch) || (ch >= 'A' && ch <= 'Z'); }
bool isHex(char ch) { return isDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); }
bool isLowerHex(char ch) { return isDigit(ch) || (ch >= 'a' && ch <= 'f'); }
// White space as the C locale has it.
bool isSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// "1000000000000": the bound as the messages write it.
const std::string& amountBoundText() {
  // The cast matters: to_string of the double itself would write "1000000000000.000000".
  static const std::string text = std::to_string(static_cast<long long>(kMaxAmount));
  return text;
}

// A whole number of the query, or nullopt when it is not digits alone; values past kMaxPage read as
// kMaxPage + 1 so that no digit string overflows.
std::optional<int64_t> countOf(std::string_view v) {
  if (v.empty()) return std::nullopt;
  int64_t n = 0;
  for (char ch : v) {
    if (!isDigit(ch)) return std::nullopt;
    // Once n is past kMaxPage, later digits are checked but no longer added: "25000000" stops at
    // 2500000. The largest possible result is 10000009, and countParam brings it down to its max.
    if (n <= kMaxPage) n = n * 10 + (ch - '0');
  }
  return n;
}

// An empty value means the parameter was not sent and gives the fallback as it stands. `max` must
// not exceed kMaxPage, because countOf does not keep larger numbers exact.
int64_t countParam(std::string_view v, const char* name, int64_t fallback, int64_t max) {
  if (v.empty()) return fallback;
  auto n = countOf(v);
  // Signs are not digits, so "-1" and "+5" fail in countOf, while "0" is caught by the comparison.
  if (!n || *n < 1) fail(400, std::string(name) + " must be a positive whole number");
  return std::min(*n, max);
}

}  // namespace

std::string trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  // Text of white space alone ends here; past this line find_last_not_of is sure to find a
  // character.
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(a, b - a + 1));
}

size_t utf8Length(std::string_view text) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx; every other byte adds 1, so a two-byte "é" counts
  // once. Malformed text is counted too, not refused.
  for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
  return n;
}

void checkLength(const std::string& key, std::string_view text, size_t max) {
  // A text of at most `max` bytes has at most `max` characters; only longer ones are counted.
  if (text.size() > max && utf8Length(text) > max) {
    fail(422, key + " must be at most " + std::to_string(max) + " characters");
  }
}

// The result refers to the string inside v, without a copy, so v must outlive it and stay
// unchanged meanwhile.
const std::string& textValue(const nlohmann::json& v, const std::string& key, size_t max) {
  if (!v.is_string()) fail(400, key + " must be text");
  const std::string& s = v.get_ref<const std::string&>();
  checkLength(key, s, max);
  return s;
}

double amountValue(const nlohmann::json& v, const std::string& key, AmountRule rule) {
  double d = 0;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (rule.fromText && v.is_string()) {
    std::string t = trim(v.get_ref<const std::string&>());
    char* end = nullptr;
    d = std::strtod(t.c_str(), &end);
    // strtod stops at the first character it cannot use, so "7.5x" leaves end at "x". Empty text
    // needs its own test: there end already points at the closing NUL.
    if (t.empty() || *end != '\0') fail(400, key + " must be a number");
  } else {
    fail(400, key + " must be a number");
  }
  // strtod accepts "nan", and every comparison with it is false, so it has to be caught before the
  // range checks to get the right message.
  if (std::isnan(d)) fail(400, key + " must be a number");
  if (!rule.negativeAllowed && d < 0) fail(422, key + " must not be negative");
  // Infinity, from "inf" or an overflowing "1e999", fails this test as well.
  if (!(std::fabs(d) <= kMaxAmount)) {
    if (rule.negativeAllowed) {
      fail(422, key + " must be between -" + amountBoundText() + " and " + amountBoundText());
    }
    fail(422, key + " must be at most " + amountBoundText());
  }
  return d;
}

Paging readPaging(std::string_view page, std::string_view limit, int64_t defaultLimit, int64_t maxLimit) {
  Paging p;
  p.page = countParam(page, "page", 1, kMaxPage);
  // The default is clamped here because countParam returns its fallback unclamped.
  p.limit = countParam(limit, "limit", std::min(defaultLimit, maxLimit), maxLimit);
  // Page 3 with limit 20 starts at offset 40. Both factors are already clamped, so a huge page
  // number in the query cannot overflow the product.
  p.offset = (p.page - 1) * p.limit;
  return p;
}

Paging readPaging(const Ctx& ctx, int64_t defaultLimit, int64_t maxLimit) {
  return readPaging(ctx.query("page"), ctx.query("limit"), defaultLimit, maxLimit);
}

// One pass with a counter and no recursion, so deep nesting costs no stack here. With depth 1,
// "[[1]]" is refused at the second bracket, while the brackets inside the string of ["[["] are
// passed over.
bool nestedDeeperThan(std::string_view text, int depth) {
  int level = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and an escaped backslash does not escape the quote after it.
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++level > depth) return true;
    } else if (ch == ']' || ch == '}') {
      --level;
    }
  }
  return false;
}

bool isEmail(std::string_view v) {
  size_t at = std::string_view::npos;
  for (size_t i = 0; i < v.size(); ++i) {
    if (isSpace(v[i])) return false;
    if (v[i] == '@') {
      if (at != std::string_view::npos) return false;
      at = i;
    }
  }
  if (at == std::string_view::npos || at == 0) return false;
  // A dot with text on both sides of it after the "@".
  std::string_view domain = v.substr(at + 1);
  // The bounds leave out the first and last character: "b.c" passes, ".com" and "b." do not.
  // Writing i + 1 < size also holds for an empty domain, where size - 1 would wrap around.
  for (size_t i = 1; i + 1 < domain.size(); ++i)
    if (domain[i] == '.') return true;
  return false;
}

bool isE164Phone(std::string_view v) {
  // The lengths include the "+", hence 8 to 16 for 7 to 15 digits.
  if (v.size() < 8 || v.size() > 16 || v[0] != '+' || v[1] < '1' || v[1] > '9') return false;
  for (size_t i = 2; i < v.size(); ++i)
    if (!isDigit(v[i])) return false;
  return true;
}

bool isClockTime(std::string_view v) {
  if (v.size() != 5 || v[2] != ':') return false;
  if (!isDigit(v[0]) || !isDigit(v[1]) || !isDigit(v[3]) || !isDigit(v[4])) return false;
  int hours = (v[0] - '0') * 10 + (v[1] - '0');
  // For the minutes the tens digit decides alone: "12:60" fails on its "6", and "24:00" fails on
  // the hours.
  return hours <= 23 && v[3] <= '5';
}

bool isHexColour(std::string_view v) {
  if ((v.size() != 4 && v.size() != 7) || v[0] != '#') return false;
  for (size_t i = 1; i < v.size(); ++i)
    if (!isHex(v[i])) return false;
  return true;
}

bool isUploadKey(std::string_view v) {
  if (v.size() < 32) return false;
  for (size_t i = 0; i < 32; ++i)
    if (!isLowerHex(v[i])) return false;
  // Returning here for a bare key means the text below has at least 33 characters, so substr(33)
  // cannot throw; a key ending in "." gives an empty ext and is refused.
  if (v.size() == 32) return true;
  std::string_view ext = v.substr(33);
  if (v[32] != '.' || ext.empty() || ext.size() > 8) return false;
  for (char ch : ext)
    if (!isLower(ch) && !isDigit(ch)) return false;
  return true;
}

bool isWebLink(std::string_view v) {
  auto startsWith = [&](std::string_view prefix) {
    if (v.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char ch = v[i];
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      if (ch != prefix[i]) return false;
    }
    return true;
  };
  // `start` is the length of the scheme, 0 when there is none. businessUploadKey relies on an
  // accepted link containing "://".
  size_t start = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
  if (start == 0 || v.size() == start) return false;
  for (size_t i = start; i < v.size(); ++i) {
    char ch = v[i];
    if (isSpace(ch) || ch == '"' || ch == '\'' || ch == '<' || ch == '>' || ch == '\\') return false;
  }
  return true;
}

bool isPlainName(std::string_view v, bool lowerOnly) {
  if (v.empty() || v.size() > 64) return false;
  auto letter = [lowerOnly](char ch) { return lowerOnly ? isLower(ch) : isLetter(ch); };
  if (!letter(v[0])) return false;
  for (char ch : v.substr(1))
    if (!letter(ch) && !isDigit(ch) && ch != '_') return false;
  return true;
}

// atStart says that a name must begin at the next character. "a..b" fails at the second dot, and
// both the empty text and "a." end with atStart still true, which the last line refuses.
bool isFieldPath(std::string_view v) {
  bool atStart = true;
  for (char ch : v) {
    if (atStart) {
      if (!isLetter(ch) && ch != '_') return false;
      atStart = false;
    } else if (ch == '.') {
      atStart = true;
    } else if (!isLetter(ch) && !isDigit(ch) && ch != '_') {
      return false;
    }
  }
  return !atStart;
}

bool isMediaType(std::string_view v) {
  size_t slash = v.find('/');
  // Only the first slash separates; a second one fails in the subtype loop. Parameters such as ";
  // charset=utf-8" are refused too.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == v.size()) return false;
  for (char ch : v.substr(0, slash))
    if (!isLower(ch)) return false;
  for (char ch : v.substr(slash + 1))
    if (!isLower(ch) && !isDigit(ch) && ch != '.' && ch != '+' && ch != '-') return false;
  return true;
}

std::optional<std::string> leadingDate(std::string_view v) {
  if (v.size() < 10 || v[4] != '-' || v[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!isDigit(v[i])) return std::nullopt;
  if (v.size() > 10) {
    if (v[10] != 'T' && v[10] != ' ') return std::nullopt;
    if (v.find_first_of("\r\n", 11) != std::string_view::npos) return std::nullopt;
  }
  auto number = [&](size_t from, size_t len) {
    int n = 0;
    for (size_t i = from; i < from + len; ++i) n = n * 10 + (v[i] - '0');
    return n;
  };
  int y = number(0, 4), mo = number(5, 2), d = number(8, 2);
  // February has 29 here; the leap-year test below takes that day away again.
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes the table.
  if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > days[mo - 1]) return std::nullopt;
  // 2000 is a leap year through the division by 400, while 1900-02-29 is refused.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return std::nullopt;
  // "2024-02-29T10:00" gives "2024-02-29"; what follows the "T" is not checked as a time.
  return std::string(v.substr(0, 10));
}

std::vector<std::string> idList(const nlohmann::json& body, const std::string& noun) {
  // On a body that is not an object find returns end(), so a bare list gets the same 400 as a
  // missing field.
  auto it = body.find("ids");
  if (it == body.end() || !it->is_array()) fail(400, "ids must be a list");
  if (it->empty()) fail(422, "ids must name at least one " + noun);
  // The count is checked before any id is copied.
  if (it->size() > kMaxBulkIds) fail(400, "ids may name at most " + std::to_string(kMaxBulkIds) + " " + noun + "s");
  std::vector<std::string> ids;
  ids.reserve(it->size());
  for (const auto& v : *it) {
    if (!v.is_string()) fail(400, "ids must be a list of ids");
    // Order, duplicates and empty ids are kept as sent, so a caller that needs distinct ids must
    // see to it.
    ids.push_back(v.get<std::string>());
  }
  return ids;
}

}  // namespace tolvaro::http
