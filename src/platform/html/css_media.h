#pragma once
// Media queries against the medium the engine stands for: a screen of
// 1024 x 768 CSS pixels, in colour, at 96 dpi.

#include <string_view>
#include <vector>

#include "platform/html/css_tokenizer.h"

namespace korvane::css {

// A comma-separated query list over tokens [begin, end); an empty list
// matches everything.
bool MediaMatches(const std::vector<Token>& tokens, std::size_t begin, std::size_t end);
// The media attribute of a <link> or <style>.
bool MediaMatches(std::string_view mediaAttribute);

}  // namespace korvane::css
