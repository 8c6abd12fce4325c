// Checks of request values, each costing time in proportion to the input and no more: text lengths,
// amounts, paging, body nesting, and the shapes of e-mails, phones, times, colours, links and upload keys.
// Nothing on the request path uses std::regex: its backtracking recurses once per character and a long
// enough text overflows the stack.
#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvaro::http {

class Ctx;

// Longest text a stored field may hold, in characters (UTF-8 code points, not bytes).
inline constexpr size_t kMaxText = 2000;
// Longest long-form text (descriptions, notes, terms, footers), in characters like kMaxText.
inline constexpr size_t kMaxLongText = 20000;

// Largest size, either sign, of a money amount or quantity that the server stores or computes with.
inline constexpr double kMaxAmount = 1e12;

// Deepest nesting of arrays and objects in a request body.
inline constexpr int kMaxBodyDepth = 64;

// Largest page number of a list; a larger one reads as this one (an empty page in practice).
inline constexpr int64_t kMaxPage = 1'000'000;

// ------------------------------------------------------------------------------------------- text

// The text without its leading and trailing spaces, tabs and line breaks.
std::string trim(std::string_view s);

// Characters of UTF-8 text (lead bytes; continuation bytes are not counted).
size_t utf8Length(std::string_view text);

// 422 "<key> must be at most <max> characters" when the text is longer.
void checkLength(const std::string& key, std::string_view text, size_t max = kMaxText);

// Most ids one bulk request may name.
inline constexpr size_t kMaxBulkIds = 5000;

// The "ids" list of a bulk request: 400 unless a list of texts of at most kMaxBulkIds, 422 when empty
// ("ids must name at least one <noun>").
std::vector<std::string> idList(const nlohmann::json& body, const std::string& noun);

// A body value that must be text: 400 "<key> must be text" otherwise, 422 when longer than max.
const std::string& textValue(const nlohmann::json& v, const std::string& key, size_t max = kMaxText);

// ----------------------------------------------------------------------------------------- amounts

struct AmountRule {
  bool negativeAllowed = false;
  bool fromText = false;  // text that reads wholly as a number ("7.5", " 10 ") is taken too
};

// A money amount or quantity of a body. Not a number (or, with fromText, text that is not one): 400
// "<key> must be a number"; negative when not allowed: 422 "<key> must not be negative"; larger than
// kMaxAmount either way: 422 "<key> must be at most 1000000000000".
double amountValue(const nlohmann::json& v, const std::string& key, AmountRule rule = {});

// ------------------------------------------------------------------------------------------ paging

struct Paging {
  int64_t page = 1;  // from 1, at most kMaxPage
  int64_t limit = 20;
  int64_t offset = 0;  // (page - 1) * limit
};

// ?page and ?limit of a list. Each, when sent, must be a positive whole number (400 "<name> must be a
// positive whole number"); page is clamped to kMaxPage and limit to maxLimit before any arithmetic.
Paging readPaging(std::string_view page, std::string_view limit, int64_t defaultLimit, int64_t maxLimit);
Paging readPaging(const Ctx& ctx, int64_t defaultLimit, int64_t maxLimit);

// -------------------------------------------------------------------------------------------- bodies

// Whether JSON text nests arrays and objects deeper than `depth` (brackets inside strings do not count).
bool nestedDeeperThan(std::string_view jsonText, int depth);

// ------------------------------------------------------------------------------------------ shapes

// Something@domain.tld: no white space, one "@", a dot inside the part after it.
bool isEmail(std::string_view v);
// "+" and 7 to 15 digits, the first not 0.
bool isE164Phone(std::string_view v);
// "HH:MM" from 00:00 to 23:59.
bool isClockTime(std::string_view v);
// "#" and 3 or 6 hexadecimal digits.
bool isHexColour(std::string_view v);
// A stored upload's name: 32 lower-case hexadecimal digits, then optionally "." and 1 to 8 lower-case
// letters or digits.
bool isUploadKey(std::string_view v);
// http:// or https:// (any case) and at least one more character, none of them white space, quotes,
// angle brackets or backslashes.
bool isWebLink(std::string_view v);
// A letter, then letters, digits and "_", at most 64 in all; `lowerOnly` allows lower-case letters only.
bool isPlainName(std::string_view v, bool lowerOnly = false);
// Names joined by dots, each a letter or "_" then letters, digits and "_".
bool isFieldPath(std::string_view v);
// "type/subtype": lower-case letters, "/", then lower-case letters, digits and ".+-".
bool isMediaType(std::string_view v);
// The calendar date "YYYY-MM-DD" (from 1900) that the text starts with, when the text is that date
// alone or that date, "T" or a space, and more text on the same line; nullopt otherwise.
std::optional<std::string> leadingDate(std::string_view v);

}  // namespace tolvaro::http
