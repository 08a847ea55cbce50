// The captcha picture in the four formats the captcha window must show: PNG
// and JPEG through libpng and libjpeg, BMP and GIF written by hand.

#include <cstdint>
#include <cstdio>  // before jpeglib.h, which uses FILE and size_t
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "pages.h"

namespace korvane::testing {

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 20;

// Four dark bars on a light ground: enough to tell a decoded picture from a
// blank one.
bool IsDark(int x, int y) {
  const int cell = x / 15;
  const int inCell = x % 15;
  return y >= 3 && y < 17 && inCell >= 4 + cell % 3 && inCell < 8 + cell % 3;
}

std::uint8_t Grey(int x, int y) { return IsDark(x, y) ? 0x20 : 0xF0; }

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string Bmp() {
  const int rowBytes = (kWidth * 3 + 3) & ~3;
  const unsigned imageBytes = static_cast<unsigned>(rowBytes * kHeight);
  std::string out = "BM";
  Put32(out, 54 + imageBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, kWidth);
  Put32(out, kHeight);  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);        // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) out.append(3, static_cast<char>(Grey(x, y)));
    out.append(static_cast<std::size_t>(rowBytes - kWidth * 3), '\0');
  }
  return out;
}

// GIF with a two-colour table. The LZW stream sends a clear code before every
// second pixel, so codes stay 3 bits wide and no string table is needed.
std::string Gif() {
  std::string out = "GIF89a";
  Put16(out, kWidth);
  Put16(out, kHeight);
  out += static_cast<char>(0x80);  // global colour table of 2 entries
  out += '\0';
  out += '\0';
  out += std::string("\xF0\xF0\xF0\x20\x20\x20", 6);
  out += ',';
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, kWidth);
  Put16(out, kHeight);
  out += '\0';
  out += '\x02';  // minimum code size: clear 4, end 5, codes 3 bits wide

  std::string data;
  unsigned bits = 0;
  int bitCount = 0;
  auto emit = [&](unsigned code) {
    bits |= code << bitCount;
    bitCount += 3;
    while (bitCount >= 8) {
      data += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      bitCount -= 8;
    }
  };
  int n = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x, ++n) {
      if (n % 2 == 0) emit(4);
      emit(IsDark(x, y) ? 1 : 0);
    }
  }
  emit(5);
  if (bitCount > 0) data += static_cast<char>(bits & 0xFF);
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::string block = data.substr(i, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  out += '\0';
  out += ';';
  return out;
}

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void PngFlush(png_structp) {}

std::string Png() {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // A plain array: nothing between setjmp and here may need a destructor.
  png_byte row[kWidth];
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) row[x] = Grey(x, y);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string Jpeg() {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(kWidth);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < kWidth; ++x) row[static_cast<std::size_t>(x)] = Grey(x, y);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace

Page CaptchaImage(CaptchaFormat format) {
  Page page;
  switch (format) {
    case CaptchaFormat::kPng:
      page.contentType = "image/png";
      page.body = Png();
      break;
    case CaptchaFormat::kJpeg:
      page.contentType = "image/jpeg";
      page.body = Jpeg();
      break;
    case CaptchaFormat::kBmp:
      page.contentType = "image/bmp";
      page.body = Bmp();
      break;
    case CaptchaFormat::kGif:
      page.contentType = "image/gif";
      page.body = Gif();
      break;
  }
  page.headers.emplace_back("Cache-Control", "no-cache");
  return page;
}

}  // namespace korvane::testing
