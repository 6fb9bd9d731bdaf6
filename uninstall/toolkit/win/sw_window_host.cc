/*
 * Runs a skinned layered window as a modal dialog: DoModal loads the layout into the view, creates
 * and centres the window, and pumps messages until EndModal clears running_. The view's controls
 * draw through a GdiplusCanvas into a bottom-up 32-bit DIB selected into memory_dc_, and
 * PaintLayered hands that surface to the system with per-pixel alpha. Redraws are coalesced
 * through one posted kRedrawMessage and cover only the view's dirty rectangles, or everything when
 * none are recorded. A DPI change lays the controls out again and rebuilds the surface at the new
 * size.
 */
#include "uninstall/toolkit/win/sw_window_host.h"

#include <windows.h>
#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>
#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "uninstall/toolkit/animation_frames.h"
#include "uninstall/toolkit/win/animate_window.h"
#include "uninstall/toolkit/win/dib_surface.h"
#include "uninstall/toolkit/win/focus_cue.h"
#include "uninstall/toolkit/win/gdiplus_drawing.h"
#include "uninstall/toolkit/win/hosted_edit.h"
#include "uninstall/toolkit/win/monitor_dpi.h"
#include "uninstall/toolkit/win/system_preferences.h"

// The view handles the toolkit's message numbers as the raw Windows messages passed to it, so they
// must be equal.
static_assert(kSWCreate == WM_CREATE && kSWDestroy == WM_DESTROY && kSWMove == WM_MOVE && kSWClose == WM_CLOSE &&
              kSWSetCursor == WM_SETCURSOR && kSWNotify == WM_NOTIFY && kSWCommand == WM_COMMAND &&
              kSWMouseMove == WM_MOUSEMOVE && kSWLButtonDown == WM_LBUTTONDOWN && kSWLButtonUp == WM_LBUTTONUP &&
              kSWMouseLast == WM_MOUSEHWHEEL && kSWMouseHover == WM_MOUSEHOVER &&
              kSWMouseLeave == WM_MOUSELEAVE);
// Toolkit notices are sent as WM_NOTIFY with a pointer to SWNotifyHeader, so its layout must match
// NMHDR.
static_assert(sizeof(SWNotifyHeader) == sizeof(NMHDR) && offsetof(SWNotifyHeader, code) == offsetof(NMHDR, code));
static_assert(sizeof(SWRect) == sizeof(RECT));

namespace {

constexpr UINT_PTR kMoveByCaption = SC_MOVE | HTCAPTION;  // 0xF012

// AC_SRC_ALPHA says the surface's alpha is per pixel and premultiplied; the constant alpha scales
// it as a whole.
BLENDFUNCTION SourceAlphaBlend(BYTE constant_alpha) { return {AC_SRC_OVER, 0, constant_alpha, AC_SRC_ALPHA}; }

}  // namespace

CSWindowHost::CSWindowHost(int layout_id) : layout_id_(layout_id), animation_frame_ms_(kAnimationFrameMs) {}

CSWindowHost::~CSWindowHost() { DeleteSurface(); }

int CSWindowHost::DoModal() {
  HWND owner = GetActiveWindow();
  bool owner_disabled = false;
  // The active window is disabled as a modal owner, unless it is the desktop or already disabled;
  // only a window disabled here is enabled again afterwards.
  if (owner != nullptr && owner != GetDesktopWindow() && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    owner_disabled = true;
  }
  const bool loaded = LoadWindowLayout(layout_id_, *this, *view_, layout_reader_);
  // The scale helper is only made once a layout has loaded, since it reads the view's controls.
  if (loaded) layout_scale_ = std::make_unique<CSWLayoutScale>(view_);
  if (!loaded || CreateHostWindow(owner) == nullptr) {
    if (owner_disabled) EnableWindow(owner, TRUE);
    // 0 is the result when the layout cannot be loaded or the window cannot be created.
    return 0;
  }
  HWND hwnd = window();
  // Sized to the layout before the first paint, which draws the surface synchronously through
  // kRedrawMessage.
  SetWindowPos(hwnd, nullptr, 0, 0, window_rect().Width(), window_rect().Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(hwnd, kRedrawMessage, 0, 0);

  ShowWindow(hwnd, SW_HIDE);
  CentreWindow(owner);
  // Controls get WM_INITDIALOG after centring, while the window is still hidden.
  SendMessageW(hwnd, WM_INITDIALOG, 0, 0);
  if (show_on_start_) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);

  modal_ = 1;
  running_ = 1;
  RunModalLoop();

  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (owner_disabled) EnableWindow(owner, TRUE);
  // Activation goes back to the owner only when this window still has it, after the owner is
  // enabled again.
  if (owner != nullptr && GetActiveWindow() == hwnd) SetActiveWindow(owner);
  DestroyWindow(hwnd);
  modal_ = 0;
  return result_;
}

