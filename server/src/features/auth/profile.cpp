// The signed-in user's own record: GET and PATCH /user/profile, PATCH /user/change-password.
#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/crypto.hpp"
#include "features/registry.hpp"
#include "http/validate.hpp"
#include "store/db.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

// Shared by both directions: profileOf puts it before a stored key to build a link, and
// ownImageUpload cuts it off again, so a client may send back the link it was given.
constexpr std::string_view kUploadsPath = "/api/v1/uploads/";

// SQL NULL and an empty string both come out as JSON null, so a client sees one form of a missing
// value.
json textOrNull(const store::Stmt& s, int col) {
  if (s.isNull(col)) return nullptr;
  std::string v = s.text(col);
  if (v.empty()) return nullptr;
  return v;
}

bool hasStaffProfile(store::Connection& db, const std::string& userId) {
  auto s = db.query("SELECT 1 FROM staff_profiles WHERE user_id = ?", userId);
  return s.step();
}

// Builds the record in layers: the account record, then the user's own columns, then the staff
// row, where a later layer overwrites an earlier one. It reads through ctx.db, so inside
// patchProfile's transaction it shows values not yet committed.
json profileOf(Ctx& ctx, const std::string& userId, bool impersonating) {
  json user = accounts::userRecord(ctx.db, userId, impersonating);
  if (user.is_null()) fail(404, "User not found");
  const std::string img = user.value("profileImg", "");
  if (http::isUploadKey(img)) user["profileImg"] = ctx.svc.publicUrl + std::string(kUploadsPath) + img;
  const std::string phone = user.value("phone", "");
  user["phoneNumber"] = phone.empty() ? json(nullptr) : json(phone);

  auto own = ctx.db.query("SELECT address, bio, emergency_contact FROM users WHERE id = ?", userId);
  if (own.step()) {
    user["address"] = textOrNull(own, 0);
    user["bio"] = textOrNull(own, 1);
    user["emergencyContact"] = textOrNull(own, 2);
  }
  // The LEFT JOINs keep the staff row when it has no department or manager; those two then become
  // null. Without a staff row this step adds nothing and the emergency contact from users stands.
  auto hr = ctx.db.query(
      "SELECT p.designation, d.name, p.employee_id, p.shift_start_time, p.shift_end_time, r.name, "
      "p.emergency_contact FROM staff_profiles p LEFT JOIN departments d ON d.id = p.department_id "
      "LEFT JOIN users r ON r.id = p.reports_to_id WHERE p.user_id = ?",
      userId);
  if (hr.step()) {
    user["designation"] = textOrNull(hr, 0);
    user["department"] = hr.isNull(1) ? json(nullptr) : json{{"name", hr.text(1)}};
    user["employeeId"] = textOrNull(hr, 2);
    user["shiftStartTime"] = textOrNull(hr, 3);
    user["shiftEndTime"] = textOrNull(hr, 4);
    user["reportsTo"] = hr.isNull(5) ? json(nullptr) : json{{"fullName", hr.text(5)}};
    // The HR profile's emergency contact is the one the HR pages show and edit.
    user["emergencyContact"] = textOrNull(hr, 6);
  }
  return user;
}

// A trimmed text of the body, or nullopt for null or a text that is empty once trimmed.
std::optional<std::string> clearableText(const json& body, const char* key, size_t max) {
  // at throws for a missing key, so callers test contains first; that keeps a field left out apart
  // from one sent as null.
  const json& v = body.at(key);
  if (v.is_null()) return std::nullopt;
  std::string text = http::trim(http::textValue(v, key, max));
  if (text.empty()) return std::nullopt;
  return text;
}

// The key of an image (JPEG, PNG or WebP) the caller uploaded, named by its key or its link.
std::string ownImageUpload(Ctx& ctx, const std::string& text) {
  std::string key = text;
  const size_t at = text.find(kUploadsPath);
  // Takes what follows the 16 characters of the path: with the path found at 20, the key starts at
  // 36. Other text is tried as a key unchanged.
  if (http::isWebLink(text) && at != std::string::npos) key = text.substr(at + kUploadsPath.size());
  if (http::isUploadKey(key)) {
    // Matching user_id as well means another user's key finds no row and gets the same 422 as an
    // unknown key or a wrong type.
    auto s = ctx.db.query("SELECT content_type FROM uploads WHERE key = ? AND user_id = ?", key, ctx.user().userId);
    if (s.step()) {
      const std::string type = s.text(0);
      if (type == "image/jpeg" || type == "image/png" || type == "image/webp") return key;
    }
  }
  fail(422, "profileImg must be an image (JPEG, PNG or WebP) that you uploaded");
}

http::Reply getProfile(Ctx& ctx) {
  const http::Caller& u = ctx.user();
  return http::ok(profileOf(ctx, u.userId, !u.impersonatorId.empty()));
}

