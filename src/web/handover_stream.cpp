#include "web/handover_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/text/little_endian.h"

namespace korvane {

void HandoverStream::Clear() {
  bytes_.clear();
  adopted_ = ByteSet();
  position_ = 0;
}

ByteSet HandoverStream::Bytes() const {
  ByteSet all = bytes_;
  all.insert(all.end(), adopted_.begin(), adopted_.end());
  return all;
}

void HandoverStream::Join() {
  if (adopted_.empty()) return;
  bytes_.insert(bytes_.end(), adopted_.begin(), adopted_.end());
  adopted_ = ByteSet();
}

void HandoverStream::Write(const void* data, std::size_t size) {
  Join();
  if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
  if (size != 0) std::memcpy(bytes_.data() + position_, data, size);
  position_ += size;
}

void HandoverStream::WriteText(std::string_view text) {
  Write(text.data(), text.size());
  const std::uint8_t zero = 0;
  Write(&zero, 1);
}

void HandoverStream::WriteBytes(const ByteSet& bytes) {
  ByteSet count;
  PutU32(count, static_cast<std::uint32_t>(bytes.size()));
  Write(count.data(), count.size());
  Write(bytes.data(), bytes.size());
}

void HandoverStream::WriteBytes(ByteSet&& bytes) {
  Join();
  if (position_ != bytes_.size()) {
    WriteBytes(static_cast<const ByteSet&>(bytes));
    return;
  }
  PutU32(bytes_, static_cast<std::uint32_t>(bytes.size()));
  position_ = bytes_.size() + bytes.size();
  adopted_ = std::move(bytes);
}

bool HandoverStream::ReadText(Text& text) {
  text.clear();
  if (AtEnd()) return false;
  auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(position_, bytes_.size()));
  auto zero = std::find(begin, bytes_.end(), std::uint8_t{0});
  if (zero == bytes_.end() && !adopted_.empty()) {
    Join();  // a Text read out of a ByteSet's bytes
    begin = bytes_.begin() + static_cast<std::ptrdiff_t>(position_);
    zero = std::find(begin, bytes_.end(), std::uint8_t{0});
  }
  if (zero == bytes_.end()) {
    position_ = bytes_.size();  // no terminating zero: the stream ended early
    return false;
  }
  text.assign(begin, zero);
  position_ = static_cast<std::size_t>(zero - bytes_.begin()) + 1;
  return true;
}

bool HandoverStream::ReadCount(std::size_t& count) {
  count = 0;
  if (bytes_.size() < position_ + 4) Join();
  if (bytes_.size() < position_ + 4) {
    position_ = Length();
    return false;
  }
  count = ReadU32(bytes_.data() + position_);
  if (Length() - position_ - 4 < count) {
    position_ = Length();
    return false;
  }
  return true;
}

bool HandoverStream::ReadBytes(ByteSet& bytes) {
  bytes.clear();
  std::size_t count = 0;
  if (AtEnd() || !ReadCount(count)) return false;
  Join();
  const std::uint8_t* p = bytes_.data() + position_ + 4;
  bytes.assign(p, p + count);
  position_ += 4 + count;
  return true;
}

bool HandoverStream::TakeBytes(ByteSet& bytes) {
  bytes.clear();
  std::size_t count = 0;
  if (AtEnd() || !ReadCount(count)) return false;
  const std::size_t start = position_;
  if (start + 4 == bytes_.size() && count == adopted_.size()) {
    bytes = std::move(adopted_);
    adopted_ = ByteSet();
  } else {
    Join();
    const std::uint8_t* value = bytes_.data() + start + 4;
    bytes.assign(value, value + count);
  }
  bytes_.resize(start);  // the count goes too, and with it anything after the value
  adopted_ = ByteSet();
  position_ = start;
  return true;
}

}  // namespace korvane
