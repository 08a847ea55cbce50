#pragma once
// Where each bracket of a stylesheet closes, found in one pass over its
// tokens: skipping a block, or finding the end of a function's arguments,
// then costs nothing however deeply the source nests them, and no reader
// has to scan ahead once per level.

#include <cstdint>
#include <vector>

#include "platform/html/css_tokenizer.h"

namespace korvane::css {

// Blocks and selectors nested deeper than this are dropped as invalid, as a
// browser drops what it cannot parse; the page's elements have the same
// limit. Nothing a forum writes comes near it.
inline constexpr int kMaxNesting = 512;

// A block, a bracket or a function: each ends at the next closing token
// that is not taken by one opened inside it, of whatever kind.
bool Opens(TokenType type);
bool Closes(TokenType type);

class Brackets {
 public:
  explicit Brackets(const std::vector<Token>& tokens);

  // The index of the token that closes the one at `open`, or the number of
  // tokens when the source ends first.
  std::size_t Close(std::size_t open) const { return close_[open]; }
  // Past the component value at `i` (a whole block or function, or one
  // token), but not past `end`.
  std::size_t Skip(std::size_t i, std::size_t end) const;

 private:
  // For an opening token the index of its close, always beyond it; for any
  // other token its own index.
  std::vector<std::uint32_t> close_;
};

}  // namespace korvane::css
