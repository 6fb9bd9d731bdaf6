/*
 * Draws skins and styled text with GDI+ at a given DPI. DrawSkin plans slice blits and stretches
 * or tiles each one, with optional alpha. Text is trimmed with a trailing ellipsis until it fits
 * in whole lines, then drawn with a cached font and format. GdiplusCanvas wraps one Graphics with
 * its DPI and an optional clip region. It draws skins from pictures rendered ahead at box size,
 * copied one to one.
 */
#include "uninstall/toolkit/win/gdiplus_drawing.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "uninstall/toolkit/dpi_scale.h"
#include "uninstall/toolkit/skin_geometry.h"
#include "uninstall/toolkit/text_fit.h"
#include "uninstall/toolkit/win/gdiplus_image.h"
#include "uninstall/toolkit/win/rendered_skins.h"
#include "uninstall/toolkit/win/scaled_pictures.h"

namespace {

// The preferred font family; GetTextLook falls back to the generic sans serif family when it is
// missing.
constexpr wchar_t kFontFamily[] = L"微软雅黑";

Gdiplus::Rect ToRect(const SWBox& box) { return {box.x, box.y, box.width, box.height}; }

// Copies the slice into a bitmap of its own size, then repeats that bitmap over the
// destination without scaling.
void TileSlice(Gdiplus::Graphics& graphics, Gdiplus::Image& image, const SkinBlit& blit,
               Gdiplus::ImageAttributes* attributes) {
  // Copying the slice into its own bitmap makes the tile repeat that slice alone. Alpha attributes
  // are applied here, once, before tiling.
  Gdiplus::Bitmap slice(blit.source.width, blit.source.height, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics slice_graphics(&slice);
    slice_graphics.DrawImage(&image, Gdiplus::Rect(0, 0, blit.source.width, blit.source.height), blit.source.x,
                             blit.source.y, blit.source.width, blit.source.height, Gdiplus::UnitPixel, attributes);
  }
  Gdiplus::ImageAttributes tile;
  tile.SetWrapMode(Gdiplus::WrapModeTile);
  // The source rectangle starts at tile_offset and is as large as the destination, so the tile
  // wrap mode repeats the slice to fill it, starting at that offset.
  graphics.DrawImage(&slice, ToRect(blit.dest), blit.tile_offset.x, blit.tile_offset.y, blit.dest.width,
                     blit.dest.height, Gdiplus::UnitPixel, &tile);
}

// The font and string format of a text style, made once per look.
struct TextLook {
  std::unique_ptr<Gdiplus::Font> font;
  std::unique_ptr<Gdiplus::StringFormat> format;
};

const TextLook& GetTextLook(int font_size, int font_style, int h_align, int v_align) {
  // Never destroyed: GDI+ may already be shut down when static objects go.
  static auto* looks = new std::map<std::tuple<int, int, int, int>, TextLook>;
  // Looks are cached by size, style and both alignments. The first request builds the font and
  // format; later ones return the same entry, whose address stays valid because map nodes never
  // move.
  auto [found, added] = looks->try_emplace({font_size, font_style, h_align, v_align});
  TextLook& look = found->second;
  if (!added) return look;
  Gdiplus::FontFamily family(kFontFamily);
  const Gdiplus::FontFamily* chosen = family.IsAvailable() ? &family : Gdiplus::FontFamily::GenericSansSerif();
  look.font = std::make_unique<Gdiplus::Font>(chosen, static_cast<Gdiplus::REAL>(font_size), font_style,
                                              Gdiplus::UnitPixel);
  // A font can fail even in an available family, so the generic family is tried again.
  if (!look.font->IsAvailable()) {
    look.font = std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(),
                                                static_cast<Gdiplus::REAL>(font_size), font_style,
                                                Gdiplus::UnitPixel);
  }
  // h_align and v_align index this table, so each must be 0, 1 or 2: near, center or far.
  const Gdiplus::StringAlignment alignments[] = {Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter,
                                                 Gdiplus::StringAlignmentFar};
  // LineLimit lays out whole lines only, which FitStyledText relies on to treat a half-visible
  // last line as not fitting.
  look.format = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormatFlagsLineLimit);
  look.format->SetAlignment(alignments[h_align]);
  look.format->SetLineAlignment(alignments[v_align]);
  look.format->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  return look;
}

}  // namespace

void DrawSkin(const CSWSkin& skin, Gdiplus::Graphics& graphics, const SWBox& box, int state, float alpha, int dpi) {
  if (skin.image() == nullptr) return;
  Gdiplus::Image* image = SkinPictureAt(skin, dpi);
  std::unique_ptr<Gdiplus::ImageAttributes> attributes;
  // Below full opacity, a colour matrix scales each pixel's alpha by alpha, so 0.5 halves it; at
  // full opacity no attributes are used.
  if (alpha < 1.0f) {
    Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, alpha, 0},
                                    {0, 0, 0, 0, 1}}};
    attributes = std::make_unique<Gdiplus::ImageAttributes>();
    attributes->SetColorMatrix(&matrix);
  }
  // The slicing is scaled to the same DPI as the picture from SkinPictureAt, so the planned source
  // rectangles match its pixels.
  for (const SkinBlit& blit : PlanSkinBlits(ScaleSlicing(SlicingOf(skin), dpi), box, state)) {
    if (blit.tiled) {
      TileSlice(graphics, *image, blit, attributes.get());
    } else {
      graphics.DrawImage(image, ToRect(blit.dest), blit.source.x, blit.source.y, blit.source.width,
                         blit.source.height, Gdiplus::UnitPixel, attributes.get());
    }
  }
}

