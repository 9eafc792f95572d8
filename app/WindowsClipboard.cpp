/*
 * Puts UTF-16 text on the Windows clipboard through two scope guards, one for the memory block and
 * one for the open clipboard. The block is filled first, then the clipboard is opened, emptied and
 * given the block. On a throw, the guards free the block and close the clipboard if it was opened.
 */
#include "WindowsClipboard.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <windows.h>

namespace textclean {

namespace {

// Frees a global block unless the clipboard has taken it over.
class TGlobalBlock {
public:
    explicit TGlobalBlock(std::size_t bytes)
        : handle_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (handle_ == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~TGlobalBlock() {
        if (handle_ != nullptr) {
            GlobalFree(handle_);
        }
    }
    TGlobalBlock(const TGlobalBlock&) = delete;
    TGlobalBlock& operator=(const TGlobalBlock&) = delete;

    HGLOBAL get() const noexcept { return handle_; }
    // Called once the clipboard has accepted the block: the system then owns it, and freeing it
    // here would pull the memory from under the clipboard.
    void release() noexcept { handle_ = nullptr; }

private:
    HGLOBAL handle_;
};

class TOpenClipboard {
public:
    explicit TOpenClipboard(HWND owner) {
        if (!OpenClipboard(owner)) {
            throw std::runtime_error("Cannot open clipboard");
        }
    }
    ~TOpenClipboard() { CloseClipboard(); }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
};

} // namespace

TWindowsClipboard::TWindowsClipboard(std::function<void*()> ownerWindow)
    : ownerWindow_(std::move(ownerWindow)) {}

void TWindowsClipboard::setText(std::u16string_view text) {
    // The block is filled before the clipboard is opened, so a failure to open it
    // leaves the clipboard as it was.
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    // Room for the text and its terminator, as CF_UNICODETEXT ends at a null: "ab" takes 6 bytes.
    TGlobalBlock block(bytes);
    void* target = GlobalLock(block.get());
    if (target == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
    static_cast<char16_t*>(target)[text.size()] = u'\0';
    GlobalUnlock(block.get());

    const HWND owner = ownerWindow_ ? static_cast<HWND>(ownerWindow_()) : nullptr;
    // Declared after the block, so it is destroyed first: the clipboard closes before a block it
    // did not take is freed.
    TOpenClipboard clipboard(owner);
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, block.get()) != nullptr) {
        block.release();
    }
}

} // namespace textclean
