// Money amounts of the sales handlers: rounding to the cent and the two-decimal text.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

namespace tolvaro::pos {

inline double cents(double v) { return std::round(v * 100) / 100; }

// "12.50": two decimals.
inline std::string money(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace tolvaro::pos
