#pragma once

#include <cstdio>

namespace textclean_cli {

/// Prepares stdin and stdout for RunCli; call once, before any I/O on them.
/// Both carry raw bytes (no newline translation on Windows). Writing into a pipe whose
/// reader has gone fails with EPIPE instead of raising SIGPIPE (POSIX), so that RunCli
/// can end quietly. stdin is unbuffered, since RunCli reads it in large blocks of its
/// own, and stdout has a large buffer.
void PrepareStandardStreams();

} // namespace textclean_cli
