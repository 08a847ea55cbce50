#include "platform/html/page_parser.h"

#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/html/page_wire.h"
#include "platform/html/parser_process.h"
#include "platform/os/files.h"
#include "platform/os/program_paths.h"

namespace korvane {
namespace {

constexpr char kParserFile[] = "korvane-page-parser";
// How often a wait for another page's parse asks whether it was called off.
constexpr std::chrono::milliseconds kAskEvery{20};

// The one parser of the process and its turn. Never destroyed: the exit
// neither waits for a parse nor runs one, and the parser ends with the
// program on its own (it watches for that).
struct ParserSlot {
  std::timed_mutex turn;  // held for a whole parse: the parser takes one page at a time
  ParserProcess parser;
};

ParserSlot& Slot() {
  static auto* slot = new ParserSlot;
  return *slot;
}

std::mutex defaultMutex;  // the default below: set by a test's start, read by loader threads
std::string& DefaultSetting() {
  static auto* setting = new std::string;
  return *setting;
}

}  // namespace

PageParse ParsePage(std::string_view utf8Html, const PageParserOptions& options,
                    const std::function<bool()>& cancelled) {
  PageParse result;
  if (utf8Html.size() > page_wire::kMaxRequestBytes) {
    result.failure = "the page is larger than the page parser takes";
    return result;
  }
  ParserSlot& slot = Slot();
  std::unique_lock turn(slot.turn, std::defer_lock);
  while (!turn.try_lock_for(kAskEvery)) {
    if (cancelled && cancelled()) {
      result.cancelled = true;
      return result;
    }
  }
  const std::string executable = options.executable.empty() ? DefaultPageParser() : options.executable;
  if (executable.empty()) {
    result.failure = "the page parser cannot be found: the program's own folder is unknown";
    return result;
  }
  ParserProcess& parser = slot.parser;
  bool running = parser.Running();
  if (running) {
    const bool another = !parser.StartedAs(executable, options.memory);
    const bool spent = parser.CpuTime() + options.cpuPerPage + std::chrono::seconds(2) > ParserProcess::kLifetimeCpu;
    if (another || spent) {
      parser.Stop();
      running = false;
    }
  }
  if (!running && !parser.Start(executable, options.memory, &result.failure)) return result;
  std::string answer;
  if (!parser.Exchange(utf8Html, options, cancelled, &answer, &result.failure, &result.cancelled)) return result;
  try {
    auto tree = std::make_unique<PageTree>();
    if (tree->Read(std::move(answer), options.maxDepth, options.maxNodes, &result.failure)) {
      result.tree = std::move(tree);
      return result;
    }
  } catch (const std::bad_alloc&) {
    result.failure = "the page's tree does not fit in memory";
  }
  // Whatever made the parser answer so may stay with it.
  parser.Stop();
  return result;
}

std::string DefaultPageParser() {
  {
    std::lock_guard lock(defaultMutex);
    if (!DefaultSetting().empty()) return DefaultSetting();
  }
  // Never a folder the current directory decides.
  const std::filesystem::path here(ToSystemPath(RunDirectory()));
  if (!here.is_absolute()) return {};
  const std::filesystem::path candidates[] = {here / kParserFile, here.parent_path() / "lib" / "korvane" / kParserFile};
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
  }
  return candidates[0].string();
}

void SetDefaultPageParser(std::string executable) {
  std::lock_guard lock(defaultMutex);
  DefaultSetting() = std::move(executable);
}

}  // namespace korvane
