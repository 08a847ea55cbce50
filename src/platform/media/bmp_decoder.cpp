// BMP, read by our own code: uncompressed 1/4/8-bit palette, 16/24/32-bit
// direct colour and bit-field masks, bottom-up or top-down. Compressed forms
// (RLE, embedded JPEG/PNG) are refused rather than half-supported.

#include <bit>
#include <new>

#include "platform/media/decoders.h"

namespace korvane::media_detail {

namespace {

// BMP compression codes, read from the info header at offset 30. Only these three are drawn; any
// other value is refused in ReadLayout.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiAlphaBitFields = 6;
// The file header takes 14 bytes, and the info header, starting with its own size field, follows
// it.
constexpr std::size_t kFileHeaderSize = 14;

// Bounds-checked little-endian reads over the whole file. A read past the end yields 0 instead of
// touching memory, so header fields of a short file read as zero and later checks reject them.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Has(std::size_t offset, std::size_t length) const {
    // Comparing length against size_ - offset, after checking offset <= size_, keeps offset +
    // length from overflowing.
    return offset <= size_ && length <= size_ - offset;
  }
  std::uint32_t U16(std::size_t offset) const {
    return Has(offset, 2) ? std::uint32_t{data_[offset]} | std::uint32_t{data_[offset + 1]} << 8 : 0;
  }
  std::uint32_t U32(std::size_t offset) const {
    // The outer Has makes a read that straddles the end give 0 rather than just its lower half.
    return Has(offset, 4) ? U16(offset) | U16(offset + 2) << 16 : 0;
  }
  // Unchecked: callers must have tested Has for every byte they reach through this pointer.
  const std::uint8_t* At(std::size_t offset) const { return data_ + offset; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// One colour channel described by a mask, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;

  // shift is the lowest set bit and maximum the mask shifted down. For example, 0x03E0 gives shift
  // 5 and maximum 31, so a field of 31 scales to 255 and 16 scales to 131.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    const std::uint64_t span = std::uint64_t{mask} >> shift;
    maximum = static_cast<std::uint32_t>(span);
  }
  bool Present() const { return mask != 0; }
  std::uint32_t Get(std::uint32_t value) const {
    // A zero mask leaves maximum at 0, so the channel reads as 0 and the division below never
    // divides by zero.
    if (maximum == 0) return 0;
    const std::uint64_t v = (value & mask) >> shift;
    return static_cast<std::uint32_t>(v * 255 / maximum);
  }
};

struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, always positive
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = kBiRgb;
  // Offsets count from the start of the file, file header included.
  std::size_t paletteOffset = 0;
  std::size_t paletteEntrySize = 4;
  std::size_t paletteCount = 0;
  std::size_t pixelOffset = 0;
  Channel red, green, blue, alpha;
  // A plain 32-bit file: the fourth byte is officially unused.
  bool alphaMayBeUnused = false;
};

