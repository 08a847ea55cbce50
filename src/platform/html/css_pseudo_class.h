#pragma once
// The part of the selector parser that reads what follows a colon.

#include "platform/html/css_selector.h"

namespace korvane::css {

struct Pseudo {
  enum class Is : std::uint8_t {
    Class,    // a pseudo-class, in `pseudoClass`
    Not,      // ":not(": its arguments, up to `close`, are for the caller to read
    Element,  // a pseudo-element
    Invalid,  // a pseudo-class this engine does not know, or broken syntax
  };
  Is is = Is::Invalid;
  PseudoClass pseudoClass;
  std::size_t close = 0;
};

// What starts at tokens[i] (a colon); `i` is moved past it, for :not just
// past "not(".
Pseudo ParsePseudo(const std::vector<Token>& tokens, const Brackets& brackets, std::size_t& i, std::size_t end);

}  // namespace korvane::css
