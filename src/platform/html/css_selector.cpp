#include "platform/html/css_selector.h"

#include <algorithm>
#include <cctype>

#include "platform/html/ancestor_filter.h"
#include "platform/html/css_attribute.h"
#include "platform/html/css_pseudo_class.h"

namespace korvane::css {
namespace {

using TokenList = std::vector<Token>;

class Parser {
 public:
  Parser(const TokenList& t, const Brackets& b, std::size_t begin, std::size_t end)
      : t_(t), b_(b), i_(begin), end_(end), bound_(end) {}

  // One complex selector over the whole range, or none when it is invalid.
  // `pseudoElement` tells one that ends in a pseudo-element.
  std::optional<Selector> Parse(bool* pseudoElement) {
    Selector selector;
    SkipSpace();
    for (;;) {
      // A chain this long is no forum's; matching it descends once a compound.
      if (selector.compounds.size() >= static_cast<std::size_t>(kMaxNesting)) return std::nullopt;
      Compound compound;
      std::uint32_t specificity = 0;
      if (!ParseCompound(&compound, &specificity)) return std::nullopt;
      selector.compounds.push_back(std::move(compound));
      selector.specificity += specificity;
      const bool spaced = SkipSpace();
      if (i_ >= end_) break;
      if (pseudoElement_) return std::nullopt;  // nothing may follow it
      Combinator combinator = Combinator::Descendant;
      if (IsDelim('>')) {
        combinator = Combinator::Child;
      } else if (IsDelim('+')) {
        combinator = Combinator::Adjacent;
      } else if (IsDelim('~')) {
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
    selector.ancestorHashes = AncestorHashes(selector);
    *pseudoElement = pseudoElement_;
    return selector;
  }

 private:
  enum class Simple { Parsed, None, Not, Element, Invalid };

  // A :not( whose arguments are being read.
  struct OpenNot {
    std::int32_t owner;              // the compound it is part of: -1 the outermost, else in its `negated`
    std::size_t ownerStart;          // where that compound began
    std::uint32_t ownerSpecificity;  // what that compound had before the :not
    std::size_t close;               // the closing parenthesis
    std::uint32_t most = 0;          // :not counts as its most specific argument
    PseudoClass pseudo;
  };

  bool Is(TokenType type) const { return i_ < bound_ && t_[i_].type == type; }
  bool IsDelim(char c) const { return Is(TokenType::Delim) && t_[i_].value[0] == c; }

  bool SkipSpace() {
    bool any = false;
    while (Is(TokenType::Whitespace)) ++i_, any = true;
    return any;
  }

  // A compound and, without a descent per level, the compounds of the :not
  // arguments inside it.
  bool ParseCompound(Compound* top, std::uint32_t* specificity) {
    std::vector<OpenNot> open;
    auto at = [top](std::int32_t k) -> Compound& { return k < 0 ? *top : top->negated[static_cast<std::size_t>(k)]; };
    std::int32_t current = -1;
    std::size_t start = i_;
    std::uint32_t own = 0;
    if (!ParseType(at(current), &own)) return false;
    for (;;) {
      const Simple simple = ParseSimple(at(current), &own);
      if (simple == Simple::Parsed) continue;
      if (simple == Simple::Invalid) return false;
      if (simple == Simple::Not) {
        if (open.size() >= static_cast<std::size_t>(kMaxNesting)) return false;
        open.push_back(OpenNot{current, start, own, notClose_});
        open.back().pseudo.kind = PseudoClass::Kind::Not;
        bound_ = notClose_;
      }
      if (simple == Simple::Element) {
        if (!open.empty()) return false;  // no pseudo-element inside :not
        pseudoElement_ = true;
      }
      if (simple != Simple::Not) {
        // The compound being read ends here.
        if (i_ == start) return false;
        if (open.empty()) {
          *specificity += own;
          return true;
        }
        OpenNot& o = open.back();
        o.most = std::max(o.most, own);
        SkipSpace();
        if (!Is(TokenType::Comma)) {
          if (i_ != o.close) return false;  // an argument is one compound, no combinators
          i_ = o.close + 1;
          current = o.owner;
          start = o.ownerStart;
          own = o.ownerSpecificity + o.most;
          at(current).pseudos.push_back(std::move(o.pseudo));
          open.pop_back();
          bound_ = open.empty() ? end_ : open.back().close;
          continue;
        }
        ++i_;
      }
      // The next argument of the innermost :not.
      OpenNot& o = open.back();
      o.pseudo.args.push_back(static_cast<std::uint32_t>(top->negated.size()));
      top->negated.emplace_back();
      current = static_cast<std::int32_t>(top->negated.size() - 1);
      SkipSpace();
      start = i_;
      own = 0;
      if (!ParseType(at(current), &own)) return false;
    }
  }

  bool ParseType(Compound& c, std::uint32_t* specificity) {
    if (Is(TokenType::Ident)) {
      c.tag = AsciiLower(t_[i_++].value);
      *specificity += 1;
    } else if (IsDelim('*')) {
      ++i_;
    }
    return !IsDelim('|');  // namespaces: not on an HTML page
  }

  Simple ParseSimple(Compound& c, std::uint32_t* specificity) {
    if (Is(TokenType::Hash)) {
      const std::string& id = t_[i_].value;
      if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0])) ||
          (id[0] == '-' && id.size() > 1 && std::isdigit(static_cast<unsigned char>(id[1]))))
        return Simple::Invalid;
      c.ids.push_back(id);
      ++i_;
      *specificity += 1u << 16;
      return Simple::Parsed;
    }
    if (IsDelim('.') && i_ + 1 < bound_ && t_[i_ + 1].type == TokenType::Ident) {
      c.classes.push_back(t_[i_ + 1].value);
      i_ += 2;
      *specificity += 1u << 8;
      return Simple::Parsed;
    }
    if (Is(TokenType::OpenSquare)) {
      AttributeTest& test = c.attributes.emplace_back();
      if (!ParseAttributeTest(t_, i_, bound_, &test)) return Simple::Invalid;
      *specificity += 1u << 8;
      return Simple::Parsed;
    }
    if (!Is(TokenType::Colon)) return Simple::None;
    Pseudo pseudo = ParsePseudo(t_, b_, i_, bound_);
    switch (pseudo.is) {
      case Pseudo::Is::Class:
        c.pseudos.push_back(std::move(pseudo.pseudoClass));
        *specificity += 1u << 8;
        return Simple::Parsed;
      case Pseudo::Is::Not:
        notClose_ = pseudo.close;
        return Simple::Not;
      case Pseudo::Is::Element: return Simple::Element;
      case Pseudo::Is::Invalid: break;
    }
    return Simple::Invalid;
  }

  const TokenList& t_;
  const Brackets& b_;
  std::size_t i_;
  const std::size_t end_;
  std::size_t bound_;  // the end of the innermost :not argument list, or end_
  std::size_t notClose_ = 0;
  bool pseudoElement_ = false;
};

}  // namespace

std::optional<std::vector<Selector>> ParseSelectorList(const TokenList& tokens, const Brackets& brackets,
                                                        std::size_t begin, std::size_t end) {
  std::vector<Selector> list;
  std::size_t start = begin;
  for (std::size_t i = begin;;) {
    if (i < end && tokens[i].type != TokenType::Comma) {
      i = brackets.Skip(i, end);
      continue;
    }
    bool pseudoElement = false;
    std::optional<Selector> selector = Parser(tokens, brackets, start, i).Parse(&pseudoElement);
    if (!selector) return std::nullopt;
    if (!pseudoElement) list.push_back(std::move(*selector));
    if (i >= end) return list;
    start = ++i;
  }
}

}  // namespace korvane::css
