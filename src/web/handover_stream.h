#pragma once
// The byte stream through which HttpRequest and its worker exchange the
// request and the reply: a Text as its bytes and one zero byte, a ByteSet as
// a 32-bit little-endian count and its bytes. Both records begin at the
// start of the stream.
//
// A reply's body can be a megabyte: handed in by moving it (WriteBytes of an
// rvalue at the end of the stream) and out again with TakeBytes, it is never
// copied on its way from the worker to the caller.

#include <cstddef>
#include <string_view>

#include "platform/text/text.h"

namespace korvane {

class HandoverStream {
 public:
  void SeekStart() { position_ = 0; }
  // Deletes every byte of the stream.
  void Clear();
  std::size_t Length() const { return bytes_.size() + adopted_.size(); }
  bool AtEnd() const { return position_ >= Length(); }
  // Every byte of the stream, in one piece.
  ByteSet Bytes() const;
  // Room for `bytes` in all, so that a record's writes allocate once.
  void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }

  void WriteText(std::string_view text);
  void WriteBytes(const ByteSet& bytes);
  // At the end of the stream the bytes are kept as they are, not copied.
  void WriteBytes(ByteSet&& bytes);
  // False (and `text` / `bytes` left empty) when the stream ends before a
  // whole value.
  bool ReadText(Text& text);
  bool ReadBytes(ByteSet& bytes);
  // ReadBytes for the stream's last reader: the value leaves the stream,
  // which then ends where the value began. A ByteSet moved in comes out in
  // the same memory.
  bool TakeBytes(ByteSet& bytes);

 private:
  void Write(const void* data, std::size_t size);
  // Joins the adopted bytes onto the others, for the operations that work
  // on one piece.
  void Join();
  // The count of a ByteSet at the position; false when the stream ends
  // before the count and its bytes (the position then goes to the end).
  bool ReadCount(std::size_t& count);

  ByteSet bytes_;
  ByteSet adopted_;  // a ByteSet moved in, following bytes_
  std::size_t position_ = 0;
};

}  // namespace korvane
