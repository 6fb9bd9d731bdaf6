/*
 * Caches each skin frame fully rendered for one destination size and DPI, so repeated paints copy
 * from a bitmap instead of planning and tiling blits again. Render plans the blits, measures their
 * union and draws the skin offset so that union starts at the bitmap's origin. GetRenderedSkin
 * looks the frame up by every value that changes the picture and renders it on a miss.
 */
#include "uninstall/toolkit/win/rendered_skins.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "uninstall/toolkit/dpi_scale.h"
#include "uninstall/toolkit/skin_geometry.h"
#include "uninstall/toolkit/win/gdiplus_drawing.h"

namespace {

// Everything the picture depends on: the image, its slicing, the state, the size and
// the screen's DPI.
using RenderKey = std::tuple<const SkinImage*, int, int, int, int, NineCellParams, int, int, int, int>;

// `picture` stays null when the plan covers no area; `bounds` can start left of or above the
// destination.
struct CachedRender {
  std::unique_ptr<Gdiplus::Bitmap> picture;
  SWBox bounds;
};

// Past this many cached pixels (about 32 MB) the cache starts again, so that a
// control whose size keeps changing cannot grow it without end.
constexpr long long kMaxCachedPixels = 8LL << 20;

// `pixels` is the sum of width × height over all entries, compared against the limit before each
// insert.
struct RenderCache {
  std::map<RenderKey, CachedRender> entries;
  long long pixels = 0;
};

// Never destroyed: GDI+ may already be shut down when static objects go.
RenderCache& Cache() {
  static auto* cache = new RenderCache;
  return *cache;
}

// Union of the blit destinations; with no blits the zero rectangle gives an empty box.
SWBox BoundsOf(const std::vector<SkinBlit>& blits) {
  SWRect bounds{};
  bool first = true;
  for (const SkinBlit& blit : blits) {
    const SWRect r{blit.dest.x, blit.dest.y, blit.dest.x + blit.dest.width, blit.dest.y + blit.dest.height};
    if (first) {
      bounds = r;
      first = false;
    } else {
      bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                std::max(bounds.bottom, r.bottom)};
    }
  }
  return bounds.Box();
}

CachedRender Render(const CSWSkin& skin, int width, int height, int state, int dpi) {
  CachedRender render;
  // The plan is made in the DPI's scaled slicing, matching what DrawSkin draws.
  render.bounds = BoundsOf(PlanSkinBlits(ScaleSlicing(SlicingOf(skin), dpi), {0, 0, width, height}, state));
  if (render.bounds.width <= 0 || render.bounds.height <= 0) return render;
  render.picture = std::make_unique<Gdiplus::Bitmap>(render.bounds.width, render.bounds.height,
                                                     PixelFormat32bppPARGB);
  Gdiplus::Graphics graphics(render.picture.get());
  // Shifting by minus the bounds' corner places the union at (0,0); e.g. bounds starting at x = −3
  // draw the skin at x = 3 in the bitmap.
  DrawSkin(skin, graphics, {-render.bounds.x, -render.bounds.y, width, height}, state, 1.0f, dpi);
  return render;
}

}  // namespace

RenderedSkin GetRenderedSkin(const CSWSkin& skin, int width, int height, int state, int dpi) {
  // A skin without a picture yields an empty result with a null picture.
  if (skin.image() == nullptr) return {};
  const RenderKey key{skin.image(),      skin.state_count(),        skin.render_type(), skin.head_width(),
                      skin.tail_width(), skin.nine_cell_params(), state,               width,
                      height,            dpi};
  RenderCache& cache = Cache();
  auto found = cache.entries.find(key);
  if (found == cache.entries.end()) {
    CachedRender render = Render(skin, width, height, state, dpi);
    const long long pixels = static_cast<long long>(render.bounds.width) * render.bounds.height;
    // The whole cache is dropped rather than single entries, so a picture pointer returned earlier
    // is freed by any later call that overflows.
    if (cache.pixels + pixels > kMaxCachedPixels) {
      cache.entries.clear();
      cache.pixels = 0;
    }
    cache.pixels += pixels;
    // Empty renders are stored too, so a size that shows nothing is not planned again.
    found = cache.entries.emplace(key, std::move(render)).first;
  }
  return {found->second.picture.get(), found->second.bounds};
}
