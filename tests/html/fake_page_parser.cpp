// A page parser gone wrong, for the tests of the program's side: what it does
// is the end of the name it was started by (a link to it), after
// "fake-page-parser-". Each reads the first page sent, as the real one does,
// unless it ends first.
//   crash    dies of SIGSEGV
//   loop     works without end
//   hog      takes memory without end
//   garbage  answers with bytes that are no page tree
//   flood    answers without end
//   exit     ends at once with exit code 3
//   silent   waits without end, doing nothing

#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ReadAll(void* to, std::size_t size) {
  auto* p = static_cast<char*>(to);
  while (size > 0) {
    const ssize_t n = read(0, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void WriteAll(const void* from, std::size_t size) {
  const auto* p = static_cast<const char*>(from);
  while (size > 0) {
    const ssize_t n = write(1, p, size);
    if (n <= 0) std::exit(1);
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

void ReadPage() {
  std::uint64_t size = 0;
  if (!ReadAll(&size, sizeof size)) std::exit(0);
  std::string page(size, '\0');
  if (!ReadAll(page.data(), page.size())) std::exit(0);
}

}  // namespace

int main(int, char** argv) {
  const std::string name = argv[0];
  const std::string mode = name.substr(name.rfind('-') + 1);
  if (mode == "exit") return 3;
  ReadPage();
  if (mode == "crash") {
    std::signal(SIGSEGV, SIG_DFL);  // past a sanitizer's report, to the signal itself
    std::raise(SIGSEGV);
  }
  if (mode == "loop") {
    volatile std::uint64_t n = 0;
    for (;;) n = n + 1;
  }
  if (mode == "hog") {
    for (;;) {
      constexpr std::size_t kPiece = 16u << 20;
      void* piece = std::malloc(kPiece);
      if (!piece) std::abort();
      std::memset(piece, 1, kPiece);
    }
  }
  if (mode == "garbage") {
    std::vector<char> bytes(4096 + 8);
    const std::uint64_t size = 4096;
    std::memcpy(bytes.data(), &size, sizeof size);
    std::uint32_t x = 12345;
    for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    std::memcpy(bytes.data() + 8, "KVPT", 4);
    WriteAll(bytes.data(), bytes.size());
    ReadPage();  // and waits for the next
    return 0;
  }
  if (mode == "flood") {
    const std::uint64_t size = std::uint64_t{1} << 40;
    WriteAll(&size, sizeof size);
    const std::vector<char> zeros(1 << 16);
    for (;;) WriteAll(zeros.data(), zeros.size());
  }
  if (mode == "silent") {
    for (;;) pause();
  }
  return 4;
}
