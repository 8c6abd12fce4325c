// Cells of a synchronised sheet read for their fields (see sheet_cells.hpp).
#include "features/imports/sheet_cells.hpp"

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace tolvaro::imports {

namespace {

using Points = std::u32string;

// The text's code points; a byte that is no part of UTF-8 stands for itself.
Points codePoints(std::string_view text) {
  Points out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The number of bytes that follow the lead byte; 4 marks a byte that cannot start a sequence.
    const size_t extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 4;
    // The mask keeps the lead byte's payload bits. For the euro sign, E2 82 AC, extra is 2 and the
    // mask 0x0F: 0x2, then 0x82 after the second byte, then 0x20AC.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = extra < 4 && i + extra < text.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Moving on by one byte only lets a valid sequence right after a bad byte still be read. A
    // lone 0xA0 byte becomes point 0xA0 and so counts as a no-break space.
    if (!ok) {
      out.push_back(b);
      ++i;
    } else {
      out.push_back(cp);
      i += extra + 1;
    }
  }
  return out;
}

bool isBlankPoint(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0 || c == 0x202F; }
bool isGroupSpace(char32_t c) { return c == U' ' || c == 0xA0 || c == 0x202F || c == U'\''; }
bool isCurrencySign(char32_t c) {
  static const Points signs = U"$€£¥₹₨₩₽₺₦₱₫฿₪₴₸¢";
  return signs.find(c) != Points::npos;
}
bool isDigitPoint(char32_t c) { return c >= U'0' && c <= U'9'; }

Points trimmedPoints(Points s) {
  size_t a = 0, b = s.size();
  while (a < b && isBlankPoint(s[a])) ++a;
  while (b > a && isBlankPoint(s[b - 1])) --b;
  return s.substr(a, b - a);
}

size_t countOf(const Points& s, char32_t c) {
  size_t n = 0;
  for (char32_t x : s) n += x == c;
  return n;
}

bool allDigits(const Points& s) {
  for (char32_t c : s)
    if (!isDigitPoint(c)) return false;
  return true;
}

std::vector<Points> splitPoints(const Points& s, char32_t mark) {
  // Starts with one empty part, so the result is never empty; marks side by side give empty parts,
  // which groupedThousands refuses.
  std::vector<Points> parts(1);
  for (char32_t c : s) {
    if (c == mark) parts.emplace_back();
    else parts.back().push_back(c);
  }
  return parts;
}

// Digits grouped by `mark` in threes after a first group of one to three digits (not "0").
bool groupedThousands(const Points& integer, char32_t mark) {
  // "1,234,567" passes; "12,34" and "1234,567" do not. The rule against a leading zero keeps
  // "0.125" a decimal number even in a file of decimal commas.
  const auto parts = splitPoints(integer, mark);
  if (parts.size() < 2) return false;
  const Points& first = parts[0];
  if (first.empty() || first.size() > 3 || !allDigits(first) || first[0] == U'0') return false;
  for (size_t i = 1; i < parts.size(); ++i)
    if (parts[i].size() != 3 || !allDigits(parts[i])) return false;
  return true;
}

// Exponent form with a decimal point: digits, optionally "." digits, then e or E, a sign and digits.
bool exponentForm(const Points& s, bool commaToo) {
  // The digits lambda moves this shared position forward, and the whole text must be used up:
  // "4.00638E+12" passes, "12E" and "E5" do not.
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < s.size() && isDigitPoint(s[i])) ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i < s.size() && (s[i] == U'.' || (commaToo && s[i] == U','))) {
    ++i;
    if (!digits()) return false;
  }
  if (i >= s.size() || (s[i] != U'e' && s[i] != U'E')) return false;
  ++i;
  if (i < s.size() && (s[i] == U'+' || s[i] == U'-')) ++i;
  return digits() && i == s.size();
}

std::string asciiOf(const Points& s) {
  // Keeps the low byte of each point, so callers pass only text already checked to be ASCII.
  std::string out;
  for (char32_t c : s) out += static_cast<char>(c);
  return out;
}

// One code point as UTF-8.
std::string asciiOrUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The cell as a report shows it: trimmed, in quotes, its first 40 characters.
std::string shownCell(std::string_view text) {
  const Points p = trimmedPoints(codePoints(text));
  std::string out = "\"";
  // Counts code points, not bytes, so the cut never splits a UTF-8 sequence.
  for (size_t i = 0; i < p.size() && i < 40; ++i) out += asciiOrUtf8(p[i]);
  return out + "\"";
}

}  // namespace

