// GIF through giflib, record by record: only the first frame is wanted, and
// DGifSlurp would allocate every frame of an animation whatever its size.

#include <gif_lib.h>

#include <cstring>
#include <new>
#include <vector>

#include "platform/media/decoders.h"

namespace korvane::media_detail {

namespace {

// A cursor over the caller's buffer for giflib's read callback; position never passes size.
struct MemoryInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

// Hands giflib at most the bytes left, so a short or zero count signals that the data ran out
// instead of reading past the buffer.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  if (length <= 0) return 0;
  std::size_t n = static_cast<std::size_t>(length);
  if (n > input->size - input->position) n = input->size - input->position;
  std::memcpy(out, input->data + input->position, n);
  input->position += n;
  return static_cast<int>(n);
}

// Closes the handle on every return from DecodeGif, the bad_alloc path included, and skips a null
// handle from a failed open.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error = 0;
    if (gif != nullptr) DGifCloseFile(gif, &error);
  }
};

// The rows of an interlaced frame arrive in four passes.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  // For example, height 10 gives rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9, which is the
  // order DGifGetLine delivers them.
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  }
  return order;
}

// Paints the current frame's rows onto a canvas. Pixels whose index equals transparentIndex are
// left unpainted; the caller passes NO_TRANSPARENT_COLOR when none was declared.
Picture DrawFirstFrame(GifFileType* gif, int transparentIndex) {
  const GifImageDesc& frame = gif->Image;
  if (!DimensionsAllowed(frame.Width, frame.Height)) return {};
  // A local colour table wins over the global one. With neither, no pixel could be coloured, so
  // the frame is refused.
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr || colours->Colors == nullptr) return {};

  // The canvas is the logical screen; a file that declares none (or one too
  // small for its frame) is drawn on a canvas the size of the frame.
  int canvasWidth = gif->SWidth;
  int canvasHeight = gif->SHeight;
  int left = frame.Left;
  int top = frame.Top;
  // For example, a 100-wide screen with a 30-wide frame at left 80 fails, since 80 + 30 > 100, and
  // the frame becomes its own canvas at 0, 0.
  const bool fits = left >= 0 && top >= 0 && left + frame.Width <= canvasWidth &&
                    top + frame.Height <= canvasHeight;
  if (!fits || !DimensionsAllowed(canvasWidth, canvasHeight)) {
    canvasWidth = frame.Width;
    canvasHeight = frame.Height;
    left = top = 0;
  }
  Picture picture = MakePicture(canvasWidth, canvasHeight);  // transparent where not drawn

  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  for (int y : RowOrder(frame.Height, frame.Interlace)) {
    // Each row is read before the bounds tests below, so the decoder stays in step even for rows
    // that are not drawn.
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return {};
    const int canvasY = top + y;
    if (canvasY < 0 || canvasY >= canvasHeight) continue;
    std::uint32_t* out = picture.argb.data() + static_cast<std::size_t>(canvasY) * canvasWidth;
    for (int x = 0; x < frame.Width; ++x) {
      const int canvasX = left + x;
      if (canvasX < 0 || canvasX >= canvasWidth) continue;
      const int index = line[static_cast<std::size_t>(x)];
      // Transparent indexes and indexes outside the table keep the canvas at zero.
      if (index == transparentIndex || index >= colours->ColorCount) continue;
      const GifColorType& c = colours->Colors[index];
      out[canvasX] = 0xFF000000u | std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
    }
  }
  return picture;
}

// Walks records up to the first image descriptor and draws that frame. A graphics control
// extension seen before it supplies the transparent index.
Picture Decode(GifFileType* gif) {
  int transparentIndex = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return {};
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(gif) == GIF_ERROR) return {};
        return DrawFirstFrame(gif, transparentIndex);
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return {};
        bool first = true;
        while (block != nullptr) {
          if (first && code == GRAPHICS_EXT_FUNC_CODE) {
            GraphicsControlBlock control{};
            // block[0] is the sub-block's length byte, and the control fields follow it.
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
              transparentIndex = control.TransparentColor;
            }
          }
          first = false;
          // The remaining sub-blocks must be consumed to reach the next record; block turns null
          // after the last one.
          if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return {};
        }
        break;
      }
      case TERMINATE_RECORD_TYPE:
        return {};  // no frame at all
      default:
        return {};
    }
  }
}

}  // namespace

// giflib pulls all input through ReadFromMemory, and closer owns the handle from the moment
// DGifOpen returns.
Picture DecodeGif(const std::uint8_t* data, std::size_t size) {
  MemoryInput input{data, size, 0};
  int error = 0;
  GifCloser closer{DGifOpen(&input, ReadFromMemory, &error)};
  if (closer.gif == nullptr) return {};
  try {
    return Decode(closer.gif);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace korvane::media_detail
