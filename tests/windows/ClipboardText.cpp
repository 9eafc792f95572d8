// Prints the Unicode text on the Windows clipboard as UTF-8, byte for byte (line ends as they
// are), so that a test can see what a Windows program put there. Status 1 when the clipboard
// holds no text or cannot be opened. Runs under Wine beside the program under test.

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

int main() {
    // Another program may hold the clipboard open for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < 50 && !opened; ++attempt) {
        opened = OpenClipboard(nullptr) != 0;
        if (!opened) {
            Sleep(20);
        }
    }
    if (!opened) {
        std::fputs("clipboard-text: the clipboard cannot be opened\n", stderr);
        return 1;
    }
    std::string utf8;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data)); text != nullptr) {
            found = true;
            const int length = static_cast<int>(wcslen(text));
            if (length > 0) {
                const int bytes =
                    WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
                utf8.resize(static_cast<std::size_t>(bytes));
                WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), bytes, nullptr, nullptr);
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (!found) {
        std::fputs("clipboard-text: the clipboard holds no text\n", stderr);
        return 1;
    }
    _setmode(_fileno(stdout), _O_BINARY); // no LF made CR LF on the way out
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    return 0;
}
