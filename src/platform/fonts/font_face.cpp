/*
 * Opens Japanese font faces through fontconfig and FreeType for the engine's Shift-JIS text. A
 * face name is resolved through the alias table to a family and a generic fallback, fontconfig
 * picks the nearest file, and FreeType opens that file once per request. The FreeType library and
 * the fontconfig session are each created on first use and shared for the rest of the process. An
 * opened face sizes itself once, then answers metrics, extents and glyph bitmaps, setting
 * FreeType's transform before each load because the transform is state of the face that every load
 * reads. Listing and lookup use fontconfig alone.
 */
#include "platform/fonts/font_face.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/encoding/sjis.h"
#include "platform/encoding/text_encoding.h"
#include "platform/fonts/font_libraries.h"
#include "platform/fonts/vertical_forms.h"

namespace plat {
namespace {

// fontconfig by itself maps the Windows Japanese face names to Latin faces without kanji; these
// name the Japanese family instead, with its generic family as the second choice.
struct FaceAlias {
  // The face name after Shift-JIS to UTF-8 conversion, compared exactly; several spellings, in
  // full-width and half-width letters, map to one family.
  std::string_view name;
  std::string_view family;
  std::string_view generic;
};

// Searched front to back, so for EngineNameOf the first row of a family decides the name the
// listing shows, e.g. IPAGothic is listed under its first row's name.
constexpr std::array<FaceAlias, 14> kFaceAliases{{
    {"ＭＳ ゴシック", "IPAGothic", "monospace"},
    {"MS ゴシック", "IPAGothic", "monospace"},
    {"MS Gothic", "IPAGothic", "monospace"},
    {"ＭＳ Ｐゴシック", "IPAPGothic", "sans-serif"},
    {"MS Pゴシック", "IPAPGothic", "sans-serif"},
    {"MS PGothic", "IPAPGothic", "sans-serif"},
    {"MS UI Gothic", "IPAPGothic", "sans-serif"},
    {"ＭＳ 明朝", "IPAMincho", "serif"},
    {"MS 明朝", "IPAMincho", "serif"},
    {"MS Mincho", "IPAMincho", "serif"},
    {"ＭＳ Ｐ明朝", "IPAPMincho", "serif"},
    {"MS P明朝", "IPAPMincho", "serif"},
    {"MS PMincho", "IPAPMincho", "serif"},
    {"SimSun", "IPAMincho", "serif"},
}};

struct ResolvedFamily {
  std::string family;
  std::string generic;
};

// Strips one leading "@", so a vertical request resolves to the same family as its horizontal
// face. A name missing from the table becomes the family itself, with sans-serif behind it, e.g.
// "Arial" gives family "Arial" and generic "sans-serif". When the converted name is empty the
// family is empty, which FindFontFile leaves out of its pattern and IsFontFaceInstalled answers no
// for.
ResolvedFamily ResolveFamily(std::string_view sjis_face_name) {
  if (!sjis_face_name.empty() && sjis_face_name.front() == '@') sjis_face_name.remove_prefix(1);
  const std::string name = SjisToUtf8(sjis_face_name);
  for (const FaceAlias& alias : kFaceAliases) {
    if (alias.name == name) return {std::string(alias.family), std::string(alias.generic)};
  }
  return {name, "sans-serif"};
}

// Owns one FT_Library. Missing FreeType entries or a failed init leave get() null, and the
// destructor frees only a library that init gave.
class FreeTypeLibrary {
 public:
  FreeTypeLibrary() : ft_(FreeTypeLibraryEntries()) {
    if (ft_ != nullptr && ft_->FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library_ != nullptr) ft_->FT_Done_FreeType(library_);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
  // Null when FreeType cannot be used.
  FT_Library get() const { return library_; }
  // Only once get() gave a library.
  const FreeTypeEntries& ft() const { return *ft_; }

 private:
  const FreeTypeEntries* ft_;
  FT_Library library_ = nullptr;
};

// Every face holds the library too: a face that lives past the program's exit handlers (a
// font of a static object) is closed before the library goes.
std::shared_ptr<FreeTypeLibrary> SharedLibrary() {
  // Created on the first call, even when FreeType cannot be loaded; the static keeps one owner
  // until exit while each face adds its own.
  static const std::shared_ptr<FreeTypeLibrary> library = std::make_shared<FreeTypeLibrary>();
  return library;
}

// fontconfig keeps its configuration for the whole process; it is given back at exit.
class FontconfigSession {
 public:
  // A failed FcInit is treated like absent entries: fc() is null and the destructor calls FcFini
  // only after a successful init.
  FontconfigSession() : fc_(FontconfigLibraryEntries()) {
    if (fc_ != nullptr && fc_->FcInit() == FcFalse) fc_ = nullptr;
  }
  ~FontconfigSession() {
    if (fc_ != nullptr) fc_->FcFini();
  }
  FontconfigSession(const FontconfigSession&) = delete;
  FontconfigSession& operator=(const FontconfigSession&) = delete;
  const FontconfigEntries* fc() const { return fc_; }

