// The request-value checks of http/validate: shapes, lengths, amounts, paging and nesting, as tables.
#include "http/validate.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "http/api.hpp"

namespace tolvaro::test {

using nlohmann::json;

namespace {

// The status and message of a check that fails, {0, ""} when it passes.
std::pair<int, std::string> outcome(const std::function<void()>& check) {
  // Only ApiError is turned into a result. Another exception type passes through and fails the
  // calling test, so a crash inside a check cannot be mistaken for a refusal.
  try {
    check();
  } catch (const http::ApiError& e) {
    return {e.status, e.message};
  }
  return {0, ""};
}

}  // namespace

TEST(Validate, ShapesAcceptAndRefuseLikeTheirRules) {
  using Check = bool (*)(std::string_view);
  // The value is an owned std::string because several rows build theirs on the spot, such as key32
  // + ".png"; a view would dangle once the table was built.
  struct Case {
    const char* rule;
    Check check;
    std::string value;
    bool ok;
  };
  // isPlainName takes a second argument with a default, which a plain function pointer cannot
  // supply. These lambdas capture nothing, so they still convert to Check.
  auto plainName = [](std::string_view v) { return http::isPlainName(v); };
  // Passing true selects the stricter form, which refuses the upper-case letter in "Pos_sales" but
  // accepts "pos_sales".
  auto plainCode = [](std::string_view v) { return http::isPlainName(v, true); };
  // 32 lower-case hex digits, the body of a valid upload key. The rows built from it change one
  // thing at a time: an extension of 8 characters passes and one of 9 fails, and dropping the
  // leading digit leaves 31, which fails.
  const std::string key32 = "0123456789abcdef0123456789abcdef";
  const Case cases[] = {
      {"email", http::isEmail, "a@b.cd", true},
      {"email", http::isEmail, "first.last+tag@mail.example.co", true},
      {"email", http::isEmail, "a@b..c", true},
      {"email", http::isEmail, "a@b.c.", true},
      {"email", http::isEmail, "a@.b", false},
      {"email", http::isEmail, "a@b.", false},
      {"email", http::isEmail, "a@bc", false},
      {"email", http::isEmail, "@b.cd", false},
      {"email", http::isEmail, "a@b@c.de", false},
      {"email", http::isEmail, "a b@c.de", false},
      {"email", http::isEmail, "a@c.de\n", false},
      {"email", http::isEmail, "", false},
      {"phone", http::isE164Phone, "+1202555", true},
      {"phone", http::isE164Phone, "+123456789012345", true},
      {"phone", http::isE164Phone, "+1234567890123456", false},
      {"phone", http::isE164Phone, "+120255", false},
      {"phone", http::isE164Phone, "+0202555019", false},
      {"phone", http::isE164Phone, "12025550199", false},
      {"phone", http::isE164Phone, "+1202-555-0199", false},
      {"time", http::isClockTime, "00:00", true},
      {"time", http::isClockTime, "23:59", true},
      {"time", http::isClockTime, "19:05", true},
      {"time", http::isClockTime, "24:00", false},
      {"time", http::isClockTime, "12:60", false},
      {"time", http::isClockTime, "9:30", false},
      {"time", http::isClockTime, "09:30:00", false},
      {"colour", http::isHexColour, "#2563eb", true},
      {"colour", http::isHexColour, "#FFF", true},
      {"colour", http::isHexColour, "#12345", false},
      {"colour", http::isHexColour, "2563eb", false},
      {"colour", http::isHexColour, "#2563eg", false},
      {"upload key", http::isUploadKey, key32, true},
      {"upload key", http::isUploadKey, key32 + ".png", true},
      {"upload key", http::isUploadKey, key32 + ".abcd1234", true},
      {"upload key", http::isUploadKey, key32 + ".abcd12345", false},
      {"upload key", http::isUploadKey, key32 + ".", false},
      {"upload key", http::isUploadKey, key32 + ".PNG", false},
      {"upload key", http::isUploadKey, key32.substr(1), false},
      {"upload key", http::isUploadKey, "0123456789ABCDEF0123456789abcdef", false},
      {"upload key", http::isUploadKey, "../" + key32, false},
      {"link", http::isWebLink, "https://example.com/logo.png", true},
      {"link", http::isWebLink, "HTTP://EXAMPLE.COM", true},
      {"link", http::isWebLink, "https://", false},
      {"link", http::isWebLink, "ftp://example.com", false},
      {"link", http::isWebLink, "https://example.com/a b", false},
      {"link", http::isWebLink, "https://example.com/\"onload=", false},
      {"link", http::isWebLink, "https://example.com/<script>", false},
      {"link", http::isWebLink, "javascript:alert(1)", false},
      {"plain name", plainName, "serialNumber_2", true},
      {"plain name", plainName, std::string(64, 'a'), true},
      {"plain name", plainName, std::string(65, 'a'), false},
      {"plain name", plainName, "_hidden", false},
      {"plain name", plainName, "2fa", false},
      {"plain name", plainName, "a-b", false},
      {"permission code", plainCode, "pos_sales", true},
      {"permission code", plainCode, "Pos_sales", false},
      {"field path", http::isFieldPath, "customer.name", true},
      {"field path", http::isFieldPath, "_a.b_2", true},
      {"field path", http::isFieldPath, "a.", false},
      {"field path", http::isFieldPath, ".a", false},
      {"field path", http::isFieldPath, "a..b", false},
      {"field path", http::isFieldPath, "a.2b", false},
      {"field path", http::isFieldPath, "a');--", false},
      {"media type", http::isMediaType, "image/svg+xml", true},
      {"media type", http::isMediaType, "application/vnd.ms-excel", true},
      {"media type", http::isMediaType, "image/", false},
      {"media type", http::isMediaType, "/png", false},
      {"media type", http::isMediaType, "Image/png", false},
      {"media type", http::isMediaType, "text/html; charset=utf-8", false},
  };
  // The rule name and the quoted value go into the failure text, since every row reports from this
  // same statement.
  for (const auto& c : cases) EXPECT_EQ(c.check(c.value), c.ok) << c.rule << ": \"" << c.value << "\"";
}

TEST(Validate, LeadingDateIsARealCalendarDate) {
  struct Case {
    std::string text;
    // No value means the text is refused; otherwise this is the ten-character date with whatever
    // followed it cut off.
    std::optional<std::string> date;
  };
  // 2000 is a leap year because it divides by 400, and 1900 is not, so only one of the two 29
  // February rows passes. 1899-12-31 is a real day but lies before the accepted range. After the
  // date, a "T" or a space may introduce a time; an "x" right behind it or a line break further on
  // refuses the whole text.
  const Case cases[] = {
      {"2024-01-15", "2024-01-15"},
      {"2024-02-29T10:00:00Z", "2024-02-29"},
      {"2000-02-29 08:00", "2000-02-29"},
      {"2023-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"1899-12-31", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-04-31", std::nullopt},
      {"2024-1-15", std::nullopt},
      {"2024-01-15x", std::nullopt},
      {"2024-01-15T10:00\nmore", std::nullopt},
      {"15/01/2024", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(http::leadingDate(c.text), c.date) << c.text;
}

// Each check runs through a text of several megabytes in time proportional to it; none recurses per
// character (the sanitized build's stack would not hold it).
TEST(Validate, LongTextsAreCheckedWithoutDeepRecursion) {
  // The text is 1,048,576 letters behind a date prefix, so the same string also serves the
  // leadingDate check below.
  const std::string big = "2024-01-01T" + std::string(1 << 20, 'a');
  const std::string link = "https://" + big;
  EXPECT_FALSE(http::isEmail(big));
  // Three copies joined by an @ and a dot make a valid address of about three megabytes, so the
  // check has to run to the end before it can accept.
  EXPECT_TRUE(http::isEmail(big + "@" + big + "." + big));
  EXPECT_TRUE(http::isWebLink(link));
  EXPECT_FALSE(http::isE164Phone("+1" + std::string(1 << 20, '5')));
  EXPECT_FALSE(http::isPlainName(big));
  EXPECT_TRUE(http::isFieldPath(std::string(1 << 20, 'a')));
  EXPECT_EQ(http::leadingDate(big), "2024-01-01");
  // The text is nothing but quotes, opening and closing empty strings half a million times. No
  // bracket occurs, so the depth stays below the limit of 1.
  EXPECT_FALSE(http::nestedDeeperThan(std::string(1 << 20, '"'), 1));
}

TEST(Validate, TextLengthCountsCharactersNotBytes) {
  const std::string accented = "é";  // two bytes, one character
  struct Case {
    std::string text;
    size_t max;
    bool ok;
  };
  // The first two rows pin kMaxText at exactly 2000. The third holds 2000 accented letters in 4000
  // bytes and must still pass, which a byte count would refuse. The last row shows that a limit of
  // 0 still admits the empty text.
  const Case cases[] = {
      {std::string(2000, 'x'), http::kMaxText, true},
      {std::string(2001, 'x'), http::kMaxText, false},
      {[&] {
         std::string s;
         for (int i = 0; i < 2000; ++i) s += accented;
         return s;
       }(),
       http::kMaxText, true},
      {std::string(http::kMaxLongText, 'x'), http::kMaxLongText, true},
      {std::string(http::kMaxLongText + 1, 'x'), http::kMaxLongText, false},
      {"", 0, true},
  };
  for (const auto& c : cases) {
    // The structured binding takes the status and message from outcome; a status of 0 means that
    // checkLength returned without throwing.
    auto [status, message] = outcome([&] { http::checkLength("notes", c.text, c.max); });
    if (c.ok) {
      EXPECT_EQ(status, 0) << c.text.size() << " bytes: " << message;
    } else {
      EXPECT_EQ(status, 422) << c.text.size() << " bytes";
      // The message quotes the limit passed in, so it must follow c.max instead of naming one
      // fixed number.
      EXPECT_EQ(message, "notes must be at most " + std::to_string(c.max) + " characters");
    }
  }
  // A value of the wrong type is answered with 400, whereas a text that is too long gets 422.
  EXPECT_EQ(outcome([] { http::textValue(json(5), "name"); }), std::make_pair(400, std::string("name must be text")));
  // One, two and three bytes in turn: six bytes that count as 3 characters.
  EXPECT_EQ(http::utf8Length("a\xc3\xa9\xe2\x82\xac"), 3u);
}

TEST(Validate, AmountsStayWithinTheOneBound) {
  struct Case {
    json value;
    http::AmountRule rule;
    int status;
    std::string message;
    // The default lets the refused rows leave this out; it is compared only when the status is 0.
    double read = 0;
  };
  const std::string bound = "1000000000000";
  // Status 400 means that no number could be read, and 422 that a number breaks a rule. The sign
  // is judged before the size: -1e308 is reported as negative unless negatives are allowed, and
  // only then as out of bounds. Text counts as a number only with fromText, where "inf" is over
  // the bound but "nan" is no number. The two huge integers are the largest signed and unsigned
  // 64-bit values, so both integer kinds of the JSON library meet the bound.
  const Case cases[] = {
      {12.5, {}, 0, "", 12.5},
      {0, {}, 0, "", 0},
      {1e12, {}, 0, "", 1e12},
      {-1e12, {.negativeAllowed = true}, 0, "", -1e12},
      {" 7.25 ", {.fromText = true}, 0, "", 7.25},
      {1e308, {}, 422, "price must be at most " + bound},
      {1.0000001e12, {}, 422, "price must be at most " + bound},
      {9223372036854775807LL, {}, 422, "price must be at most " + bound},
      {18446744073709551615ULL, {}, 422, "price must be at most " + bound},
      {-1e308, {.negativeAllowed = true}, 422, "price must be between -" + bound + " and " + bound},
      {"1e308", {.fromText = true}, 422, "price must be at most " + bound},
      {"inf", {.fromText = true}, 422, "price must be at most " + bound},
      {"nan", {.fromText = true}, 400, "price must be a number"},
      {-0.01, {}, 422, "price must not be negative"},
      {-1e308, {}, 422, "price must not be negative"},
      {"12", {}, 400, "price must be a number"},
      {"12abc", {.fromText = true}, 400, "price must be a number"},
      {"", {.fromText = true}, 400, "price must be a number"},
      {true, {}, 400, "price must be a number"},
      {json::array(), {.fromText = true}, 400, "price must be a number"},
  };
  for (const auto& c : cases) {
    // The lambda writes through this variable because outcome reports only the status and the
    // message.
    double read = 0;
    auto [status, message] = outcome([&] { read = http::amountValue(c.value, "price", c.rule); });
    EXPECT_EQ(status, c.status) << c.value.dump();
    EXPECT_EQ(message, c.message) << c.value.dump();
    if (c.status == 0) {
      // Exact comparison works here: the expected values, such as 12.5, 7.25 and 1e12, have exact
      // binary forms.
      EXPECT_EQ(read, c.read) << c.value.dump();
    }
  }
}

TEST(Validate, PagingIsClampedBeforeAnyArithmetic) {
  struct Case {
    std::string page, limit;
    int64_t wantPage, wantLimit, wantOffset;
  };
  // The offset is (page - 1) * limit, worked out after clamping: page 3 with limit 10 gives 20,
  // and page 2 with limit 5000 is cut to 2000 and gives 2000. The largest 64-bit page times 2000
  // would overflow if multiplied first. A number too long for 64 bits is clamped like any other
  // large one. Leading zeros are harmless: "007" is page 7, so the offset is 6 * 20 = 120.
  const Case cases[] = {
      {"", "", 1, 20, 0},
      {"3", "10", 3, 10, 20},
      {"2", "5000", 2, 2000, 2000},
      {"9223372036854775807", "2000", http::kMaxPage, 2000, (http::kMaxPage - 1) * 2000},
      {"99999999999999999999999999", "99999999999999999999", http::kMaxPage, 2000, (http::kMaxPage - 1) * 2000},
      {"007", "", 7, 20, 120},
  };
  for (const auto& c : cases) {
    // 20 is the limit used when the text is empty, and 2000 is the ceiling for a larger one.
    http::Paging p = http::readPaging(c.page, c.limit, 20, 2000);
    EXPECT_EQ(p.page, c.wantPage) << c.page;
    EXPECT_EQ(p.limit, c.wantLimit) << c.limit;
    EXPECT_EQ(p.offset, c.wantOffset) << c.page << " " << c.limit;
  }
  struct Bad {
    std::string page, limit, message;
  };
  // Values that are too large are clamped, but zero and negative ones are refused, and so is a
  // leading space. The limit rows carry a valid page so that the message can only be about the
  // limit.
  const Bad bad[] = {
      {"0", "", "page must be a positive whole number"},
      {"-1", "", "page must be a positive whole number"},
      {"-9223372036854775808", "", "page must be a positive whole number"},
      {"1.5", "", "page must be a positive whole number"},
      {"abc", "", "page must be a positive whole number"},
      {" 2", "", "page must be a positive whole number"},
      {"1", "0", "limit must be a positive whole number"},
      {"1", "-5", "limit must be a positive whole number"},
      {"1", "x", "limit must be a positive whole number"},
  };
  for (const auto& b : bad) {
    EXPECT_EQ(outcome([&] { http::readPaging(b.page, b.limit, 20, 2000); }), std::make_pair(400, b.message))
        << b.page << " " << b.limit;
  }
}

TEST(Validate, NestingDepthIgnoresBracketsInsideStrings) {
  struct Case {
    std::string text;
    int depth;
    bool deeper;
  };
  // The depth is the number of brackets open at once: the first text opens an object, an array and
  // an object, so it is not deeper than 3 but is deeper than 2. In the escape rows a
  // backslash-quote must not end the string, while a quote after a double backslash must;
  // confusing the two would count the brackets wrongly.
  const Case cases[] = {
      {R"({"a":[1,{"b":2}]})", 3, false},   {R"({"a":[1,{"b":2}]})", 2, true},
      {R"({"a":"[[[[[[[[[["})", 1, false},  {R"({"a":"\"[[[[","b":"\\"})", 1, false},
      {R"(["\\",[["]]]]"]]])", 3, false},   {R"(["\\",[["]]]]"]]])", 2, true},
      {std::string(100000, '['), 64, true}, {"", 0, false},
  };
  // Only the first 40 characters are printed, since one row is 100,000 brackets long.
  for (const auto& c : cases) EXPECT_EQ(http::nestedDeeperThan(c.text, c.depth), c.deeper) << c.text.substr(0, 40);
}

}  // namespace tolvaro::test
