#include "platform/html/css_selector.h"

#include <cctype>

#include "platform/html/css_pseudo_class.h"

namespace korvane::css {
namespace {

using TokenList = std::vector<Token>;

bool Is(const TokenList& t, std::size_t i, std::size_t end, TokenType type) { return i < end && t[i].type == type; }
bool IsDelim(const TokenList& t, std::size_t i, std::size_t end, char c) {
  return Is(t, i, end, TokenType::Delim) && t[i].value[0] == c;
}

class Parser {
 public:
  Parser(const TokenList& t, std::size_t begin, std::size_t end) : t_(t), i_(begin), end_(end) {}

  std::optional<Selector> Parse() {
    Selector selector;
    SkipSpace();
    for (;;) {
      Compound compound;
      std::uint32_t specificity = 0;
      if (!ParseCompound(&compound, &specificity)) return std::nullopt;
      selector.compounds.push_back(std::move(compound));
      selector.specificity += specificity;
      const bool spaced = SkipSpace();
      if (i_ >= end_) break;
      Combinator combinator = Combinator::Descendant;
      if (IsDelim(t_, i_, end_, '>')) {
        combinator = Combinator::Child;
      } else if (IsDelim(t_, i_, end_, '+')) {
        combinator = Combinator::Adjacent;
      } else if (IsDelim(t_, i_, end_, '~')) {
        combinator = Combinator::Sibling;
      } else if (!spaced) {
        return std::nullopt;
      }
      if (combinator != Combinator::Descendant) {
        ++i_;
        SkipSpace();
      }
      selector.combinators.push_back(combinator);
    }
    return selector;
  }

  // A compound for :not(...): the whole range must be one.
  bool ParseLoneCompound(Compound* compound, std::uint32_t* specificity) {
    SkipSpace();
    if (!ParseCompound(compound, specificity)) return false;
    SkipSpace();
    return i_ >= end_;
  }

 private:
  bool SkipSpace() {
    bool any = false;
    while (Is(t_, i_, end_, TokenType::Whitespace)) ++i_, any = true;
    return any;
  }

  bool ParseCompound(Compound* c, std::uint32_t* specificity) {
    const std::size_t start = i_;
    if (Is(t_, i_, end_, TokenType::Ident)) {
      c->tag = AsciiLower(t_[i_++].value);
      *specificity += 1;
    } else if (IsDelim(t_, i_, end_, '*')) {
      ++i_;
    }
    if (IsDelim(t_, i_, end_, '|')) return false;  // namespaces: not on an HTML page
    for (;;) {
      if (Is(t_, i_, end_, TokenType::Hash)) {
        const std::string& id = t_[i_].value;
        if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0])) ||
            (id[0] == '-' && id.size() > 1 && std::isdigit(static_cast<unsigned char>(id[1]))))
          return false;
        c->ids.push_back(id);
        ++i_;
        *specificity += 1u << 16;
      } else if (IsDelim(t_, i_, end_, '.') && Is(t_, i_ + 1, end_, TokenType::Ident)) {
        c->classes.push_back(t_[i_ + 1].value);
        i_ += 2;
        *specificity += 1u << 8;
      } else if (Is(t_, i_, end_, TokenType::OpenSquare)) {
        if (!ParseAttribute(c)) return false;
        *specificity += 1u << 8;
      } else if (Is(t_, i_, end_, TokenType::Colon)) {
        if (!ParsePseudo(c, specificity)) return false;
      } else {
        break;
      }
    }
    return i_ > start;
  }

  bool ParseAttribute(Compound* c) {
    ++i_;  // [
    SkipSpace();
    if (!Is(t_, i_, end_, TokenType::Ident)) return false;
    AttributeTest test;
    test.name = AsciiLower(t_[i_++].value);
    SkipSpace();
    if (Is(t_, i_, end_, TokenType::CloseSquare)) {
      ++i_;
      c->attributes.push_back(std::move(test));
      return true;
    }
    using Op = AttributeTest::Op;
    if (IsDelim(t_, i_, end_, '=')) {
      test.op = Op::Equals;
      ++i_;
    } else if (Is(t_, i_, end_, TokenType::Delim) && IsDelim(t_, i_ + 1, end_, '=')) {
      switch (t_[i_].value[0]) {
        case '~': test.op = Op::Includes; break;
        case '|': test.op = Op::DashMatch; break;
        case '^': test.op = Op::Prefix; break;
        case '$': test.op = Op::Suffix; break;
        case '*': test.op = Op::Substring; break;
        default: return false;
      }
      i_ += 2;
    } else {
      return false;
    }
    SkipSpace();
    if (!Is(t_, i_, end_, TokenType::Ident) && !Is(t_, i_, end_, TokenType::String)) return false;
    test.value = t_[i_++].value;
    SkipSpace();
    if (Is(t_, i_, end_, TokenType::Ident) && (EqualsIgnoringCase(t_[i_].value, "i") || EqualsIgnoringCase(t_[i_].value, "s"))) {
      test.ignoreCase = EqualsIgnoringCase(t_[i_++].value, "i");
      SkipSpace();
    }
    if (!Is(t_, i_, end_, TokenType::CloseSquare)) return false;
    ++i_;
    c->attributes.push_back(std::move(test));
    return true;
  }

  bool ParsePseudo(Compound* c, std::uint32_t* specificity);

  const TokenList& t_;
  std::size_t i_;
  std::size_t end_;
};

bool Parser::ParsePseudo(Compound* c, std::uint32_t* specificity) {
  std::optional<PseudoClass> pseudo = ParsePseudoClass(t_, i_, end_, specificity);
  if (!pseudo) return false;
  c->pseudos.push_back(std::move(*pseudo));
  return true;
}

}  // namespace

bool ParseLoneCompound(const TokenList& tokens, std::size_t begin, std::size_t end, Compound* compound,
                       std::uint32_t* specificity) {
  return Parser(tokens, begin, end).ParseLoneCompound(compound, specificity);
}

std::optional<std::vector<Selector>> ParseSelectorList(const TokenList& tokens, std::size_t begin, std::size_t end) {
  std::vector<Selector> list;
  int depth = 0;
  std::size_t start = begin;
  for (std::size_t i = begin; i <= end; ++i) {
    if (i < end) {
      const TokenType type = tokens[i].type;
      if (type == TokenType::Function || type == TokenType::OpenParen || type == TokenType::OpenSquare) ++depth;
      if (type == TokenType::CloseParen || type == TokenType::CloseSquare) --depth;
      if (type != TokenType::Comma || depth != 0) continue;
    }
    std::optional<Selector> selector = Parser(tokens, start, i).Parse();
    if (!selector) return std::nullopt;
    list.push_back(std::move(*selector));
    start = i + 1;
  }
  return list;
}

}  // namespace korvane::css
