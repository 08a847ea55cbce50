#pragma once
// Attribute selectors ([name], [name=value], [name^=value i], ...): read
// from a stylesheet's tokens, and tried on an attribute's value.

#include <cstdint>
#include <vector>

#include "platform/html/css_selector.h"

namespace korvane::css {

// The attribute selector that starts at tokens[i] (an opening bracket),
// up to `end`; `i` is moved past it. False when it is not one.
bool ParseAttributeTest(const std::vector<Token>& tokens, std::size_t& i, std::size_t end, AttributeTest* test);

// `value` is the element's attribute, null when it has none.
bool AttributeMatches(const AttributeTest& test, const char* value);
// What the test may take on `value`, in render steps: about one per 64
// bytes compared, at the worst.
std::uint64_t AttributeTestCost(const AttributeTest& test, const char* value);

}  // namespace korvane::css
