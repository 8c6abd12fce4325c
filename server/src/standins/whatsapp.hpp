// The WhatsApp Business platform as this machine sees it. Nothing leaves the machine:
//   - a business's numbers are rows of whatsapp_numbers (the platform's phone-number id → the business);
//   - incoming messages arrive as the platform delivers them: a JSON payload posted to the webhook, signed
//     in X-Hub-Signature-256 with the app secret (parseDelivery, signatureMatches);
//   - each message sent is one JSON line {from, to, text, sentAt} of the WhatsApp outbox file.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tolvaro::whatsapp {

// Whether `header` is "sha256=" followed by the hex HMAC-SHA256 of `body` under `appSecret`, compared in
// constant time. False for an empty secret.
bool signatureMatches(const std::string& appSecret, const std::string& body, const std::string& header);

// The header a delivery of `body` carries (tests and the benchmark sign with it).
std::string signatureOf(const std::string& appSecret, const std::string& body);

// One incoming message of a delivery.
struct Incoming {
  std::string phoneNumberId;  // the business's number it was sent to
  std::string from;           // the contact's WhatsApp id (the phone's digits)
  std::string contactName;    // "" when the delivery names none
  std::string id;             // the platform's message id
  int64_t timestampMs = 0;    // 0 when absent or not a number
  std::string body;           // the text, or "[{type}]" for anything else
};

// The messages of a delivery (entry → changes → value: metadata.phone_number_id, contacts' profile.name and
// wa_id, messages {from, id, timestamp, type, text.body}); parts that are not of that shape are skipped.
std::vector<Incoming> parseDelivery(const nlohmann::json& payload);

// The platform's outgoing side: appends the message to the outbox file; answers the message's id.
class Sender {
public:
  explicit Sender(std::string outboxPath) : path_(std::move(outboxPath)) {}
  std::string send(const std::string& from, const std::string& to, const std::string& text,
                   const std::string& sentAt);

private:
  std::string path_;
};

}  // namespace tolvaro::whatsapp
