/*
 * Holds one loaded page's address and text and answers the page-text reader's property lookups:
 * the document yields "documentElement" only when it has a root, and that element yields
 * "innerText".
 */
#include "platform/html/html_document.h"

#include <strings.h>

namespace korvane {
namespace {

// Member names match in any ASCII case, and only at equal length.
bool SameMember(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The root element; it keeps its document alive, as a COM element does.
class RootElement final : public ComDispatch {
 public:
  explicit RootElement(std::shared_ptr<const HtmlDocument> document) : document_(std::move(document)) {}

  bool Supports(Iid) const override { return true; }
  bool GetProperty(std::string_view member, ComValue& value) const override {
    if (!SameMember(member, "innerText")) return false;
    value = document_->InnerText();
    return true;
  }

 private:
  std::shared_ptr<const HtmlDocument> document_;
};

}  // namespace

std::shared_ptr<HtmlDocument> HtmlDocument::Blank(const Text& address) {
  return std::shared_ptr<HtmlDocument>(new HtmlDocument(address, false, {}));
}

std::shared_ptr<HtmlDocument> HtmlDocument::Parsed(const Text& address, Text innerText) {
  return std::shared_ptr<HtmlDocument>(new HtmlDocument(address, true, std::move(innerText)));
}

bool HtmlDocument::Supports(Iid iid) const { return iid == IID_IHTMLDocument2; }

bool HtmlDocument::GetProperty(std::string_view member, ComValue& value) const {
  if (!SameMember(member, "documentElement") || !hasRoot_) return false;
  // Each lookup makes a new element sharing ownership of the document; the private constructor and
  // the factories keep every document in a shared_ptr, as shared_from_this requires.
  value = std::static_pointer_cast<ComDispatch>(
      std::make_shared<RootElement>(shared_from_this()));
  return true;
}

}  // namespace korvane
