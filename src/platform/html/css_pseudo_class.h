#pragma once
// The pseudo-class part of the selector parser, kept apart from the rest.

#include <optional>

#include "platform/html/css_selector.h"

namespace korvane::css {

// The pseudo-class that starts at tokens[i] (a colon); `i` is moved past it.
// None for a pseudo-element or a pseudo-class this engine does not know,
// either of which makes the whole selector list void.
std::optional<PseudoClass> ParsePseudoClass(const std::vector<Token>& tokens, std::size_t& i, std::size_t end,
                                            std::uint32_t* specificity);

// One compound selector spanning tokens [begin, end), blanks around it aside.
bool ParseLoneCompound(const std::vector<Token>& tokens, std::size_t begin, std::size_t end, Compound* compound,
                       std::uint32_t* specificity);

}  // namespace korvane::css
