// Writes the program's icon at one size as a PNG file, for the icon theme of
// the install tree: korvane-icon-png SIZE FILE.

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "resources/resources.h"

namespace {

// The deleter for unique_ptr closes the file on every return after fopen succeeds, including the
// libpng error path.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool WritePng(const char* path, int size, const korvane::ByteSet& rgba) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by a longjmp back to this point. png_destroy_write_struct frees whatever
  // of the two structures was made, and the unique_ptr still closes the file.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) {
    // Each row is size times 4 bytes of RGBA, with offsets taken in size_t; the buffer must hold
    // size times size times 4 bytes.
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Success rests on fflush after png_write_end; the result of fclose in the deleter is not
  // checked.
  return std::fflush(file.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, so a bad SIZE, like a wrong argument count, falls
  // into the usage exit with code 2.
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "usage: korvane-icon-png SIZE FILE\n");
    return 2;
  }
  if (!WritePng(argv[2], size, korvane::ProgramIconRgba(size))) {
    std::fprintf(stderr, "korvane-icon-png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
