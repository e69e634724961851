/*
 * Encodes RGBA pixels as a valid PNG without compression. Each scanline is prefixed with filter 0,
 * the scanlines are wrapped in a zlib stream of stored deflate blocks with an Adler-32 trailer,
 * and the result is placed in IHDR, IDAT and IEND chunks, each closed by a CRC-32. crc32 and put32
 * serve chunk, and encode_png is the single entry point.
 */
#include "tovra_macos/system/png.h"

#include <array>
#include <string_view>

namespace tovra_macos::system {

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  // The table is built once, on the first call, from the reflected CRC-32 polynomial used by PNG
  // and zlib.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting before and after lets a nonzero crc argument continue an earlier run; the default of
  // 0 starts a fresh one.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// PNG stores lengths and CRCs big-endian, most significant byte first.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 24));
  out.push_back(std::uint8_t(v >> 16));
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& body) {
  put32(out, std::uint32_t(body.size()));
  // The CRC covers the chunk type and body but not the length, which is why start is taken after
  // the length is written.
  std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  put32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
  // Zero dimensions or a size mismatch give an empty vector; computing the product in size_t keeps
  // width × height × 4 from wrapping in 32 bits.
  if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4) return {};
  // Raw scanlines, each led by filter type 0.
  std::vector<std::uint8_t> raw;
  // Each row adds one filter byte. Example: 2 × 2 pixels give 2 × (1 + 8) = 18 raw bytes.
  raw.reserve(rgba.size() + height);
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    auto row = rgba.begin() + std::ptrdiff_t(std::size_t{y} * width * 4);
    raw.insert(raw.end(), row, row + std::ptrdiff_t(width) * 4);
  }
  // zlib stream of stored blocks.
  constexpr std::size_t block = 65535;
  std::vector<std::uint8_t> z{0x78, 0x01};
  // A stored block holds at most 65535 bytes, and the at == 0 test guarantees at least one block
  // is written.
  for (std::size_t at = 0; at < raw.size() || at == 0; at += block) {
    std::size_t n = std::min(block, raw.size() - at);
    bool last = at + n >= raw.size();
    z.push_back(last ? 1 : 0);
    // LEN is written little-endian, followed by its one's complement NLEN. Example: n = 18 writes
    // 0x12, 0x00, 0xED, 0xFF.
    z.push_back(std::uint8_t(n));
    z.push_back(std::uint8_t(n >> 8));
    z.push_back(std::uint8_t(~n));
    z.push_back(std::uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
    if (last) break;
  }
  // Adler-32 is taken over the uncompressed data and appended big-endian, as the zlib format
  // requires.
  std::uint32_t a = 1, b = 0;
  for (auto byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);

  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace tovra_macos::system
