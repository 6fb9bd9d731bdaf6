/*
 * Loads PNG resources into GDI+ images that decode from a global memory block owned by
 * GdiplusSkinImage. The block must outlive the image, so the wrapper frees the image before the
 * block.
 */
#include <cstring>

#include "uninstall/toolkit/module_resource.h"
#include "uninstall/toolkit/win/gdiplus_image.h"

GdiplusSkinImage::GdiplusSkinImage(std::unique_ptr<Gdiplus::Image> image, HGLOBAL bytes)
    : image_(std::move(image)), bytes_(bytes) {}

GdiplusSkinImage::~GdiplusSkinImage() {
  image_.reset();  // the image reads from the block until it is gone
  GlobalFree(bytes_);
}

int GdiplusSkinImage::Width() const { return static_cast<int>(image_->GetWidth()); }

int GdiplusSkinImage::Height() const { return static_cast<int>(image_->GetHeight()); }

// Plain skins always use the 100 % "PNG" type.
std::unique_ptr<SkinImage> LoadPngResource(int id) { return LoadGdiplusPng(id, "PNG"); }

std::unique_ptr<GdiplusSkinImage> LoadGdiplusPng(int id, const char* type) {
  const std::optional<std::string> bytes = ReadModuleResource(id, type);
  // A missing or empty resource gives null rather than an image without pixels.
  if (!bytes || bytes->empty()) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes->size());
  if (block == nullptr) return nullptr;
  std::memcpy(block, bytes->data(), bytes->size());
  IStream* stream = nullptr;
  // FALSE leaves the block owned here, not by the stream: the image releases the stream, and the
  // wrapper frees the block later.
  if (CreateStreamOnHGlobal(block, FALSE, &stream) != S_OK) {
    GlobalFree(block);
    return nullptr;
  }
  auto image = std::make_unique<Gdiplus::Image>(stream);
  stream->Release();
  // A zero width is treated as a broken decode even when GDI+ reports Ok.
  if (image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) {
    image.reset();
    GlobalFree(block);
    return nullptr;
  }
  return std::make_unique<GdiplusSkinImage>(std::move(image), block);
}
