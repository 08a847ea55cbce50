// Pictures: the sniffing dispatcher and each of the four decoders on any bytes.

#include "fuzz_input.h"
#include "platform/media/decoders.h"
#include "platform/media/picture.h"

namespace {

// Empty pictures pass unchecked. Any other picture must keep both sides within kMaxPictureSide and
// hold exactly width times height pixels, with the product taken in size_t.
void CheckShape(const korvane::Picture& picture) {
  if (picture.Empty()) return;
  korvane::fuzz::Check(picture.width <= korvane::kMaxPictureSide &&
                           picture.height <= korvane::kMaxPictureSide,
                       "a decoded picture keeps to the side limit");
  korvane::fuzz::Check(picture.argb.size() == static_cast<std::size_t>(picture.width) *
                                                  static_cast<std::size_t>(picture.height),
                       "a decoded picture has one pixel for each place");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const ByteSet bytes(data, data + size);
  CheckShape(DecodePicture(bytes));
  // Each decoder also gets the raw bytes directly, so it meets every input and not only the inputs
  // the dispatcher hands it.
  CheckShape(media_detail::DecodePng(data, size));
  CheckShape(media_detail::DecodeJpeg(data, size));
  CheckShape(media_detail::DecodeGif(data, size));
  CheckShape(media_detail::DecodeBmp(data, size));
  return 0;
}