// An absent field keeps its stored value. All writes share one transaction, and a refusal at a
// later field leaves before commit is reached.
http::Reply patchProfile(Ctx& ctx) {
  const http::Caller& u = ctx.user();
  const json& body = ctx.object();
  store::Transaction tx(ctx.db);
  if (body.contains("fullName")) {
    std::string name = http::trim(http::textValue(body["fullName"], "fullName"));
    if (name.empty()) fail(422, "Full name is required");
    ctx.db.query("UPDATE users SET name = ? WHERE id = ?", name, u.userId).run();
  }
  if (body.contains("phoneNumber")) {
    auto phone = clearableText(body, "phoneNumber", 32);
    if (phone && !http::isE164Phone(*phone)) fail(422, "Phone number must be in international form, like +12025550123");
    // A cleared phone is stored as an empty string, not as NULL like address and bio; profileOf
    // turns it into null.
    ctx.db.query("UPDATE users SET phone = ? WHERE id = ?", phone.value_or(""), u.userId).run();
  }
  // A column name cannot be bound as a parameter, so it is joined into the SQL from this fixed
  // list and not from the request.
  for (const auto& [key, column] : {std::pair{"address", "address"}, std::pair{"bio", "bio"}}) {
    if (!body.contains(key)) continue;
    auto text = clearableText(body, key, http::kMaxText);
    ctx.db.query(std::string("UPDATE users SET ") + column + " = ? WHERE id = ?", text, u.userId).run();
  }
  if (body.contains("emergencyContact")) {
    auto text = clearableText(body, "emergencyContact", http::kMaxText);
    // For a user with a staff row profileOf shows that row's contact, so a value written to users
    // would not appear in the answer.
    if (hasStaffProfile(ctx.db, u.userId)) {
      ctx.db.query("UPDATE staff_profiles SET emergency_contact = ? WHERE user_id = ?", text, u.userId).run();
    } else {
      ctx.db.query("UPDATE users SET emergency_contact = ? WHERE id = ?", text, u.userId).run();
    }
  }
  if (body.contains("requireOtpOnLogin")) {
    if (!body["requireOtpOnLogin"].is_boolean()) fail(400, "requireOtpOnLogin must be true or false");
    ctx.db.query("UPDATE users SET require_otp_on_login = ? WHERE id = ?", body["requireOtpOnLogin"].get<bool>() ? 1 : 0,
                 u.userId)
        .run();
  }
  if (body.contains("profileImg")) {
    const json& v = body["profileImg"];
    std::string key = v.is_null() ? std::string() : http::trim(http::textValue(v, "profileImg"));
    // Reduces a link to its bare key before storing; null or blank text skips the check and clears
    // the image.
    if (!key.empty()) key = ownImageUpload(ctx, key);
    ctx.db.query("UPDATE users SET profile_img = ? WHERE id = ?", key, u.userId).run();
  }
  // Read before the commit on the same connection, so the answer holds the new values, and a
  // failure here leaves the update uncommitted.
  json answer = profileOf(ctx, u.userId, !u.impersonatorId.empty());
  tx.commit();
  return http::ok(answer, "Profile updated successfully");
}

http::Reply changePassword(Ctx& ctx) {
  const http::Caller& u = ctx.user();
  if (!u.impersonatorId.empty()) fail(403, "The password cannot be changed while acting as a business");
  const json& body = ctx.object();
  auto field = [&](const char* key) {
    if (!body.contains(key) || body[key].is_null()) fail(422, std::string(key) + " is required");
    std::string v = http::textValue(body[key], key, 1024);
    if (v.empty()) fail(422, std::string(key) + " is required");
    return v;
  };
  const std::string current = field("currentPassword");
  const std::string next = field("newPassword");
  // Runs before the current password is looked at, so a refused new password does not use up a
  // guess.
  accounts::checkNewPassword(next, "newPassword", "New password must be at least 8 characters");

  const std::string guesses = "current-password:" + u.userId;
  const AttemptRule& rule = ctx.svc.settings.limits.currentPassword;
  http::refuseWhenBlocked(ctx, guesses, rule, "Too many wrong current passwords.");
  std::string stored;
  {
    auto s = ctx.db.query("SELECT password_hash FROM users WHERE id = ?", u.userId);
    if (!s.step()) fail(404, "User not found");
    stored = s.text(0);
  }
  if (!crypto::verifyPassword(stored, current)) {
    http::countAttempt(ctx, guesses, rule);
    fail(400, "Current password is incorrect");
  }
  ctx.svc.attempts.clear(guesses);
  // Hashed before the transaction opens, so the costly work does not hold it open. An empty result
  // means hashing failed, and the old password stays.
  std::string hash = crypto::hashPassword(next, ctx.svc.settings.passwordCost);
  if (hash.empty()) fail(500, "Could not store the password");

  // The new password ends every other session of the user; the caller's own token stays valid.
  const std::string auth = ctx.req.get_header_value("Authorization");
  // Drops the 7 characters of "Bearer " so that the hash is of the token alone; endSessions gets
  // it to know which session to spare.
  const std::string own = crypto::sha256Hex(auth.substr(7));
  // The new hash and the end of the other sessions are committed together, so neither takes effect
  // alone.
  store::Transaction tx(ctx.db);
  ctx.db.query("UPDATE users SET password_hash = ? WHERE id = ?", hash, u.userId).run();
  accounts::endSessions(ctx.db, u.userId, own);
  tx.commit();
  return http::ok(json::object(), "Password changed successfully");
}

}  // namespace

void registerProfile(Registry& reg) {
  // The handlers call ctx.user() without a check of their own and rely on this guard.
  const http::Guard signedIn{Access::Signed, {}};
  reg.route("GET", "/user/profile", signedIn, getProfile);
  reg.route("PATCH", "/user/profile", signedIn, patchProfile);
  reg.route("PATCH", "/user/change-password", signedIn, changePassword);
}

}  // namespace tolvaro
