#pragma once
// The document object of one loaded page, as the page-text reader reaches it:
// IHTMLDocument2 with its "documentElement", whose "innerText" is the page
// text. The text is computed once when the page is loaded: nothing changes a
// page after that here (there are no scripts).

#include <memory>

#include "platform/html/com_object.h"

namespace korvane {

class HtmlDocument final : public ComDispatch, public std::enable_shared_from_this<HtmlDocument> {
 public:
  // A document without a root element: the blank page of the not-connected
  // marker or of a load that got no answer.
  static std::shared_ptr<HtmlDocument> Blank(const Text& address);
  static std::shared_ptr<HtmlDocument> Parsed(const Text& address, Text innerText);

  const Text& Address() const { return address_; }
  bool HasRootElement() const { return hasRoot_; }
  const Text& InnerText() const { return innerText_; }

  bool Supports(Iid iid) const override;
  bool GetProperty(std::string_view member, ComValue& value) const override;

 private:
  HtmlDocument(Text address, bool hasRoot, Text innerText)
      : address_(std::move(address)), hasRoot_(hasRoot), innerText_(std::move(innerText)) {}

  Text address_;
  bool hasRoot_;
  Text innerText_;  // GBK, CR LF between lines
};

}  // namespace korvane