 private:
  const FontconfigEntries* fc_;
};

// Null when fontconfig cannot be used.
const FontconfigEntries* ReadyFontconfig() {
  // Initialised on the first call; later calls return the same pointer, which stays null for the
  // whole run when that first attempt failed.
  static FontconfigSession session;
  return session.fc();
}

// The file fontconfig matched and the index of the face inside it, for files that hold several
// faces.
struct FontFile {
  std::string path;
  int index = 0;
};

// Builds a pattern with the resolved family first and its generic family second, plus the Japanese
// language, and takes fontconfig's best match, so a family that is not installed still yields the
// nearest file.
std::optional<FontFile> FindFontFile(std::string_view sjis_face_name) {
  const FontconfigEntries* fc = ReadyFontconfig();
  if (fc == nullptr) return std::nullopt;
  const ResolvedFamily resolved = ResolveFamily(sjis_face_name);
  FcPattern* pattern = fc->FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  if (!resolved.family.empty()) {
    fc->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(resolved.family.c_str()));
  }
  fc->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(resolved.generic.c_str()));
  fc->FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // Substitution must come before FcFontMatch: it applies the configured aliases, such as the
  // generic names, and fills in defaults; without it matching sees only the raw family names.
  fc->FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  fc->FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc->FcFontMatch(nullptr, pattern, &result);
  // The query pattern is freed once matched; the match is a separate pattern and holds the file
  // string read below.
  fc->FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<FontFile> file;
  FcChar8* path = nullptr;
  // The path points into `match`, so it is copied into FontFile before the match is destroyed; a
  // match without a file gives nothing, and an absent index leaves 0, the first face.
  if (fc->FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    int index = 0;
    fc->FcPatternGetInteger(match, FC_INDEX, 0, &index);
    file = FontFile{reinterpret_cast<const char*>(path), index};
  }
  fc->FcPatternDestroy(match);
  return file;
}

// 26.6 fixed point has 64 units per pixel, and adding 63 before the shift rounds up, e.g. 1000
// (15.625 px) gives 16 and 1024 gives exactly 16.
constexpr std::int32_t RoundUp26Dot6(FT_Pos value) { return static_cast<std::int32_t>((value + 63) >> 6); }

// Slant of synthesised italics: a third of the height, as the measured width allows for.
constexpr double kItalicShear = 1.0 / 3.0;
// Synthesised bold widens each stroke by one pixel.
constexpr FT_Pos kBoldStrength = 64;

// Owns one FT_Face and keeps the shared library alive through library_, to which ft_ refers. Since
// FT_Set_Transform sets state on the face, each method that loads a glyph first sets the transform
// it needs.
class FreeTypeFace final : public IFontFace {
 public:
  // `vertical_forms` is given to a vertical ("@") face; it may be null when the file has none.
  FreeTypeFace(std::shared_ptr<FreeTypeLibrary> library, FT_Face face, const FontRequest& request, bool vertical,
               std::unique_ptr<VerticalForms> vertical_forms)
      : library_(std::move(library)),
        ft_(library_->ft()),
        face_(face),
        request_(request),
        vertical_(vertical),
        vertical_forms_(std::move(vertical_forms)) {}
  // Runs before the members are destroyed, so the face is done while library_ still holds the
  // library.
  ~FreeTypeFace() override { ft_.FT_Done_Face(face_); }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  // A negative height is the character height and is used as pixels directly. A positive height is
  // the cell height, scaled by the em's share of the ascender-to-descender span, e.g. a cell of 20
  // on a face with 1000 units per em and 1200 units from descender to ascender gives lround(20 ×
  // 1000 / 1200) = 17 pixels. Zero, or a result below one, falls back to 16 pixels. Returns
  // whether FreeType accepted the size; OpenFontFace drops the face when it did not.
  bool SetSize() {
    std::int32_t pixels = std::abs(request_.height);
    if (request_.height > 0) {
      const FT_Long cell_units = face_->ascender - face_->descender;
      if (cell_units > 0) {
        const double em_share = static_cast<double>(face_->units_per_EM) / static_cast<double>(cell_units);
        pixels = static_cast<std::int32_t>(std::lround(request_.height * em_share));
      }
    }
    if (pixels <= 0) pixels = 16;
    return ft_.FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) == 0;
  }

