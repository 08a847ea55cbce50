#include "platform/html/css_brackets.h"

namespace korvane::css {

bool Opens(TokenType type) {
  return type == TokenType::OpenCurly || type == TokenType::OpenSquare || type == TokenType::OpenParen ||
         type == TokenType::Function;
}

bool Closes(TokenType type) {
  return type == TokenType::CloseCurly || type == TokenType::CloseSquare || type == TokenType::CloseParen;
}

Brackets::Brackets(const std::vector<Token>& tokens) : close_(tokens.size()) {
  const auto none = static_cast<std::uint32_t>(tokens.size());
  std::vector<std::uint32_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenType type = tokens[i].type;
    close_[i] = static_cast<std::uint32_t>(i);
    if (Opens(type)) {
      close_[i] = none;
      open.push_back(static_cast<std::uint32_t>(i));
    } else if (Closes(type) && !open.empty()) {
      close_[open.back()] = static_cast<std::uint32_t>(i);
      open.pop_back();
    }
  }
}

std::size_t Brackets::Skip(std::size_t i, std::size_t end) const {
  const std::size_t close = close_[i];
  if (close == i) return i + 1;
  return close < end ? close + 1 : end;
}

}  // namespace korvane::css
