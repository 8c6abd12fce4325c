// Settings and the shared services every handler reaches through ctx.svc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/attempts.hpp"
#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "core/secrets.hpp"
#include "features/support/push_hub.hpp"
#include "standins/outbox.hpp"
#include "store/db.hpp"

namespace tolvaro {

// How many tries each kind of attempt gets in its window before the rest are answered 429 until the
// window ends. Far above what a person meets; tests that exercise another limit raise these.
struct AttemptLimits {
  AttemptRule signInPerAccount{10, 15 * 60 * 1000};   // failed sign-ins of one e-mail address
  AttemptRule signInPerAddress{50, 15 * 60 * 1000};   // failed sign-ins from one client address
  AttemptRule currentPassword{5, 15 * 60 * 1000};     // wrong current passwords of one user
  AttemptRule codes{10, 60 * 60 * 1000};              // wrong one-time codes of one e-mail and flow
  AttemptRule publicForms{20, 60 * 60 * 1000};        // each public form (sign-up, demo request,
                                                      // affiliate application, visitor chat) per address
  AttemptRule visitorMessages{120, 10 * 60 * 1000};   // visitor chat messages announced per address
};

// Bounds of the error and activity logs: rows older than the days, and the oldest rows past the count,
// are removed as new ones come. Failures of callers without a sign-in are stored whole only for the
// first of each kind (address, method, route, status) an hour, at most anonymousKindsPerHour kinds;
// later ones only add to that row's count.
struct LogRetention {
  int errorDays = 30;
  int64_t errorRows = 100000;
  int activityDays = 365;
  int64_t activityRows = 1000000;
  int anonymousKindsPerHour = 200;
};

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0 picks a free port
  std::string dbPath = "data/demo.sqlite";
  std::string uploadsDir = "data/uploads";
  std::string outboxPath = "data/outbox.jsonl";
  std::string devicesDir = "data/devices";  // simulated fingerprint machines, one JSON file each
  std::string sheetsDir = "data/sheets";    // local spreadsheets: <account e-mail>/<spreadsheet>/<tab>.csv
  std::string mailboxesDir = "data/mailboxes";   // local mailboxes: <address>/inbox/*.json (standins/mailbox.hpp)
  std::string storesDir = "data/stores";  // local online stores: <platform>/<host>.json (features/ecommerce/store_platform.hpp)
  std::string secretKeyPath = "data/secret.key";  // the key sealed secrets are kept under (core/secrets.hpp)
  // The WhatsApp webhook's verify token and app secret (standins/whatsapp.hpp); empty: the webhook refuses.
  std::string whatsappVerifyToken, whatsappAppSecret;
  std::string whatsappOutboxPath = "data/whatsapp-outbox.jsonl";  // one JSON line per WhatsApp message sent
  std::string publicSite;    // the platform's public site address; empty: this server's own address
  std::string webDir;        // empty: no web app served
  std::string seed;          // "demo" seeds an empty database
  std::string demoPassword;  // empty: generated at seeding
  std::string apkUrl;        // download link of the Android app; empty: none yet ("Coming Soon")
  bool seedPastSales = true;  // the demo seed adds a few weeks of past sales
  crypto::PasswordCost passwordCost = crypto::PasswordCost::interactive();
  size_t maxJsonBytes = 1 << 20;
  size_t maxUploadBytes = 10 << 20;
  size_t maxApkBytes = size_t(200) << 20;  // the Android app's file (platform settings)
  size_t maxImportRows = 10000;  // rows of one product import request
  int threads = 64;
  bool quiet = false;
  AttemptLimits limits;
  LogRetention logs;
  bool timers = true;  // the minute timer: sheet syncs, nightly rent billing, viewing reminders (app/timer.hpp)
};

// What the error and activity logs keep in memory (features/platform/activity.cpp): the kinds of anonymous
// failure stored this hour with their rows, and when the logs were last pruned.
struct LogBook {
  std::mutex mutex;
  int64_t hourStartMs = -1;
  std::unordered_map<std::string, int64_t> anonymousRows;
  std::atomic<int64_t> writesSincePrune{0};
  std::atomic<int64_t> prunedHour{-1};
};

struct Services {
  Services(Settings s, const Clock& c)
      : settings(std::move(s)),
        clock(c),
        db(settings.dbPath),
        outbox(settings.outboxPath, [this](const std::string& line) { log(line); }),
        secrets(settings.secretKeyPath) {}

  Settings settings;
  const Clock& clock;
  store::Database db;
  Outbox outbox;
  // Passwords and tokens of connected mailboxes are sealed under this before they are stored.
  SecretBox secrets;
  // Open push streams of signed-in users (the local stand-in for Cloud Messaging).
  support::PushHub push;
  // Tries counted against Settings::limits.
  AttemptLimiter attempts;
  LogBook logBook;
  // Base of absolute links to this server ("http://127.0.0.1:8080"), known once it listens.
  std::string publicUrl;

  void log(const std::string& line) const;
};

}  // namespace tolvaro