  // Reads the scaled size metrics that SetSize chose; ascent and descent round up to whole pixels
  // and the height is their sum.
  FontMetrics Metrics() const override {
    const FT_Size_Metrics& metrics = face_->size->metrics;
    FontMetrics result;
    result.ascent = RoundUp26Dot6(metrics.ascender);
    result.descent = RoundUp26Dot6(-metrics.descender);
    result.height = result.ascent + result.descent;
    // Font units to whole pixels, at least one pixel thick.
    const auto pixels = [&](FT_Short units) {
      // FT_MulFix scales font units to 26.6 by y_scale, and the +32 before the shift rounds to the
      // nearest pixel.
      return static_cast<std::int32_t>((ft_.FT_MulFix(units, metrics.y_scale) + 32) >> 6);
    };
    // Thickness comes first because the underline's top is placed half of it above the font's
    // line. FreeType gives underline_position negative below the baseline, so e.g. −2 px with
    // thickness 2 and descent 4 puts the top at 2 − 1 = 1 pixel below the baseline, within the
    // clamp of 0 to descent − thickness.
    result.underline_thickness = std::max(1, pixels(face_->underline_thickness));
    // Kept inside the cell, as the cell is all that text output paints.
    result.underline_below = std::clamp(-pixels(face_->underline_position) - result.underline_thickness / 2, 0,
                                        std::max(0, result.descent - result.underline_thickness));
    // Defaults for a font without an OS/2 table: a third of the ascent above the baseline, as
    // thick as the underline.
    result.strike_out_above = result.ascent / 3;
    result.strike_out_thickness = result.underline_thickness;
    // The OS/2 strike-out size and position, in font units, replace the defaults when present;
    // this position is not clamped to the cell.
    if (const auto* os2 = static_cast<const TT_OS2*>(ft_.FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)); os2 != nullptr) {
      result.strike_out_thickness = std::max(1, pixels(os2->yStrikeoutSize));
      result.strike_out_above = pixels(os2->yStrikeoutPosition);
    }
    return result;
  }

  // Clears the transform so advances are measured unscaled and unturned, whatever the last Glyph
  // call left. A glyph that fails to load adds nothing, and a bold face adds one pixel per
  // character for the stroke that Glyph widens. Each 26.6 advance rounds to the nearest pixel on
  // its own, e.g. 600 (9.375 px) adds 9.
  TextExtent Extent(std::string_view sjis) override {
    ft_.FT_Set_Transform(face_, nullptr, nullptr);
    TextExtent extent{0, Metrics().height};
    for (std::size_t i = 0; i < sjis.size();) {
      const std::size_t length = SjisCodeLengthAt(sjis, i);
      std::uint16_t code = static_cast<unsigned char>(sjis[i]);
      // A two-byte code packs the lead byte high and the trail byte low, the same 16-bit code that
      // Glyph receives.
      if (length == 2) code = static_cast<std::uint16_t>(code << 8 | static_cast<unsigned char>(sjis[i + 1]));
      i += length;
      if (ft_.FT_Load_Glyph(face_, GlyphIndex(code), FT_LOAD_NO_BITMAP) != 0) continue;
      extent.cx += static_cast<std::int32_t>((face_->glyph->advance.x + 32) >> 6);
      if (Bold()) ++extent.cx;
    }
    return extent;
  }

  // Loads and renders one glyph under a transform set for this call: scale and angle for every
  // glyph, plus a quarter turn for the double-byte codes of a vertical face. A bold face's outline
  // is widened horizontally by one pixel times the scale before rendering. A failed load or render
  // gives nothing.
  std::optional<GlyphBitmap> Glyph(std::uint16_t code, GlyphBitmapFormat format,
                                   std::int32_t scale) override {
    FT_UInt index = GlyphIndex(code);
    // A vertical face turns its double-byte characters a quarter turn counter-clockwise, in
    // their vertical forms where it has them, so that they stand upright in text written
    // downwards; one-byte characters keep lying along the line.
    if (vertical_ && code > 0xFF) {
      // The turn needs the glyph's unturned advance to find the middle of its cell, so it is
      // measured before a vertical form replaces the index; a glyph that cannot load gives
      // nothing.
      std::optional<FT_Pos> advance = UnturnedAdvance(index);
      if (!advance) return std::nullopt;
      if (vertical_forms_) {
        // A zero from GlyphFor means no vertical form, and the horizontal glyph is turned instead.
        if (const uint32_t form = vertical_forms_->GlyphFor(SjisCodeToUnicode(code)); form != 0) index = form;
      }
      SetGlyphTransform(scale, *advance);
    } else {
      SetGlyphTransform(scale, std::nullopt);
    }
    if (ft_.FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && Bold()) {
      ft_.FT_Outline_EmboldenXY(&slot->outline, kBoldStrength * scale, 0);
    }
    // Both grey formats render in 256-level grey and are reduced to their levels by CopyBitmap;
    // only kMono renders one bit per pixel.
    const FT_Render_Mode mode = format == GlyphBitmapFormat::kMono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (ft_.FT_Render_Glyph(slot, mode) != 0) return std::nullopt;
    return CopyBitmap(slot, format);
  }

 private:
  // 700 and above count as bold, e.g. a weight of 600 renders and measures as regular.
  bool Bold() const { return request_.weight >= 700; }

  // A code that maps to U+0000 other than code 0 itself is unmapped, so it takes glyph 0 instead
  // of asking the charmap for the null character.
  FT_UInt GlyphIndex(std::uint16_t code) const {
    const char32_t code_point = SjisCodeToUnicode(code);
    return code_point == 0 && code != 0 ? 0 : ft_.FT_Get_Char_Index(face_, code_point);
  }

  // Clears the transform first, since a transform left by the last glyph would turn or scale the
  // advance; the value is 26.6 at the face's size, without `scale`.
  std::optional<FT_Pos> UnturnedAdvance(FT_UInt index) {
    ft_.FT_Set_Transform(face_, nullptr, nullptr);
    if (ft_.FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
    return face_->glyph->advance.x;
  }

  // Scale, then the angle of the text after the italic shear; with `upright_advance` (26.6) the
  // glyph is first turned a quarter counter-clockwise about the middle of its cell, so that the
  // turned glyph fills the same cell.
  void SetGlyphTransform(std::int32_t scale, std::optional<FT_Pos> upright_advance) {
    // Tenths of a degree to radians, e.g. 900 is 90°, π/2; `scale` is folded into cos and sin, so
    // the matrix scales and rotates at once.
    const double radians = request_.angle / 10.0 * std::numbers::pi / 180.0;
    const double c = std::cos(radians) * scale;
    const double s = std::sin(radians) * scale;
    const double shear = request_.italic ? kItalicShear : 0.0;
    // Rotation after the shear: [c -s; s c] · [1 shear; 0 1].
    double xx = c;
    double xy = c * shear - s;
    double yx = s;
    double yy = s * shear + c;
    FT_Vector delta{0, 0};
    // Composing M·(R p + t) with R = [0 −1; 1 0] gives the matrix M·R, whose first column is M's
    // second and whose second is M's first negated, and the delta M·t; with no angle, scale 1 and
    // no italic, M is the identity, so the matrix becomes R and the delta t.
    if (upright_advance) {
      const FT_Size_Metrics& metrics = face_->size->metrics;
      const double middle_x = static_cast<double>(*upright_advance) / 2.0;
      const double middle_y = static_cast<double>(metrics.ascender + metrics.descender) / 2.0;
      // p -> [0 -1; 1 0] p + t turns about the middle; the transform applies to that result.
      const double tx = middle_x + middle_y;
      const double ty = middle_y - middle_x;
      delta.x = static_cast<FT_Pos>(std::lround(xx * tx + xy * ty));
      delta.y = static_cast<FT_Pos>(std::lround(yx * tx + yy * ty));
      const double turned_xx = xy;
      const double turned_xy = -xx;
      const double turned_yx = yy;
      const double turned_yy = -yx;
      xx = turned_xx;
      xy = turned_xy;
      yx = turned_yx;
      yy = turned_yy;
    }
    FT_Matrix matrix;
    // FT_Matrix entries are 16.16 fixed point, so 1.0 is 65536; the delta stays in 26.6 and is
    // zero when nothing is turned.
    matrix.xx = static_cast<FT_Fixed>(std::lround(xx * 65536.0));
    matrix.xy = static_cast<FT_Fixed>(std::lround(xy * 65536.0));
    matrix.yx = static_cast<FT_Fixed>(std::lround(yx * 65536.0));
    matrix.yy = static_cast<FT_Fixed>(std::lround(yy * 65536.0));
    ft_.FT_Set_Transform(face_, &matrix, &delta);
  }

  // Rows are padded to a multiple of 4 bytes: mono packs 8 pixels per byte, so a width of 10 needs
  // 2 bytes and pads to 4, while grey takes one byte per pixel, so 10 pads to 12. Grey values 0 to
  // 255 scale to 0 to 16 or 0 to 64 with rounding, e.g. 128 gives (128 × 16 + 127) / 255 = 8 for
  // kGray17. Source rows are stepped by FreeType's own pitch.
  static GlyphBitmap CopyBitmap(FT_GlyphSlot slot, GlyphBitmapFormat format) {
    const FT_Bitmap& source = slot->bitmap;
    GlyphBitmap glyph;
    glyph.origin_x = slot->bitmap_left;
    glyph.origin_y = slot->bitmap_top;
    // An inkless glyph such as a space keeps its origin but has no box and no bits.
    if (source.width == 0 || source.rows == 0) return glyph;
    glyph.width = static_cast<std::int32_t>(source.width);
    glyph.height = static_cast<std::int32_t>(source.rows);
    const bool mono = format == GlyphBitmapFormat::kMono;
    glyph.pitch = mono ? ((glyph.width + 7) / 8 + 3) & ~3 : (glyph.width + 3) & ~3;
    glyph.bits.assign(static_cast<std::size_t>(glyph.pitch) * glyph.height, 0);
    const int levels = format == GlyphBitmapFormat::kGray17 ? 16 : 64;
    const std::int32_t row_bytes = mono ? (glyph.width + 7) / 8 : glyph.width;
    for (std::int32_t y = 0; y < glyph.height; ++y) {
      const unsigned char* in = source.buffer + static_cast<std::ptrdiff_t>(y) * source.pitch;
      std::uint8_t* out = glyph.bits.data() + static_cast<std::size_t>(y) * glyph.pitch;
      for (std::int32_t x = 0; x < row_bytes; ++x) {
        out[x] = mono ? in[x] : static_cast<std::uint8_t>((in[x] * levels + 127) / 255);
      }
    }
    return glyph;
  }

  // Declared first, so it is destroyed last, after the other members.
  std::shared_ptr<FreeTypeLibrary> library_;
  // Refers into the library's entries, which stay valid while library_ holds the library.
  const FreeTypeEntries& ft_;
  FT_Face face_;
  FontRequest request_;
  bool vertical_;
  std::unique_ptr<VerticalForms> vertical_forms_;
};

}  // namespace


