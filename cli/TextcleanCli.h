#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace textclean_cli {

/// Bytes read from an input at a time, into one buffer reused for every input.
inline constexpr std::size_t BlockSize = std::size_t{256} * 1024;

/// A UTF-8 file of at least this many bytes is read in two halves at once, on two threads,
/// where the machine has two processors or more.
inline constexpr std::uint64_t SplitFileSize = std::uint64_t{8} << 20;

/// How RunCli goes about its work; the results never depend on it.
struct RunSettings {
    std::uint64_t splitFileSize = SplitFileSize;
    /// When set, counts the files that were read in two halves.
    std::size_t* filesInHalves = nullptr;
};

/// Runs textclean-cli. `args` are its arguments without the program name.
///
/// Reads every FILE operand in order (no operand, or "-", reads `in`), each as UTF-8 (a
/// leading byte order mark skipped) or as UTF-16 LE/BE when it starts with that byte order
/// mark, in blocks of BlockSize. Writes every distinct name of all inputs together to `out`,
/// once, in first-seen order, each followed by '\n', block by block as they are found. The
/// end of each input ends its last token. Messages go to `err` as "textclean-cli: ...".
/// A large UTF-8 file (see RunSettings) is cut just after the first delimiter past its
/// middle and its second half read at the same time on another thread; the names that half
/// adds are written once the first half is done. The output is the same either way.
///
/// Returns 0; or 2 when an option is unknown (nothing is read), an input could not be read
/// (the others still are) or `out` failed. Writing into a closed pipe (EPIPE) stops the run
/// without a message; the status is then that of the inputs read so far.
/// `in` is read as it stands: its buffering and binary mode are the caller's.
int RunCli(std::span<const std::string_view> args, std::FILE* in, std::FILE* out, std::FILE* err,
           const RunSettings& settings = {});

} // namespace textclean_cli
