// Text helpers of the import handlers.
#pragma once
#include <cctype>
#include <string>

namespace tolvaro::imports {

// `s` in lower case (ASCII letters only).
inline std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace tolvaro::imports
