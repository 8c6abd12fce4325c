// Randomness, hashing and password storage (libsodium).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvaro::crypto {

// Must run once before any other function here; false when libsodium cannot start.
bool init();

// Hex text of n random bytes.
std::string randomHex(size_t bytes);
// URL-safe Base64 text of n random bytes, without padding.
std::string randomToken(size_t bytes = 32);
// Decimal digits, uniformly random, keeping leading zeros ("004211").
std::string randomDigits(int count);
// Lower-case hex SHA-256 of the text.
std::string sha256Hex(const std::string& text);
// Standard Base64 (padded) of the text's SHA-256, as a Content-Security-Policy hash source wants it.
std::string sha256Base64(const std::string& text);

// Cost of an Argon2id password hash. Interactive limits by default; tests lower them.
struct PasswordCost {
  unsigned long long ops;
  size_t memBytes;
  static PasswordCost interactive();
  static PasswordCost minimal();
};
// Argon2id hash string (algorithm, cost and salt included); empty on failure (out of memory).
std::string hashPassword(const std::string& password, PasswordCost cost);
bool verifyPassword(const std::string& hash, const std::string& password);

// Constant-time comparison of two texts of equal length.
bool equalTexts(const std::string& a, const std::string& b);

}  // namespace tolvaro::crypto
