#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <system_error>

namespace textclean_cli {

/// One file opened for reading by its path, read from start to end through that one
/// handle: what is read is the file that was opened, even if its path is given to another
/// file meanwhile. Paths are UTF-8 on every system. Move-only; closes the file when
/// destroyed.
class InputFile {
public:
    /// Opens the file at `path`; on failure the result is not open() and `error` says why.
    static InputFile Open(const std::string& path, std::error_code& error);

    InputFile(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile& operator=(InputFile&&) = delete;
    ~InputFile();

    bool open() const noexcept;

    /// Reads the next bytes into `buffer`, filling it unless the file ends or a read fails
    /// first; returns how many bytes it read. `error` is set on a failure, else cleared.
    std::size_t read(std::span<char> buffer, std::error_code& error);

private:
#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif
    explicit InputFile(Handle handle) noexcept;
    static Handle Closed() noexcept;

    Handle handle_;
};

} // namespace textclean_cli
