// JPEG through libjpeg. Its default error handler calls exit(); ours jumps
// back instead, and every object that must outlive the jump sits in a
// JpegJob owned by the caller's frame.

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <new>
#include <vector>

#include "platform/media/decoders.h"

namespace korvane::media_detail {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;  // first, so libjpeg's pointer to it is ours too
  std::jmp_buf jump;
  bool sawPrematureEnd = false;
};

struct JpegJob {
  std::vector<std::uint8_t> row;
  Picture picture;
};

[[noreturn]] void OnErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(errors->jump, 1);
}

// libjpeg pads a cut-off file with grey and only warns; that half-grey
// picture is a broken one to us, so the warning is remembered.
void OnMessage(j_common_ptr cinfo, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) errors->sawPrematureEnd = true;
}

std::uint32_t Opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
}

bool Run(jpeg_decompress_struct* cinfo, ErrorManager* errors, JpegJob* job,
         const std::uint8_t* data, std::size_t size) {
  if (setjmp(errors->jump)) return false;

  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!DimensionsAllowed(cinfo->image_width, cinfo->image_height)) return false;

  // Adobe CMYK files cannot be turned into RGB by libjpeg; we convert them.
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(cinfo);
  const int components = cinfo->output_components;
  if (components != (cmyk ? 4 : 3)) return false;

  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  if (!DimensionsAllowed(width, height)) return false;
  job->picture = MakePicture(width, height);
  job->row.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(components));
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW rowPointer = job->row.data();
    const int y = static_cast<int>(cinfo->output_scanline);
    if (jpeg_read_scanlines(cinfo, &rowPointer, 1) != 1) return false;
    if (errors->sawPrematureEnd) return false;
    std::uint32_t* out = job->picture.argb.data() + static_cast<std::size_t>(y) * width;
    const std::uint8_t* in = job->row.data();
    for (int x = 0; x < width; ++x, in += components) {
      if (cmyk) {
        // Adobe writes CMYK inverted: each byte is already 255 - ink.
        const std::uint32_t k = in[3];
        out[x] = Opaque(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
      } else {
        out[x] = Opaque(in[0], in[1], in[2]);
      }
    }
  }
  // Every row arrived whole; a missing end marker after them costs nothing,
  // so the file is not read further (jpeg_destroy_decompress frees it all).
  return true;
}

}  // namespace

Picture DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnErrorExit;
  errors.base.emit_message = OnMessage;
  JpegJob job;
  bool ok = false;
  try {
    ok = Run(&cinfo, &errors, &job, data, size);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return {};
  return std::move(job.picture);
}

}  // namespace korvane::media_detail
