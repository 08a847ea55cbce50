#include "platform/html/css_stylesheet.h"

#include "platform/html/css_brackets.h"
#include "platform/html/css_media.h"

namespace korvane::css {
namespace {

using TokenList = std::vector<Token>;

// The first top-level token of one of two types at or after i, or end.
std::size_t FindTopLevel(const TokenList& t, const Brackets& b, std::size_t i, std::size_t end, TokenType one,
                         TokenType other) {
  while (i < end && t[i].type != one && t[i].type != other) i = b.Skip(i, end);
  return i;
}

// One declaration over [begin, end): "name: keyword [!important]". Only the
// text properties are kept, and only with a value valid for them.
void ParseDeclaration(const TokenList& t, std::size_t begin, std::size_t end, std::vector<Declaration>& out) {
  while (begin < end && t[begin].type == TokenType::Whitespace) ++begin;
  if (begin >= end || t[begin].type != TokenType::Ident) return;
  const std::optional<Property> property = PropertyNamed(t[begin].value);
  if (!property) return;
  std::size_t i = begin + 1;
  while (i < end && t[i].type == TokenType::Whitespace) ++i;
  if (i >= end || t[i].type != TokenType::Colon) return;
  std::vector<const Token*> value;
  for (++i; i < end; ++i) {
    if (t[i].type != TokenType::Whitespace) value.push_back(&t[i]);
  }
  bool important = false;
  if (value.size() >= 2 && value.back()->type == TokenType::Ident && EqualsIgnoringCase(value.back()->value, "important") &&
      value[value.size() - 2]->type == TokenType::Delim && value[value.size() - 2]->value == "!") {
    important = true;
    value.resize(value.size() - 2);
  }
  if (value.size() != 1 || value[0]->type != TokenType::Ident) return;
  if (const std::optional<std::uint8_t> v = ValueNamed(*property, value[0]->value)) {
    out.push_back(Declaration{*property, *v, important});
  }
}

std::vector<Declaration> ParseDeclarations(const TokenList& t, const Brackets& b, std::size_t begin,
                                           std::size_t end) {
  std::vector<Declaration> out;
  while (begin < end) {
    const std::size_t stop = FindTopLevel(t, b, begin, end, TokenType::Semicolon, TokenType::Semicolon);
    ParseDeclaration(t, begin, stop, out);
    begin = stop + 1;
  }
  return out;
}

class SheetParser {
 public:
  explicit SheetParser(std::string_view source) : t_(Tokenize(source)), b_(t_) {}

  std::shared_ptr<const StyleSheet> Run() {
    auto sheet = std::make_shared<StyleSheet>();
    ParseRules(*sheet);
    return sheet;
  }

 private:
  // What an at-rule leaves to its reader: where the reading goes on, and the
  // block of rules to read first when it is an @media for this screen.
  struct AtRule {
    std::size_t next;
    std::size_t blockBegin = 0, blockEnd = 0;
    bool enter = false;
  };

  // The rules of the sheet, those of nested @media blocks in place. A
  // loop rather than a descent per block: the nesting is the source's to
  // choose.
  void ParseRules(StyleSheet& sheet) {
    struct Outer {
      std::size_t next, end;  // where the enclosing level goes on, and its end
    };
    std::vector<Outer> outer;
    std::size_t i = 0, end = t_.size();
    for (;;) {
      if (i >= end) {
        if (outer.empty()) return;
        i = outer.back().next;
        end = outer.back().end;
        outer.pop_back();
        continue;
      }
      const bool topLevel = outer.empty();
      const TokenType type = t_[i].type;
      if (type == TokenType::Whitespace || (topLevel && (type == TokenType::Cdo || type == TokenType::Cdc))) {
        ++i;
      } else if (type == TokenType::AtKeyword) {
        const AtRule rule = ParseAtRule(i, end, topLevel, sheet);
        i = rule.next;
        if (rule.enter && outer.size() < static_cast<std::size_t>(kMaxNesting)) {
          outer.push_back(Outer{rule.next, end});
          i = rule.blockBegin;
          end = rule.blockEnd;
        }
      } else {
        i = ParseStyleRule(i, end, sheet);
      }
    }
  }

