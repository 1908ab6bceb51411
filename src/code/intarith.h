// Int arithmetic as the machine defines it: 16-bit two's complement with every
// result wrapped; quot and rem truncate toward zero, div and mod round toward
// minus infinity. The primitives and the evaluator's inline path both use it,
// so that they cannot disagree at the edges.
#pragma once

#include <cstdint>

inline std::int16_t wrapInt(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// The divisions need y != 0.
inline std::int16_t quotInt(std::int16_t x, std::int16_t y) { return wrapInt(x / y); }
inline std::int16_t remInt(std::int16_t x, std::int16_t y) { return wrapInt(x % y); }
inline bool roundsDown(std::int16_t rem, std::int16_t y) { return rem != 0 && (rem < 0) != (y < 0); }
inline std::int16_t divInt(std::int16_t x, std::int16_t y) {
  const std::int16_t quot = quotInt(x, y);
  return roundsDown(remInt(x, y), y) ? wrapInt(quot - 1) : quot;
}
inline std::int16_t modInt(std::int16_t x, std::int16_t y) {
  const std::int16_t rem = remInt(x, y);
  return roundsDown(rem, y) ? wrapInt(rem + y) : rem;
}