namespace {

const TextLook& LookFor(int state, const CSWStyle& style, int dpi) {
  // States 1, 2 and 3 count as active and add the hover font style, while DrawStyledText's colour
  // choice treats only 1 and 2 specially.
  const bool active = state == 1 || state == 2 || state == 3;
  const int font_style = active ? (style.font_style | style.hover_font_style) : style.font_style;
  return GetTextLook(ScaleLength(style.font_size, dpi), font_style, style.h_align, style.v_align);
}

Gdiplus::RectF LayoutOf(const SWBox& box) {
  return {static_cast<Gdiplus::REAL>(box.x), static_cast<Gdiplus::REAL>(box.y), static_cast<Gdiplus::REAL>(box.width),
          static_cast<Gdiplus::REAL>(box.height)};
}

}  // namespace

std::wstring FitStyledText(int state, const SWBox& box, const CSWStyle& style, Gdiplus::Graphics& graphics,
                           const std::wstring& text, int dpi) {
  const TextLook& look = LookFor(state, style, dpi);
  const Gdiplus::RectF layout = LayoutOf(box);
  // The hint stays set on graphics, so DrawStyledText, which fits first, draws with the same hint
  // the text was measured with.
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
  // Only whole lines show; a text whose last characters fall on a line below the box
  // does not fit. The platform's own trimming is not relied on: it does not draw "…"
  // everywhere.
  return TrimWithEllipsis(text, [&](const std::wstring& candidate) {
    Gdiplus::RectF bounds;
    INT fitted = 0;
    INT lines = 0;
    // A candidate fits only when measuring succeeds and every one of its characters was laid out
    // in the box.
    return graphics.MeasureString(candidate.c_str(), static_cast<INT>(candidate.size()), look.font.get(), layout,
                                  look.format.get(), &bounds, &fitted, &lines) == Gdiplus::Ok &&
           fitted == static_cast<INT>(candidate.size());
  });
}

void DrawStyledText(int state, const SWBox& box, const CSWStyle& style, Gdiplus::Graphics& graphics,
                    const std::wstring& text, int dpi) {
  // State 1 is hover and 2 is pushed; every other state, 3 included, uses the normal colour.
  const std::uint32_t colour = state == 1 ? style.hover_colour : state == 2 ? style.push_colour : style.normal_colour;
  const std::wstring shown = FitStyledText(state, box, style, graphics, text, dpi);
  const TextLook& look = LookFor(state, style, dpi);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
  graphics.DrawString(shown.c_str(), static_cast<INT>(shown.size()), look.font.get(), LayoutOf(box),
                      look.format.get(), &brush);
}

void GdiplusCanvas::DrawSkin(const CSWSkin& skin, const SWBox& box, int state) {
  // The rendered picture covers only bounds, a rectangle offset within the box, and drawing is
  // limited to exactly those bounds.
  const RenderedSkin rendered = GetRenderedSkin(skin, box.width, box.height, state, dpi_);
  if (rendered.picture == nullptr) return;
  const SWBox& b = rendered.bounds;
  DrawSkinWithin(skin, box, state, {box.x + b.x, box.y + b.y, box.x + b.x + b.width, box.y + b.y + b.height});
}

void GdiplusCanvas::DrawSkinWithin(const CSWSkin& skin, const SWBox& box, int state, const SWRect& limit) {
  const RenderedSkin rendered = GetRenderedSkin(skin, box.width, box.height, state, dpi_);
  if (rendered.picture == nullptr) return;
  const SWBox& b = rendered.bounds;
  // The drawn part is the rendered bounds cut to the limit, then to the clip region's bounding
  // box. The source offset is the part's place within the bounds: with box.x 10, b.x 2 and
  // part.left 15, copying starts at picture column 3.
  SWRect part = SWRect{box.x + b.x, box.y + b.y, box.x + b.x + b.width, box.y + b.y + b.height}.Intersection(limit);
  if (clip_ != nullptr) {
    RECT bounds{};
    GetRgnBox(clip_, &bounds);
    part = part.Intersection({bounds.left, bounds.top, bounds.right, bounds.bottom});
  }
  if (part.Width() <= 0 || part.Height() <= 0) return;
  // One to one: only the pixels inside the clip are copied.
  graphics_.DrawImage(rendered.picture, ToRect(part.Box()), part.left - box.x - b.x, part.top - box.y - b.y,
                      part.Width(), part.Height(), Gdiplus::UnitPixel);
}

void GdiplusCanvas::DrawStyledText(int state, const SWBox& box, const CSWStyle& style, const std::wstring& text) {
  ::DrawStyledText(state, box, style, graphics_, text, dpi_);
}

void GdiplusCanvas::DrawOutline(const SWRect& rect) {
  Gdiplus::Pen red(Gdiplus::Color(0xFF, 0xFF, 0x00, 0x00), 1.0f);
  // One pixel is taken off each size because a GDI+ rectangle outline spans width + 1 pixels,
  // which keeps the outline inside rect.
  graphics_.DrawRectangle(&red, rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
}

bool GdiplusCanvas::TouchesClip(const SWRect& rect) const {
  // Without a clip region, every rectangle counts as touching.
  if (clip_ == nullptr) return true;
  const RECT r{rect.left, rect.top, rect.right, rect.bottom};
  return RectInRegion(clip_, &r) != FALSE;
}
