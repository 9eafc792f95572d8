#include "StandardStreams.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#endif

namespace textclean_cli {

void PrepareStandardStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#else
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
}

bool IsReaderGone(std::FILE* stream, int error) noexcept {
#ifdef _WIN32
    if (error == EINVAL) {
        const DWORD cause = GetLastError();
        if (cause == ERROR_NO_DATA || cause == ERROR_BROKEN_PIPE ||
            cause == ERROR_PIPE_NOT_CONNECTED) {
            return true;
        }
        // The system's code is not always still current (under Wine it is often cleared by
        // then); a valid stream into a pipe fails with EINVAL only when its reader has gone.
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
        return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE;
    }
#else
    static_cast<void>(stream);
#endif
    return error == EPIPE;
}

#ifdef _WIN32
std::vector<std::string> ArgumentsAsUtf8(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const int wide = static_cast<int>(std::wcslen(argv[i]));
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, argv[i], wide, nullptr, 0, nullptr, nullptr);
        std::string& arg = args.emplace_back(static_cast<std::size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], wide, arg.data(), bytes, nullptr, nullptr);
    }
    return args;
}
#endif

} // namespace textclean_cli
