#include "TextcleanCli.h"

#include "Version.h"
#include "domain_extraction/DomainCollector.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace textclean_cli {
namespace {

constexpr std::string_view ProgramName = "textclean-cli";
constexpr int ExitOk = 0;
constexpr int ExitTrouble = 2;

constexpr std::string_view HelpText =
    R"(Usage: textclean-cli [OPTION]... [FILE]...
Print every distinct domain name found in the FILEs once, in the order first seen,
one per line. With no FILE, or when FILE is -, read standard input. Input is UTF-8,
or UTF-16 when it starts with a byte order mark.

A name is a word (between blanks, control characters, commas or semicolons) of at
most 71 ASCII letters, digits, hyphens and dots, with at least one dot but never two
in a row; one dot at each end is dropped. So readme.md and a sentence-final end. are
listed (as readme.md and end), but (example.com) and user@example.com are not.

      --help     display this help and exit
      --version  display the version and exit
      --         treat every later argument as a FILE

Exit status is 0, or 2 when an option is unknown, a FILE could not be read or the
output could not be written.
)";

void WriteText(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

void Report(std::FILE* err, std::string_view subject, std::string_view reason) {
    std::string line;
    line.reserve(ProgramName.size() + subject.size() + reason.size() + 5);
    line.append(ProgramName).append(": ").append(subject).append(": ").append(reason);
    line += '\n';
    WriteText(err, line);
}

/// A reader that has gone away wants no more output: that is no failure to report.
bool IsQuietWriteError(int error) noexcept {
    return error == EPIPE;
}

/// Flushes text written outside the Cleaner; the exit status that follows.
int FinishOutput(std::FILE* out, std::FILE* err) {
    if (std::fflush(out) == 0) {
        return ExitOk;
    }
    const int error = errno;
    if (IsQuietWriteError(error)) {
        return ExitOk;
    }
    Report(err, "write error", std::strerror(error));
    return ExitTrouble;
}

enum class Encoding { Utf8, Utf16Le, Utf16Be };

/// Feeds inputs to one collector and writes each newly found name out once.
class Cleaner {
public:
    Cleaner(std::FILE* out, std::FILE* err)
        : out_(out)
        , err_(err)
        , bytes_(std::make_unique<char[]>(BlockSize + 1)) {}

    /// Reads one input to its end. False once the output takes no more.
    bool clean(std::FILE* input, std::string_view name) {
        Encoding encoding = Encoding::Utf8;
        bool atStart = true;
        std::size_t carried = 0; // an odd byte of UTF-16 left over from the previous block
        for (;;) {
            const std::size_t got = std::fread(bytes_.get() + carried, 1, BlockSize, input);
            const int readError = got < BlockSize && std::ferror(input) ? errno : 0;
            std::size_t begin = 0;
            const std::size_t end = carried + got;
            if (atStart) {
                atStart = false;
                encoding = DetectEncoding(std::string_view(bytes_.get(), end), begin);
            }
            if (encoding == Encoding::Utf8) {
                collector_.feedUtf8(std::string_view(bytes_.get() + begin, end - begin));
            } else {
                carried = feedUtf16(begin, end, encoding);
            }
            if (!writeNewNames()) {
                return false;
            }
            if (got < BlockSize) {
                if (readError != 0) {
                    Report(err_, name, std::strerror(readError));
                    status_ = ExitTrouble;
                }
                break;
            }
        }
        if (carried != 0) {
            // A lone final byte is no whole unit: like any invalid input it can be no part
            // of a name.
            collector_.feedUtf16(u"\uFFFD");
        }
        collector_.endToken();
        return writeNewNames();
    }

    /// Reports an input that could not be opened.
    void cannotOpen(std::string_view name, int error) {
        Report(err_, name, std::strerror(error));
        status_ = ExitTrouble;
    }

    /// Flushes the output; false when it failed.
    bool finish() {
        if (std::fflush(out_) != 0) {
            return outputFailed(errno);
        }
        return true;
    }

    int status() const noexcept { return status_; }

private:
    /// The encoding an input's first bytes announce, and how many bytes announce it.
    static Encoding DetectEncoding(std::string_view head, std::size_t& markLength) {
        if (head.starts_with("\xEF\xBB\xBF")) {
            markLength = 3;
            return Encoding::Utf8;
        }
        if (head.starts_with("\xFF\xFE")) {
            markLength = 2;
            return Encoding::Utf16Le;
        }
        if (head.starts_with("\xFE\xFF")) {
            markLength = 2;
            return Encoding::Utf16Be;
        }
        markLength = 0;
        return Encoding::Utf8;
    }

    /// Hands the whole units in bytes_[begin, end) to the collector; keeps an odd last byte
    /// at bytes_[0] for the next block and returns how many bytes it kept (0 or 1).
    std::size_t feedUtf16(std::size_t begin, std::size_t end, Encoding encoding) {
        if (!units_) {
            units_ = std::make_unique<char16_t[]>(BlockSize / 2 + 1);
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.get()) + begin;
        const std::size_t count = (end - begin) / 2;
        char16_t* units = units_.get();
        if (encoding == Encoding::Utf16Le) {
            for (std::size_t i = 0; i < count; ++i) {
                units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                units[i] = static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
            }
        }
        collector_.feedUtf16(std::u16string_view(units, count));
        if ((end - begin) % 2 != 0) {
            bytes_[0] = bytes_[end - 1];
            return 1;
        }
        return 0;
    }

    bool writeNewNames() {
        const std::string_view all = collector_.joined();
        if (all.size() == written_) {
            return true;
        }
        const std::size_t size = all.size() - written_;
        if (std::fwrite(all.data() + written_, 1, size, out_) != size) {
            return outputFailed(errno);
        }
        written_ = all.size();
        return true;
    }

    bool outputFailed(int error) {
        if (!IsQuietWriteError(error)) {
            Report(err_, "write error", std::strerror(error));
            status_ = ExitTrouble;
        }
        return false;
    }

    std::FILE* out_;
    std::FILE* err_;
    std::unique_ptr<char[]> bytes_;
    std::unique_ptr<char16_t[]> units_;
    domain_extraction::DomainCollector collector_;
    std::size_t written_ = 0;
    int status_ = ExitOk;
};

struct Options {
    bool help = false;
    bool version = false;
    std::string_view unknown;
    std::vector<std::string_view> files;
};

Options ParseArguments(std::span<const std::string_view> args) {
    Options options;
    bool operandsOnly = false;
    for (const std::string_view arg : args) {
        if (operandsOnly || arg == "-" || !arg.starts_with('-')) {
            options.files.push_back(arg);
        } else if (arg == "--") {
            operandsOnly = true;
        } else if (arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (options.unknown.empty()) {
            options.unknown = arg;
        }
    }
    return options;
}

} // namespace

int RunCli(std::span<const std::string_view> args, std::FILE* in, std::FILE* out, std::FILE* err) {
    Options options = ParseArguments(args);
    if (!options.unknown.empty()) {
        std::string message;
        message.append(ProgramName).append(": unknown option '").append(options.unknown);
        message.append("'\nTry '").append(ProgramName).append(" --help' for more information.\n");
        WriteText(err, message);
        return ExitTrouble;
    }
    if (options.help) {
        WriteText(out, HelpText);
        return FinishOutput(out, err);
    }
    if (options.version) {
        std::string line;
        line.append(ProgramName).append(" ").append(Version) += '\n';
        WriteText(out, line);
        return FinishOutput(out, err);
    }
    if (options.files.empty()) {
        options.files.push_back("-");
    }

    Cleaner cleaner(out, err);
    for (const std::string_view name : options.files) {
        bool more = true;
        if (name == "-") {
            more = cleaner.clean(in, name);
        } else {
            const std::string path(name);
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr) {
                cleaner.cannotOpen(name, errno);
                continue;
            }
            std::setvbuf(file, nullptr, _IONBF, 0);
            more = cleaner.clean(file, name);
            std::fclose(file);
        }
        if (!more) {
            return cleaner.status();
        }
    }
    cleaner.finish();
    return cleaner.status();
}

} // namespace textclean_cli