// Gives the same family and generic that FindFontFile puts in its pattern, e.g. an unknown name
// "Foo" gives "Foo,sans-serif:lang=ja".
std::string FontPatternFor(std::string_view sjis_face_name) {
  const ResolvedFamily resolved = ResolveFamily(sjis_face_name);
  return resolved.family + "," + resolved.generic + ":lang=ja";
}

std::string FontFilePath(std::string_view sjis_face_name) {
  const std::optional<FontFile> file = FindFontFile(sjis_face_name);
  return file ? file->path : std::string();
}

// Lists the fonts whose family equals the resolved family, with no substitution or generic
// fallback, so only an installed family answers yes. Each fontconfig object is freed if it was
// made, whichever of the others failed.
bool IsFontFaceInstalled(std::string_view sjis_face_name) {
  const FontconfigEntries* fc = ReadyFontconfig();
  if (fc == nullptr) return false;
  const ResolvedFamily resolved = ResolveFamily(sjis_face_name);
  if (resolved.family.empty()) return false;
  FcPattern* pattern = fc->FcPatternCreate();
  FcObjectSet* objects = fc->FcObjectSetBuild(FC_FAMILY, nullptr);
  if (pattern != nullptr) {
    fc->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(resolved.family.c_str()));
  }
  FcFontSet* set = pattern != nullptr && objects != nullptr ? fc->FcFontList(nullptr, pattern, objects) : nullptr;
  const bool installed = set != nullptr && set->nfont > 0;
  if (set != nullptr) fc->FcFontSetDestroy(set);
  if (objects != nullptr) fc->FcObjectSetDestroy(objects);
  if (pattern != nullptr) fc->FcPatternDestroy(pattern);
  return installed;
}

