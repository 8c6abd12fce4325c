/*
 * Covers both directions of WhatsApp traffic. For incoming deliveries, signatureMatches checks the
 * body's signature and parseDelivery flattens the nested payload into a list of messages, using
 * helpers that turn missing or mistyped fields into empty values. The two are independent, so the
 * caller has to check the signature before parsing. For outgoing messages, Sender makes up an id
 * and appends a JSON line to its file.
 */
#include "standins/whatsapp.hpp"

#include <sodium.h>

#include <fstream>
#include <map>
#include <mutex>

#include "core/crypto.hpp"

namespace tolvaro::whatsapp {

namespace {

using nlohmann::json;

// One lock for all Sender objects, since several may append to the same file.
std::mutex outboxMutex;

// Uses the init/update/final calls because they accept a key of any length, while libsodium's
// one-shot call expects a fixed-size key.
std::string hmacHex(const std::string& key, const std::string& body) {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state st;
  crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(body.data()), body.size());
  crypto_auth_hmacsha256_final(&st, mac);
  char hex[sizeof mac * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  return hex;
}

std::string textAt(const json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns a reference, so the fallback is static and `o` must outlive the result.
const json& arrayAt(const json& o, const char* key) {
  static const json empty = json::array();
  auto it = o.find(key);
  return it != o.end() && it->is_array() ? *it : empty;
}

// Seconds become milliseconds: "1700000000" gives 1700000000000. The digit check and the limit of
// 12 keep stoll from throwing and the product within int64_t.
int64_t timestampOf(const json& m) {
  const std::string text = textAt(m, "timestamp");
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(text) * 1000;
}

}  // namespace

std::string signatureOf(const std::string& appSecret, const std::string& body) {
  return "sha256=" + hmacHex(appSecret, body);
}

// `body` must be the bytes as received, since JSON that was parsed and written again could differ
// and change the HMAC.
bool signatureMatches(const std::string& appSecret, const std::string& body, const std::string& header) {
  if (appSecret.empty()) return false;
  return crypto::equalTexts(signatureOf(appSecret, body), header);
}

std::vector<Incoming> parseDelivery(const json& payload) {
  std::vector<Incoming> out;
  if (!payload.is_object()) return out;
  for (const auto& entry : arrayAt(payload, "entry")) {
    if (!entry.is_object()) continue;
    for (const auto& change : arrayAt(entry, "changes")) {
      if (!change.is_object() || !change.contains("value") || !change["value"].is_object()) continue;
      const json& value = change["value"];
      std::string numberId;
      if (auto it = value.find("metadata"); it != value.end() && it->is_object()) numberId = textAt(*it, "phone_number_id");
      // Without the number id the messages cannot be tied to a business, so the whole change is
      // skipped.
      if (numberId.empty()) continue;
      // Names are gathered before the messages and apply to this change only.
      std::map<std::string, std::string> names;
      for (const auto& c : arrayAt(value, "contacts")) {
        if (!c.is_object()) continue;
        auto profile = c.find("profile");
        if (profile != c.end() && profile->is_object()) names[textAt(c, "wa_id")] = textAt(*profile, "name");
      }
      for (const auto& m : arrayAt(value, "messages")) {
        if (!m.is_object()) continue;
        Incoming in;
        in.phoneNumberId = numberId;
        in.from = textAt(m, "from");
        in.id = textAt(m, "id");
        if (in.from.empty() || in.id.empty()) continue;
        in.contactName = names.count(in.from) ? names[in.from] : "";
        in.timestampMs = timestampOf(m);
        const std::string type = textAt(m, "type");
        if (type == "text") {
          auto text = m.find("text");
          in.body = text != m.end() && text->is_object() ? textAt(*text, "body") : "";
        } else {
          // Other types keep a visible placeholder, for example "[image]".
          in.body = "[" + (type.empty() ? std::string("unknown") : type) + "]";
        }
        out.push_back(std::move(in));
      }
    }
  }
  return out;
}

std::string Sender::send(const std::string& from, const std::string& to, const std::string& text,
                         const std::string& sentAt) {
  const std::string id = "wamid." + crypto::randomToken(18);
  const std::string line = json{{"id", id}, {"from", from}, {"to", to}, {"text", text}, {"sentAt", sentAt}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
  std::lock_guard lock(outboxMutex);
  // An empty path writes nothing, yet the caller still gets an id.
  if (!path_.empty()) std::ofstream(path_, std::ios::app) << line << '\n';
  return id;
}

}  // namespace tolvaro::whatsapp
