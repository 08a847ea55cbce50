/*
 * Builds small encoded pictures in memory so media tests can feed real files to the decoders. PNG
 * and JPEG come from the libpng and libjpeg writers, and GIF comes from giflib's encoder. For PNG
 * and GIF, write callbacks append each output chunk to a ByteSet. BMP is assembled byte by byte
 * with the little-endian put helpers: first the info header and the padded pixels, then the file
 * header, which needs both sizes. PNG and GIF setup failures throw runtime_error, while JPEG
 * errors go to libjpeg's default handler.
 */
#include "test_pictures.h"

#include <png.h>
#include <cstdio>
#include <jpeglib.h>
#include <gif_lib.h>

#include <csetjmp>
#include <stdexcept>

#include "platform/text/little_endian.h"

namespace korvane::test {

namespace {

// libpng's write callback: each output chunk is appended to the ByteSet that png_set_write_fn
// registered as the io pointer.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<ByteSet*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Output goes straight into the vector, so a flush has nothing to push out.
void PngFlush(png_structp) {}

}  // namespace

ByteSet EncodePng(const PngRecipe& recipe) {
  ByteSet out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  // png_write_image takes non-const row pointers, so the const is cast away. These pointers point
  // into the recipe's rows, which must stay alive until the write ends.
  for (const auto& row : recipe.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  // From here on, libpng errors longjmp back to this point; the structures are destroyed before
  // the throw so nothing is left allocated.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("test PNG could not be written");
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(recipe.width), static_cast<png_uint_32>(recipe.height),
               recipe.bitDepth, recipe.colorType,
               recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Only whole RGB triples become entries; trailing bytes are dropped, so a 7-byte palette gives 2
  // entries.
  for (std::size_t i = 0; i + 2 < recipe.palette.size(); i += 3) {
    palette.push_back({recipe.palette[i], recipe.palette[i + 1], recipe.palette[i + 2]});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!recipe.trns.empty()) {
    // For a palette picture, trns holds one alpha per entry. Otherwise its first two bytes form a
    // big-endian key: {0x12, 0x34} gives 0x1234, stored in the gray field only.
    if (recipe.colorType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, recipe.trns.data(), static_cast<int>(recipe.trns.size()), nullptr);
    } else {
      png_color_16 key{};
      key.gray = static_cast<png_uint_16>(recipe.trns[0] << 8 | recipe.trns[1]);
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  // libpng needs the header chunks, then the image, then the end chunk, in this order.
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

ByteSet EncodeJpeg(int width, int height, JpegInput input, const std::vector<std::uint8_t>& samples,
                   bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);  // a failure here is a broken test: exit() is fine
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates the output buffer and fills in size; both are read only after
  // jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  const int components = input == JpegInput::Rgb ? 3 : input == JpegInput::Grey ? 1 : 4;
  cinfo.input_components = components;
  cinfo.in_color_space = input == JpegInput::Rgb ? JCS_RGB : input == JpegInput::Grey ? JCS_GRAYSCALE : JCS_CMYK;
  // jpeg_set_defaults reads in_color_space, so it must come after the colour space is set and
  // before the quality and progression changes.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Row offset is next_scanline * width * components: for a 4-pixel RGB picture, row 2 starts at
    // byte 24. samples must hold height * width * components bytes.
    auto row = const_cast<JSAMPROW>(samples.data() + static_cast<std::size_t>(cinfo.next_scanline) * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The bytes are copied out before the compressor is destroyed and the library-allocated buffer
  // is freed.
  ByteSet out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

namespace {

// giflib's output callback; returning length reports every byte as written.
int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<ByteSet*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// An empty list gives a null map, which EGifPutImageDesc treats as no local map.
ColorMapObject* MakeMap(const std::vector<std::uint8_t>& rgb) {
  if (rgb.empty()) return nullptr;
  const int count = static_cast<int>(rgb.size() / 3);  // a power of two in every test
  std::vector<GifColorType> colours;
  for (int i = 0; i < count; ++i) colours.push_back({rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]});
  return GifMakeMapObject(count, colours.data());
}

}  // namespace

ByteSet EncodeGif(int screenWidth, int screenHeight, const std::vector<std::uint8_t>& globalPalette,
                  const std::vector<GifFrame>& frames) {
  ByteSet out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  if (gif == nullptr) throw std::runtime_error("test GIF could not be opened");
  // Selects the GIF89 format, which the graphics control extension written below belongs to.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeMap(globalPalette);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global);
  GifFreeMapObject(global);
  for (const GifFrame& frame : frames) {
    // A graphics control block is written only when a frame asks for a transparent index.
    if (frame.transparentIndex >= 0) {
      GraphicsControlBlock control{};
      control.DisposalMode = DISPOSAL_UNSPECIFIED;
      control.TransparentColor = frame.transparentIndex;
      GifByteType extension[4];
      const std::size_t length = EGifGCBToExtension(&control, extension);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    }
    ColorMapObject* local = MakeMap(frame.localPalette);
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local);
    GifFreeMapObject(local);
    std::vector<int> order;
    // Interlaced frames send rows in four passes (starts 0,4,2,1; steps 8,8,4,2): a height of 5
    // gives rows 0,4,2,1,3. indices stay top-down either way.
    if (frame.interlaced) {
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < frame.height; y += step[pass]) order.push_back(y);
      }
    } else {
      for (int y = 0; y < frame.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      // indices must hold width * height entries; row y is the slice [y*width, (y+1)*width).
      std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                     frame.indices.begin() + (y + 1) * frame.width);
      EGifPutLine(gif, line.data(), frame.width);
    }
  }
  // Closing writes the trailer and frees the encoder; out then holds the whole file.
  EGifCloseFile(gif, &error);
  return out;
}

ByteSet MakeBmp(const BmpRecipe& recipe) {
  ByteSet info;
  PutU32(info, recipe.headerSize);
  // A 12-byte core header stores width, height, planes and bit count as 16-bit fields and has no
  // compression or colour-count fields.
  if (recipe.headerSize == 12) {
    PutU16(info, static_cast<std::uint32_t>(recipe.width));
    PutU16(info, static_cast<std::uint32_t>(recipe.height));
    PutU16(info, 1);
    PutU16(info, static_cast<std::uint32_t>(recipe.bitsPerPixel));
  } else {
    PutU32(info, static_cast<std::uint32_t>(recipe.width));
    PutU32(info, static_cast<std::uint32_t>(recipe.height));
    PutU16(info, 1);
    PutU16(info, static_cast<std::uint32_t>(recipe.bitsPerPixel));
    PutU32(info, recipe.compression);
    PutU32(info, 0);  // image size: may be zero for uncompressed pictures
    PutU32(info, 2835);
    PutU32(info, 2835);
    PutU32(info, recipe.coloursUsed);
    PutU32(info, 0);
    // A larger header carries the masks itself; a 40-byte one is followed by them.
    for (std::uint32_t mask : recipe.masks) PutU32(info, mask);
    while (info.size() < recipe.headerSize) info.push_back(0);
  }
  ByteSet pixels;
  for (const auto& row : recipe.rows) {
    pixels.insert(pixels.end(), row.begin(), row.end());
    while (pixels.size() % 4 != 0) pixels.push_back(0);
  }
  // Pixels start after the 14-byte file header, the info header and the palette: a 40-byte header
  // with no palette gives 54.
  const std::uint32_t pixelOffset = static_cast<std::uint32_t>(14 + info.size() + recipe.palette.size());
  ByteSet out{'B', 'M'};
  // The file size field is the pixel offset plus the padded pixel bytes.
  PutU32(out, static_cast<std::uint32_t>(pixelOffset + pixels.size()));
  PutU32(out, 0);
  PutU32(out, pixelOffset);
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), recipe.palette.begin(), recipe.palette.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

}  // namespace korvane::test
