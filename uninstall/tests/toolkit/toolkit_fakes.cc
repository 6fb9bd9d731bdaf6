/*
 * Backs the toolkit test helpers. It reads picture sizes straight from the shipped PNG bytes,
 * seeds the global picture cache with pictures that carry only those sizes, loads the shipped
 * string, skin and style tables and empties all four again on destruction. It also parses a layout
 * against a fake owner. A ShippedTables object must outlive every reader of those global tables,
 * because its destructor clears them.
 */
#include "uninstall/tests/toolkit/toolkit_fakes.h"

#include "uninstall/tests/toolkit/shipped_resources.h"
#include "uninstall/toolkit/resource_tables.h"
#include "uninstall/toolkit/skin_image.h"

namespace {

// Reports a fixed width and height and holds no pixels.
class SizeOnlyImage : public SkinImage {
 public:
  SizeOnlyImage(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }

 private:
  int width_;
  int height_;
};

// Reads the four bytes starting at `at` as a big-endian value; for example, bytes 00 00 01 A4 give
// 420. The caller keeps at + 4 within the string.
int BigEndian32(const std::string& bytes, std::size_t at) {
  int value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

std::optional<std::pair<int, int>> ShippedPngSize(int id, const char* type) {
  const std::optional<std::string> png = ShippedResources()(id, type);
  // The signature, then the IHDR chunk's width and height.
  if (!png || png->size() < 24) return std::nullopt;
  // The 8-byte signature, the chunk's 4-byte length and its 4-byte type put the width at offset 16
  // and the height at offset 20, which is why fewer than 24 bytes are refused above.
  return std::pair{BigEndian32(*png, 16), BigEndian32(*png, 20)};
}

ShippedTables::ShippedTables() {
  const ResourceReader read = ShippedResources();
  // An id with no readable shipped PNG is simply left out of the cache.
  for (int id : {1000, 1999, 2000, 2001, 2002, 2003, 2004, 2006, 2008, 2009}) {
    if (const auto size = ShippedPngSize(id, "PNG")) {
      GetImageCache()[id] = std::make_unique<SizeOnlyImage>(size->first, size->second);
    }
  }
  LoadStringTable(read);
  LoadSkinTable(read);
  LoadStyleTable(read);
}

ShippedTables::~ShippedTables() {
  GetStringTable().clear();
  GetSkinTable().clear();
  GetStyleTable().clear();
  GetImageCache().clear();
}

ParsedLayout::ParsedLayout(const std::string& layout, bool create) {
  // The layout loads into `view`, which is made when the object is built, before the fake owner is
  // attached and the create message is sent.
  loaded = LoadWindowLayout(1001, frame, *view, XmlBytes(layout));
  view->SetOwnerWindow(&host);
  if (create) {
    SWResult result = 0;
    // The handler's answer lands in `result` and is not looked at.
    view->HandleMessage(kSWCreate, 0, 0, result);
  }
}

// Reads XML resource 1001, the same id that ParsedLayout loads; the optional is dereferenced
// without a check.
std::string ShippedDialogLayout() { return *ShippedResources()(1001, "XML"); }
