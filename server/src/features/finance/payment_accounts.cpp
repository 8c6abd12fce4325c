// The bank accounts and mobile wallets a business publishes for payments to it: "manage_payment_accounts".
//   GET /admin/payment-accounts                 oldest first
//   POST /admin/payment-accounts                {type, bankName, accountTitle, accountNumber, iban, isActive}
//   PATCH /admin/payment-accounts/{id}          any subset ({isActive} alone for the status pill)
//   DELETE /admin/payment-accounts/{id}
// bankName comes from the fixed list of the account's type; titles and numbers are trimmed; an IBAN is kept
// for banks only, without spaces and in upper case, and a wallet stores none whatever is sent.
#include <cctype>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"

namespace tolvaro::finance {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// A request must match one of these names exactly, including case and spaces. Stored accounts hold
// the name itself, so renaming or dropping an entry makes the next change to an account with the
// old name fail with 422, until a listed name is sent along with it.
const std::vector<std::string> kBanks = {"Alfalah Bank", "HBL",         "MCB",          "UBL",         "Meezan Bank",
                                         "Bank Al-Habib", "Habib Metro", "Allied Bank", "Faysal Bank", "Standard Chartered"};
const std::vector<std::string> kWallets = {"EasyPaisa", "JazzCash", "NayaPay", "SadaPay", "Raast"};

// The order of the members matters: updateAccount fills this by position from its SELECT, so a
// member added or moved here has to be matched there.
struct Account {
  std::string type, bankName, accountTitle, accountNumber;
  std::optional<std::string> iban;
  bool isActive = true;
};

// accountOf reads these columns by position. The text stops after the business condition so that
// callers can append either " AND id = ?" or an ORDER BY.
const std::string kAccountSelect =
    "SELECT id, type, bank_name, account_title, account_number, iban, is_active, created_at, updated_at "
    "FROM payment_accounts WHERE business_id = ?";

json accountOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"type", s.text(1)},
          {"bankName", s.text(2)},
          {"accountTitle", s.text(3)},
          {"accountNumber", s.text(4)},
          {"iban", s.isNull(5) ? json(nullptr) : json(s.text(5))},
          {"isActive", s.i64(6) != 0},
          {"createdAt", s.text(7)},
          {"updatedAt", s.text(8)}};
}

// Used after a write to answer with the row as stored, including its timestamps.
json accountJson(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(kAccountSelect + " AND id = ?", businessId, id), accountOf, "Payment account not found");
}

// Missing, null and blank all give "<key> is required", while a number or other type gives "must
// be text". The result is trimmed and never empty.
std::string requiredText(const json& b, const char* key) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) fail(422, std::string(key) + " is required");
  if (!it->is_string()) fail(422, std::string(key) + " must be text");
  std::string text = http::trim(http::textValue(*it, key));
  if (text.empty()) fail(422, std::string(key) + " is required");
  return text;
}

// Spaces removed and upper case; none when nothing is left. 422 unless 15 to 34 letters and digits.
std::optional<std::string> ibanOf(const json& v) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) fail(422, "iban must be text");
  std::string out;
  // Spaces and tabs are dropped wherever they stand, so the grouped form printed on bank papers is
  // accepted: "pk36 habb 0001 2345 6789 0123" becomes "PK36HABB0001234567890123", 24 characters.
  for (char c : http::textValue(v, "iban")) {
    if (c == ' ' || c == '\t') continue;
    // toupper and isalnum are undefined for negative values, which a plain char can hold for bytes
    // outside ASCII; hence the casts to unsigned char here and below.
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (out.empty()) return std::nullopt;
  // The length is measured after the spaces are gone. Any other separator, such as a dash, is
  // still in the text at this point and makes the check fail.
  bool plain = out.size() >= 15 && out.size() <= 34;
  for (char c : out) plain = plain && std::isalnum(static_cast<unsigned char>(c));
  if (!plain) fail(422, "iban must be 15 to 34 letters and digits");
  return out;
}

