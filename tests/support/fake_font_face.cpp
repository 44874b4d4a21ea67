/*
 * A font face with fixed metrics for tests. Text extents count Shift-JIS characters times a fixed
 * width, and glyphs are solid boxes in mono or grey formats, multiplied by an integer scale. A
 * factory builds faces and records each opening and its request in a shared log.
 */
#include "support/fake_font_face.h"

#include "platform/encoding/sjis.h"

plat::TextExtent FakeFontFace::Extent(std::string_view sjis) {
  int characters = 0;
  // Steps by each character's code length, so a two-byte character counts once: "A" followed by
  // one two-byte character gives 2 * kWidth.
  for (std::size_t i = 0; i < sjis.size(); i += plat::SjisCodeLengthAt(sjis, i)) ++characters;
  return {characters * kWidth, Metrics().height};
}

std::optional<plat::GlyphBitmap> FakeFontFace::Glyph(std::uint16_t code, plat::GlyphBitmapFormat format,
                                                     std::int32_t scale) {
  // A face made with `refuse_grey` yields a glyph only in the mono format.
  if (refuse_grey_ && format != plat::GlyphBitmapFormat::kMono) return std::nullopt;
  plat::GlyphBitmap glyph;
  glyph.origin_x = kOriginX * scale;
  glyph.origin_y = kOriginY * scale;
  // A space keeps its origin but has no size or bits.
  if (code == ' ') return glyph;
  glyph.width = kBoxWidth * scale;
  glyph.height = kBoxHeight * scale;
  const bool mono = format == plat::GlyphBitmapFormat::kMono;
  // Mono rows hold 8 pixels a byte and grey rows 1, each rounded up to 4 bytes. Width 10 gives
  // mono (10+7)/8 = 2, then 5 & ~3 = 4; grey gives 13 & ~3 = 12.
  glyph.pitch = mono ? ((glyph.width + 7) / 8 + 3) & ~3 : (glyph.width + 3) & ~3;
  glyph.bits.assign(static_cast<std::size_t>(glyph.pitch) * glyph.height, 0);
  const std::uint8_t full = format == plat::GlyphBitmapFormat::kGray17 ? 16 : 64;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      std::uint8_t& byte = glyph.bits[static_cast<std::size_t>(y) * glyph.pitch + (mono ? x / 8 : x)];
      // Mono sets bits from the top bit down: x = 9 sets 0x40 in byte 1. Grey fills each pixel at
      // the full level.
      byte = mono ? static_cast<std::uint8_t>(byte | 0x80 >> (x % 8)) : full;
    }
  }
  return glyph;
}

plat::FontFaceFactory FakeFontFace::Factory(std::shared_ptr<FakeFontFaceLog> log, bool refuse_grey) {
  // The log is shared with the lambda, so every face opened is counted there.
  return [log, refuse_grey](const plat::FontRequest& request) -> std::unique_ptr<plat::IFontFace> {
    ++log->opened;
    log->last_request = request;
    return std::make_unique<FakeFontFace>(refuse_grey);
  };
}
