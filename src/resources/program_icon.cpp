// The program's icon, drawn in code: a white "K" on an orange rounded
// square, at 32 x 32 and 16 x 16, packed as an ICO file whose two entries are
// 32-bit DIBs (colour rows bottom-up, then the 1-bit AND mask).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/text/little_endian.h"
#include "resources/resources.h"

namespace korvane {

namespace {

struct Point {
  double x, y;
};

double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Shapes in a unit square, y down.
bool InRoundedSquare(Point p) {
  constexpr double kInset = 0.03, kRadius = 0.2;
  const double lo = kInset + kRadius, hi = 1 - kInset - kRadius;
  const double cx = std::clamp(p.x, lo, hi), cy = std::clamp(p.y, lo, hi);
  return std::hypot(p.x - cx, p.y - cy) <= kRadius;
}

bool InLetter(Point p) {
  constexpr double kHalfStroke = 0.07;
  return DistanceToSegment(p, {0.33, 0.24}, {0.33, 0.76}) <= kHalfStroke ||
         DistanceToSegment(p, {0.38, 0.55}, {0.70, 0.24}) <= kHalfStroke ||
         DistanceToSegment(p, {0.47, 0.46}, {0.71, 0.76}) <= kHalfStroke;
}

struct Bgra {
  std::uint8_t b, g, r, a;
};

// 4 x 4 samples per pixel, so the 16-pixel icon still has smooth edges.
std::vector<Bgra> Draw(int size) {
  constexpr int kSamples = 4;
  std::vector<Bgra> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int square = 0, letter = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Point p{(x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size};
          if (InRoundedSquare(p)) {
            ++square;
            if (InLetter(p)) ++letter;
          }
        }
      }
      const double cover = static_cast<double>(square) / (kSamples * kSamples);
      const double white = square ? static_cast<double>(letter) / square : 0.0;
      // Orange, a little lighter at the top.
      const double shade = static_cast<double>(y) / size;
      const double r = 255, g = 150 - 40 * shade, b = 40 - 40 * shade;
      auto mix = [&](double base) { return static_cast<std::uint8_t>(std::lround(base + (255 - base) * white)); };
      pixels[static_cast<std::size_t>(y) * size + x] = {mix(b), mix(g), mix(r),
                                                        static_cast<std::uint8_t>(std::lround(255 * cover))};
    }
  }
  return pixels;
}

// One icon image: BITMAPINFOHEADER with the height doubled (colour plus
// mask), BGRA rows bottom-up, then the AND mask with rows padded to 32 bits.
ByteSet MakeIconImage(int size) {
  const std::vector<Bgra> pixels = Draw(size);
  const std::uint32_t maskStride = static_cast<std::uint32_t>((size + 31) / 32 * 4);
  const std::uint32_t colourBytes = static_cast<std::uint32_t>(size * size * 4);
  const std::uint32_t maskBytes = maskStride * static_cast<std::uint32_t>(size);

  ByteSet out;
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(size));
  PutU32(out, static_cast<std::uint32_t>(size * 2));
  PutU16(out, 1);   // planes
  PutU16(out, 32);  // bits per pixel
  PutU32(out, 0);   // BI_RGB
  PutU32(out, colourBytes + maskBytes);
  for (int i = 0; i < 4; ++i) PutU32(out, 0);  // resolution and palette: unused
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const Bgra& p = pixels[static_cast<std::size_t>(y) * size + x];
      out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
  }
  // Old renderers ignore alpha and use the mask: fully transparent pixels are
  // masked out.
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskStride, 0);
    for (int x = 0; x < size; ++x) {
      if (pixels[static_cast<std::size_t>(y) * size + x].a == 0) {
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

ByteSet ProgramIconRgba(int size) {
  ByteSet out;
  out.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  for (const Bgra& p : Draw(size)) out.insert(out.end(), {p.r, p.g, p.b, p.a});
  return out;
}

const ByteSet& ProgramIcon() {
  static const ByteSet icon = [] {
    const int sizes[] = {32, 16};
    std::vector<ByteSet> images;
    for (int size : sizes) images.push_back(MakeIconImage(size));

    ByteSet out;
    PutU16(out, 0);  // reserved
    PutU16(out, 1);  // type: icon
    PutU16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
      out.push_back(static_cast<std::uint8_t>(sizes[i]));  // width
      out.push_back(static_cast<std::uint8_t>(sizes[i]));  // height
      out.push_back(0);                                    // no palette
      out.push_back(0);                                    // reserved
      PutU16(out, 1);                                      // planes
      PutU16(out, 32);                                     // bits per pixel
      PutU32(out, static_cast<std::uint32_t>(images[i].size()));
      PutU32(out, offset);
      offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const ByteSet& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
  }();
  return icon;
}

}  // namespace korvane
