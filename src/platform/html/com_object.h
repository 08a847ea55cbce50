#pragma once
// The little of COM that the page-text reader needs: an object variable that
// holds one reference or none, property reads by member name (the automation
// interface's property get), and ObjectFromLresult, which turns the answer to
// "WM_HTML_GETOBJECT" back into the document it stands for.
//
// An answer is a key into a registry of live document objects; the key stays
// valid exactly as long as its object lives, so a stale or unknown key fails
// the way a marshalled reference to a gone document does.

#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>

#include "platform/text/text.h"

namespace korvane {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// Interface identifiers are compared as their registry text.
using Iid = std::string_view;
inline constexpr Iid IID_IHTMLDocument2 = "{626FC520-A41E-11CF-A731-00A0C9082637}";

class ComDispatch;

// A property value: nothing, a text or an object.
using ComValue = std::variant<std::monostate, Text, std::shared_ptr<ComDispatch>>;

// An object reachable through the automation interface.
class ComDispatch {
 public:
  ComDispatch() = default;
  virtual ~ComDispatch();  // leaves the registry of live objects
  ComDispatch(const ComDispatch&) = delete;
  ComDispatch& operator=(const ComDispatch&) = delete;

  virtual bool Supports(Iid iid) const = 0;
  // Member names are matched without regard to ASCII letter case, as
  // IDispatch::GetIDsOfNames does. False when there is no such member.
  virtual bool GetProperty(std::string_view member, ComValue& value) const = 0;
};

// An object variable of the program: one reference or none.
class ComObject {
 public:
  constexpr ComObject() = default;
  explicit ComObject(std::shared_ptr<ComDispatch> object) : object_(std::move(object)) {}

  bool IsEmpty() const { return object_ == nullptr; }
  const std::shared_ptr<ComDispatch>& Get() const { return object_; }
  void Clear() { object_.reset(); }

 private:
  std::shared_ptr<ComDispatch> object_;
};

// Reads an object member; an empty object on any failure (no interface, no
// such member, a member that is not an object). Shows nothing.
ComObject ComReadObject(const ComObject& object, std::string_view member);
// Reads a text member; the empty Text on any failure.
Text ComReadText(const ComObject& object, std::string_view member);
// Releases the reference the variable holds.
void ComClear(ComObject& object);

// LresultFromObject: the non-zero key under which `object` can be fetched
// again; the same key every time for the same object.
std::intptr_t LresultFromObject(const std::shared_ptr<ComDispatch>& object);

// ObjectFromLresult: S_OK and the object in `out` when `lresult` names a live
// object that supports `iid`; otherwise an error and `out` untouched.
HRESULT ObjectFromLresult(std::intptr_t lresult, Iid iid, std::uintptr_t wParam, ComObject& out);

}  // namespace korvane