// The body over `a` (a new account starts empty), then the rules between its fields.
void applyAccountBody(const json& b, Account& a, bool creating) {
  // A new account must bring its type, names and number, so those readers run even for absent keys
  // and report them. On a change, absent keys keep their stored values. iban and isActive are
  // optional both times; a new account without isActive is active.
  auto present = [&](const char* key) { return creating || b.contains(key); };
  if (present("type")) {
    a.type = requiredText(b, "type");
    if (a.type != "bank" && a.type != "wallet") fail(422, "type must be bank or wallet");
  }
  if (present("bankName")) a.bankName = requiredText(b, "bankName");
  if (present("accountTitle")) a.accountTitle = requiredText(b, "accountTitle");
  if (present("accountNumber")) a.accountNumber = requiredText(b, "accountNumber");
  // Sending null or a blank IBAN clears the stored one; leaving the key out keeps it.
  if (b.contains("iban")) a.iban = ibanOf(b["iban"]);
  if (b.contains("isActive")) {
    if (!b["isActive"].is_boolean()) fail(400, "isActive must be true or false");
    a.isActive = b["isActive"].get<bool>();
  }
  // These rules look at the merged account, not just at the body. Sending {"type": "wallet"} alone
  // for an account at HBL therefore fails, because HBL is not a wallet name; the new bankName has
  // to come in the same request. By now type is known to be one of the two values, so anything but
  // "bank" means a wallet.
  const auto& names = a.type == "bank" ? kBanks : kWallets;
  if (std::find(names.begin(), names.end(), a.bankName) == names.end())
    fail(422, "bankName must be one of the " + std::string(a.type == "bank" ? "bank" : "wallet") + " names offered");
  // Comes last so that it also drops the stored IBAN of a bank account that turns into a wallet.
  // An IBAN sent for a wallet has still been read by ibanOf, so a malformed one is refused rather
  // than ignored.
  if (a.type == "wallet") a.iban.reset();
}

Reply listAccounts(Ctx& ctx) {
  // rowid settles the order of accounts created at the same instant, so the list does not shuffle
  // between calls.
  json out = rowsOf(ctx.db.query(kAccountSelect + " ORDER BY created_at, rowid", businessOf(ctx)), accountOf);
  const size_t total = out.size();
  return http::jsonReply(200, json{{"data", std::move(out)}, {"total", total}});
}

Reply createAccount(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  Account a;
  // The whole body is checked before anything is written, so a refused request leaves no row
  // behind.
  applyAccountBody(ctx.object(), a, true);
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO payment_accounts(id, business_id, type, bank_name, account_title, account_number, iban, "
               "is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               id, businessId, a.type, a.bankName, a.accountTitle, a.accountNumber, a.iban, a.isActive, at, at)
      .run();
  return http::created(accountJson(ctx.db, businessId, id), "Payment account added");
}

Reply updateAccount(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();
  // The stored account is read, merged with the body and written back whole in one transaction, so
  // no other change can slip in between and be overwritten. When a check fails, the commit is not
  // reached.
  store::Transaction tx(ctx.db);
  // The columns are listed in the member order of Account, not in that of kAccountSelect.
  auto s = ctx.db.query("SELECT type, bank_name, account_title, account_number, iban, is_active FROM payment_accounts "
                        "WHERE id = ? AND business_id = ?",
                        id, businessId);
  if (!s.step()) fail(404, "Payment account not found");
  Account a{s.text(0), s.text(1), s.text(2), s.text(3), s.isNull(4) ? std::nullopt : std::optional(s.text(4)),
            s.i64(5) != 0};
  // Starts from the stored values, so a body of {"isActive": false} switches the account off and
  // keeps the rest. The rules between type, name and IBAN are run again even then.
  applyAccountBody(b, a, false);
  ctx.db.query("UPDATE payment_accounts SET type = ?, bank_name = ?, account_title = ?, account_number = ?, iban = ?, "
               "is_active = ?, updated_at = ? WHERE id = ? AND business_id = ?",
               a.type, a.bankName, a.accountTitle, a.accountNumber, a.iban, a.isActive, isoTime(ctx.now()), id,
               businessId)
      .run();
  json saved = accountJson(ctx.db, businessId, id);
  tx.commit();
  return http::ok(saved, "Payment account updated");
}

Reply removeAccount(Ctx& ctx) {
  // Named as the list shows it: "Bank — Account title".
  return deleteOwnRow(ctx, "payment_accounts", businessOf(ctx), ctx.param("id"), "Payment account not found",
                      "Payment account deleted", {{"name", "bank_name || ' — ' || account_title"}});
}

}  // namespace

void registerPaymentAccounts(Registry& reg) {
  // One permission covers reading and changing alike.
  const http::Guard manage{http::Access::Business, {"manage_payment_accounts"}};
  reg.route("GET", "/admin/payment-accounts", manage, listAccounts);
  reg.route("POST", "/admin/payment-accounts", manage, createAccount);
  reg.route("PATCH", "/admin/payment-accounts/{id}", manage, updateAccount);
  reg.route("DELETE", "/admin/payment-accounts/{id}", manage, removeAccount);
}

}  // namespace tolvaro::finance
