#pragma once

#include "NameCollector.h"
#include "domain_extraction/Collector.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>

namespace textclean_cli {

/// Bytes read from an input at a time, into one buffer reused for every input.
inline constexpr std::size_t BlockSize = std::size_t{256} * 1024;

/// Makes the collector of a run for the names the options chose; never returns null.
using CollectorFactory =
    std::function<std::unique_ptr<domain_extraction::Collector>(const NameChoice& names)>;

/// Ways for tests to reach into a run. A default run reads as it is and makes its collector
/// with MakeCollector; nothing here is called more often than once per block read.
struct RunSettings {
    /// Called before each read from a FILE operand, with the operand as given and the
    /// offset the read starts at. A non-zero result is taken as the error of that read.
    std::function<std::error_code(std::string_view file, std::uint64_t offset)> beforeRead;
    /// Called once per run, in every mode, before anything is read.
    CollectorFactory makeCollector = MakeCollector;
};

/// Runs textclean-cli. `args` are its arguments without the program name.
///
/// Reads every FILE operand in order (no operand, or "-", reads `in`), each as UTF-8 (a
/// leading byte order mark skipped) or as UTF-16 LE/BE when it starts with that byte order
/// mark, in blocks of BlockSize. Each FILE is opened once and read through that one handle
/// from start to end. Writes every distinct name of all inputs together to `out`, once, in
/// first-seen order, each followed by '\n', block by block as they are found. The end of
/// each input ends its last token. Messages go to `err` as "textclean-cli: ...".
///
/// Returns 0; or 2 when an option is unknown (nothing is read), an input could not be read
/// (the others still are) or `out` failed. Writing into a closed pipe (EPIPE) stops the run
/// without a message; the status is then that of the inputs read so far.
/// Any other failure stops the run with status 2 and a message on `err` ("out of memory",
/// "too many distinct names" when the name table is full, or the failure's own what()),
/// after flushing `out`: whatever `out` received ends with a whole name. Throws nothing.
/// `in` is read as it stands: its buffering and binary mode are the caller's.
int RunCli(std::span<const std::string_view> args, std::FILE* in, std::FILE* out, std::FILE* err,
           const RunSettings& settings = {});

} // namespace textclean_cli
