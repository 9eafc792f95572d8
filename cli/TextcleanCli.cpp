#include "TextcleanCli.h"

#include "NameCollector.h"
#include "StandardStreams.h"
#include "Version.h"
#include "domain_extraction/Clean.h"
#include "domain_extraction/DomainCollector.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace textclean_cli {
namespace {

constexpr std::string_view ProgramName = "textclean-cli";
constexpr int ExitOk = 0;
constexpr int ExitTrouble = 2;
#if TEXTCLEAN_WEB_NAMES
constexpr bool WebNamesBuilt = true;
#else
constexpr bool WebNamesBuilt = false;
#endif

constexpr std::string_view HelpText =
    R"(Usage: textclean-cli [OPTION]... [FILE]...
Print every distinct domain name found in the FILEs once, in the order first seen,
one per line. With no FILE, or when FILE is -, read standard input. Input is UTF-8,
or UTF-16 when it starts with a byte order mark.

A name is a word (between blanks, control characters, commas or semicolons) of at
most 71 ASCII letters, digits, hyphens and dots, with at least one dot but never two
in a row; one dot at each end is dropped. So readme.md and a sentence-final end. are
listed (as readme.md and end), but (example.com) and user@example.com are not.
)"
#if TEXTCLEAN_WEB_NAMES
    R"(
With --web, list web names instead: the hosts of web addresses (any scheme, and
//host; user info and port dropped), of mail addresses (the part after @) and bare
names, also inside brackets, quotes and punctuation, and defanged (example[.]com,
example(.)com, example{.}com, example[dot]com, hxxp://, hxxps://). A host has two
labels or more, each of letters, digits and inner hyphens (internationalised names
too, checked under UTS #46), and ends in a top-level domain that the
Public Suffix List knows; numbers-only endings never count. What follows a / \\ ? or #
in a word is a path or a query and gives nothing (host/docs/readme.md gives host).
Hosts are lowercase, in Unicode unless --ascii is given; Example.COM and example.com
are one. Memory grows only with the distinct hosts found.
File names: a bare name whose ending is a top-level domain that is also a common file
extension (md, py, sh, pl, pm, rs, cc, in, am, ac, so, zip, mov, build, ninja, java,
...) is left out when it has two labels (readme.md, setup.py) or its next label is a
file extension or a digit too (config.h.in); it is listed where the text shows it is
a host: in a web address, after @, or starting with www. (https://setup.py/).
)"
#endif
    R"(
      --help         display this help and exit
      --version      display the version and exit
)"
#if TEXTCLEAN_WEB_NAMES
    R"(      --web          list web names (see above)
      --registrable  list each host's registrable domain (www.example.co.uk gives
                     example.co.uk) once, instead of the host; implies --web
      --ascii        list internationalised hosts in their xn-- form; implies --web
)"
#endif
    R"(      --             treat every later argument as a FILE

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

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

/// How far past the middle of a file a delimiter is looked for, to cut it in two there.
constexpr std::size_t CutWindow = std::size_t{64} * 1024;

/// The second half of a file, read on a thread of its own into a collector of its own.
/// The caller touches it only once the thread has ended.
struct SecondHalf {
    explicit SecondHalf(const NameChoice& choice)
        : collector(choice) {}

    FilePtr file;
    std::unique_ptr<char[]> bytes = std::make_unique<char[]>(BlockSize);
    std::size_t from = 0; ///< bytes_[from, to) are read already, after the cut
    std::size_t to = 0;
    NameCollector collector;
    int readError = 0;
    std::exception_ptr failure;

    /// Collects the rest of the file, until its end, a read error or a stop request.
    void run(const std::stop_token& stop) noexcept {
        try {
            collector.feedUtf8(std::string_view(bytes.get() + from, to - from));
            while (!stop.stop_requested()) {
                const std::size_t got = std::fread(bytes.get(), 1, BlockSize, file.get());
                if (got < BlockSize && std::ferror(file.get())) {
                    readError = errno;
                }
                collector.feedUtf8(std::string_view(bytes.get(), got));
                if (got < BlockSize) {
                    break;
                }
            }
            collector.endToken();
        } catch (...) {
            failure = std::current_exception();
        }
    }
};

/// Feeds inputs to one collector and writes each newly found name out once.
class Cleaner {
public:
    Cleaner(std::FILE* out, std::FILE* err, const NameChoice& choice)
        : out_(out)
        , err_(err)
        , choice_(choice)
        , bytes_(std::make_unique<char[]>(BlockSize + 1))
        , collector_(choice) {}

    /// Reads one input to its end. False once the output takes no more.
    bool clean(std::FILE* input, std::string_view name) {
        if (cleanPart(input, name, NoLimit) == Part::OutputClosed) {
            return false;
        }
        collector_.endToken();
        return writeNewNames();
    }

