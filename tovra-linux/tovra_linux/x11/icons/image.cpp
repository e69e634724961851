/*
 * Converts between the Rgba pixel buffer and PNG bytes, and rescales an Rgba onto a transparent
 * square. encode_png writes the signature, an IHDR, one deflate-compressed IDAT of unfiltered rows
 * and an IEND, each framed by chunk with its CRC. decode_png checks the header through png_size,
 * joins every IDAT payload, inflates it with zlib, undoes each row's filter against the row above
 * and widens grey, grey-alpha and RGB samples to RGBA. scale_to_square works on pixels alone, and
 * no state is kept between calls.
 */
#include "tovra_linux/x11/icons/image.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tovra_linux::x11 {
namespace {

// The eight bytes every PNG starts with: encode_png writes them and png_size compares against
// them.
constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// decode_png rejects larger sides before it allocates, which bounds the inflate buffer for RGBA at
// (8192 × 4 + 1) × 8192 = 268,443,648 bytes.
constexpr std::uint32_t kMaxSide = 8192;  // larger PNGs are not icons

// Appends v most significant byte first, as PNG lengths, sizes and CRCs require: 13 becomes 00 00
// 00 0D.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 24));
  out.push_back(std::uint8_t(v >> 16));
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

// The reverse of put32; the caller must make sure four bytes are readable at p.
std::uint32_t get32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// One PNG chunk: the length counts the data only, and the CRC covers type and data but not the
// length, which is why start is taken after the length is written. type must point to four
// characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const auto start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The Paeth predictor over left a, above b and upper-left c: the one closest to a + b - c wins,
// with ties going to a, then b. Example: a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

// The image is scaled by size over its longer side and centred with offsets ox, oy. Each target
// pixel maps back to a source rectangle, and each source pixel it overlaps adds its colour
// weighted by overlap area times alpha. Example: 4×2 opaque into 2: factor 0.5, oy 0.5; row 0
// covers source y -1..1, clipped to 0..1, area 4, weight 2, so alpha 255 × 2 / 4 rounds to 128.
Rgba scale_to_square(const Rgba& image, std::uint32_t size) {
  Rgba out{size, size, std::vector<std::uint8_t>(std::size_t(size) * size * 4, 0)};
  // An empty image or a size of 0 yields the all-transparent buffer (empty for size 0), and no
  // division by zero happens.
  if (image.width == 0 || image.height == 0 || size == 0) return out;
  const double factor = double(size) / std::max(image.width, image.height);
  const double w = image.width * factor, h = image.height * factor;
  const double ox = (size - w) / 2, oy = (size - h) / 2;
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      // The source rectangle this target pixel covers.
      const double sx0 = (x - ox) / factor, sx1 = (x + 1 - ox) / factor;
      const double sy0 = (y - oy) / factor, sy1 = (y + 1 - oy) / factor;
      const double cx0 = std::max(0.0, sx0), cx1 = std::min<double>(image.width, sx1);
      const double cy0 = std::max(0.0, sy0), cy1 = std::min<double>(image.height, sy1);
      // Target pixels wholly in the margins of the shorter axis stay transparent.
      if (cx1 <= cx0 || cy1 <= cy0) continue;
      // area is the unclipped rectangle, so a pixel half over the margin gets at most half the
      // alpha.
      double r = 0, g = 0, b = 0, a = 0, area = (sx1 - sx0) * (sy1 - sy0);
      // Edge source pixels count only their overlapped fraction hy × wx.
      for (auto py = std::uint32_t(cy0); py < std::uint32_t(std::ceil(cy1)); ++py) {
        const double hy = std::min<double>(py + 1, cy1) - std::max<double>(py, cy0);
        for (auto px = std::uint32_t(cx0); px < std::uint32_t(std::ceil(cx1)); ++px) {
          const double wx = std::min<double>(px + 1, cx1) - std::max<double>(px, cx0);
          const auto* p = &image.pixels[(std::size_t(py) * image.width + px) * 4];
          // Alpha is part of the weight, so transparent source pixels add no colour; the sums are
          // premultiplied and divided back by a below.
          const double weight = wx * hy * p[3] / 255.0;
          r += p[0] * weight, g += p[1] * weight, b += p[2] * weight, a += weight;
        }
      }
      auto* q = &out.pixels[(std::size_t(y) * size + x) * 4];
      if (a > 0) {
        q[0] = std::uint8_t(std::lround(r / a));
        q[1] = std::uint8_t(std::lround(g / a));
        q[2] = std::uint8_t(std::lround(b / a));
        // The min keeps floating-point sums that land a hair above area from passing 255.
        q[3] = std::uint8_t(std::lround(std::min(255.0, 255.0 * a / area)));
      }
    }
  }
  return out;
}