// Fills out from the headers and accepts only combinations Decode can draw. It checks header, mask
// and palette bounds, while Decode checks that the pixel rows fit.
bool ReadLayout(const Reader& in, std::size_t size, Layout& out) {
  if (!in.Has(0, kFileHeaderSize + 4)) return false;
  const std::uint32_t headerSize = in.U32(kFileHeaderSize);
  if (!in.Has(kFileHeaderSize, headerSize)) return false;
  out.pixelOffset = in.U32(10);
  std::size_t afterHeader = kFileHeaderSize + headerSize;

  std::int64_t rawHeight = 0;
  // Core-header sizes are unsigned 16-bit, so such files are never top-down.
  if (headerSize == 12) {  // the old OS/2 core header: 16-bit sizes, 3-byte palette
    out.width = in.U16(18);
    rawHeight = in.U16(20);
    out.bitsPerPixel = static_cast<int>(in.U16(24));
    out.paletteEntrySize = 3;
  } else if (headerSize >= 40) {
    // Info-header width and height are signed 32-bit, and a negative height marks top-down rows.
    out.width = static_cast<std::int32_t>(in.U32(18));
    rawHeight = static_cast<std::int32_t>(in.U32(22));
    out.bitsPerPixel = static_cast<int>(in.U16(28));
    out.compression = in.U32(30);
    const std::uint32_t coloursUsed = in.U32(46);
    if (out.compression == kBiBitFields || out.compression == kBiAlphaBitFields) {
      // The masks follow a plain info header, or sit inside a larger one.
      const std::size_t masks = out.compression == kBiAlphaBitFields ? 4 : 3;
      // A header of at least 52 bytes (56 with alpha) holds the masks itself, at file offset 54.
      // Otherwise they follow the 40-byte header, and the palette and pixels start after them.
      std::size_t at = kFileHeaderSize + 40;
      if (headerSize < 40 + masks * 4) {
        at = afterHeader;
        if (!in.Has(afterHeader, masks * 4)) return false;
        afterHeader += masks * 4;
      }
      out.red = Channel(in.U32(at));
      out.green = Channel(in.U32(at + 4));
      out.blue = Channel(in.U32(at + 8));
      // A header of 56 bytes or more carries an alpha mask even under plain bit-fields.
      if (masks == 4 || headerSize >= 56) out.alpha = Channel(in.U32(at + 12));
    }
    // Zero here means a full palette, which is resolved after the compression check.
    out.paletteCount = coloursUsed;
  } else {
    return false;
  }

  // For example, a raw height of -100 gives height 100 with topDown set.
  out.topDown = rawHeight < 0;
  out.height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (!DimensionsAllowed(out.width, out.height)) return false;

  switch (out.compression) {
    case kBiRgb:
      if (out.bitsPerPixel == 16) {
        // The default 16-bit layout is 5-5-5, with the top bit ignored.
        out.red = Channel(0x7C00), out.green = Channel(0x03E0), out.blue = Channel(0x001F);
      } else if (out.bitsPerPixel == 32) {
        out.red = Channel(0x00FF0000), out.green = Channel(0x0000FF00), out.blue = Channel(0x000000FF);
        out.alpha = Channel(0xFF000000);
        out.alphaMayBeUnused = true;
      } else if (out.bitsPerPixel != 1 && out.bitsPerPixel != 4 && out.bitsPerPixel != 8 &&
                 out.bitsPerPixel != 24) {
        return false;
      }
      break;
    case kBiBitFields:
    case kBiAlphaBitFields:
      if (out.bitsPerPixel != 16 && out.bitsPerPixel != 32) return false;
      break;
    default:
      return false;  // RLE4/RLE8, embedded JPEG or PNG
  }

  if (out.bitsPerPixel <= 8) {
    // At 4 bits the full palette is 16 colours, so a coloursUsed of 0 or above 16 becomes 16.
    const std::size_t full = std::size_t{1} << out.bitsPerPixel;
    if (out.paletteCount == 0 || out.paletteCount > full) out.paletteCount = full;
    out.paletteOffset = afterHeader;
    // A palette may not run into the pixels; a short one just has fewer colours.
    if (out.pixelOffset < afterHeader) return false;
    // room counts whole entries between the headers and the pixels. For example, 40 bytes of
    // 4-byte entries keeps 10 colours, and Decode draws higher indexes as opaque black.
    const std::size_t room = (out.pixelOffset - afterHeader) / out.paletteEntrySize;
    if (room < out.paletteCount) out.paletteCount = room;
  } else {
    out.paletteCount = 0;
  }
  // Deep images skip the palette step, so this is their only check that the pixels start inside
  // the file.
  if (out.pixelOffset < afterHeader || out.pixelOffset > size) return false;
  return true;
}

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Reads the layout, checks that all rows fit, loads the palette, then converts each row to ARGB.
// It returns an empty Picture if the layout or row check fails.
Picture Decode(const std::uint8_t* data, std::size_t size) {
  const Reader in(data, size);
  Layout layout;
  if (!ReadLayout(in, size, layout)) return {};

  // Rows are padded to a multiple of 4 bytes. For example, width 3 at 24 bits is 72 bits, giving
  // (72 + 31) / 32 * 4 = 12 bytes.
  const std::uint64_t stride = (static_cast<std::uint64_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
  // This one check covers every pixel read below. Width and height are capped at 4096 and
  // bitsPerPixel is at most 32, so the product cannot overflow 64 bits.
  if (!in.Has(layout.pixelOffset, stride * static_cast<std::uint64_t>(layout.height))) return {};

  std::uint32_t palette[256] = {};
  for (std::size_t i = 0; i < layout.paletteCount; ++i) {
    const std::uint8_t* p = in.At(layout.paletteOffset + i * layout.paletteEntrySize);
    // Entries are stored blue, green, red, so p[2] is red; palette colours are always opaque.
    palette[i] = Argb(0xFF, p[2], p[1], p[0]);
  }

  const int width = static_cast<int>(layout.width);
  const int height = static_cast<int>(layout.height);
  Picture picture = MakePicture(width, height);
  const int bits = layout.bitsPerPixel;
  bool anyAlpha = false;
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* src = in.At(layout.pixelOffset + static_cast<std::size_t>(row * stride));
    // row follows file order, and bottom-up files are flipped into the picture's top-down order.
    const int y = layout.topDown ? row : height - 1 - row;
    std::uint32_t* out = picture.argb.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      if (bits <= 8) {
        const int perByte = 8 / bits;
        // Pixels pack from the most significant bit. At 4 bits, x = 0 uses shift 4 and x = 1 uses
        // shift 0; at 1 bit, x = 3 uses shift 4.
        const int shift = 8 - bits * (x % perByte + 1);
        const std::size_t index = (src[x / perByte] >> shift) & ((1u << bits) - 1);
        out[x] = index < layout.paletteCount ? palette[index] : 0xFF000000u;
      } else if (bits == 24) {
        const std::uint8_t* p = src + static_cast<std::size_t>(x) * 3;
        out[x] = Argb(0xFF, p[2], p[1], p[0]);
      } else {
        const std::uint8_t* p = src + static_cast<std::size_t>(x) * (bits / 8);
        // A 16-bit pixel is one little-endian word and a 32-bit one a double word. The channel
        // masks then pick the fields out of v.
        std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
        if (bits == 32) v |= std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
        // Without an alpha mask every pixel is opaque. anyAlpha records whether any pixel had
        // nonzero alpha.
        const std::uint32_t a = layout.alpha.Present() ? layout.alpha.Get(v) : 0xFF;
        if (a != 0) anyAlpha = true;
        out[x] = Argb(a, layout.red.Get(v), layout.green.Get(v), layout.blue.Get(v));
      }
    }
  }
  // Many writers leave that unused byte zero: all-zero means "no alpha",
  // not "invisible".
  if (layout.alphaMayBeUnused && !anyAlpha) {
    for (auto& pixel : picture.argb) pixel |= 0xFF000000u;
  }
  return picture;
}

}  // namespace

// Memory exhaustion while allocating the picture becomes an empty Picture, like any other failure.
Picture DecodeBmp(const std::uint8_t* data, std::size_t size) {
  try {
    return Decode(data, size);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace korvane::media_detail
