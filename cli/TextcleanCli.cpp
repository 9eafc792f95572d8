/*
 * Turns a command line into one run and its exit status. RunCli wraps Run, which settles the
 * options first and answers a bad option, help or version before any input is touched. Otherwise
 * one Cleaner takes the operands in order: each block read goes through an EncodedFeed into a
 * collector shared by the whole run, and the names it gained are written before the next block is
 * read. Trouble with an input is remembered in the status and the run goes on, while trouble with
 * the output ends it.
 */
#include "TextcleanCli.h"

#include "InputFile.h"
#include "NameCollector.h"
#include "StandardStreams.h"
#include "Version.h"

#include <cerrno>
#include <cstring>
#include <domain_extraction/Collector.h>
#include <domain_extraction/EncodedText.h>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace textclean_cli {
namespace {

constexpr std::string_view ProgramName = "textclean-cli";
constexpr int ExitOk = 0;
constexpr int ExitTrouble = 2;
#if TEXTCLEAN_WEB_NAMES
// Mirrors the macro as a constant, so that ParseArguments can test it in ordinary code. When it is
// false, --web, --registrable and --ascii are reported as unknown options.
constexpr bool WebNamesBuilt = true;
#else
constexpr bool WebNamesBuilt = false;
#endif

// Adjacent raw literals join into one text, so the conditional parts can be cut between them. A
// piece that opens with a line break right after R"( puts a blank line before its section; the
// pieces that go on with the option list must not.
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
//host; user info and port dropped), of mail addresses (the part after @; the part
before it, never listed, may hold / = + and the other marks mail allows; so is a
name before + a local part) and bare
names, also inside brackets, quotes and punctuation, and defanged (example[.]com,
example(.)com, example{.}com, example[dot]com, hxxp://, hxxps://) or escaped (\/ as
/, %3A %2F %40 as : / @, any other %00-%7F as punctuation; %80-%FF spoil a
name); \\host\share names host. A host has two labels or more, each of letters,
digits and inner hyphens (internationalised names too, checked under UTS #46),
and ends in a top-level domain that the Public Suffix List knows; numbers-only
endings never count. What follows a / \ ? or # in a word is a path or a query
and gives nothing (host/docs/readme.md gives host),
but an address that starts in it after ( [ or = (/a.svg)](https://host/) gives its
host; a # that starts a word hides nothing. A hyphen that ends a word is dropped
(host.example.com- gives host.example.com).
A name that a formatted text hyphenated at a line end, with a typesetter's hyphen
(U+2010) or a soft hyphen, is read whole where the next line's word holds a dot
between letters or digits (exam- then ple.com on the next line gives example.com).
Hosts are lowercase, in Unicode unless --ascii is given; Example.COM and example.com
are one. Memory grows only with the distinct hosts found.
File names: a bare name whose ending is a top-level domain that is also a common file
extension (md, py, sh, pl, pm, rs, cc, in, am, ac, so, zip, mov, build, ninja, java,
news, save, ...) is left out when it has two labels (readme.md, setup.py), its next
label is a file extension or a digit too (config.h.in) or its first label names a
well-known file (README.MSVC.md); so is a template ending in .in (foo.manifest.in),
and an Info manual's own name
where the manual gives it (This is grep.info, File: grep.info). It is listed where
the text shows it is a host: in a web address, after @, or starting with www.
(https://setup.py/).
Code: a name starting with self., this. or cls. is taken for code; so is a bare
name right before ( or =, also after blanks, or right after :: (m.group(1),
os.name == 'nt', Foo::Bar.open), unless it ends in a country code or an
internationalised ending (t.co(...)); and so is a bare name with a label that
starts small and holds a capital, a capitalised last label, or a generic
ending after an acronym (myURL.host, java.security.Security, Example.Group,
IO.open). On a line of code, in a code
span (`url.host`, <code>url.host</code>) or in a word after a dotted name it calls
(os.rmdir(entry.name)), a bare name whose ending is none of com, net, org, edu, gov,
mil, int, arpa, a country code or an internationalised ending is code too (entry.name,
req.host), unless it has three labels or more and starts like a host (irc., ftp.,
mail., ...) or is the whole of a string in quotes, data (psl.get('domain.biz')).
A line is code when it starts as a statement does (a dotted name called or
assigned, self., return, import, def, ...) or goes on from a line of code (that
line ends with : { ( [ , \ or =, or this one starts with an assignment, a call, a
closing bracket, if, for, else, ...); blank and comment lines between are passed over.
Prose beside code and comments stay prose; nothing carries from one FILE into the
next. Never a name in an address or starting with www.
)"
#endif
    R"(
      --help         display this help and exit
      --version      display the version and exit
)"
#if TEXTCLEAN_WEB_NAMES
    R"(      --web          list web names (see above)
      --registrable  list each host's registrable domain (www.example.co.uk gives
                     example.co.uk; kawasaki.jp, the parent of the list's
                     *.kawasaki.jp, is its own; github.io, a public
                     suffix, is listed as it is) once, instead of the
                     host; implies --web
      --ascii        list internationalised hosts in their xn-- form; implies --web
)"
#endif
    R"(      --             treat every later argument as a FILE

Exit status is 0, or 2 when an option is unknown, a FILE could not be read, the
output could not be written or the run failed (out of memory, too many distinct names).
)";

void WriteText(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// Builds the line in full and hands it over in a single write, instead of piece by piece.
void Report(std::FILE* err, std::string_view subject, std::string_view reason) {
    std::string line;
    // The 5 counts two ": " separators and the final '\n': subject "a.txt" and reason "gone" take
    // 13 + 5 + 4 + 5 = 27 bytes.
    line.reserve(ProgramName.size() + subject.size() + reason.size() + 5);
    line.append(ProgramName).append(": ").append(subject).append(": ").append(reason);
    line += '\n';
    WriteText(err, line);
}

/// Flushes text written outside the Cleaner; the exit status that follows.
int FinishOutput(std::FILE* out, std::FILE* err) {
    if (std::fflush(out) == 0) {
        return ExitOk;
    }
    // Saved at once, because later library calls may change errno before strerror needs it.
    const int error = errno;
    // A reader that stopped early, as in a pipe into head, is no failure: help and version still
    // end with 0.
    if (IsReaderGone(out, error)) {
        return ExitOk;
    }
    Report(err, "write error", std::strerror(error));
    return ExitTrouble;
}

/// Feeds inputs to one collector and writes each newly found name out once.
class Cleaner {
public:
    // Keeps a reference to `settings`, which must outlive this object. The collector is used
    // without a null check, so it relies on the factory's promise never to return null.
    Cleaner(std::FILE* out, std::FILE* err, const RunSettings& settings, const NameChoice& names)
        : out_(out)
        , err_(err)
        , settings_(settings)
        , bytes_(std::make_unique<char[]>(BlockSize))
        , collector_(settings.makeCollector(names)) {}

    /// Reads `input` to its end. False once the output takes no more.
    bool cleanStream(std::FILE* input, std::string_view name) {
        return clean(name, [input](std::span<char> buffer, std::error_code& error) {
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), input);
            // A short count alone may just mean the end of the input; ferror tells a failure
            // apart, and errno is taken before anything else can change it.
            error = got < buffer.size() && std::ferror(input) != 0
                        ? std::error_code(errno, std::generic_category())
                        : std::error_code();
            return got;
        });
    }

    /// Opens the file `name` and reads it to its end; reports it when it cannot be opened.
    /// False once the output takes no more.
    bool cleanFile(std::string_view name) {
        std::error_code error;
        InputFile file = InputFile::Open(std::string(name), error);
        if (!file.open()) {
            // Returns true although the file failed: the result only says whether the output still
            // takes names, so the next operand gets its turn while the status is already 2.
            report(name, error);
            return true;
        }
        // Counts the bytes read so far, for the beforeRead hook only: a first full block makes the
        // second call see 262144.
        std::uint64_t offset = 0;
        return clean(name, [&](std::span<char> buffer, std::error_code& readError) {
            if (settings_.beforeRead) {
                readError = settings_.beforeRead(name, offset);
                // The hook's error stands in for the read. Returning 0 bytes makes a short block,
                // which clean() takes as the end of this input and reports.
                if (readError) {
                    return std::size_t{0};
                }
            }
            const std::size_t got = file.read(buffer, readError);
            offset += got;
            return got;
        });
    }

    /// Flushes the output; false when it failed.
    bool finish() {
        // Names may still sit in the stream's buffer, so a full disk can show up only here.
        if (std::fflush(out_) != 0) {
            return outputFailed(errno);
        }
        return true;
    }

    int status() const noexcept { return status_; }

private:
    /// Reads an input through `read` (which fills its buffer unless the input ends or
    /// fails first) until its end or a read error, and writes out the new names as it goes.
    template <class Read> bool clean(std::string_view name, Read&& read) {
        // New for each input, so that encoding detection and a half-received UTF-16 unit never
        // carry over; the collector behind it is shared, which makes names distinct across inputs.
        domain_extraction::EncodedFeed feed(*collector_);
        for (;;) {
            std::error_code readError;
            const std::size_t got = read(std::span(bytes_.get(), BlockSize), readError);
            // Feeds what arrived even when the read failed, so that names complete before the
            // error are still listed.
            feed.feed(std::string_view(bytes_.get(), got));
            if (!writeNewNames()) {
                return false;
            }
            // Only a short block ends the input. One of exactly 262144 bytes therefore takes a
            // second read, which returns 0.
            if (got < BlockSize) {
                if (readError) {
                    report(name, readError);
                }
                // A token a failed read cut short may be part of a longer one.
                feed.finish(static_cast<bool>(readError));
                break;
            }
        }
        // The last token ends only in feed.finish(): an input holding just "example.com" with no
        // line break yields its name here, not in the loop.
        return writeNewNames();
    }

    /// Writes the names found since the last call. Only whole lines ever go to `out_`, so
    /// that whatever it holds ends with a whole name once flushed.
    bool writeNewNames() {
        // The joined text only grows at its end, so a byte offset marks what is new. With
        // "a.com\nb.org\n" and written_ at 6, just the 6 bytes "b.org\n" go out.
        const std::string_view all = collector_->joined();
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

    // Marks the run as failed without stopping it; later inputs that read well do not reset the
    // status.
    void report(std::string_view name, const std::error_code& error) {
        Report(err_, name, error.message());
        status_ = ExitTrouble;
    }

    // Returns false in every case, so that callers can pass it straight on as "stop". When the
    // reader has gone, status_ stays as the inputs left it: 2 if an earlier file was missing,
    // otherwise 0.
    bool outputFailed(int error) {
        if (!IsReaderGone(out_, error)) {
            Report(err_, "write error", std::strerror(error));
            status_ = ExitTrouble;
        }
        return false;
    }

    std::FILE* out_;
    std::FILE* err_;
    const RunSettings& settings_;
    std::unique_ptr<char[]> bytes_;
    std::unique_ptr<domain_extraction::Collector> collector_;
    // Bytes of collector_->joined() already handed to out_, across all inputs; it moves only after
    // a complete write and always stands at a line end.
    std::size_t written_ = 0;
    int status_ = ExitOk;
};

// The views borrow from the arguments given to ParseArguments, which must outlive this. An empty
// `unknown` means there was none, since an unknown option holds at least its '-'.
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
        // Tested first, so that after "--" even "--web" or a second "--" is an operand. A lone "-"
        // is an operand anywhere, and Run reads it as standard input even after "--".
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
            // Keeps the first unknown option, the one Run names. Options match as whole words, so
            // "-h" and "--web=1" end up here.
            options.unknown = arg;
        }
    }
    return options;
}

