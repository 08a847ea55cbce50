#include "platform/html/parse_worker/html_to_wire.h"

#include <gumbo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/html/page_wire.h"

namespace korvane {
namespace {

// The parser's memory for one page, taken in large blocks and given back all
// at once when the page's tree is written out. The parser frees its tree by
// recursion, one call per level, which a deep enough page turns into a stack
// overflow; here nothing is freed node by node, and what the parser frees
// while it works (about a tenth of what it takes) waits for the page's end.
// Blocks are malloc's, so glibc hands them out as fresh mappings; each is
// kept whole or given back whole.
class Arena {
 public:
  void* Allocate(std::size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > kBlock / 4) return Keep(large_, size);
    if (size > left_) {
      next_ = static_cast<char*>(blocks_.size() > used_ ? blocks_[used_] : Keep(blocks_, kBlock));
      ++used_;
      left_ = kBlock;
    }
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
  }

  // Keeps the blocks of an ordinary page for the next one: memory fresh
  // from the system costs a page fault per 4 KiB the first time it is
  // written, which on a virtual machine can cost as much as the parse of
  // what fills it. A large page's blocks beyond those go back.
  void Reset() {
    for (void* block : large_) std::free(block);
    large_.clear();
    for (std::size_t i = kKeptBlocks; i < blocks_.size(); ++i) std::free(blocks_[i]);
    if (blocks_.size() > kKeptBlocks) blocks_.erase(blocks_.begin() + kKeptBlocks, blocks_.end());
    used_ = 0;
    left_ = 0;
  }

 private:
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kBlock = 4u << 20;
  static constexpr std::size_t kKeptBlocks = 2;  // a page of some 600 KB

  static void* Keep(std::vector<void*>& in, std::size_t size) {
    void* block = std::malloc(size);
    // Out of the memory the process was given: the parser cannot go on (it
    // does not check), and how the process ends is its own to say.
    if (!block) {
      if (const std::new_handler outOfMemory = std::get_new_handler()) outOfMemory();
      std::abort();
    }
    in.push_back(block);
    return block;
  }

  std::vector<void*> blocks_;
  std::vector<void*> large_;
  std::size_t used_ = 0;  // blocks of this page
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

Arena& PageArena() {
  static Arena arena;
  return arena;
}

void* Allocate(void*, std::size_t size) { return PageArena().Allocate(size); }
void Release(void*, void*) {}

class WireWriter {
 public:
  explicit WireWriter(std::string& out) : out_(out) {}

  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U32(std::uint32_t v) { out_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void String(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    out_.append(s);
    out_.push_back('\0');
  }
  void Node(page_wire::NodeKind kind, std::uint32_t parent) {
    U8(static_cast<std::uint8_t>(kind));
    U32(parent);
  }

 private:
  std::string& out_;
};

// Known tags by the parser's own names; others as written, in lower case.
void WriteTagName(const GumboElement& element, WireWriter& w, std::string& scratch) {
  if (element.tag != GUMBO_TAG_UNKNOWN) {
    w.String(gumbo_normalized_tagname(element.tag));
    return;
  }
  GumboStringPiece piece = element.original_tag;
  gumbo_tag_from_original_text(&piece);
  scratch.assign(piece.data ? piece.data : "", piece.length);
  for (char& c : scratch) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  w.String(scratch);
}

}  // namespace

void WritePageTree(std::string_view utf8Html, std::string& answer) {
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &Allocate;
  options.deallocator = &Release;
  options.max_errors = 0;  // the parse errors are of no use here
  const GumboOutput* output = gumbo_parse_with_options(&options, utf8Html.data(), utf8Html.size());

  const std::size_t start = answer.size();
  answer.reserve(start + utf8Html.size() + utf8Html.size() / 2);
  WireWriter w(answer);
  answer.append(page_wire::kMagic);
  const std::size_t countAt = answer.size();
  w.U32(0);

  // Pre-order with an explicit stack, so that no page is deep enough to
  // exhaust the machine stack. The document's own comments and doctype are
  // not part of the tree: it starts at <html>.
  struct Pending {
    const GumboNode* node;
    std::uint32_t parent;
  };
  std::vector<Pending> stack{{output->root, page_wire::kNoParent}};
  std::uint32_t count = 0;
  std::string scratch;
  while (!stack.empty()) {
    const Pending pending = stack.back();
    stack.pop_back();
    const GumboNode* node = pending.node;
    const std::uint32_t index = count++;
    switch (node->type) {
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE: {
        w.Node(node->type == GUMBO_NODE_TEMPLATE ? page_wire::NodeKind::Template : page_wire::NodeKind::Element,
               pending.parent);
        const GumboElement& element = node->v.element;
        WriteTagName(element, w, scratch);
        w.U32(element.attributes.length);
        for (unsigned i = 0; i < element.attributes.length; ++i) {
          const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
          w.String(attribute->name);
          w.String(attribute->value);
        }
        for (unsigned i = element.children.length; i > 0; --i) {
          stack.push_back(Pending{static_cast<const GumboNode*>(element.children.data[i - 1]), index});
        }
        break;
      }
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
        w.Node(page_wire::NodeKind::Text, pending.parent);
        w.String(node->v.text.text);
        break;
      default:
        w.Node(page_wire::NodeKind::Other, pending.parent);
        break;
    }
  }
  std::memcpy(answer.data() + countAt, &count, sizeof count);
  PageArena().Reset();
}

}  // namespace korvane
