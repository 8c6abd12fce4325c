// Entry of the desktop host: build the configuration on its own thread, then
// build and run the shell. Every failure is a fatal stop with exit code 101.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "assets/embedded_assets.hpp"
#include "config/context.hpp"
#include "shell/shell.hpp"

namespace {

constexpr int kFatalExit = 101;
constexpr size_t kContextThreadStack = 8 * 1024 * 1024;

// Line breaks become spaces so that a message stays on one line. std::exit doesn't unwind the
// stack, so destructors of main's locals don't run.
[[noreturn]] void fatal(const std::string& text) {
  std::string line = text;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::exit(kFatalExit);
}

// Shared by main and the configuration thread without a lock, because main reads it only after the
// join. Afterwards either context or panic is set.
struct ContextJob {
  explicit ContextJob(tolvaro::assets::EmbeddedAssets a) : assets(std::move(a)) {}
  tolvaro::assets::EmbeddedAssets assets;
  std::optional<tolvaro::config::Context> context;
  std::optional<std::string> panic;
};

void* create_context(void* arg) {
  pthread_setname_np(pthread_self(), "gen-context");
  auto* job = static_cast<ContextJob*>(arg);
  // An exception that left a thread's start function would terminate the process, so it is carried
  // back as text.
  try {
    job->context.emplace(tolvaro::config::build_generated_context(std::move(job->assets)));
  } catch (const std::exception& e) {
    job->panic = e.what();
  } catch (...) {
    job->panic = "unknown exception";
  }
  return nullptr;
}

}  // namespace

int main() {
  auto builder = tolvaro::shell::Builder::with_defaults();
  ContextJob job{tolvaro::assets::EmbeddedAssets(tolvaro::assets::embedded_tables())};

  pthread_attr_t attr;
  pthread_t thread;
  bool started = pthread_attr_init(&attr) == 0;
  if (started) {
    started = pthread_attr_setstacksize(&attr, kContextThreadStack) == 0 &&
              pthread_create(&thread, &attr, create_context, &job) == 0;
    // A thread that has been created no longer needs its attributes, and a failed creation must
    // release them too.
    pthread_attr_destroy(&attr);
  }
  if (!started) fatal("unable to create thread with 8MiB stack");
  // job lives on this stack, so the thread has to finish before main goes on.
  pthread_join(thread, nullptr);
  if (job.panic) {
    fatal("the generated configuration panicked during its creation: " + *job.panic);
  }

  // With no panic the emplace completed, so the optional holds a value.
  auto app = std::move(builder).build(std::move(*job.context));
  job.context.reset();
  if (!app) fatal("error while running Tolvaro POS desktop app: " + app.error().message);
  if (auto ran = (*app)->run(); !ran) {
    fatal("error while running Tolvaro POS desktop app: " + ran.error().message);
  }
  return 0;
}
