#include "platform/html/com_object.h"

#include <map>
#include <mutex>

namespace korvane {
namespace {

// Documents are built and sometimes dropped on loader threads, so the
// registry is locked; it is never destroyed, because a loader may still drop
// a document while the process exits.
struct Registry {
  std::mutex mutex;
  std::map<std::intptr_t, std::weak_ptr<ComDispatch>> byKey;
  std::map<const ComDispatch*, std::intptr_t> keyOf;
  std::intptr_t nextKey = 0x1000;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

ComDispatch::~ComDispatch() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.keyOf.find(this);
  if (it == r.keyOf.end()) return;
  r.byKey.erase(it->second);
  r.keyOf.erase(it);
}

ComObject ComReadObject(const ComObject& object, std::string_view member) {
  if (object.IsEmpty()) return {};
  ComValue value;
  if (!object.Get()->GetProperty(member, value)) return {};
  if (auto* child = std::get_if<std::shared_ptr<ComDispatch>>(&value)) return ComObject(*child);
  return {};
}

Text ComReadText(const ComObject& object, std::string_view member) {
  if (object.IsEmpty()) return {};
  ComValue value;
  if (!object.Get()->GetProperty(member, value)) return {};
  if (auto* text = std::get_if<Text>(&value)) return *text;
  return {};
}

void ComClear(ComObject& object) { object.Clear(); }

std::intptr_t LresultFromObject(const std::shared_ptr<ComDispatch>& object) {
  if (!object) return 0;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto [it, inserted] = r.keyOf.try_emplace(object.get(), r.nextKey);
  if (inserted) {
    r.byKey[r.nextKey] = object;
    ++r.nextKey;
  }
  return it->second;
}

HRESULT ObjectFromLresult(std::intptr_t lresult, Iid iid, std::uintptr_t /*wParam*/, ComObject& out) {
  std::shared_ptr<ComDispatch> object;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byKey.find(lresult);
    if (it != r.byKey.end()) object = it->second.lock();
  }
  if (!object) return E_INVALIDARG;
  if (!object->Supports(iid)) return E_NOINTERFACE;
  out = ComObject(std::move(object));
  return S_OK;
}

}  // namespace korvane
