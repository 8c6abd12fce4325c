/*
 * Writes one line at a time to standard output, or nothing when settings.quiet is set.
 */
#include "app/services.hpp"

#include <cstdio>
#include <mutex>

namespace tolvaro {

void Services::log(const std::string& line) const {
  if (settings.quiet) return;
  static std::mutex m;
  std::lock_guard lock(m);
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace tolvaro