    /// Reads a large UTF-8 file in two halves at once: the second on a thread of its own
    /// (opened again at `path`), the first here, writing out its names as it goes; then the
    /// names the second half adds. The same result as clean(). Returns nothing when the
    /// file cannot be cut (UTF-16, or no delimiter near its middle): then nothing of
    /// `input` has been read.
    std::optional<bool> cleanInHalves(std::FILE* input, const std::string& path,
                                      std::string_view name, std::uint64_t size) {
        auto second = std::make_unique<SecondHalf>(choice_);
        const std::optional<std::uint64_t> cut = findCut(*second, path, size);
        if (!cut) {
            return std::nullopt;
        }
        Part first = Part::Read;
        {
            SecondHalf& half = *second;
            std::jthread reader([&half](const std::stop_token& stop) { half.run(stop); });
            first = cleanPart(input, name, *cut);
            if (first == Part::Read) {
                reader.join();
            }
            // Otherwise, as on an exception, the reader is asked to stop (its names will not
            // be wanted) and joined as it goes out of scope.
        }
        // Only now, the reader ended, is the second half ours to read.
        if (first == Part::OutputClosed) {
            return false;
        }
        if (first == Part::Read) {
            if (second->failure) {
                std::rethrow_exception(second->failure);
            }
            collector_.append(second->collector);
            if (second->readError != 0) {
                if (!writeNewNames()) {
                    return false;
                }
                Report(err_, name, std::strerror(second->readError));
                status_ = ExitTrouble;
            }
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
    static constexpr std::uint64_t NoLimit = ~std::uint64_t{0};

    enum class Part { Read, ReadFailed, OutputClosed };

    /// Reads an input until its end, a read error or `limit` bytes, and writes out the
    /// new names as it goes. Its last token is left unended.
    Part cleanPart(std::FILE* input, std::string_view name, std::uint64_t limit) {
        Encoding encoding = Encoding::Utf8;
        bool atStart = true;
        std::size_t carried = 0; // an odd byte of UTF-16 left over from the previous block
        Part outcome = Part::Read;
        for (;;) {
            const std::size_t want =
                limit < BlockSize ? static_cast<std::size_t>(limit) : BlockSize;
            const std::size_t got = std::fread(bytes_.get() + carried, 1, want, input);
            const int readError = got < want && std::ferror(input) ? errno : 0;
            limit -= got;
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
                return Part::OutputClosed;
            }
            if (got < want || limit == 0) {
                if (readError != 0) {
                    Report(err_, name, std::strerror(readError));
                    status_ = ExitTrouble;
                    outcome = Part::ReadFailed;
                }
                break;
            }
        }
        if (carried != 0) {
            // A lone final byte is no whole unit: like any invalid input it can be no part
            // of a name.
            collector_.feedUtf16(u"\uFFFD");
        }
        return outcome;
    }

    /// Opens the file at `path` again for its second half, which starts just after the
    /// first delimiter from the middle on; returns where, with the half's first bytes
    /// already read. Nothing when the file is UTF-16 or has no delimiter near its middle
    /// (or when this fails: the first reading then meets whatever went wrong).
    static std::optional<std::uint64_t> findCut(SecondHalf& half, const std::string& path,
                                                std::uint64_t size) {
        half.file.reset(std::fopen(path.c_str(), "rb"));
        if (!half.file) {
            return std::nullopt;
        }
        std::FILE* file = half.file.get();
        std::setvbuf(file, nullptr, _IONBF, 0);
        char head[2];
        const std::size_t headLength = std::fread(head, 1, sizeof head, file);
        std::size_t markLength = 0;
        if (DetectEncoding(std::string_view(head, headLength), markLength) != Encoding::Utf8) {
            return std::nullopt;
        }
        const std::uint64_t middle = size / 2;
        if (!SeekFile(file, middle)) {
            return std::nullopt;
        }
        const std::size_t got = std::fread(half.bytes.get(), 1, CutWindow, file);
        for (std::size_t i = 0; i < got; ++i) {
            if (domain_extraction::IsDelimiter(static_cast<unsigned char>(half.bytes[i]))) {
                half.from = i + 1;
                half.to = got;
                return middle + i + 1;
            }
        }
        return std::nullopt;
    }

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
    NameChoice choice_;
    std::unique_ptr<char[]> bytes_;
    std::unique_ptr<char16_t[]> units_;
    NameCollector collector_;
    std::size_t written_ = 0;
    int status_ = ExitOk;
};

struct Options {
    bool help = false;
    bool version = false;
    NameChoice names;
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
        } else if (WebNamesBuilt && arg == "--web") {
            options.names.web = true;
        } else if (WebNamesBuilt && arg == "--registrable") {
            options.names.registrable = true;
        } else if (WebNamesBuilt && arg == "--ascii") {
            options.names.ascii = true;
        } else if (options.unknown.empty()) {
            options.unknown = arg;
        }
    }
    return options;
}

} // namespace

/// The size of the regular file at `path`, if it is one.
std::optional<std::uint64_t> RegularFileSize(const std::string& path) {
    std::error_code error;
    const std::filesystem::path where(path);
    if (!std::filesystem::is_regular_file(where, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(where, error);
    if (error) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size);
}

int RunCli(std::span<const std::string_view> args, std::FILE* in, std::FILE* out, std::FILE* err,
           const RunSettings& settings) {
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

    const bool twoThreads = std::thread::hardware_concurrency() >= 2;
    if ((options.names.registrable || options.names.ascii) && !options.names.web) {
        options.names.web = true; // either asks for web names
    }
    Cleaner cleaner(out, err, options.names);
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
            const FilePtr closer(file);
            std::setvbuf(file, nullptr, _IONBF, 0);
            std::optional<bool> inHalves;
            if (twoThreads) {
                const std::optional<std::uint64_t> size = RegularFileSize(path);
                if (size && *size >= settings.splitFileSize) {
                    inHalves = cleaner.cleanInHalves(file, path, name, *size);
                    if (inHalves && settings.filesInHalves != nullptr) {
                        ++*settings.filesInHalves;
                    }
                }
            }
            more = inHalves ? *inHalves : cleaner.clean(file, name);
        }
        if (!more) {
            return cleaner.status();
        }
    }
    cleaner.finish();
    return cleaner.status();
}

} // namespace textclean_cli