// Every row uses filter 0 (no prediction); pixels must hold width × height × 4 bytes. The result
// is empty when compression fails.
std::vector<std::uint8_t> encode_png(const Rgba& image) {
  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  put32(header, image.width);
  put32(header, image.height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter method, no interlace
  chunk(out, "IHDR", header);
  std::vector<std::uint8_t> raw;
  const std::size_t row = std::size_t(image.width) * 4;
  // One filter byte plus width × 4 samples per row: width 16 gives 65 bytes.
  raw.reserve((row + 1) * image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), image.pixels.begin() + y * row, image.pixels.begin() + (y + 1) * row);
  }
  // compressBound is the worst-case output, so the single compress2 call has room; size then holds
  // the actual length.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
  packed.resize(size);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

// Reads fixed offsets: signature 8 bytes, IHDR length at 8, type at 12, width at 16, height at 20.
// 33 is the signature plus the whole 25-byte IHDR chunk. Neither the length field nor the CRC is
// checked.
std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(std::span<const std::uint8_t> file) {
  if (file.size() < 33 || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) return std::nullopt;
  if (std::memcmp(file.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  return std::make_pair(get32(file.data() + 16), get32(file.data() + 20));
}

std::optional<Rgba> decode_png(std::span<const std::uint8_t> file) {
  auto size = png_size(file);
  if (!size) return std::nullopt;
  const auto [width, height] = *size;
  // IHDR data starts at 16, so bit depth, colour type and interlace sit at its bytes 8, 9 and 12.
  const std::uint8_t depth = file[24], color = file[25], interlace = file[28];
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || depth != 8 || interlace != 0)
    return std::nullopt;
  int channels;
  // Colour types 0 grey, 2 RGB, 4 grey-alpha, 6 RGBA; palette (3) and anything else is refused.
  switch (color) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return std::nullopt;
  }
  std::vector<std::uint8_t> packed;
  // Each chunk is 12 bytes of framing plus its length; the bound is written as a subtraction so a
  // huge length cannot overflow it.
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const auto length = get32(file.data() + at);
    if (length > file.size() - at - 12) return std::nullopt;
    const auto* type = file.data() + at + 4;
    // PNG may split one zlib stream across several IDATs, so their payloads are joined in order.
    if (std::memcmp(type, "IDAT", 4) == 0) packed.insert(packed.end(), type + 4, type + 4 + length);
    // Chunks after IEND are ignored; without an IEND the walk ends at the last whole chunk.
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  const std::size_t row = std::size_t(width) * channels;
  // The inflated data must be exactly one filter byte plus row per line: 16×16 RGBA gives (64 + 1)
  // × 16 = 1040.
  std::vector<std::uint8_t> raw((row + 1) * height);
  uLongf raw_size = static_cast<uLongf>(raw.size());
  // Data that inflates to more or fewer bytes than that makes the image absent.
  if (packed.empty() || uncompress(raw.data(), &raw_size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      raw_size != raw.size())
    return std::nullopt;
  // Undo the row filters in place.
  std::vector<std::uint8_t> previous(row, 0);
  Rgba out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    auto* line = &raw[y * (row + 1)];
    const auto filter = line[0];
    auto* cur = line + 1;
    for (std::size_t i = 0; i < row; ++i) {
      // a, b and c are the same channel of the left, upper and upper-left pixels, one pixel
      // (channels bytes) apart; left of the first pixel counts as 0. cur is decoded in place, so a
      // is already final.
      const int a = i >= std::size_t(channels) ? cur[i - channels] : 0;
      const int b = previous[i];
      const int c = i >= std::size_t(channels) ? previous[i - channels] : 0;
      int add;
      switch (filter) {
        case 0: add = 0; break;
        case 1: add = a; break;
        case 2: add = b; break;
        // The floor of the sum of two bytes; at most 510, it fits an int.
        case 3: add = (a + b) / 2; break;
        case 4: add = paeth(a, b, c); break;
        // One unknown filter type fails the whole decode.
        default: return std::nullopt;
      }
      // The uint8 cast wraps modulo 256, as PNG's byte arithmetic requires.
      cur[i] = std::uint8_t(cur[i] + add);
    }
    // The decoded row becomes "above" for the next one.
    std::memcpy(previous.data(), cur, row);
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto* p = cur + std::size_t(x) * channels;
      auto* q = &out.pixels[(std::size_t(y) * width + x) * 4];
      switch (channels) {
        // Grey fills R, G and B; a format without alpha becomes opaque 255.
        case 1: q[0] = q[1] = q[2] = p[0], q[3] = 255; break;
        case 2: q[0] = q[1] = q[2] = p[0], q[3] = p[1]; break;
        case 3: q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255; break;
        default: std::memcpy(q, p, 4);
      }
    }
  }
  return out;
}

}  // namespace tovra_linux::x11