void CSWindowHost::EndModal(int code) {
  if (!modal_) return;
  result_ = code;
  running_ = 0;
  // WM_NULL wakes a loop blocked in GetMessageW, so it sees running_ cleared.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void CSWindowHost::RunModalLoop() {
  MSG msg;
  while (running_ == 1) {
    // WM_QUIT is only peeked, not removed, so an outer loop still receives it after this one ends.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message == WM_QUIT) break;
    if (!IsWindow(window())) break;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // A GetMessageW error is skipped; 0 means WM_QUIT was taken.
    if (got == -1) continue;
    if (got == 0) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void CSWindowHost::CentreWindow(HWND owner) {
  HWND hwnd = window();
  RECT area{};
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) {
    GetWindowRect(owner, &area);
  } else {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    area = monitor.rcWork;
  }
  const int width = window_rect().Width();
  const int height = window_rect().Height();
  // Centres on the owner's rectangle or the work area, e.g. a 400 px wide window in a 0–1920 area
  // gets x = 760.
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  if (owner == nullptr || !IsWindowVisible(owner) || IsIconic(owner)) {
    // Only when centring on the work area is the window kept inside it; over an owner it may stick
    // out.
    x = std::max<int>(area.left, std::min<int>(x, area.right - width));
    y = std::max<int>(area.top, std::min<int>(y, area.bottom - height));
  }
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CSWindowHost::HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  // Mouse messages are copied to the tooltip so it can time its display.
  if (message >= WM_MOUSEFIRST && message <= 0x20E && tooltip_ != nullptr) {
    MSG relayed{window(), message, wparam, lparam, static_cast<DWORD>(GetMessageTime()), {}};
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
  }
  SWResult view_result = 0;
  bool consumed = false;
  switch (message) {
    case WM_CREATE:
      // Without a drawing surface the window would stay invisible while it runs modally.
      result = OnCreate() ? 0 : -1;
      return true;
    case WM_DESTROY:
      OnDestroy();
      result = 0;
      return true;
    case WM_MOUSEMOVE:
      consumed = view_->HandleMessage(message, wparam, lparam, view_result);
      // Runs after the view has processed the move, so hovered() already names the control under
      // the pointer.
      UpdateTooltip();
      break;
    case WM_MOVE:
    case WM_SETCURSOR:
    case WM_NOTIFY:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
      consumed = view_->HandleMessage(message, wparam, lparam, view_result);
      break;
    case WM_CLOSE:
      view_->HandleMessage(message, wparam, lparam, view_result);
      // The view sees the close first; the modal loop then ends with kCloseResult.
      EndModal(kCloseResult);
      result = 0;
      return true;
    case WM_MBUTTONUP:
      result = 0;
      return true;
    case WM_KEYDOWN:
    case WM_UPDATEUISTATE:
    case WM_GETOBJECT:
      // Keyboard, UI-state and accessibility messages are answered entirely by
      // HandleAccessMessage.
      return HandleAccessMessage(message, wparam, lparam, result);
    case kRedrawMessage:
      PaintLayered();
      result = 0;
      return true;
    case WM_DPICHANGED:
      // The low word of wparam is the new horizontal DPI; lparam points to the system's suggested
      // window rectangle.
      ChangeDpi(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      result = 0;
      return true;
    default:
      return false;
  }
  result = view_result;
  return consumed;
}

bool CSWindowHost::OnCreate() {
  redraw_posted_ = false;
  // Edits open their windows at WM_CREATE: the controls take their size first.
  LayOutAt(WindowDpi(window()));
  view_->SetOwnerWindow(this);
  SWResult ignored = 0;
  view_->HandleMessage(WM_CREATE, 0, 0, ignored);
  StartKeyboard();
  // Failing here makes OnCreate answer -1 to WM_CREATE, which ends creation of the window.
  if (!CreateSurface()) return false;
  if (tooltip_ == nullptr) CreateTooltip();
  return true;
}

void CSWindowHost::LayOutAt(int dpi) {
  dpi_ = dpi;
  // window_rect() reflects the new DPI after ScaleTo, and the surface size is taken from it.
  CSWWindowFrame::ScaleTo(dpi);
  if (layout_scale_) layout_scale_->Apply(dpi);
}

void CSWindowHost::ChangeDpi(int dpi, const RECT& placement) {
  const int previous_dpi = dpi_;
  LayOutAt(dpi);
  // The old surface has the old size; it is deleted first so the new one replaces it.
  DeleteSurface();
  if (!CreateSurface()) {
    // No memory for a surface of that size: the window stays as it was.
    LayOutAt(previous_dpi);
    DeleteSurface();
    CreateSurface();
  }
  // A layered window is as large as its surface; the system's suggestion differs from it
  // by rounding at most.
  SetWindowPos(window(), nullptr, placement.left, placement.top, window_rect().Width(), window_rect().Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Dirty rectangles from the old size are discarded, so RedrawSurface repaints the whole surface.
  view_->ClearDirty();
  PaintLayered();
}

bool CSWindowHost::CreateSurface() {
  HDC window_dc = GetDC(window());
  // The window DC is only used to make a compatible memory DC and is released at once.
  memory_dc_ = CreateCompatibleDC(window_dc);
  ReleaseDC(window(), window_dc);
  void* bits = nullptr;
  bitmap_ = CreateDibSurface(memory_dc_, window_rect().Width(), window_rect().Height(), &bits);
  pixels_ = static_cast<std::uint32_t*>(bits);
  // On failure partial objects stay set; DeleteSurface releases whichever exist.
  if (bitmap_ == nullptr || pixels_ == nullptr) return false;
  // The DC's original bitmap is kept so DeleteSurface can select it back before deleting the DIB.
  previous_bitmap_ = SelectObject(memory_dc_, bitmap_);
  return true;
}

void CSWindowHost::CreateTooltip() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  RECT client{};
  GetClientRect(window(), &client);
  tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | 0x33, client.left, client.top,
                             client.right - client.left, client.bottom - client.top, window(), nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (tooltip_ == nullptr) return;
  TTTOOLINFOW tool{};
  // The V2 size is used for the tool info structure.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = window();
  // A single tool covers the whole window, keyed by its handle; its text is swapped as the hovered
  // control changes.
  tool.uId = reinterpret_cast<UINT_PTR>(window());
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_RESHOW, 2);
  SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, 200);
  SendMessageW(tooltip_, TTM_SETTIPTEXTCOLOR, 0x4A4A4A, 0);
  SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

void CSWindowHost::UpdateTooltip() {
  const SWControlPtr& hovered = view_->hovered();
  // The text is only updated when the hovered control changes, so moves within one control do not
  // restart the tip.
  if (hovered == tooltip_control_ || tooltip_ == nullptr) return;
  tooltip_control_ = hovered;
  if (hovered) {
    std::wstring tip = hovered->GetTip();
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window();
    tool.uId = reinterpret_cast<UINT_PTR>(window());
    // `tip` stays alive through the synchronous send that copies the text.
    tool.lpszText = tip.data();
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  SendMessageW(tooltip_, TTM_ACTIVATE, hovered ? TRUE : FALSE, 0);
}

void CSWindowHost::OnDestroy() {
  SWResult ignored = 0;
  // The view is told first, while the keyboard helper, tooltip and surface still exist.
  view_->HandleMessage(WM_DESTROY, 0, 0, ignored);
  keyboard_.reset();
  tooltip_control_.reset();
  tooltip_ = nullptr;  // destroyed with its owner
  layout_scale_.reset();
  DeleteSurface();
}

void CSWindowHost::DeleteSurface() {
  // The original bitmap goes back into the DC first, since a bitmap still selected into a DC is
  // not deleted.
  if (memory_dc_ != nullptr && previous_bitmap_ != nullptr) SelectObject(memory_dc_, previous_bitmap_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (memory_dc_ != nullptr) DeleteDC(memory_dc_);
  // Everything is nulled, so calling this again, as the destructor does, does nothing more.
  memory_dc_ = nullptr;
  bitmap_ = nullptr;
  previous_bitmap_ = nullptr;
  pixels_ = nullptr;
}

void CSWindowHost::PaintLayered() {
  // Only the redrawn area is passed on as changed, so the system copies only that part.
  PushSurface(RedrawSurface());
  AfterRepaint();
}

SWRect CSWindowHost::RedrawSurface() {
  // Cleared first so any redraw asked for during painting posts a new message.
  redraw_posted_ = false;
  if (pixels_ == nullptr) return {};
  const SWRect surface = window_rect();
  const int w = surface.Width();
  const int h = surface.Height();
  HRGN clip = nullptr;
  SWRect redrawn;
  // With no dirty rectangles the whole surface is cleared to transparent and drawn again.
  if (view_->dirty_rects().empty()) {
    std::memset(pixels_, 0, static_cast<std::size_t>(w) * h * sizeof(std::uint32_t));
    clip = CreateRectRgn(0, 0, w, h);
    redrawn = surface;
  } else {
    for (const SWRect& dirty : view_->dirty_rects()) {
      const SWRect cut = dirty.Intersection(surface);
      redrawn = redrawn.Bounds(cut);
      for (int y = cut.top; y < cut.bottom; ++y) {
        // The DIB is stored bottom-up, so surface row y lives at row h − 1 − y; e.g. with h = 300,
        // row 0 starts at 299 × w.
        std::memset(pixels_ + static_cast<std::size_t>(h - 1 - y) * w + cut.left, 0,
                    static_cast<std::size_t>(cut.Width()) * sizeof(std::uint32_t));
      }
      HRGN piece = CreateRectRgn(cut.left, cut.top, cut.right, cut.bottom);
      if (clip == nullptr) {
        clip = piece;
      } else {
        CombineRgn(clip, clip, piece, RGN_OR);
        DeleteObject(piece);
      }
    }
  }
  // The GDI clip on the memory DC matches the GDI+ clip set on the graphics.
  SelectClipRgn(memory_dc_, clip);
  {
    // The surface seen by GDI+ as premultiplied pixels, top row first.
    Gdiplus::Bitmap target(w, h, -w * 4, PixelFormat32bppPARGB,
                           reinterpret_cast<BYTE*>(pixels_ + static_cast<std::size_t>(h - 1) * w));
    Gdiplus::Graphics graphics(&target);
    Gdiplus::Region clip_region(clip);
    graphics.SetClip(&clip_region);
    GdiplusCanvas canvas(graphics, clip, dpi_);
    DrawControl(canvas, *view_, debug_outline_);
    // The keyboard focus cue is drawn last, above the controls.
    if (const CSWControl* focused = FocusCueControl()) DrawFocusCue(graphics, focused->GetRect());
  }
  SelectClipRgn(memory_dc_, nullptr);
  DeleteObject(clip);
  view_->ClearDirty();
  return redrawn;
}

void CSWindowHost::PushSurface(const SWRect& changed) {
  if (pixels_ == nullptr) return;
  HDC screen = GetDC(nullptr);
  SIZE size{window_rect().Width(), window_rect().Height()};
  POINT origin{0, 0};
  BLENDFUNCTION blend = SourceAlphaBlend(255);
  // The whole surface goes with every update; the changed part lets the system copy
  // only that much of it.
  RECT dirty{changed.left, changed.top, changed.right, changed.bottom};
  // The window's position is left unchanged (null); the surface is drawn from its origin and the
  // dirty rectangle limits the copy.
  UPDATELAYEREDWINDOWINFO info{sizeof(info), screen, nullptr, &size, memory_dc_, &origin, 0, &blend, ULW_ALPHA, &dirty};
  UpdateLayeredWindowIndirect(window(), &info);
  ReleaseDC(nullptr, screen);
}

std::uint32_t CSWindowHost::SurfacePixel(int x, int y) const {
  const SWRect surface = window_rect();
  if (pixels_ == nullptr || !surface.Contains(x, y)) return 0;
  // The same bottom-up row order as the surface; points outside it give 0.
  return pixels_[static_cast<std::size_t>(surface.Height() - 1 - y) * surface.Width() + x];
}

void CSWindowHost::PlayWindowAnimation(int mode) {
  if (memory_dc_ == nullptr) return;
  // When the system's client-area animation is off, the zoom-in mode shows the window and every
  // other mode hides it.
  if (!ClientAreaAnimationOn()) {
    // Less motion: the window appears or goes at once.
    ShowWindow(window(), mode == kAnimateZoomIn ? SW_SHOW : SW_HIDE);
    return;
  }
  CSAnimateWnd animation(window(), memory_dc_, animation_frame_ms_, animation_observer_);
  animation.Play(mode);
}

void CSWindowHost::SendCommand(int id) { SendMessageW(window(), WM_COMMAND, static_cast<WPARAM>(id), 0); }

void CSWindowHost::PostRedraw() {
  if (redraw_posted_) return;
  // The flag holds only while a post is pending, so several requests before the next paint give
  // one redraw.
  redraw_posted_ = PostMessageW(window(), kRedrawMessage, 0, 0) != FALSE;
}

bool CSWindowHost::TrackMouse() {
  // Asks for hover and leave messages, with hover after 200 ms.
  TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, window(), 200};
  return TrackMouseEvent(&track) != FALSE;
}

// Sending SC_MOVE with the caption hit code starts the system's own window drag as if the caption
// were held.
void CSWindowHost::StartWindowDrag() { SendMessageW(window(), WM_SYSCOMMAND, kMoveByCaption, 0); }

void CSWindowHost::SetHandCursor(bool hand) { SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW)); }

std::unique_ptr<IHostedEdit> CSWindowHost::CreateHostedEdit(CSWEdit& edit) {
  // The edit asks for the DPI on each use, so it follows changes made by ChangeDpi.
  return CreateSystemEdit(window(), edit, [this] { return dpi_; });
}
