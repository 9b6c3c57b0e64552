// tiny-font FILE: writes a small valid TrueType font of its own making (family
// "Tiny": a space and the letters A to Z, each a plain square), the seed of the
// font fuzz target and a fixture that needs no installed font.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void u16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
void u32(Bytes& b, std::uint32_t v) {
  u16(b, v >> 16);
  u16(b, v & 0xFFFF);
}
void zeros(Bytes& b, std::size_t n) { b.insert(b.end(), n, 0); }

constexpr unsigned kLetters = 26;
constexpr unsigned kGlyphs = 2 + kLetters;  // .notdef, space, A-Z
constexpr unsigned kUnitsPerEm = 1024;

// A square from (100, 0) to (500, 700), clockwise.
Bytes square() {
  Bytes g;
  u16(g, 1);
  u16(g, 100), u16(g, 0), u16(g, 500), u16(g, 700);
  u16(g, 3);  // last point of the contour
  u16(g, 0);  // no instructions
  for (int i = 0; i < 4; ++i) g.push_back(0x01);  // on curve, 16-bit deltas
  for (int dx : {100, 0, 400, 0}) u16(g, static_cast<std::uint16_t>(dx));
  for (int dy : {0, 700, 0, -700}) u16(g, static_cast<std::uint16_t>(dy));
  return g;
}

std::map<std::string, Bytes> tables() {
  std::map<std::string, Bytes> t;
  Bytes glyf, loca;
  Bytes box = square();
  box.resize((box.size() + 1) & ~std::size_t{1});
  for (unsigned i = 0; i < kGlyphs; ++i) {
    u16(loca, static_cast<unsigned>(glyf.size() / 2));
    if (i != 1) glyf.insert(glyf.end(), box.begin(), box.end());  // the space has no outline
  }
  u16(loca, static_cast<unsigned>(glyf.size() / 2));
  t["glyf"] = glyf;
  t["loca"] = loca;

  Bytes& head = t["head"];
  u32(head, 0x00010000), u32(head, 0x00010000), u32(head, 0), u32(head, 0x5F0F3CF5);
  u16(head, 0x000B), u16(head, kUnitsPerEm);
  zeros(head, 16);  // created, modified
  u16(head, 100), u16(head, 0), u16(head, 500), u16(head, 700);
  u16(head, 0), u16(head, 8), u16(head, 2), u16(head, 0), u16(head, 0);

  Bytes& hhea = t["hhea"];
  u32(hhea, 0x00010000);
  u16(hhea, 800), u16(hhea, static_cast<std::uint16_t>(-224)), u16(hhea, 0), u16(hhea, 600);
  u16(hhea, 100), u16(hhea, 100), u16(hhea, 500), u16(hhea, 1), u16(hhea, 0), u16(hhea, 0);
  zeros(hhea, 8);
  u16(hhea, 0), u16(hhea, kGlyphs);

  Bytes& maxp = t["maxp"];
  u32(maxp, 0x00010000);
  u16(maxp, kGlyphs), u16(maxp, 4), u16(maxp, 1), u16(maxp, 0), u16(maxp, 0), u16(maxp, 2);
  zeros(maxp, 16);

  Bytes& hmtx = t["hmtx"];
  for (unsigned i = 0; i < kGlyphs; ++i) u16(hmtx, 600), u16(hmtx, i == 1 ? 0 : 100);

  // Windows Unicode: the space to glyph 1, A-Z to glyphs 2-27.
  Bytes sub;
  const unsigned segments = 3;
  u16(sub, 4), u16(sub, 16 + 8 * segments), u16(sub, 0);
  u16(sub, 2 * segments), u16(sub, 4), u16(sub, 1), u16(sub, 2);
  for (unsigned end : {0x20u, 0x5Au, 0xFFFFu}) u16(sub, end);
  u16(sub, 0);
  for (unsigned start : {0x20u, 0x41u, 0xFFFFu}) u16(sub, start);
  for (int delta : {1 - 0x20, 2 - 0x41, 1}) u16(sub, static_cast<std::uint16_t>(delta));
  for (unsigned i = 0; i < segments; ++i) u16(sub, 0);
  Bytes& cmap = t["cmap"];
  u16(cmap, 0), u16(cmap, 1), u16(cmap, 3), u16(cmap, 1), u32(cmap, 12);
  cmap.insert(cmap.end(), sub.begin(), sub.end());

  // Family, style and full name, in UTF-16BE for Windows Unicode.
  const std::pair<unsigned, std::string> names[] = {{1, "Tiny"}, {2, "Regular"}, {4, "Tiny Regular"}};
  Bytes& name = t["name"];
  Bytes strings;
  u16(name, 0), u16(name, 3), u16(name, 6 + 12 * 3);
  for (const auto& [id, text] : names) {
    u16(name, 3), u16(name, 1), u16(name, 0x409), u16(name, id);
    u16(name, static_cast<unsigned>(2 * text.size())), u16(name, static_cast<unsigned>(strings.size()));
    for (char c : text) u16(strings, static_cast<unsigned char>(c));
  }
  name.insert(name.end(), strings.begin(), strings.end());

  Bytes& post = t["post"];
  u32(post, 0x00030000), u32(post, 0);
  u16(post, static_cast<std::uint16_t>(-100)), u16(post, 50);
  zeros(post, 20);
  return t;
}

std::uint32_t checksum(const Bytes& b) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < b.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < b.size() ? b[i + k] : 0);
    sum += word;
  }
  return sum;
}

Bytes font() {
  auto t = tables();
  const auto count = static_cast<unsigned>(t.size());
  Bytes out;
  u32(out, 0x00010000), u16(out, count), u16(out, 128), u16(out, 3), u16(out, count * 16 - 128);
  std::size_t offset = 12 + 16 * t.size();
  Bytes body;
  for (const auto& [tag, data] : t) {  // the map keeps tags in sorted order
    out.insert(out.end(), tag.begin(), tag.end());
    u32(out, checksum(data)), u32(out, static_cast<std::uint32_t>(offset + body.size()));
    u32(out, static_cast<std::uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    body.resize((body.size() + 3) & ~std::size_t{3});
  }
  out.insert(out.end(), body.begin(), body.end());
  // The whole file sums to 0xB1B0AFBA once head's adjustment is set.
  std::size_t headOffset = 12 + 16 * t.size();
  for (const auto& [tag, data] : t) {
    if (tag == "head") break;
    headOffset += (data.size() + 3) & ~std::size_t{3};
  }
  std::uint32_t adjust = 0xB1B0AFBA - checksum(out);
  for (int i = 0; i < 4; ++i) out[headOffset + 8 + i] = static_cast<std::uint8_t>(adjust >> (24 - 8 * i));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tiny-font FILE\n";
    return 2;
  }
  Bytes data = font();
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!file) {
    std::cerr << "error: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
