// PNG through libpng. libpng reports errors by longjmp, so everything that
// must survive one lives in a PngJob owned by the caller's frame, and the
// function holding the setjmp keeps no C++ object of its own.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "platform/media/decoders.h"

namespace korvane::media_detail {

namespace {

struct PngJob {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  std::vector<std::uint8_t> rgba;
  std::vector<png_bytep> rows;
  Picture picture;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (length > job->size - job->position) png_error(png, "truncated");
  std::memcpy(out, job->data + job->position, length);
  job->position += length;
}

// The defaults print to stderr; a broken captcha is not worth a line there.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Returns false after any libpng error. Nothing here may need destruction:
// a longjmp out of libpng skips destructors between it and the setjmp.
bool Run(png_structp png, png_infop info, PngJob* job) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_read_fn(png, job, ReadFromMemory);
  // Ask libpng itself to refuse absurd headers before it allocates anything.
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_cache_max(png, 256);
  png_set_chunk_malloc_max(png, 8 * 1024 * 1024);

  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!DimensionsAllowed(width, height)) return false;

  // Whatever the stored form, have libpng hand us 8-bit RGBA rows.
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;

  job->rgba.resize(static_cast<std::size_t>(width) * height * 4);
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = job->rgba.data() + std::size_t{y} * width * 4;
  // Every row has been read once this returns; what follows the pixels
  // (IEND, text chunks) is not needed, so a tail cut after them is accepted.
  png_read_image(png, job->rows.data());

  job->picture = MakePicture(static_cast<int>(width), static_cast<int>(height));
  const std::uint8_t* p = job->rgba.data();
  for (auto& pixel : job->picture.argb) {
    pixel = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    p += 4;
  }
  return true;
}

}  // namespace

Picture DecodePng(const std::uint8_t* data, std::size_t size) {
  PngJob job;
  job.data = data;
  job.size = size;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return {};
  }
  bool ok = false;
  try {
    ok = Run(png, info, &job);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return {};
  return std::move(job.picture);
}

}  // namespace korvane::media_detail