  AtRule ParseAtRule(std::size_t i, std::size_t end, bool topLevel, StyleSheet& sheet) {
    const std::string name = AsciiLower(t_[i].value);
    const std::size_t preludeEnd = FindTopLevel(t_, b_, i + 1, end, TokenType::Semicolon, TokenType::OpenCurly);
    const bool hasBlock = preludeEnd < end && t_[preludeEnd].type == TokenType::OpenCurly;
    AtRule rule{hasBlock ? b_.Skip(preludeEnd, end) : std::min(preludeEnd + 1, end)};
    if (name == "charset") return rule;
    if (name == "import") {
      // Only before every other rule, as browsers take it.
      if (topLevel && !hasBlock && importsAllowed_) ParseImport(i + 1, preludeEnd, sheet);
      return rule;
    }
    importsAllowed_ = false;
    if (name == "media" && hasBlock && MediaMatches(t_, i + 1, preludeEnd)) {
      const std::size_t close = rule.next - 1;
      const bool closed = close > preludeEnd && t_[close].type == TokenType::CloseCurly;
      rule.enter = true;
      rule.blockBegin = preludeEnd + 1;
      rule.blockEnd = closed ? close : rule.next;
    }
    return rule;  // @font-face, @keyframes, @page, @supports, ...: nothing for the text
  }

  void ParseImport(std::size_t i, std::size_t end, StyleSheet& sheet) {
    while (i < end && t_[i].type == TokenType::Whitespace) ++i;
    if (i >= end) return;
    std::string href;
    std::size_t after = i + 1;
    if (t_[i].type == TokenType::Url || t_[i].type == TokenType::String) {
      href = t_[i].value;
    } else if (t_[i].type == TokenType::Function && EqualsIgnoringCase(t_[i].value, "url")) {
      std::size_t k = i + 1;
      while (k < end && t_[k].type == TokenType::Whitespace) ++k;
      if (k >= end || t_[k].type != TokenType::String) return;
      href = t_[k].value;
      after = b_.Skip(i, end);
    } else {
      return;
    }
    if (MediaMatches(t_, after, end)) sheet.imports.push_back(std::move(href));
  }

  std::size_t ParseStyleRule(std::size_t i, std::size_t end, StyleSheet& sheet) {
    importsAllowed_ = false;
    const std::size_t open = FindTopLevel(t_, b_, i, end, TokenType::OpenCurly, TokenType::OpenCurly);
    if (open >= end) return end;  // a prelude without a block is no rule
    const std::size_t next = b_.Skip(open, end);
    const std::size_t close = t_[next - 1].type == TokenType::CloseCurly && next - 1 > open ? next - 1 : next;
    StyleRule rule;
    rule.declarations = ParseDeclarations(t_, b_, open + 1, close);
    if (rule.declarations.empty()) return next;  // nothing the text depends on
    std::optional<std::vector<Selector>> selectors = ParseSelectorList(t_, b_, i, open);
    // Void, or only pseudo-elements: no element takes the rule.
    if (!selectors || selectors->empty()) return next;
    rule.selectors = std::move(*selectors);
    sheet.rules.push_back(std::move(rule));
    return next;
  }

  const TokenList t_;
  const Brackets b_;
  bool importsAllowed_ = true;
};

}  // namespace

std::shared_ptr<const StyleSheet> ParseStyleSheet(std::string_view source) { return SheetParser(source).Run(); }

std::vector<Declaration> ParseInlineStyle(std::string_view source) {
  const TokenList tokens = Tokenize(source);
  return ParseDeclarations(tokens, Brackets(tokens), 0, tokens.size());
}

}  // namespace korvane::css
