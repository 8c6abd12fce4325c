// tolvaro-server: the local API server.
//   --listen HOST:PORT   default 127.0.0.1:8080 (port 0 picks a free port)
//   --db FILE            default data/demo.sqlite
//   --uploads DIR        default data/uploads
//   --outbox FILE        default data/outbox.jsonl (one JSON line per e-mail)
//   --devices DIR        default data/devices (simulated fingerprint machines, features/hr/devices.hpp)
//   --web DIR            serve the built web application at "/"
//   --seed demo          seed the demo platform into an empty database
//   --demo-password PW   password of the demo accounts (else TOLVARO_DEMO_PASSWORD, else generated)
//   --apk-url URL        download link of the Android app (else TOLVARO_APK_URL, else none)
//   --sheets DIR         default data/sheets (local spreadsheets, features/imports/sheet_provider.hpp)
//   --mailboxes DIR      default data/mailboxes (local mailboxes, standins/mailbox.hpp)
//   --stores DIR         default data/stores (local online stores, features/ecommerce/store_platform.hpp)
//   --secret-key FILE    default data/secret.key (the key of sealed secrets, made owner-only on first use)
//   --public-site URL    the platform's public site address (default this server's own address)
//   --whatsapp-verify-token T  the WhatsApp webhook's verify token (else WHATSAPP_VERIFY_TOKEN)
//   --whatsapp-app-secret S    the key of the webhook's signatures (else WHATSAPP_APP_SECRET)
//   --whatsapp-outbox FILE     default data/whatsapp-outbox.jsonl (one JSON line per WhatsApp message sent)
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/app.hpp"

namespace {

int usage(const char* msg) {
  std::fprintf(stderr,
               "tolvaro-server: %s\nusage: tolvaro-server [--listen HOST:PORT] [--db FILE] [--uploads DIR] "
               "[--outbox FILE] [--devices DIR] [--sheets DIR] [--mailboxes DIR] [--stores DIR] [--secret-key FILE] [--public-site URL] "
               "[--web DIR] [--seed demo] [--demo-password PW] [--apk-url URL] [--whatsapp-verify-token T] "
               "[--whatsapp-app-secret S] [--whatsapp-outbox FILE]\n",
               msg);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tolvaro::Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      usage("the local API server");
      return 0;
    }
    if (i + 1 >= argc) return usage(("missing value after " + flag).c_str());
    std::string value = argv[++i];
    if (flag == "--listen") {
      size_t colon = value.rfind(':');
      if (colon == std::string::npos) return usage("--listen takes HOST:PORT");
      s.host = value.substr(0, colon);
      char* end = nullptr;
      long port = std::strtol(value.c_str() + colon + 1, &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return usage("bad port in --listen");
      s.port = static_cast<int>(port);
    } else if (flag == "--db") {
      s.dbPath = value;
    } else if (flag == "--uploads") {
      s.uploadsDir = value;
    } else if (flag == "--outbox") {
      s.outboxPath = value;
    } else if (flag == "--devices") {
      s.devicesDir = value;
    } else if (flag == "--sheets") {
      s.sheetsDir = value;
    } else if (flag == "--mailboxes") {
      s.mailboxesDir = value;
    } else if (flag == "--stores") {
      s.storesDir = value;
    } else if (flag == "--secret-key") {
      s.secretKeyPath = value;
    } else if (flag == "--public-site") {
      s.publicSite = value;
    } else if (flag == "--web") {
      s.webDir = value;
    } else if (flag == "--seed") {
      s.seed = value;
    } else if (flag == "--demo-password") {
      s.demoPassword = value;
    } else if (flag == "--apk-url") {
      s.apkUrl = value;
    } else if (flag == "--whatsapp-verify-token") {
      s.whatsappVerifyToken = value;
    } else if (flag == "--whatsapp-app-secret") {
      s.whatsappAppSecret = value;
    } else if (flag == "--whatsapp-outbox") {
      s.whatsappOutboxPath = value;
    } else {
      return usage(("unknown flag " + flag).c_str());
    }
  }
  if (s.demoPassword.empty()) {
    if (const char* env = std::getenv("TOLVARO_DEMO_PASSWORD")) s.demoPassword = env;
  }
  if (s.apkUrl.empty()) {
    if (const char* env = std::getenv("TOLVARO_APK_URL")) s.apkUrl = env;
  }
  if (s.whatsappVerifyToken.empty()) {
    if (const char* env = std::getenv("WHATSAPP_VERIFY_TOKEN")) s.whatsappVerifyToken = env;
  }
  if (s.whatsappAppSecret.empty()) {
    if (const char* env = std::getenv("WHATSAPP_APP_SECRET")) s.whatsappAppSecret = env;
  }

  // SIGINT and SIGTERM stop the server from a thread of their own.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  tolvaro::SystemClock clock;
  tolvaro::App app(s, clock);
  if (auto err = app.prepare()) {
    std::fprintf(stderr, "tolvaro-server: %s\n", err->c_str());
    return 1;
  }
  if (auto err = app.bind()) {
    std::fprintf(stderr, "tolvaro-server: %s\n", err->c_str());
    return 1;
  }
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    app.stop();
  });
  waiter.detach();
  std::printf("listening on http://%s:%d\n", s.host.c_str(), app.port());
  std::fflush(stdout);
  // Serves until a stop signal; the sheet connections are synchronised every 15 minutes, rent is billed
  // nightly and agents are reminded of their viewings by the minute timer that runs with it.
  bool ok = app.run();
  return ok ? 0 : 1;
}
