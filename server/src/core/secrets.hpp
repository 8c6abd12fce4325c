// Secrets at rest: mailbox passwords and tokens are sealed (libsodium secretbox) under the server's one
// key, kept in an owner-only file of its own (Settings::secretKeyPath). The key file is made on first use.
#pragma once
#include <mutex>
#include <optional>
#include <string>

namespace tolvaro {

class SecretBox {
public:
  explicit SecretBox(std::string keyPath) : keyPath_(std::move(keyPath)) {}
  SecretBox(const SecretBox&) = delete;
  SecretBox& operator=(const SecretBox&) = delete;
  ~SecretBox();

  // Base64 of a fresh nonce and the sealed text. Throws std::runtime_error when the key cannot be read
  // or made.
  std::string seal(const std::string& plain);
  // The text a seal() gave; nullopt when it was not sealed under this key or was altered.
  std::optional<std::string> open(const std::string& sealed);
  // URL-safe Base64 of an HMAC-SHA-256 of the text, under a key derived from the same one key (signed
  // links); signatureMatches compares in constant time.
  std::string sign(const std::string& text);
  bool signatureMatches(const std::string& text, const std::string& signature);

private:
  void loadKey();  // under mutex_

  std::string keyPath_;
  std::mutex mutex_;
  bool loaded_ = false;
  unsigned char key_[32] = {};
};

}  // namespace tolvaro
