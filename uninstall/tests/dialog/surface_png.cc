/*
 * Saves a hosted window's 32-bit premultiplied surface as a PNG through GDI+. FindPngEncoder first
 * finds the PNG codec's CLSID, then SaveSurfacePng wraps the surface rows in a Bitmap and saves
 * it.
 */
#include "uninstall/tests/dialog/surface_png.h"

#include <objidl.h>
#include <gdiplus.h>

#include <vector>

namespace {

bool FindPngEncoder(CLSID& encoder) {
  UINT count = 0, bytes = 0;
  // The size query must come first because the codec array and its strings all live in one
  // caller-supplied buffer of `bytes` bytes.
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  std::vector<BYTE> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(codecs[i].MimeType) == L"image/png") {
      encoder = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SaveSurfacePng(const CSWindowHost& host, const std::wstring& path) {
  const int w = host.window_rect().Width();
  const int h = host.window_rect().Height();
  if (host.surface_pixels() == nullptr || w <= 0 || h <= 0) return false;
  CLSID encoder;
  if (!FindPngEncoder(encoder)) return false;
  // The surface is bottom-up: start at its last row and walk backwards.
  auto* top_row = const_cast<BYTE*>(reinterpret_cast<const BYTE*>(host.surface_pixels() +
                                                                  static_cast<std::size_t>(h - 1) * w));
  // A stride of -w*4 makes GDI+ step backwards through memory, so picture row 0 is the surface's
  // last row; e.g. w=420 gives a stride of -1680.
  Gdiplus::Bitmap picture(w, h, -w * 4, PixelFormat32bppPARGB, top_row);
  return picture.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}
