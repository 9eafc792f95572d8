#pragma once

#include <cstdio>

#ifdef _WIN32
#include <string>
#include <vector>
#endif

namespace textclean_cli {

/// Prepares stdin, stdout and stderr for RunCli; call once, before any I/O on them.
/// All three carry raw bytes: on Windows too, every line ends in '\n' alone, the same bytes
/// as on any other system. Writing into a pipe whose reader has gone fails (see
/// IsReaderGone) instead of raising SIGPIPE (POSIX), so that RunCli can end quietly. stdin
/// is unbuffered, since RunCli reads it in large blocks of its own, and stdout has a large
/// buffer.
void PrepareStandardStreams();

/// Whether a write to `stream` that failed with `error` (errno, read straight after the
/// failed call) failed because the reader at the other end of the pipe has gone. The C
/// runtime on Windows reports that as EINVAL; the system's own error code, or else the
/// stream being a pipe, tells it apart.
bool IsReaderGone(std::FILE* stream, int error) noexcept;

#ifdef _WIN32
/// The arguments of wmain after the program name, as UTF-8: every file name, whatever the
/// code page. A lone surrogate (no valid UTF-16) turns into U+FFFD.
std::vector<std::string> ArgumentsAsUtf8(int argc, wchar_t** argv);
#endif

} // namespace textclean_cli