std::optional<double> numberFromText(std::string_view text, NumberConvention convention) {
  // Strips sign and currency, decides which mark is decimal and which groups, checks the grouping,
  // then builds a plain text for strtod. "-€1.234,50" loses "-" and "€", takes "," as decimal and
  // "." as group, becomes "1234.50" and gives -1234.5.
  Points s = trimmedPoints(codePoints(text));
  bool negative = false;
  auto takeSign = [&] {
    if (!s.empty() && (s[0] == U'-' || s[0] == U'+' || s[0] == 0x2212)) {
      negative = s[0] != U'+';
      s = trimmedPoints(s.substr(1));
      return true;
    }
    return false;
  };
  const bool signedFirst = takeSign();
  if (!s.empty() && isCurrencySign(s.front())) s = trimmedPoints(s.substr(1));
  else if (!s.empty() && isCurrencySign(s.back())) s = trimmedPoints(s.substr(0, s.size() - 1));
  // The sign may stand before or after the currency sign, but only once: "-€5" and "€-5" both read
  // as -5, while "-€-5" keeps its second "-" and is refused below.
  if (!signedFirst) takeSign();
  if (s.empty()) return std::nullopt;

  auto finish = [&](double v) -> std::optional<double> {
    // Digits beyond the range of a double, as in "1e999", come back from strtod as infinity.
    if (!std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
  };
  // Has to precede the character check, which would refuse the "e".
  if (exponentForm(s, false)) return finish(std::strtod(asciiOf(s).c_str(), nullptr));

  bool anyDigit = false;
  std::set<char32_t> spaces;
  for (char32_t c : s) {
    if (isDigitPoint(c)) anyDigit = true;
    else if (isGroupSpace(c)) spaces.insert(c);
    else if (c != U',' && c != U'.') return std::nullopt;
  }
  // Refuses marks without digits, and two kinds of grouping as in "1 234'567".
  if (!anyDigit || spaces.size() > 1) return std::nullopt;

  const size_t commas = countOf(s, U',');
  const size_t dots = countOf(s, U'.');
  char32_t decimal = 0, group = 0;
  // Once a space or apostrophe groups, a single comma or point can only be the decimal mark: "1
  // 234,567" is 1234.567 under either convention.
  if (!spaces.empty()) {
    group = *spaces.begin();
    if (commas + dots > 1) return std::nullopt;
    decimal = commas ? U',' : dots ? U'.' : 0;
  } else if (commas && dots) {
    decimal = s.rfind(U',') > s.rfind(U'.') ? U',' : U'.';
    group = decimal == U',' ? U'.' : U',';
    if (countOf(s, decimal) > 1) return std::nullopt;
  } else if (commas > 1 || dots > 1) {
    group = commas ? U',' : U'.';
  } else if (commas == 1) {
    // "1,234" is 1234 in a file of decimal points and 1.234 in one of decimal commas; "3,50" is
    // 3.5 in both.
    if (convention == NumberConvention::Point && groupedThousands(s, U',')) group = U',';
    else decimal = U',';
  } else if (dots == 1) {
    if (convention == NumberConvention::Comma && groupedThousands(s, U'.')) group = U'.';
    else decimal = U'.';
  }

  Points integer = s, fraction;
  if (decimal) {
    const size_t at = s.rfind(decimal);
    integer = s.substr(0, at);
    fraction = s.substr(at + 1);
    // Refuses "5," as well as a group mark after the decimal mark, as in "1,23 4".
    if (fraction.empty() || !allDigits(fraction)) return std::nullopt;
  }
  if (group && integer.find(group) != Points::npos) {
    // Catches groups of the wrong size: "1,5.2" takes "." as decimal and is refused for "1,5".
    if (!groupedThousands(integer, group)) return std::nullopt;
    Points joined;
    for (char32_t c : integer)
      if (c != group) joined.push_back(c);
    integer = joined;
  }
  if (!allDigits(integer) || (integer.empty() && fraction.empty())) return std::nullopt;
  // ".5" becomes "0.5". strtod takes the point as decimal mark only while the process's numeric
  // locale uses one.
  std::string plain = (integer.empty() ? "0" : asciiOf(integer)) + (fraction.empty() ? "" : "." + asciiOf(fraction));
  return finish(std::strtod(plain.c_str(), nullptr));
}

CellReading<double> readNumberCell(std::string_view text, NumberConvention convention) {
  CellReading<double> r;
  // An empty cell has neither value nor problem, which lets callers tell it from an unreadable
  // one.
  if (trimmedPoints(codePoints(text)).empty()) return r;
  r.value = numberFromText(text, convention);
  if (!r.value) r.problem = shownCell(text) + " is not a number";
  return r;
}

CellReading<std::string> readCodeCell(std::string_view text) {
  CellReading<std::string> r;
  Points p = trimmedPoints(codePoints(text));
  if (p.empty()) return r;
  // The sign is dropped for the exponent test only, because exponentForm expects a digit first;
  // the value keeps it.
  Points digitsPart = (p[0] == U'-' || p[0] == U'+') ? p.substr(1) : p;
  // A comma is accepted too, since no convention is known here. A code typed as "12E5" has the
  // same shape and is refused as well.
  if (exponentForm(digitsPart, true)) {
    r.problem = shownCell(text) + " lost its digits to exponent form; format the column as text and type it again";
    return r;
  }
  std::string s(text);
  // p is not empty here, so a byte that is not blank exists and neither search gives npos.
  size_t a = s.find_first_not_of(" \t\r\n");
  size_t b = s.find_last_not_of(" \t\r\n");
  r.value = s.substr(a, b - a + 1);
  return r;
}

std::string barcodeProblem(std::string_view barcode) {
  // Stops at the first character outside printable ASCII, so "Käse" is reported for "ä". Control
  // characters are described in words, as they would not show in quotes.
  for (char32_t c : codePoints(barcode)) {
    if (c >= 0x20 && c <= 0x7E) continue;
    const std::string shown = c < 0x20 ? "a control character" : shownCell(asciiOrUtf8(c));
    return "holds " + shown + ", which a barcode cannot carry; use letters without accents, digits and the signs of a keyboard";
  }
  return {};
}

NumberConvention csvConvention(std::string_view text) {
  // Counts only separators outside quotes and stops at the first line break outside them. A
  // doubled quote flips the flag twice and changes nothing. A tie, such as a single column, gives
  // Point.
  size_t semicolons = 0, commas = 0;
  bool quoted = false;
  for (char ch : text) {
    if (ch == '"') quoted = !quoted;
    else if (!quoted && (ch == '\n' || ch == '\r')) break;
    else if (!quoted && ch == ';') ++semicolons;
    else if (!quoted && ch == ',') ++commas;
  }
  return semicolons > commas ? NumberConvention::Comma : NumberConvention::Point;
}

}  // namespace tolvaro::imports
