/*
 * Hosts a real system edit control for a skinned CSWEdit: a popup owned by the skinned window sits
 * over the control's rectangle, and a child EDIT fills the popup. The container forwards text
 * changes to CSWEdit and colours the edit from the control's style and background. A subclass on
 * the edit reports focus changes and key presses to the owner as WM_NOTIFY. The DPI callback
 * drives both the insets and the font size, so MoveTo must be called again after a DPI change.
 */
#include "uninstall/toolkit/win/hosted_edit.h"

#include <commctrl.h>

#include <functional>
#include <utility>

#include "uninstall/toolkit/dpi_scale.h"
#include "uninstall/toolkit/sw_style.h"
#include "uninstall/toolkit/win/sw_window_impl.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr COLORREF kDefaultTextColour = 0x666666;

// Drops the alpha byte and reorders to COLORREF's byte order, e.g. 0xFF336699 becomes RGB(0x33,
// 0x66, 0x99).
COLORREF ToColorRef(std::uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// CSWEditContainer: the popup that hosts the edit and answers for it.
class CSWEditContainer : public CSWWindowImpl<CSWEditContainer>, public IHostedEdit {
 public:
  // `edit` is held by reference and must outlive the container; `dpi` is asked again on each move
  // and font change.
  CSWEditContainer(HWND owner, CSWEdit& edit, std::function<int()> dpi)
      : owner_(owner), edit_(edit), dpi_(std::move(dpi)) {}
  // The font and brush belong to the container; the windows themselves are left to the system.
  ~CSWEditContainer() override {
    if (font_ != nullptr) DeleteObject(font_);
    if (brush_ != nullptr) DeleteObject(brush_);
  }

  // The child edit is made inside WM_CREATE of the popup, so success needs both handles; a popup
  // without an edit still counts as failure.
  bool Create() {
    return CreateWindowOf(owner_, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                          ScreenRect(edit_.GetRect())) != nullptr &&
           edit_window_ != nullptr;
  }

  void MoveTo(const SWRect& rect) override {
    // Moved by a change of the screen's DPI too: the text takes its size.
    if (dpi_() != font_dpi_) ApplyFont();
    // The popup takes screen coordinates, while the edit inside it is placed at (0,0) and fills
    // the popup's whole client area.
    const RECT r = ScreenRect(rect);
    SetWindowPos(hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(edit_window_, 0, 0, r.right - r.left, r.bottom - r.top, TRUE);
  }
  void Show(bool visible) override { ShowWindow(hwnd(), visible ? SW_SHOWNOACTIVATE : SW_HIDE); }
  void SetText(const std::wstring& text) override { SetWindowTextW(edit_window_, text.c_str()); }
  std::wstring GetText() const override {
    // One extra character is reserved for the terminator GetWindowTextW writes; the string is then
    // cut to the count it returns, which leaves the terminator out.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit_window_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit_window_, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (message) {
      case WM_CREATE:
        // Runs before CreateWindowOf returns, so edit_window_ is set by the time Create checks it.
        CreateEditWindow(hwnd);
        result = 0;
        return true;
      case WM_DESTROY:
        // Hidden first so the popup vanishes at once; returning false still lets default
        // destruction run.
        ShowWindow(hwnd, SW_HIDE);
        return false;
      case WM_COMMAND:
        if (HIWORD(wparam) == EN_CHANGE) {
          // The edit paints on a brush with a transparent text background, so the whole control is
          // repainted to clear the old glyphs.
          InvalidateRect(edit_window_, nullptr, TRUE);
          edit_.OnTextChanged(GetText());
        }
        return false;
      case WM_CTLCOLOREDIT: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        SetBkMode(dc, TRANSPARENT);
        const CSWStyle* style = edit_.style();
        // A style colour of 0 counts as unset and falls back to the default grey.
        const bool coloured = style != nullptr && style->normal_colour != 0;
        SetTextColor(dc, coloured ? ToColorRef(style->normal_colour) : kDefaultTextColour);
        // The returned brush paints the edit's background; SetBkMode keeps the text cells from
        // painting over it.
        result = reinterpret_cast<LRESULT>(brush_);
        (void)lparam;
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // Insets the control's client rectangle by 5 left and right, 4 top and 2 bottom, scaled to the
  // DPI, then converts to screen coordinates; at the base DPI (10,20)-(210,50) becomes
  // (15,24)-(205,48) in the owner's client space.
  RECT ScreenRect(const SWRect& rect) const {
    const int dpi = dpi_();
    POINT top_left{rect.left + ScaleLength(5, dpi), rect.top + ScaleLength(4, dpi)};
    POINT bottom_right{rect.right - ScaleLength(5, dpi), rect.bottom - ScaleLength(2, dpi)};
    ClientToScreen(owner_, &top_left);
    ClientToScreen(owner_, &bottom_right);
    return {top_left.x, top_left.y, bottom_right.x, bottom_right.y};
  }

  void ApplyFont() {
    font_dpi_ = dpi_();
    // Without a style the font is 12 units, scaled like every other length; the negative height
    // asks for that character height in pixels.
    const int size = ScaleLength(edit_.style() != nullptr ? edit_.style()->font_size : 12, font_dpi_);
    HFONT font = CreateFontW(-size, 0, 0, 0, 400, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"微软雅黑");
    // The new font is set before the old one is deleted, since the edit keeps using the old one
    // until WM_SETFONT.
    SendMessageW(edit_window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (font_ != nullptr) DeleteObject(font_);
    font_ = font;
  }

  void CreateEditWindow(HWND container) {
    RECT client{};
    GetClientRect(container, &client);
    edit_window_ = CreateWindowExW(WS_EX_CONTROLPARENT, L"EDIT", nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | ES_AUTOHSCROLL, 0, 0, client.right,
                                   client.bottom, container, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (edit_window_ == nullptr) return;
    ApplyFont();
    SendMessageW(edit_window_, EM_SETREADONLY, edit_.read_only() ? TRUE : FALSE, 0);
    brush_ = CreateSolidBrush(ToColorRef(edit_.background_colour()));
    // The container's address is the subclass data that RealEditProc reads back, so the container
    // must live as long as the edit window.
    SetWindowSubclass(edit_window_, &RealEditProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  }

  // Fills the sender and id into the header, then sends synchronously, so `header` on the caller's
  // stack is still alive while the owner reads it.
  void NotifyOwner(SWNotifyHeader& header) {
    header.from = edit_window_;
    header.id = static_cast<std::uintptr_t>(edit_.id());
    SendMessageW(owner_, WM_NOTIFY, static_cast<WPARAM>(edit_.id()), reinterpret_cast<LPARAM>(&header));
  }
  void NotifyRedraw() {
    // Asks the owner to repaint the skinned control's own rectangle, so its focus look follows the
    // edit.
    SWNotifyRect notify{{nullptr, 0, kSWNotifyInvalidate}, edit_.GetRect()};
    NotifyOwner(notify.header);
  }

  // CSWRealEdit: the edit window's own behaviour.
  static LRESULT CALLBACK RealEditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                       DWORD_PTR data) {
    auto* self = reinterpret_cast<CSWEditContainer*>(data);
    switch (message) {
      case WM_SETFOCUS:
        // Each case only reports to the owner and then falls through to DefSubclassProc, so the
        // edit still handles focus and keys itself.
        self->edit_.set_focused(true);
        self->NotifyRedraw();
        break;
      case WM_KILLFOCUS: {
        self->edit_.set_focused(false);
        SWNotifyHeader lost{nullptr, 0, kSWNotifyFocusLost};
        // Focus loss is reported before the redraw request, so the owner handles the lost focus
        // first.
        self->NotifyOwner(lost);
        self->NotifyRedraw();
        break;
      }
      case WM_KEYDOWN: {
        SWNotifyKey key{{nullptr, 0, kSWNotifyKeyDown}, wparam, lparam};
        self->NotifyOwner(key.header);
        break;
      }
      case WM_NCDESTROY:
        // The subclass is removed at the edit's last message, while the container is still alive
        // to be referenced.
        RemoveWindowSubclass(hwnd, &RealEditProc, kSubclassId);
        break;
      default:
        break;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  HWND owner_;
  CSWEdit& edit_;
  std::function<int()> dpi_;
  // Set during WM_CREATE; stays null when the child could not be made.
  HWND edit_window_ = nullptr;
  HFONT font_ = nullptr;
  // Starts at the base DPI; ApplyFont overwrites it with the DPI the font was made for.
  int font_dpi_ = kBaseDpi;
  HBRUSH brush_ = nullptr;
};

}  // namespace

std::unique_ptr<IHostedEdit> CreateSystemEdit(HWND owner, CSWEdit& edit, std::function<int()> dpi) {
  auto container = std::make_unique<CSWEditContainer>(owner, edit, std::move(dpi));
  // A container whose windows could not both be made is destroyed here and null is returned.
  if (!container->Create()) return nullptr;
  return container;
}
