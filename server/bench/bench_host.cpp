// The server as the benchmark runs it: the real application plus one plain collection,
// "/api/v1/bench/items", so the figures measure routing, the token check and the resource engine.
//   tolvaro-server-bench DIR   (database, uploads and outbox in DIR; demo seed; free loopback port)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tolvaro-server-bench DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  tolvaro::Settings s;
  s.port = 0;
  s.dbPath = dir + "/bench.sqlite";
  s.uploadsDir = dir + "/uploads";
  s.outboxPath = dir + "/outbox.jsonl";
  s.devicesDir = dir + "/devices";
  s.sheetsDir = dir + "/sheets";
  s.mailboxesDir = dir + "/mailboxes";
  s.secretKeyPath = dir + "/secret.key";
  s.seed = "demo";
  if (const char* pw = std::getenv("TOLVARO_DEMO_PASSWORD")) s.demoPassword = pw;
  s.quiet = true;
  s.timers = false;  // the figures measure requests alone, with no minute's round beside them
  tolvaro::SystemClock clock;
  tolvaro::App app(s, clock);
  app.registry().collection({.name = "bench_items",
                             .path = "/bench/items",
                             .label = "Item",
                             .searchFields = {"name"},
                             .filters = {{"status"}},
                             .fields = {{"name", tolvaro::resources::FieldType::String, true}}});
  if (auto err = app.prepare()) {
    std::fprintf(stderr, "tolvaro-server-bench: %s\n", err->c_str());
    return 1;
  }
  if (auto err = app.bind()) {
    std::fprintf(stderr, "tolvaro-server-bench: %s\n", err->c_str());
    return 1;
  }
  std::printf("listening on http://127.0.0.1:%d\n", app.port());
  std::fflush(stdout);
  return app.run() ? 0 : 1;
}
