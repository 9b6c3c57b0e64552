#include "lime/graphics/format/JPEG.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <csetjmp>

#include <jerror.h>
#include <jpeglib.h>

#include "lime/graphics/Pixel.h"

namespace lime::graphics::format {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return. It
// jumps back to the setjmp of decompress()/compress() below. Those functions
// hold no object with a destructor and call nothing but libjpeg and plain
// pixel loops between their setjmp and any jump; every C++ object (the pixel
// buffer, the codec structs) lives in the caller's frame, which the jump never
// leaves, so no destructor is skipped and no local read after the jump was
// modified after setjmp.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr codec) { std::longjmp(reinterpret_cast<ErrorManager*>(codec->err)->jump, 1); }

// Warnings are silent, except that data ending early (libjpeg would pad it
// with grey and carry on) counts as a failed decode.
void onMessage(j_common_ptr codec, int level) {
  if (level >= 0) return;
  int code = codec->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) onError(codec);
}

void onOutput(j_common_ptr) {}

// A progressive file may hold any number of scans, each one a pass over the
// whole image; a forged file with thousands of them is treated as corrupt.
constexpr int kMaxScans = 500;

void onProgress(j_common_ptr codec) {
  if (codec->is_decompressor && reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > kMaxScans) {
    onError(codec);
  }
}

void installErrorManager(j_common_ptr codec, ErrorManager& err) {
  codec->err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  err.pub.output_message = onOutput;
}

struct Output {
  ImageBuffer* buffer;
  bool cmyk = false;
  bool adobe = false;
};

bool decompress(j_decompress_ptr codec, ErrorManager* err, const std::uint8_t* data, std::size_t size, Output* out) {
  if (setjmp(err->jump)) return false;
  jpeg_mem_src(codec, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(codec, TRUE) != JPEG_HEADER_OK) return false;
  if (codec->image_width > static_cast<JDIMENSION>(pixel::kMaxSide) ||
      codec->image_height > static_cast<JDIMENSION>(pixel::kMaxSide) ||
      std::int64_t{codec->image_width} * codec->image_height > pixel::kMaxPixels) {
    return false;
  }
  out->cmyk = codec->jpeg_color_space == JCS_CMYK || codec->jpeg_color_space == JCS_YCCK;
  out->adobe = codec->saw_Adobe_marker;
  codec->out_color_space = out->cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(codec);
  ImageBuffer& buffer = *out->buffer;
  buffer.width = static_cast<std::int32_t>(codec->output_width);
  buffer.height = static_cast<std::int32_t>(codec->output_height);
  buffer.data.resize(static_cast<std::size_t>(buffer.stride()) * buffer.height);
  while (codec->output_scanline < codec->output_height) {
    JSAMPROW row = buffer.data.data() + static_cast<std::size_t>(codec->output_scanline) * buffer.stride();
    jpeg_read_scanlines(codec, &row, 1);
  }
  jpeg_finish_decompress(codec);
  return true;
}

bool compress(j_compress_ptr codec, ErrorManager* err, const ImageBuffer* buffer, int quality, std::uint8_t* row,
              unsigned char** memory, unsigned long* memorySize) {
  if (setjmp(err->jump)) return false;
  jpeg_mem_dest(codec, memory, memorySize);
  codec->image_width = static_cast<JDIMENSION>(buffer->width);
  codec->image_height = static_cast<JDIMENSION>(buffer->height);
  codec->input_components = 3;
  codec->in_color_space = JCS_RGB;
  jpeg_set_defaults(codec);
  jpeg_set_quality(codec, quality, TRUE);
  jpeg_start_compress(codec, TRUE);
  while (codec->next_scanline < codec->image_height) {
    const std::uint8_t* src = buffer->data.data() + static_cast<std::size_t>(codec->next_scanline) * buffer->stride();
    for (std::int32_t x = 0; x < buffer->width; ++x) {
      pixel::Straight s = pixel::unpremultiply(pixel::load(src + 4 * x));
      row[3 * x] = s.r;
      row[3 * x + 1] = s.g;
      row[3 * x + 2] = s.b;
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(codec, rows, 1);
  }
  jpeg_finish_compress(codec);
  return true;
}

}  // namespace

bool isJPEG(const std::uint8_t* data, std::size_t size) {
  return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

runtime::Ref<ImageBuffer> decodeJPEG(const std::uint8_t* data, std::size_t size) {
  if (!isJPEG(data, size)) return nullptr;
  auto buffer = runtime::make<ImageBuffer>();
  jpeg_decompress_struct codec{};
  ErrorManager err{};
  installErrorManager(reinterpret_cast<j_common_ptr>(&codec), err);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = onProgress;
  jpeg_create_decompress(&codec);
  codec.progress = &progress;
  // Past this much working memory (progressive coefficient buffers) libjpeg
  // would need a backing store, which this build lacks: it fails instead.
  codec.mem->max_memory_to_use = 256L << 20;
  Output out{buffer.get()};
  bool ok = false;
  try {
    ok = decompress(&codec, &err, data, size, &out);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  jpeg_destroy_decompress(&codec);
  if (!ok) return nullptr;

  // RGBA rows are opaque: the words only need their bytes rearranged. CMYK
  // rows are converted the way Adobe writes them (inverted ink values).
  std::uint8_t* p = buffer->data.data();
  std::uint8_t* end = p + buffer->data.size();
  for (; p < end; p += 4) {
    pixel::Straight s{p[0], p[1], p[2], 255};
    if (out.cmyk) {
      std::uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
      if (!out.adobe) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      s = pixel::Straight{pixel::mulDiv255(c, k), pixel::mulDiv255(m, k), pixel::mulDiv255(y, k), 255};
    }
    pixel::store(p, pixel::premultiply(s));
  }
  buffer->transparent = false;
  return buffer;
}

std::vector<std::uint8_t> encodeJPEG(const ImageBuffer& buffer, int quality) {
  if (buffer.width <= 0 || buffer.height <= 0) return {};
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(buffer.width) * 3);
  jpeg_compress_struct codec{};
  ErrorManager err{};
  installErrorManager(reinterpret_cast<j_common_ptr>(&codec), err);
  jpeg_create_compress(&codec);
  unsigned char* memory = nullptr;
  unsigned long memorySize = 0;
  bool ok = compress(&codec, &err, &buffer, quality, row.data(), &memory, &memorySize);
  jpeg_destroy_compress(&codec);
  std::vector<std::uint8_t> out;
  if (ok && memory) out.assign(memory, memory + memorySize);
  std::free(memory);
  return out;
}

}  // namespace lime::graphics::format
