// Page text from raw HTML: the input is a stylesheet, a zero byte and the
// page; the page links the stylesheet, which any address gives. The page is
// parsed as the page parser parses it, called here as a function, and its
// answer read back as the program reads it. The whole input, read as the
// body of a parser's answer, stands for a parser gone wrong.

#include "fuzz_input.h"
#include "platform/html/page_render.h"
#include "platform/html/page_wire.h"
#include "platform/html/parse_worker/html_to_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const auto parts = fuzz::Parts(data, size, 2);  // stylesheet, page
  const std::string page = "<link rel=\"stylesheet\" href=\"s.css\">" + parts[1];
  const std::string& sheet = parts[0];
  const StylesheetSource sheets = [&sheet](const Text&) { return sheet; };
  std::string answer;
  WritePageTree(page, answer);
  const RenderedPage rendered = RenderParsedPage(answer, "http://forum.example/bbs/page.php", sheets);
  fuzz::Check(rendered.failure.find("answer") == std::string::npos, "the parser's answer reads back");
  for (const Text& frame : rendered.frameSources) fuzz::Check(!frame.empty(), "a frame has an address");

  std::string garbage(page_wire::kMagic);
  garbage.append(reinterpret_cast<const char*>(data), size);
  RenderParsedPage(garbage, "http://forum.example/", sheets);
  return 0;
}
