/*
 * Keeps a tree of numbered window handles that answers the way the system's window calls do.
 * Create hands out a handle and puts it first in its parent's child list, and Destroy removes a
 * whole subtree. FindChild and ClassName read the tree, RegisterMessage numbers message names, and
 * SendMessageTimeout calls a window's procedure directly.
 */
#include "platform/runtime/native_window.h"

#include <algorithm>

namespace korvane {

int WindowTree::Create(int parent, const Text& className, WindowProc proc) {
  int handle = next_;
  // Handles count up by 4 from next_'s first value (0x10010, then 0x10014), and a destroyed
  // handle's number is never handed out again.
  next_ += 4;
  nodes_[handle] = Node{parent, className, std::move(proc), {}};
  if (parent != 0) {
    auto it = nodes_.find(parent);
    // Putting the child first keeps the newest child on top, so FindChild(parent, 0) returns it;
    // if the parent does not exist, the node is created but not linked to it.
    if (it != nodes_.end()) it->second.children.insert(it->second.children.begin(), handle);
  }
  return handle;
}

void WindowTree::Destroy(int handle) {
  auto it = nodes_.find(handle);
  if (it == nodes_.end()) return;
  // This is a copy because each child's Destroy erases itself from this very list.
  std::vector<int> children = it->second.children;
  for (int child : children) Destroy(child);
  int parent = it->second.parent;
  nodes_.erase(handle);
  auto p = nodes_.find(parent);
  if (p != nodes_.end()) std::erase(p->second.children, handle);
}

bool WindowTree::Exists(int handle) const { return nodes_.contains(handle); }

int WindowTree::FindChild(int parent, int after) const {
  auto it = nodes_.find(parent);
  if (it == nodes_.end()) return 0;
  const auto& children = it->second.children;
  if (after == 0) return children.empty() ? 0 : children.front();
  auto pos = std::find(children.begin(), children.end(), after);
  if (pos == children.end() || ++pos == children.end()) return 0;
  return *pos;
}

Text WindowTree::ClassName(int handle) const {
  auto it = nodes_.find(handle);
  return it == nodes_.end() ? Text() : it->second.className;
}

unsigned WindowTree::RegisterMessage(const Text& name) {
  // The number comes from the map's size before the insert: the first name gets 0xC000 and the
  // second 0xC001, and a repeated name keeps its first number.
  auto [it, inserted] = messages_.try_emplace(name, 0xC000u + static_cast<unsigned>(messages_.size()));
  return it->second;
}

bool WindowTree::SendMessageTimeout(int handle, unsigned message, std::uintptr_t wParam,
                                    std::intptr_t lParam, int /*timeoutMs*/, std::intptr_t* result) {
  if (result) *result = 0;
  auto it = nodes_.find(handle);
  if (it == nodes_.end() || !it->second.proc) return false;
  // The receiver lives on this same thread, so the call is synchronous and
  // the time-out can never run out.
  WindowProc proc = it->second.proc;
  std::intptr_t r = proc(message, wParam, lParam);
  if (result) *result = r;
  return true;
}

}  // namespace korvane
