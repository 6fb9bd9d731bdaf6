#include "uninstall/toolkit/win/scaled_pictures.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "uninstall/toolkit/dpi_scale.h"
#include "uninstall/toolkit/skin_geometry.h"
#include "uninstall/toolkit/win/gdiplus_image.h"

namespace {

struct PictureCache {
  // Drawn pictures by (image id, scale in percent); null when the program has none.
  std::map<std::pair<int, int>, std::unique_ptr<GdiplusSkinImage>> drawn;
  // Resampled pictures by (picture, state count, DPI).
  std::map<std::tuple<const SkinImage*, int, int>, std::unique_ptr<Gdiplus::Bitmap>> resampled;
};

// Never destroyed: GDI+ may already be shut down when static objects go.
PictureCache& Cache() {
  static auto* cache = new PictureCache;
  return *cache;
}

Gdiplus::Image* DrawnPicture(const CSWSkin& skin, int scale) {
  if (scale == 100) return NativeImage(*skin.image());
  auto [found, added] = Cache().drawn.try_emplace({skin.image_id(), scale});
  if (added) found->second = LoadGdiplusPng(skin.image_id(), ("PNG" + std::to_string(scale)).c_str());
  return found->second ? found->second->image() : nullptr;
}

// Each state frame of `source` resampled on its own, so that no frame bleeds into its
// neighbour.
std::unique_ptr<Gdiplus::Bitmap> ResampleFrames(Gdiplus::Image& source, int state_count, const SkinSlicing& target) {
  const int count = state_count < 1 ? 1 : state_count;
  const int frame_width = target.image_width / count;
  const int source_frame_width = static_cast<int>(source.GetWidth()) / count;
  const int source_height = static_cast<int>(source.GetHeight());
  auto picture = std::make_unique<Gdiplus::Bitmap>(target.image_width, target.image_height, PixelFormat32bppPARGB);
  Gdiplus::Graphics graphics(picture.get());
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  Gdiplus::ImageAttributes edges;
  edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);  // the filter reads mirrored pixels past the frame's edge
  for (int frame = 0; frame < count; ++frame) {
    graphics.DrawImage(&source, Gdiplus::Rect(frame * frame_width, 0, frame_width, target.image_height),
                       frame * source_frame_width, 0, source_frame_width, source_height, Gdiplus::UnitPixel,
                       &edges);
  }
  return picture;
}

}  // namespace

Gdiplus::Image* SkinPictureAt(const CSWSkin& skin, int dpi) {
  if (skin.image() == nullptr) return nullptr;
  if (dpi == kBaseDpi) return NativeImage(*skin.image());
  const SkinSlicing target = ScaleSlicing(SlicingOf(skin), dpi);
  Gdiplus::Image* source = DrawnPicture(skin, PictureScaleFor(dpi));
  if (source == nullptr) source = NativeImage(*skin.image());
  if (static_cast<int>(source->GetWidth()) == target.image_width &&
      static_cast<int>(source->GetHeight()) == target.image_height) {
    return source;
  }
  auto [found, added] = Cache().resampled.try_emplace({skin.image(), skin.state_count(), dpi});
  if (added) found->second = ResampleFrames(*source, skin.state_count(), target);
  return found->second.get();
}
