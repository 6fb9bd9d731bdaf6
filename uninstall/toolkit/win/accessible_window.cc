/*
 * Answers screen readers for a hosted window's client area with a COM object that rebuilds the
 * accessible control list on every query. It reaches that list through a weakly held keyboard
 * focus object. Resolve turns a child VARIANT into a per-call snapshot of the list plus the chosen
 * control, so each child id is checked against the current controls. Once the focus object is
 * gone, every query that needs it fails with RPC_E_DISCONNECTED. AnswerClientObject hands a new
 * object to the system for WM_GETOBJECT, and AccessibleChildId maps a control back to its id.
 */
#include "uninstall/toolkit/win/accessible_window.h"

#include <oleacc.h>

#include <atomic>
#include <string>
#include <vector>

#include "uninstall/toolkit/accessible_controls.h"

namespace {

BSTR NewBstr(const std::wstring& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// Kinds without a role of their own, static text among them, are reported as static text.
LONG RoleOf(SWAccessibleKind kind) {
  switch (kind) {
    case SWAccessibleKind::kPushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case SWAccessibleKind::kCheckBox:
      return ROLE_SYSTEM_CHECKBUTTON;
    case SWAccessibleKind::kLink:
      return ROLE_SYSTEM_LINK;
    case SWAccessibleKind::kProgressBar:
      return ROLE_SYSTEM_PROGRESSBAR;
    default:
      return ROLE_SYSTEM_STATICTEXT;
  }
}

// Null means the control has no default action, which get_accDefaultAction and accDoDefaultAction
// report as DISP_E_MEMBERNOTFOUND. The check box label names what a press would do, so it reads
// "Uncheck" while the box is checked.
const wchar_t* DefaultActionOf(const CSWControl& control) {
  switch (AccessibleKind(control)) {
    case SWAccessibleKind::kPushButton:
      return L"Press";
    case SWAccessibleKind::kCheckBox:
      return control.GetCheck() ? L"Uncheck" : L"Check";
    case SWAccessibleKind::kLink:
      return L"Jump";
    default:
      return nullptr;
  }
}

class CSWAccessible final : public IAccessible {
 public:
  // The object starts with one reference, owned by its creator. It holds the focus object only
  // weakly, so it never keeps the window's tree alive.
  CSWAccessible(HWND window, std::weak_ptr<CSWKeyboardFocus> keyboard)
      : window_(window), keyboard_(std::move(keyboard)) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // Only IUnknown, IDispatch and IAccessible are served, all through the same IAccessible
    // pointer.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, __uuidof(IAccessible))) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    // The object deletes itself when the last reference is released; the count is atomic.
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: readers use the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    // The parent is the system's standard window object for the same window.
    return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    const auto keyboard = keyboard_.lock();
    if (!keyboard) return RPC_E_DISCONNECTED;
    *count = static_cast<LONG>(AccessibleControls(keyboard->view()).size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    Target target;
    if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
    // Children are simple elements, not objects. After Resolve has checked the id, S_FALSE with a
    // null pointer tells the client to ask this object again with the child id.
    return S_FALSE;  // simple elements: the questions come here with their child id
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    Target target;
    if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
    if (!target.control) {
      // Reads the window title in two steps: the length plus one for the terminator, then a resize
      // to the count actually copied, which may be shorter.
      const int length = GetWindowTextLengthW(window_);
      std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
      title.resize(static_cast<std::size_t>(GetWindowTextW(window_, title.data(), length + 1)));
      *name = NewBstr(title);
    } else {
      *name = NewBstr(AccessibleName(*target.control));
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    Target target;
    if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
    // The client area itself has no value; a control has one only when AccessibleValue returns
    // one.
    if (!target.control) return DISP_E_MEMBERNOTFOUND;
    const std::optional<std::wstring> text = AccessibleValue(*target.control);
    if (!text) return DISP_E_MEMBERNOTFOUND;
    *value = NewBstr(*text);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    VariantInit(role);
    Target target;
    if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
    role->vt = VT_I4;
    // The client area is reported as a dialog.
    role->lVal = target.control ? RoleOf(AccessibleKind(*target.control)) : ROLE_SYSTEM_DIALOG;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    VariantInit(state);
    Target target;
    if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
    const bool window_focused = GetFocus() == window_;
    LONG bits = 0;
    if (!target.control) {
      bits = STATE_SYSTEM_FOCUSABLE;
      // The client area counts as focused only while its window has the keyboard and no control
      // holds the focus.
      if (window_focused && !target.keyboard->focused()) bits |= STATE_SYSTEM_FOCUSED;
    } else {
      const CSWControl& control = *target.control;
      if (!control.GetEnabled()) bits |= STATE_SYSTEM_UNAVAILABLE;
      if (IsFocusable(control)) bits |= STATE_SYSTEM_FOCUSABLE;
      // A control is focused only when its window also has the keyboard; the focus object's choice
      // alone is not enough.
      if (window_focused && target.keyboard->focused() == target.control) bits |= STATE_SYSTEM_FOCUSED;
      if (AccessibleKind(control) == SWAccessibleKind::kCheckBox && control.GetCheck()) {
        bits |= STATE_SYSTEM_CHECKED;
      }
      if (AccessibleKind(control) == SWAccessibleKind::kStaticText ||
          AccessibleKind(control) == SWAccessibleKind::kProgressBar) {
        bits |= STATE_SYSTEM_READONLY;
      }
      if (AccessibleKind(control) == SWAccessibleKind::kLink) bits |= STATE_SYSTEM_LINKED;
    }
    state->vt = VT_I4;
    state->lVal = bits;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* text) override { return NoText(text); }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    const auto keyboard = keyboard_.lock();
    if (!keyboard) return RPC_E_DISCONNECTED;
    // S_FALSE with an empty VARIANT means the keyboard is outside this window. When no control is
    // focused, AccessibleChildId gives CHILDID_SELF, so the client area itself is reported.
    if (GetFocus() != window_) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = AccessibleChildId(keyboard->view(), keyboard->focused().get());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (action == nullptr) return E_POINTER;
    *action = nullptr;
    Target target;
    if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
    const wchar_t* text = target.control ? DefaultActionOf(*target.control) : nullptr;
    if (text == nullptr) return DISP_E_MEMBERNOTFOUND;
    *action = SysAllocString(text);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    Target target;
    if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
    // Only a plain SELFLAG_TAKEFOCUS aimed at a control is handled; combined flags, or the client
    // area as target, are refused.
    if (flags != SELFLAG_TAKEFOCUS || !target.control) return DISP_E_MEMBERNOTFOUND;
    if (!IsFocusable(*target.control)) return E_FAIL;
    target.keyboard->SetFocus(target.control);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
    Target target;
    if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
    RECT rect{};
    if (target.control) {
      const SWRect r = target.control->GetRect();
      // Control rectangles are in client coordinates. Both cases are mapped to the screen below,
      // with the RECT treated as two POINTs.
      rect = {r.left, r.top, r.right, r.bottom};
    } else {
      GetClientRect(window_, &rect);
    }
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    VariantInit(end);
    Target target;
    if (const HRESULT found = Resolve(start, target); FAILED(found)) return found;
    const LONG count = static_cast<LONG>(target.controls.size());
    // Navigation runs only between siblings, or from the client area to its first or last child.
    // CHILDID_SELF is 0, so stepping before child 1, past the last child, or to the last child of
    // an empty list ends at CHILDID_SELF and gives S_FALSE. With 3 children, NEXT from 2 gives 3,
    // and NEXT from 3 gives S_FALSE.
    const LONG from = target.control ? start.lVal : CHILDID_SELF;
    LONG to = CHILDID_SELF;
    if (direction == NAVDIR_FIRSTCHILD && from == CHILDID_SELF) {
      to = count > 0 ? 1 : CHILDID_SELF;
    } else if (direction == NAVDIR_LASTCHILD && from == CHILDID_SELF) {
      to = count;
    } else if (direction == NAVDIR_NEXT && from != CHILDID_SELF) {
      to = from < count ? from + 1 : CHILDID_SELF;
    } else if (direction == NAVDIR_PREVIOUS && from != CHILDID_SELF) {
      to = from - 1;
    } else {
      return DISP_E_MEMBERNOTFOUND;
    }
    if (to == CHILDID_SELF) return S_FALSE;
    end->vt = VT_I4;
    end->lVal = to;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (hit == nullptr) return E_POINTER;
    VariantInit(hit);
    const auto keyboard = keyboard_.lock();
    if (!keyboard) return RPC_E_DISCONNECTED;
    POINT point{x, y};
    // Incoming coordinates are screen coordinates. Control rectangles are compared in client
    // coordinates, and a point outside the client area hits nothing.
    ScreenToClient(window_, &point);
    RECT client{};
    GetClientRect(window_, &client);
    if (!PtInRect(&client, point)) return S_FALSE;
    const std::vector<SWControlPtr> controls = AccessibleControls(keyboard->view());
    hit->vt = VT_I4;
    // A point inside the client area but over no control hits the client area itself.
    hit->lVal = CHILDID_SELF;
    // Later controls are drawn over earlier ones.
    for (std::size_t i = controls.size(); i > 0; --i) {
      if (controls[i - 1]->GetRect().Contains(point.x, point.y)) {
        hit->lVal = static_cast<LONG>(i);
        break;
      }
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    Target target;
    if (const HRESULT found = Resolve(child, target); FAILED(found)) return found;
    if (!target.control || DefaultActionOf(*target.control) == nullptr) return DISP_E_MEMBERNOTFOUND;
    if (!IsFocusable(*target.control)) return E_FAIL;  // disabled, or has no id to report
    PressControl(target.keyboard->view(), *target.control);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // A snapshot taken on each call. The strong keyboard reference keeps the focus object alive for
  // the call, and controls holds the list that the child id was checked against.
  struct Target {
    std::shared_ptr<CSWKeyboardFocus> keyboard;
    std::vector<SWControlPtr> controls;
    SWControlPtr control;  // null: the client area itself
  };

  // The element `child` names: the client area (CHILDID_SELF) or a control.
  HRESULT Resolve(const VARIANT& child, Target& target) const {
    target.keyboard = keyboard_.lock();
    if (!target.keyboard) return RPC_E_DISCONNECTED;
    if (child.vt != VT_I4) return E_INVALIDARG;
    target.controls = AccessibleControls(target.keyboard->view());
    if (child.lVal == CHILDID_SELF) return S_OK;
    // Ids run from 1 to the list size: with 4 controls, id 4 maps to controls[3] and id 5 is
    // refused.
    if (child.lVal < 1 || child.lVal > static_cast<LONG>(target.controls.size())) return E_INVALIDARG;
    target.control = target.controls[static_cast<std::size_t>(child.lVal - 1)];
    return S_OK;
  }

  // Description, help and shortcut are never provided; each reports a null string with
  // DISP_E_MEMBERNOTFOUND.
  static HRESULT NoText(BSTR* text) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    return DISP_E_MEMBERNOTFOUND;
  }

  std::atomic<ULONG> references_{1};
  HWND window_;
  std::weak_ptr<CSWKeyboardFocus> keyboard_;
};

}  // namespace

LRESULT AnswerClientObject(HWND window, WPARAM wparam, std::weak_ptr<CSWKeyboardFocus> keyboard) {
  auto* accessible = new CSWAccessible(window, std::move(keyboard));
  // The result holds its own reference.
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, accessible);
  // Drops the creator's reference, leaving the object's life to the references the result holds.
  accessible->Release();
  return result;
}

// A linear search over a fresh list. Ids are positions plus 1, the same numbering Resolve uses; a
// null control, or one not in the list, gives CHILDID_SELF.
LONG AccessibleChildId(const CSWView& view, const CSWControl* control) {
  if (control == nullptr) return CHILDID_SELF;
  const std::vector<SWControlPtr> controls = AccessibleControls(view);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].get() == control) return static_cast<LONG>(i + 1);
  }
  return CHILDID_SELF;
}
