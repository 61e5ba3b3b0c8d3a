#include "platform/win32/controls/access.h"

#include <objbase.h>
#include <oleacc.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/win32/base/com_ptr.h"

namespace kolvar::win32 {

namespace {

bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT GiveString(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The system's object for the window, with name, role and value replaced where given.
class Annotated final : public IAccessible, public IOleWindow {
 public:
  Annotated(HWND hwnd, ComPtr<IAccessible> inner, std::wstring name, LONG role,
            std::optional<std::wstring> value)
      : hwnd_(hwnd),
        inner_(std::move(inner)),
        name_(std::move(name)),
        role_(role),
        value_(std::move(value)) {}
  Annotated(const Annotated&) = delete;
  Annotated& operator=(const Annotated&) = delete;
  virtual ~Annotated() = default;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (iid == IID_IOleWindow) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleWindow: which window this object stands for.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
    if (out == nullptr) return E_POINTER;
    *out = hwnd_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IDispatch: the system object's.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return inner_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override {
    return inner_->GetIDsOfNames(iid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* info, UINT* argError) override {
    return inner_->Invoke(id, iid, lcid, flags, params, result, info, argError);
  }

  // IAccessible: name, role and value of the control itself replaced; the rest the system's.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (IsSelf(child) && !name_.empty()) return GiveString(name_, name);
    return inner_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (IsSelf(child) && role_ != 0) {
      if (role == nullptr) return E_POINTER;
      VariantInit(role);
      role->vt = VT_I4;
      role->lVal = role_;
      return S_OK;
    }
    return inner_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (IsSelf(child) && value_) return GiveString(*value_, value);
    return inner_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return inner_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return inner_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return inner_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
    return inner_->get_accDescription(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
    return inner_->get_accState(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
    return inner_->get_accHelp(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return inner_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
    return inner_->get_accKeyboardShortcut(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
    return inner_->get_accFocus(out);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
    return inner_->get_accSelection(out);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
    return inner_->get_accDefaultAction(child, out);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return inner_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return inner_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return inner_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return inner_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return inner_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return inner_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return inner_->put_accValue(child, value);
  }

 private:
  LONG refs_ = 1;
  HWND hwnd_;
  ComPtr<IAccessible> inner_;
  std::wstring name_;
  LONG role_;
  std::optional<std::wstring> value_;
};

// oleacc is loaded at the first question: a run without a screen reader never loads it.
struct Oleacc {
  using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  CreateStd createStd = nullptr;
  FromObject fromObject = nullptr;
};

const Oleacc& LoadOleacc() {
  static const Oleacc loaded = [] {
    Oleacc o;
    if (HMODULE dll = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
      o.createStd = reinterpret_cast<Oleacc::CreateStd>(
          reinterpret_cast<void*>(GetProcAddress(dll, "CreateStdAccessibleObject")));
      o.fromObject = reinterpret_cast<Oleacc::FromObject>(
          reinterpret_cast<void*>(GetProcAddress(dll, "LresultFromObject")));
    }
    return o;
  }();
  return loaded;
}

// Handing an object to another process, and the annotation service, need COM on this thread;
// started at the first question, so a run without a screen reader never pays for it.
void ComOn() {
  static thread_local bool on = false;
  if (!on)
    on = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

HRESULT SystemAnnotationService(IAccPropServices** service) {
  return CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IAccPropServices, reinterpret_cast<void**>(service));
}

AnnotationServiceMaker g_annotationService = &SystemAnnotationService;

LRESULT Answer(HWND hwnd, WPARAM wParam, std::wstring name, LONG role,
               std::optional<std::wstring> value) {
  const Oleacc& oleacc = LoadOleacc();
  if (oleacc.createStd == nullptr || oleacc.fromObject == nullptr) {
    return DefWindowProcW(hwnd, WM_GETOBJECT, wParam, static_cast<LPARAM>(OBJID_CLIENT));
  }
  ComOn();
  ComPtr<IAccessible> inner;
  if (FAILED(oleacc.createStd(hwnd, OBJID_CLIENT, __uuidof(IAccessible), inner.put()))) {
    return DefWindowProcW(hwnd, WM_GETOBJECT, wParam, static_cast<LPARAM>(OBJID_CLIENT));
  }
  // A COM object owns itself from here on: its last Release deletes it.
  Annotated* object =
      std::make_unique<Annotated>(hwnd, std::move(inner), std::move(name), role, std::move(value))
          .release();
  const LRESULT result =
      oleacc.fromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
  object->Release();  // LresultFromObject holds its own reference
  return result;
}

}  // namespace

bool AnnotateName(HWND hwnd, const std::wstring& name) {
  ComOn();
  ComPtr<IAccPropServices> service;
  if (FAILED(g_annotationService(reinterpret_cast<IAccPropServices**>(service.put()))) ||
      !service) {
    return false;
  }
  return service->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_NAME, name.c_str()) == S_OK;
}

void SetAnnotationService(AnnotationServiceMaker make) {
  g_annotationService = make != nullptr ? make : &SystemAnnotationService;
}

LRESULT AnswerWithName(HWND hwnd, WPARAM wParam, const std::wstring& name) {
  return Answer(hwnd, wParam, name, 0, std::nullopt);
}

LRESULT AnswerProgressBar(HWND hwnd, WPARAM wParam, int percent) {
  return Answer(hwnd, wParam, std::wstring(), ROLE_SYSTEM_PROGRESSBAR,
                std::to_wstring(percent) + L"%");
}

}  // namespace kolvar::win32
