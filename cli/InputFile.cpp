/*
 * Wraps one system file handle, through the Win32 API or POSIX calls depending on the platform.
 * Open turns a path into a handle or the closed value plus an error, and open() tests for that
 * value, so the destructor closes only a real handle. Both versions of read() loop over partial
 * reads, so a count below the buffer size means end of file or a failure, told apart by the error.
 * Callers check open() before reading.
 */
#include "InputFile.h"

#include <utility>

#ifdef _WIN32
#include <limits>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace textclean_cli {

#ifdef _WIN32

namespace {

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

/// `path` as UTF-16 for the wide API; empty when it is not valid UTF-8.
std::wstring Widen(const std::string& path) {
    // The conversion takes its length as an int, so a longer path is refused rather than cut short
    // by the cast.
    if (path.empty() || path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {};
    }
    const int length = static_cast<int>(path.size());
    // This first call only measures. The length is explicit, so the count includes no terminator;
    // the wstring supplies its own.
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, nullptr, 0);
    if (units <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, wide.data(), units);
    return wide;
}

} // namespace

InputFile::Handle InputFile::Closed() noexcept {
    return INVALID_HANDLE_VALUE;
}

InputFile InputFile::Open(const std::string& path, std::error_code& error) {
    const std::wstring wide = Widen(path);
    if (wide.empty()) {
        // Widen returns empty both for an empty path and for one it cannot convert, so the path
        // itself decides which error is reported.
        error = path.empty() ? std::make_error_code(std::errc::no_such_file_or_directory)
                             : std::make_error_code(std::errc::invalid_argument);
        return InputFile(Closed());
    }
    // Sharing for writing and deleting too: a log being written or rotated stays readable.
    const Handle handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    error = handle == Closed() ? LastError() : std::error_code();
    return InputFile(handle);
}

InputFile::~InputFile() {
    if (open()) {
        CloseHandle(handle_);
    }
}

std::size_t InputFile::read(std::span<char> buffer, std::error_code& error) {
    error.clear();
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::size_t left = buffer.size() - done;
        // ReadFile takes a 32-bit count, so requests are capped at 1 GiB; 2.5 GiB left is asked
        // for as 1, 1 and 0.5 GiB if each read is full.
        const auto want = static_cast<DWORD>(left < (DWORD{1} << 30) ? left : DWORD{1} << 30);
        DWORD got = 0;
        if (!ReadFile(handle_, buffer.data() + done, want, &got, nullptr)) {
            const DWORD code = GetLastError();
            // A pipe whose writer has closed counts as a normal end, not an error.
            if (code != ERROR_HANDLE_EOF && code != ERROR_BROKEN_PIPE) {
                error = {static_cast<int>(code), std::system_category()};
            }
            break;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

#else

InputFile::Handle InputFile::Closed() noexcept {
    return -1;
}

InputFile InputFile::Open(const std::string& path, std::error_code& error) {
    int handle = -1;
    do {
        handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    error = handle < 0 ? std::error_code(errno, std::generic_category()) : std::error_code();
    return InputFile(handle);
}

InputFile::~InputFile() {
    if (open()) {
        ::close(handle_);
    }
}

std::size_t InputFile::read(std::span<char> buffer, std::error_code& error) {
    error.clear();
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::read(handle_, buffer.data() + done, buffer.size() - done);
        if (got < 0) {
            // A signal interrupted the call before any data arrived; done is unchanged, so the
            // same range is requested again.
            if (errno == EINTR) {
                continue;
            }
            error = std::error_code(errno, std::generic_category());
            break;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

#endif

InputFile::InputFile(Handle handle) noexcept
    : handle_(handle) {}

// The source is left closed, so only one of the two destructors closes the handle.
InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, Closed())) {}

bool InputFile::open() const noexcept {
    return handle_ != Closed();
}

} // namespace textclean_cli
