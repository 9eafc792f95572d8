// The Windows clipboard adapter against the real Win32 clipboard: what it puts there, read back
// with the Win32 API, and what it leaves behind when it fails. Runs on Windows or under Wine
// (which needs an X display for its clipboard); prints one line per case and ends with status 1
// when any failed. Without Qt and GoogleTest, which have no Windows builds here.

#include "WindowsClipboard.h"

#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

// The adapter calls these Win32 functions through the program's import table; the test puts its
// own functions in their slots while the adapter runs, to count its global blocks and to make
// one call fail on purpose.
extern "C" {
extern decltype(&::GlobalAlloc) __imp_GlobalAlloc;
extern decltype(&::GlobalFree) __imp_GlobalFree;
extern decltype(&::GlobalLock) __imp_GlobalLock;
extern decltype(&::SetClipboardData) __imp_SetClipboardData;
}

namespace {

enum class Failure { None, GlobalAlloc, GlobalLock, SetClipboardData };

/// What the adapter did with global memory while the seam was in place.
struct TSeamState {
    Failure failure = Failure::None;
    std::set<HGLOBAL> live; ///< allocated, neither freed nor taken over by the clipboard
    int allocations = 0;
};

TSeamState* seam = nullptr;
decltype(&::GlobalAlloc) realGlobalAlloc = nullptr;
decltype(&::GlobalFree) realGlobalFree = nullptr;
decltype(&::GlobalLock) realGlobalLock = nullptr;
decltype(&::SetClipboardData) realSetClipboardData = nullptr;

HGLOBAL WINAPI SeamGlobalAlloc(UINT flags, SIZE_T bytes) {
    if (seam->failure == Failure::GlobalAlloc) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const HGLOBAL block = realGlobalAlloc(flags, bytes);
    if (block != nullptr) {
        seam->live.insert(block);
        ++seam->allocations;
    }
    return block;
}

HGLOBAL WINAPI SeamGlobalFree(HGLOBAL block) {
    seam->live.erase(block);
    return realGlobalFree(block);
}

LPVOID WINAPI SeamGlobalLock(HGLOBAL block) {
    if (seam->failure == Failure::GlobalLock) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return realGlobalLock(block);
}

HANDLE WINAPI SeamSetClipboardData(UINT format, HANDLE block) {
    if (seam->failure == Failure::SetClipboardData) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    const HANDLE taken = realSetClipboardData(format, block);
    if (taken != nullptr) {
        seam->live.erase(block); // the clipboard owns it now
    }
    return taken;
}

template <typename Function> void ReplaceImport(Function& slot, Function replacement) {
    DWORD protection = 0;
    VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &protection);
    slot = replacement;
    VirtualProtect(&slot, sizeof slot, protection, &protection);
}

/// The seam, in place for the life of this object.
class TSeam {
public:
    explicit TSeam(TSeamState& state) {
        seam = &state;
        realGlobalAlloc = __imp_GlobalAlloc;
        realGlobalFree = __imp_GlobalFree;
        realGlobalLock = __imp_GlobalLock;
        realSetClipboardData = __imp_SetClipboardData;
        ReplaceImport(__imp_GlobalAlloc, &SeamGlobalAlloc);
        ReplaceImport(__imp_GlobalFree, &SeamGlobalFree);
        ReplaceImport(__imp_GlobalLock, &SeamGlobalLock);
        ReplaceImport(__imp_SetClipboardData, &SeamSetClipboardData);
    }
    ~TSeam() {
        ReplaceImport(__imp_GlobalAlloc, realGlobalAlloc);
        ReplaceImport(__imp_GlobalFree, realGlobalFree);
        ReplaceImport(__imp_GlobalLock, realGlobalLock);
        ReplaceImport(__imp_SetClipboardData, realSetClipboardData);
        seam = nullptr;
    }
    TSeam(const TSeam&) = delete;
    TSeam& operator=(const TSeam&) = delete;
};