// The library must exist before a file is looked up, and the face goes into FreeTypeFace before
// SetSize, so that a failed size frees it through the destructor. The "@" stays in the face name:
// here it makes the face vertical, and FindFontFile strips it for the lookup. Vertical forms are
// looked up only for a vertical face and may be null.
std::unique_ptr<IFontFace> OpenFontFace(const FontRequest& request) {
  std::shared_ptr<FreeTypeLibrary> library = SharedLibrary();
  if (library->get() == nullptr) return nullptr;
  const std::optional<FontFile> file = FindFontFile(request.face_name);
  if (!file) return nullptr;
  FT_Face face = nullptr;
  if (library->ft().FT_New_Face(library->get(), file->path.c_str(), file->index, &face) != 0) return nullptr;
  const bool vertical = !request.face_name.empty() && request.face_name.front() == '@';
  auto result = std::make_unique<FreeTypeFace>(std::move(library), face, request, vertical,
                                               vertical ? VerticalForms::Open(file->path, file->index) : nullptr);
  if (!result->SetSize()) return nullptr;
  return result;
}

namespace {

// The engine's name of a family: the first Windows name the alias table gives it.
std::string EngineNameOf(std::string_view family) {
  for (const FaceAlias& alias : kFaceAliases) {
    if (alias.family == family) return Utf8ToSjis(alias.name);
  }
  // A family the table does not name is reported under its own name, converted to Shift-JIS.
  return Utf8ToSjis(family);
}

}  // namespace