// The order of the checks sets their precedence: an unknown option wins over --help, and --help
// over --version, wherever they stand. Thus "--help --bad" prints no help and returns 2.
int Run(std::span<const std::string_view> args, std::FILE* in, std::FILE* out, std::FILE* err,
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
        // The view points at a string literal, so it stays valid for the whole run.
        options.files.push_back("-");
    }

    // Either asks for web names.
    options.names.web = options.names.web || options.names.registrable || options.names.ascii;
    // Must follow the line that settles names.web, because the constructor makes the collector
    // from these choices at once.
    Cleaner cleaner(out, err, settings, options.names);
    for (const std::string_view name : options.files) {
        const bool more = name == "-" ? cleaner.cleanStream(in, name) : cleaner.cleanFile(name);
        // The output has failed or its reader has gone, and outputFailed has dealt with the
        // status, so neither the remaining operands nor a final flush is tried.
        if (!more) {
            return cleaner.status();
        }
    }
    // The result can be dropped because a failure is already in the status, but the flush must
    // come before status() is read.
    cleaner.finish();
    return cleaner.status();
}

/// Ends a run that failed as a whole: flushes what `out` holds (whole names only), then
/// says why. Allocates nothing, since it may follow a failure to allocate.
int Abandon(std::FILE* out, std::FILE* err, const char* reason) noexcept {
    std::fflush(out);
    // A string_view promises no terminating NUL, so the name is printed with an explicit length,
    // which printf takes as an int.
    std::fprintf(err, "%.*s: %s\n", static_cast<int>(ProgramName.size()), ProgramName.data(),
                 reason);
    return ExitTrouble;
}

} // namespace

int RunCli(std::span<const std::string_view> args, std::FILE* in, std::FILE* out, std::FILE* err,
           const RunSettings& settings) {
    // Unwinding destroys the Cleaner, and with it the block buffer and the collector, before a
    // handler runs. Names the collector gained from the block that failed were not yet written and
    // are lost; those of earlier blocks are flushed by Abandon.
    try {
        return Run(args, in, out, err, settings);
    } catch (const std::bad_alloc&) {
        return Abandon(out, err, "out of memory");
    } catch (const domain_extraction::NameTableFull&) {
        // Must stand before the std::exception handler, from which NameTableFull derives through
        // std::length_error; the first handler that matches is taken.
        return Abandon(out, err, "too many distinct names");
    } catch (const std::exception& failure) {
        return Abandon(out, err, failure.what());
    } catch (...) {
        return Abandon(out, err, "unexpected failure");
    }
}

} // namespace textclean_cli
