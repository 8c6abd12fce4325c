/*
 * Parses and prints the versions and URLs of the configuration and reads the header of the window
 * icon. The two text parsers cut optional parts off the end first and then check what is left,
 * throwing std::invalid_argument that quotes the whole input. The icon reader reports bad input as
 * an empty optional instead, so a missing icon doesn't stop the start.
 */
#include "config/values.hpp"

#include <charconv>
#include <stdexcept>

namespace tolvaro::config {

namespace {

// Reads one of the three version numbers; whole is there for the error text. "0" passes, while
// "01" and an empty part are refused.
std::uint64_t parse_number(std::string_view part, std::string_view whole) {
  if (part.empty() || (part.size() > 1 && part[0] == '0')) {
    throw std::invalid_argument("invalid version: " + std::string(whole));
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The end check refuses trailing characters, as in "1a", and ec reports a value too large for 64
  // bits.
  if (ec != std::errc{} || end != part.data() + part.size()) {
    throw std::invalid_argument("invalid version: " + std::string(whole));
  }
  return value;
}

// Checks a dot-separated list such as "rc.1". The flag is set for pre-releases, where "rc.01" is
// refused, and clear for build data, where "001" may stand.
bool valid_identifiers(std::string_view s, bool numeric_leading_zero_forbidden) {
  if (s.empty()) return false;
  size_t start = 0;
  while (true) {
    const size_t dot = s.find('.', start);
    const auto id = s.substr(start, dot == std::string_view::npos ? std::string_view::npos
                                                                   : dot - start);
    // Catches "a..b" and also "a.", where start equals the length and substr gives an empty view.
    if (id.empty()) return false;
    bool numeric = true;
    for (char c : id) {
      const bool digit = c >= '0' && c <= '9';
      const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!digit && !alpha) return false;
      numeric = numeric && digit;
    }
    // "0a" passes because a letter makes the identifier non-numeric.
    if (numeric_leading_zero_forbidden && numeric && id.size() > 1 && id[0] == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

std::string SemVer::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." +
                    std::to_string(patch);
  if (!pre_release.empty()) out += "-" + pre_release;
  if (!build.empty()) out += "+" + build;
  return out;
}

SemVer parse_semver(std::string_view text) {
  SemVer v;
  std::string_view core = text;
  // The build part goes first because it may contain a dash: in "1.0.0+a-b" the dash belongs to
  // the build, not to a pre-release.
  if (const auto plus = core.find('+'); plus != std::string_view::npos) {
    v.build = std::string(core.substr(plus + 1));
    if (!valid_identifiers(v.build, false)) {
      throw std::invalid_argument("invalid version: " + std::string(text));
    }
    core = core.substr(0, plus);
  }
  if (const auto dash = core.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(core.substr(dash + 1));
    if (!valid_identifiers(v.pre_release, true)) {
      throw std::invalid_argument("invalid version: " + std::string(text));
    }
    core = core.substr(0, dash);
  }
  const auto d1 = core.find('.');
  // Without the test, npos + 1 would wrap to 0 and the search would start again at the front.
  const auto d2 = d1 == std::string_view::npos ? d1 : core.find('.', d1 + 1);
  if (d1 == std::string_view::npos || d2 == std::string_view::npos ||
      core.find('.', d2 + 1) != std::string_view::npos) {
    throw std::invalid_argument("invalid version: " + std::string(text));
  }
  v.major = parse_number(core.substr(0, d1), text);
  v.minor = parse_number(core.substr(d1 + 1, d2 - d1 - 1), text);
  v.patch = parse_number(core.substr(d2 + 1), text);
  return v;
}

std::string Url::text() const {
  std::string out = scheme;
  out += "://";
  out += host;
  if (port) {
    out += ':';
    out += std::to_string(*port);
  }
  out += path;
  if (!query.empty()) out += "?" + query;
  if (!fragment.empty()) out += "#" + fragment;
  return out;
}

Url parse_url(std::string_view text) {
  // Declared to return a Url so that it can stand in a return statement, though it throws on every
  // call.
  const auto fail = [&]() -> Url { throw std::invalid_argument("invalid URL: " + std::string(text)); };
  Url url;
  const auto colon = text.find("://");
  if (colon == std::string_view::npos || colon == 0) return fail();
  for (size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    // The first character must be a letter; digits, plus, dash and dot are accepted from the
    // second on.
    if (!alpha && !(i > 0 && other)) return fail();
    url.scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  std::string_view rest = text.substr(colon + 3);
  // The fragment is cut before the query because it may hold a question mark: "/a#b?c" has the
  // fragment "b?c" and no query.
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const auto q = rest.find('?'); q != std::string_view::npos) {
    url.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  const auto slash = rest.find('/');
  // With no slash this takes the whole rest, and the path becomes "/".
  std::string_view authority = rest.substr(0, slash);
  url.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (const auto pc = authority.rfind(':'); pc != std::string_view::npos) {
    const auto port_text = authority.substr(pc + 1);
    unsigned value = 0;
    const auto [end, ec] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
    // "host:" fails on the empty port, and the limit keeps the cast to 16 bits from losing digits.
    if (port_text.empty() || ec != std::errc{} || end != port_text.data() + port_text.size() ||
        value > 65535) {
      return fail();
    }
    url.port = static_cast<std::uint16_t>(value);
    authority = authority.substr(0, pc);
  }
  if (authority.empty()) return fail();
  // Letters, digits, dash and dot are accepted, so user names with "@" and bracketed IPv6
  // addresses are refused.
  for (char c : authority) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.';
    if (!ok) return fail();
    url.host += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  for (char c : url.path) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == '\\') return fail();
  }
  return url;
}

std::optional<WindowIcon> load_window_icon(std::span<const unsigned char> png) {
  static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // signature, IHDR length and type, width, height
  if (png.size() < 8 + 8 + 8) return std::nullopt;
  for (size_t i = 0; i < sizeof signature; ++i) {
    if (png[i] != signature[i]) return std::nullopt;
  }
  // PNG stores numbers with the high byte first: 00 00 01 00 is 256.
  const auto be32 = [&](size_t at) {
    return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
           (std::uint32_t{png[at + 2]} << 8) | std::uint32_t{png[at + 3]};
  };
  // The type follows the 8-byte signature and the 4-byte length, which puts the width at 16 and
  // the height at 20.
  if (png[12] != 'I' || png[13] != 'H' || png[14] != 'D' || png[15] != 'R') return std::nullopt;
  // The icon keeps a view of the caller's bytes, so they must outlive it. Image data after the
  // header isn't examined here.
  WindowIcon icon{png, be32(16), be32(20)};
  if (icon.width == 0 || icon.height == 0) return std::nullopt;
  return icon;
}

}  // namespace tolvaro::config
