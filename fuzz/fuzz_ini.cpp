// INI files: any file content, then a write of any section, key and value;
// a write reported as done must read back, and a document kept across writes
// reads as its text parsed anew.

#include <fstream>

#include "fuzz_input.h"
#include "platform/os/ini_document.h"
#include "platform/os/ini_file.h"

namespace {

std::string_view TrimBlanksAndTabs(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const auto parts = fuzz::Parts(data, size, 4);  // section, key, value, file
  const std::string file = fuzz::ScratchFolder() + "/settings.ini";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << parts[3];

  (void)ReadIniEntry(file, parts[0], parts[1]);
  if (WriteIniEntry(file, parts[0], parts[1], parts[2])) {
    fuzz::Check(ReadIniEntry(file, parts[0], parts[1]) == TrimBlanksAndTabs(parts[2]),
                "a written entry reads back");
    // A second write of the same entry changes nothing.
    std::ifstream first(file, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(first)), {});
    fuzz::Check(WriteIniEntry(file, parts[0], parts[1], parts[2]), "the same write succeeds again");
    std::ifstream second(file, std::ios::binary);
    fuzz::Check(std::string((std::istreambuf_iterator<char>(second)), {}) == before,
                "writing an entry again leaves the file as it was");
  }

  // The same parts in other roles make a second write into the kept document.
  os_detail::IniDocument kept{std::string_view(parts[3])};
  for (const auto& [section, key] : {std::pair{&parts[0], &parts[1]}, std::pair{&parts[1], &parts[0]}}) {
    if (kept.Set(*section, *key, parts[2]) == os_detail::IniDocument::SetResult::kRefused) continue;
    const Text text = kept.Content();
    const os_detail::IniDocument reread{std::string_view(text)};
    fuzz::Check(reread.Content() == text, "a document's text parses back to itself");
    for (const std::string* name : {&parts[0], &parts[1]})
      fuzz::Check(kept.Find(parts[0], *name) == reread.Find(parts[0], *name) &&
                      kept.Find(parts[1], *name) == reread.Find(parts[1], *name),
                  "a kept document answers as its text read anew");
  }
  return 0;
}