/// A window of this program's own, to own the clipboard as the window program's window does.
HWND MakeWindow() {
    return CreateWindowExW(0, L"STATIC", L"clipboard test", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

/// A clipboard format of this test's own, to see whether Copy removed the previous content.
UINT MarkerFormat() {
    static const UINT format = RegisterClipboardFormatW(L"TextcleanClipboardTestMarker");
    return format;
}

/// The adapter, its clipboard owned by `window`.
textclean::TWindowsClipboard AdapterFor(HWND window) {
    return textclean::TWindowsClipboard([window] { return static_cast<void*>(window); });
}

/// Fills the clipboard, past the adapter, with `text` and a format of this test's own.
bool PutPrevious(HWND window, std::u16string_view text) {
    if (!OpenClipboard(window)) {
        return false;
    }
    EmptyClipboard();
    bool done = true;
    for (const UINT format : {UINT{CF_UNICODETEXT}, MarkerFormat()}) {
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
        auto* units = static_cast<char16_t*>(GlobalLock(block));
        text.copy(units, text.size());
        units[text.size()] = u'\0';
        GlobalUnlock(block);
        if (SetClipboardData(format, block) == nullptr) {
            GlobalFree(block);
            done = false;
        }
    }
    CloseClipboard();
    return done;
}

/// The clipboard's CF_UNICODETEXT block, every code unit of it (its size is GlobalSize's).
std::optional<std::u16string> ReadUnicodeBlock(HWND window) {
    if (!OpenClipboard(window)) {
        return std::nullopt;
    }
    std::optional<std::u16string> units;
    if (const HANDLE block = GetClipboardData(CF_UNICODETEXT); block != nullptr) {
        if (const auto* data = static_cast<const char16_t*>(GlobalLock(block)); data != nullptr) {
            units.emplace(data, GlobalSize(block) / sizeof(char16_t));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return units;
}

constexpr std::u16string_view PreviousText = u"previous content";

/// Whether the block holds `text` and then a terminating NUL (whatever may follow).
bool HoldsText(const std::optional<std::u16string>& block, std::u16string_view text) {
    return block && block->size() > text.size() && block->starts_with(text) &&
           (*block)[text.size()] == u'\0';
}

std::string Show(std::u16string_view units) {
    std::string shown;
    for (const char16_t unit : units) {
        char piece[8];
        if (unit >= 0x20 && unit < 0x7F) {
            piece[0] = static_cast<char>(unit);
            piece[1] = '\0';
        } else {
            std::snprintf(piece, sizeof piece, "<%04X>", static_cast<unsigned>(unit));
        }
        shown += piece;
    }
    return shown;
}

int failures = 0;

void Report(const std::string& name, const std::vector<std::string>& problems) {
    if (problems.empty()) {
        std::printf("ok   - clipboard: %s\n", name.c_str());
        return;
    }
    ++failures;
    std::printf("FAIL - clipboard: %s\n", name.c_str());
    for (const std::string& problem : problems) {
        std::printf("       %s\n", problem.c_str());
    }
}

/// Keeps the clipboard open on a thread of its own, as another program does, until released.
class THolder {
public:
    THolder()
        : opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , release_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , thread_([this] {
            held_ = OpenClipboard(nullptr) != FALSE;
            SetEvent(opened_);
            WaitForSingleObject(release_, INFINITE);
            if (held_) {
                CloseClipboard();
            }
        }) {
        WaitForSingleObject(opened_, INFINITE);
    }
    ~THolder() { release(); }
    THolder(const THolder&) = delete;
    THolder& operator=(const THolder&) = delete;

    bool held() const { return held_; }
    void release() {
        if (thread_.joinable()) {
            SetEvent(release_);
            thread_.join();
            CloseHandle(opened_);
            CloseHandle(release_);
        }
    }

private:
    HANDLE opened_;
    HANDLE release_;
    bool held_ = false;
    std::thread thread_;
};

struct TCopyCase {
    const char* name;
    std::u16string text;
};

/// Copy replaces the clipboard's content with the text, as Unicode text: the block holds every
/// code unit, NUL included, then a terminating NUL. A reader that stops at the first NUL, as most
/// do, sees the text up to it; one that goes by GlobalSize sees all of it.
void CopyPutsTheText(HWND window, const TCopyCase& test) {
    std::vector<std::string> problems;
    if (!PutPrevious(window, PreviousText)) {
        Report(test.name, {"could not fill the clipboard beforehand"});
        return;
    }
    TSeamState state;
    try {
        const TSeam inPlace(state);
        AdapterFor(window).setText(test.text);
    } catch (const std::exception& error) {
        problems.push_back(std::string("Copy failed: ") + error.what());
    }
    if (const std::optional<std::u16string> block = ReadUnicodeBlock(window); !block) {
        problems.emplace_back("the clipboard holds no Unicode text");
    } else if (!HoldsText(block, test.text)) {
        problems.push_back("the clipboard holds " + Show(*block) + ", not " + Show(test.text) +
                           "<0000>");
    }
    if (IsClipboardFormatAvailable(MarkerFormat())) {
        problems.emplace_back("the previous content's other format is still there");
    }
    if (state.allocations != 1 || !state.live.empty()) {
        problems.push_back(std::to_string(state.allocations) + " blocks allocated, " +
                           std::to_string(state.live.size()) +
                           " neither freed nor taken by the clipboard");
    }
    Report(test.name, problems);
}

struct TFailureCase {
    const char* name;
    Failure failure;    ///< the call made to fail; with None, another thread holds the clipboard
    const char* thrown; ///< what Copy throws: its message, "bad_alloc" or "nothing"
    bool unchanged;     ///< the clipboard keeps its previous content
};

/// Whatever fails, no global block is left behind; when the clipboard cannot be opened or the
/// text not prepared, the clipboard is left as it was.
void FailedCopy(HWND window, const TFailureCase& test) {
    std::vector<std::string> problems;
    if (!PutPrevious(window, PreviousText)) {
        Report(test.name, {"could not fill the clipboard beforehand"});
        return;
    }
    const DWORD sequence = GetClipboardSequenceNumber();
    std::optional<THolder> holder;
    if (test.failure == Failure::None) {
        holder.emplace();
        if (!holder->held()) {
            Report(test.name, {"another thread could not open the clipboard"});
            return;
        }
    }
    TSeamState state;
    state.failure = test.failure;
    std::string thrown = "nothing";
    try {
        const TSeam inPlace(state);
        AdapterFor(window).setText(u"new content");
    } catch (const std::bad_alloc&) {
        thrown = "bad_alloc";
    } catch (const std::runtime_error& error) {
        thrown = error.what();
    }
    if (holder) {
        holder->release();
    }
    if (thrown != test.thrown) {
        problems.push_back("Copy threw " + thrown);
    }
    if (!state.live.empty()) {
        problems.push_back(std::to_string(state.live.size()) + " global block(s) left allocated");
    }
    if (test.unchanged) {
        if (GetClipboardSequenceNumber() != sequence) {
            problems.emplace_back("the clipboard was changed");
        }
        if (const std::optional<std::u16string> block = ReadUnicodeBlock(window);
            !HoldsText(block, PreviousText)) {
            problems.push_back("the clipboard holds " + (block ? Show(*block) : "no text"));
        }
    }
    Report(test.name, problems);
}

} // namespace

int main() {
    const HWND window = MakeWindow();
    if (window == nullptr) {
        std::printf("FAIL - clipboard: no window (error %lu)\n", GetLastError());
        return 1;
    }

    const TCopyCase copyCases[] = {
        {"plain text", u"www.example.org\r\nexample.com\r\n"},
        {"empty text", u""},
        {"letters beyond Latin-1",
         u"\u00DCber \u4F8B\u3048.jp \u0395\u03BB\u03BB\u03AC\u03B4\u03B1 "
         u"\U0001D518"},
        {"NUL inside", std::u16string(u"before\0after", 12)},
        {"lone surrogates", u"a\xD800"
                            u"b\xDC00"},
    };
    for (const TCopyCase& test : copyCases) {
        CopyPutsTheText(window, test);
    }

    const TFailureCase failureCases[] = {
        {"held open by another thread", Failure::None, "Cannot open clipboard", true},
        {"no memory", Failure::GlobalAlloc, "bad_alloc", true},
        {"block cannot be locked", Failure::GlobalLock, "bad_alloc", true},
        // Whether the clipboard took the block is not examined, but the block must not leak.
        {"clipboard refuses the block", Failure::SetClipboardData, "nothing", false},
    };
    for (const TFailureCase& test : failureCases) {
        FailedCopy(window, test);
    }
    // Once the other thread has let go, Copy works again.
    CopyPutsTheText(window, {"after the clipboard was let go", u"again"});

    DestroyWindow(window);
    return failures == 0 ? 0 : 1;
}
