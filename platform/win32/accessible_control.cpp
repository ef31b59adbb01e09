#include "accessible_control.h"

#include "types.h"
#include "win32_calls.h"
#include "window_table.h"

#include <oleacc.h>

#include <atomic>
#include <new>

namespace {

struct AccessibleText {
    Text name;
    Text description;
    Text value;  // none: the system's answer
};

// Kept here rather than in a window property, which any other program could replace.
thread_local WindowTable<AccessibleText> texts;

AccessibleText& TextsOf(HWND control) {
    if (AccessibleText* text = texts.Find(control)) {
        return *text;
    }
    texts.Add(control, {});
    return *texts.Find(control);
}

// Loaded when a screen reader first asks rather than imported: a run that
// nobody reads aloud loads nothing more, and where a library is missing the
// controls answer as they always did.
struct AccessibilityCalls {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject;
    decltype(&LresultFromObject) lresultFromObject;
    decltype(&SysAllocStringLen) sysAllocStringLen;
    decltype(&CoInitializeEx) coInitializeEx;
};

template <typename Function>
bool Load(HMODULE library, const char* name, Function& function) {
    function = Lookup<Function>(library, name);
    return function != nullptr;
}

std::optional<AccessibilityCalls> LoadAccessibilityCalls() {
    // Only from the system folder, never from beside the program.
    HMODULE oleacc = LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    HMODULE oleaut32 = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    HMODULE ole32 = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    AccessibilityCalls calls{};
    if (oleacc == nullptr || oleaut32 == nullptr || ole32 == nullptr ||
        !Load(oleacc, "CreateStdAccessibleObject", calls.createStdAccessibleObject) ||
        !Load(oleacc, "LresultFromObject", calls.lresultFromObject) ||
        !Load(oleaut32, "SysAllocStringLen", calls.sysAllocStringLen) ||
        !Load(ole32, "CoInitializeEx", calls.coInitializeEx)) {
        return std::nullopt;
    }
    return calls;
}

// The libraries stay loaded: a screen reader may hold an object after its window has gone.
const AccessibilityCalls* Calls() {
    static const std::optional<AccessibilityCalls> calls = LoadAccessibilityCalls();
    return calls ? &*calls : nullptr;
}

bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's object for a control, but with the control's own name,
// description and value where it has them, as they are when asked. It gives out only its own interfaces: one of
// the system object's would break COM identity and could have that object
// marshalled to the screen reader in place of this one.
class NamedAccessible final : public IAccessible, public IOleWindow {
public:
    NamedAccessible(HWND control, IAccessible* standard, decltype(&SysAllocStringLen) allocateString)
        : control_(control), standard_(standard), allocateString_(allocateString) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (iid == __uuidof(IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        const Text* own = Own(child, &AccessibleText::name);
        return own != nullptr ? Answer(*own, name) : standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        const Text* own = Own(child, &AccessibleText::description);
        return own != nullptr ? Answer(*own, description) : standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        const Text* own = Own(child, &AccessibleText::value);
        return own != nullptr ? Answer(*own, value) : standard_->get_accValue(child, value);
    }

    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (window == nullptr) {
            return E_INVALIDARG;
        }
        *window = control_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // The rest is the system's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, badArgument);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    ~NamedAccessible() { standard_->Release(); }

    // The control's own text of that kind; nullptr where it has none, or has gone.
    const Text* Own(const VARIANT& child, Text AccessibleText::*kind) const {
        const AccessibleText* text = IsSelf(child) ? texts.Find(control_) : nullptr;
        return text != nullptr && !(text->*kind).empty() ? &(text->*kind) : nullptr;
    }

    HRESULT Answer(const Text& text, BSTR* answer) {
        if (answer == nullptr) {
            return E_INVALIDARG;
        }
        *answer = allocateString_(WideOf(text), static_cast<UINT>(text.size()));
        return *answer != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HWND control_;
    IAccessible* standard_;  // owned
    decltype(&SysAllocStringLen) allocateString_;
    std::atomic<ULONG> references_{1};
};

}  // namespace

void SetAccessibleText(HWND control, std::u16string_view name, std::u16string_view description) {
    AccessibleText& text = TextsOf(control);
    text.name = name;
    text.description = description;
}

void SetAccessibleValue(HWND control, std::u16string_view value) {
    AccessibleText& text = TextsOf(control);
    if (text.value != value) {
        text.value = value;
        // What makes a screen reader read the new value out.
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    }
}

std::optional<LRESULT> AnswerObjectRequest(HWND control, WPARAM wParam, LPARAM lParam) noexcept {
    // The identifier comes as a 32-bit value, whatever the width of LPARAM.
    const AccessibilityCalls* calls = nullptr;
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT) || texts.Find(control) == nullptr ||
        (calls = Calls()) == nullptr) {
        return std::nullopt;
    }
    // Handing the object to a screen reader in another process marshals it,
    // which needs COM on this thread; it stays for the life of the thread.
    thread_local bool comStarted = false;
    if (!comStarted) {
        calls->coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        comStarted = true;
    }
    IAccessible* standard = nullptr;
    if (FAILED(calls->createStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&standard)))) {
        return std::nullopt;
    }
    NamedAccessible* named = nullptr;
    try {
        named = new NamedAccessible(control, standard, calls->sysAllocStringLen);
    } catch (const std::bad_alloc&) {
        standard->Release();
        return std::nullopt;
    }
    const LRESULT result = calls->lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(named));
    named->Release();
    // An object that could not be handed over leaves the request to the control's usual answer.
    return result >= 0 ? std::optional<LRESULT>(result) : std::nullopt;
}

void RemoveAccessibleText(HWND control) {
    texts.Remove(control);
}