// Asks fontconfig for every font that supports Japanese, reading family, spacing and outline. Only
// the first font listed under each engine name is kept, with its attributes; missing spacing
// counts as proportional and a missing outline flag as scalable.
std::vector<InstalledFace> ListInstalledFaces() {
  std::vector<InstalledFace> faces;
  const FontconfigEntries* fc = ReadyFontconfig();
  if (fc == nullptr) return faces;
  FcPattern* pattern = fc->FcPatternCreate();
  if (pattern != nullptr) fc->FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcObjectSet* objects = fc->FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_OUTLINE, nullptr);
  FcFontSet* set = pattern != nullptr && objects != nullptr ? fc->FcFontList(nullptr, pattern, objects) : nullptr;
  for (int i = 0; set != nullptr && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (fc->FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    InstalledFace face;
    face.face_name = EngineNameOf(reinterpret_cast<const char*>(family));
    int spacing = FC_PROPORTIONAL;
    fc->FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
    face.fixed_pitch = spacing == FC_MONO || spacing == FC_DUAL;
    FcBool outline = FcTrue;
    fc->FcPatternGetBool(set->fonts[i], FC_OUTLINE, 0, &outline);
    face.scalable = outline != FcFalse;
    // A family in several styles comes back as several fonts, so only the first entry under a name
    // is kept.
    const bool known = std::any_of(faces.begin(), faces.end(),
                                   [&face](const InstalledFace& f) { return f.face_name == face.face_name; });
    if (!known) faces.push_back(face);
  }
  if (set != nullptr) fc->FcFontSetDestroy(set);
  if (objects != nullptr) fc->FcObjectSetDestroy(objects);
  if (pattern != nullptr) fc->FcPatternDestroy(pattern);
  // Sorted by Shift-JIS bytes, as std::string compares them, before the vertical entries are
  // added, so each "@" entry sits right after its horizontal face.
  std::sort(faces.begin(), faces.end(),
            [](const InstalledFace& a, const InstalledFace& b) { return a.face_name < b.face_name; });
  std::vector<InstalledFace> with_vertical;
  for (const InstalledFace& face : faces) {
    with_vertical.push_back(face);
    with_vertical.push_back(face);
    with_vertical.back().face_name = std::string("@").append(face.face_name);
  }
  return with_vertical;
}

}  // namespace plat
