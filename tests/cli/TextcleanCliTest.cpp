/*
 * Tests of the command line tool, run in-process: a test writes its input files to a temporary
 * directory, calls RunCli through RunTool with temporary files as the standard streams, and
 * compares the names listed, the messages and the exit status. Much of the input is sized from
 * BlockSize, so that a name, a character or a failure falls at the edge between two reads. Rows of
 * case tables drive the parameterised tests, and the hooks in RunSettings make a read fail, swap a
 * file during the run or shrink the name table. For the large files the expected names come from
 * the collector itself, fed without block edges. When web names are built in, further tests check
 * the hosts found and compare the rule tables with what the documents say.
 */
#include "TextcleanCli.h"

#include "CollectorTesting.h"
#include "TempDir.h"
#include "domain_extraction/DomainCollector.h"
#if TEXTCLEAN_WEB_NAMES
#include "WebCollectorTesting.h"
#include "WebRules.h"
#include "domain_extraction/WebNames.h"
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#if defined(__unix__)
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

using textclean_cli::BlockSize;
using namespace std::string_literals;

// The deleter of FilePtr. A unique_ptr does not call its deleter on null, so a stream that failed
// to open is not passed to fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads back a stream that was just written. C requires a flush or a reposition between writing
// and reading the same stream, and the rewind also makes the reading start at the first byte.
std::string ReadAll(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        // Appending by count keeps NUL bytes that the output might hold.
        text.append(buffer, got);
    }
    return text;
}

// What one run of the tool left behind. `out` stays empty when the test passed its own output
// stream, since RunTool does not read that one back.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

/// For its lifetime, the process opens files with the rights of the unprivileged user
/// `nobody` when it runs as root, whom no file permission stops (as in CI); otherwise it
/// changes nothing. `reason()` says why it could not, if it could not.
class UnprivilegedScope {
public:
    // Changes the effective user alone. The real user stays root, which is what lets the
    // destructor take the rights back.
    UnprivilegedScope() {
#if defined(__unix__)
        if (::geteuid() != 0) {
            return;
        }
        // An entry with user id 0 is refused too: becoming that user would drop nothing, and the
        // permission test would then read the locked file.
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || nobody->pw_uid == 0) {
            reason_ = "running as root, and there is no user nobody to run as";
        } else if (::seteuid(nobody->pw_uid) != 0) {
            reason_ = "running as root, and it cannot become the user nobody";
        } else {
            // Set after the change has succeeded, so that the destructor restores rights only
            // where they were dropped.
            dropped_ = true;
        }
#endif
    }
    ~UnprivilegedScope() {
#if defined(__unix__)
        // Every later test would run with the wrong rights.
        if (dropped_ && ::seteuid(0) != 0) {
            std::abort();
        }
#endif
    }
    // A copy would give the rights back at its own end, while the first object is still in scope.
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

    bool dropped() const {
        return dropped_;
    }
    const std::string& reason() const {
        return reason_;
    }

private:
    bool dropped_ = false;
    std::string reason_;
};

/// Runs the tool in-process with `input` as its standard input.
Outcome RunTool(const std::vector<std::string>& args, std::string_view input = {},
                std::FILE* outStream = nullptr, const textclean_cli::RunSettings& settings = {}) {
    // A tmpfile is removed by itself when it is closed, so a run leaves no stream files behind.
    FilePtr in(std::tmpfile());
    // Stays null when the caller passes `outStream`. That stream remains the caller's: it is
    // neither closed nor read here.
    FilePtr out(outStream != nullptr ? nullptr : std::tmpfile());
    FilePtr err(std::tmpfile());
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and this
    // function has to return an Outcome.
    EXPECT_TRUE(in && err && (out || outStream != nullptr));
    if (!input.empty()) {
        std::fwrite(input.data(), 1, input.size(), in.get());
    }
    // Without the rewind the tool would start reading behind the input just written and find
    // nothing.
    std::rewind(in.get());
    // The views point into the strings of `args`, which live until the run is over.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::FILE* target = outStream != nullptr ? outStream : out.get();
    const int status = textclean_cli::RunCli(views, in.get(), target, err.get(), settings);
    return {status, out ? ReadAll(out.get()) : std::string(), ReadAll(err.get())};
}

/// `text` as UTF-16 bytes after a byte order mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    // The order mark is written as bytes, and the units below are split by shifting, so the result
    // does not depend on the byte order of the machine. For U+00E9 the high byte is 00 and the low
    // one E9: big endian gives 00 E9, little endian E9 00.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Reads a data file as bytes, line ends untouched. A file that cannot be opened gives an empty
// string, so a comparison with real output fails rather than stops the program.
std::string ReadFixture(std::string_view name) {
    std::ifstream file(std::string(CLI_TEST_DATA_DIR) + "/" + std::string(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------------------------------
// One input, as bytes: encodings, byte order marks, invalid and odd bytes, block edges.

struct InputCase {
    // Becomes part of the test's name, so it must be unique within its table and made of letters,
    // digits or underscores, as googletest demands.
    std::string name;
    std::string bytes;
    // One name to a line, each ended by '\n', in the order of first appearance.
    std::string expected;
};

// googletest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const InputCase& row, std::ostream* os) {
    *os << row.name;
}

// Literals with embedded NULs carry the `s` suffix, as a plain literal would end at the first NUL.
// A byte order mark stands in a literal of its own where a letter such as 'e' or 'c' follows,
// because the hex escape would take that letter as one more digit.
std::vector<InputCase> InputCases() {
    const std::u16string mixed = u"example.com caf\u00e9.com x.\U0001F600 a-b.c\r\nend.";
    // The mark takes two bytes of the first block and each unit two more. With this number less 3
    // as blanks, "exa" ends the first block and "mple.com" starts the second. Less 4, the block
    // takes "a.b" and the high surrogate, and the low one comes with the next read, so the word
    // must still be seen as spoiled.
    const std::size_t unitsInFirstBlock = (BlockSize - 2) / 2; // after the byte order mark
    // An odd last byte is half a unit: it spoils the word it touches, as c.d in the little-endian
    // row, but costs nothing after a delimiter. UTF-16 text without a mark falls apart at its NUL
    // bytes into "a", "." and "b", none of which is a name.
    return {
        {"Utf8WithCrLfAndLf", "see example.com. and readme.md\r\nend.\nexample.com",
         "example.com\nreadme.md\nend\n"},
        {"Utf8ByteOrderMarkSkipped",
         "\xEF\xBB\xBF"
         "example.com next.org",
         "example.com\nnext.org\n"},
        {"ByteOrderMarkInsideTextIsNoDelimiter",
         "a.b \xEF\xBB\xBF"
         "c.d",
         "a.b\n"},
        {"InvalidUtf8SpoilsOnlyItsWord", "a.b x\x80y.com \xC3 \xC3.com c.d\xFF \xED\xA0\x80.x e.f",
         "a.b\ne.f\n"},
        {"NulBytesSeparate", "a.b\0c.d\0\0e.f"s, "a.b\nc.d\ne.f\n"},
        {"Utf16LittleEndian", Utf16(mixed, false), "example.com\na-b.c\nend\n"},
        {"Utf16BigEndian", Utf16(mixed, true), "example.com\na-b.c\nend\n"},
        {"Utf16LoneSurrogates", Utf16(u"a.\xD800 \xDC00.b c.d", false), "c.d\n"},
        {"Utf16OddFinalByteSpoilsLastWord", Utf16(u"a.b c.d", false) + "x", "a.b\n"},
        {"Utf16OddFinalByteAfterDelimiter", Utf16(u"a.b ", true) + "x", "a.b\n"},
        {"Utf16ByteOrderMarkOnly", "\xFF\xFE", ""},
        {"Utf16WithoutByteOrderMarkIsReadAsUtf8", "a\0.\0b\0"s, ""},
        {"Empty", "", ""},
        {"DelimitersOnly", " ,;\t\v\f\r\n\x01", ""},
        {"Utf8NameAcrossBlocks", std::string(BlockSize - 3, ' ') + "example.com x.y",
         "example.com\nx.y\n"},
        {"Utf16NameAcrossBlocks",
         Utf16(std::u16string(unitsInFirstBlock - 3, u' ') + u"example.com x.y", false),
         "example.com\nx.y\n"},
        {"Utf16SurrogatePairAcrossBlocks",
         Utf16(std::u16string(unitsInFirstBlock - 4, u' ') + u"a.b\U0001F600c.d e.f", true),
         "e.f\n"},
    };
}

// Each row is run twice, once as a file and once as standard input, and both ways must list the
// same names.
class InputTest : public TempDirTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputTest, ListsTheNamesOfOneFile) {
    const std::string path = writeFile("input", GetParam().bytes);
    const Outcome outcome = RunTool({path});
    EXPECT_EQ(outcome.out, GetParam().expected);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
}

TEST_P(InputTest, ListsTheNamesOfStandardInput) {
    // With no file argument the tool reads standard input, so no "-" is needed.
    const Outcome outcome = RunTool({}, GetParam().bytes);
    EXPECT_EQ(outcome.out, GetParam().expected);
    EXPECT_EQ(outcome.status, 0);
}

// The row's name ends the test's name, as in Inputs/InputTest.ListsTheNamesOfOneFile/Empty, which
// lets one row be run by a filter.
INSTANTIATE_TEST_SUITE_P(Inputs, InputTest, ::testing::ValuesIn(InputCases()),
                         [](const auto& row) { return row.param.name; });

using CliTest = TempDirTest;

TEST_F(CliTest, SampleTextGivesItsNames) {
    const Outcome outcome = RunTool({std::string(CLI_TEST_DATA_DIR) + "/sample.txt"});
    EXPECT_EQ(outcome.out, ReadFixture("sample.expected"));
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(CliTest, LongLineOfManyNamesIsListedWhole) {
    // One line of several blocks, names cut by every block edge; no name is lost or split.
    std::string line;
    std::string expected;
    // The number keeps every name distinct. A repeated one would be listed once, and `expected`
    // holds one line for each name added.
    for (int i = 0; line.size() < 3 * BlockSize; ++i) {
        const std::string name = "host" + std::to_string(i) + ".example";
        line += name + (i % 2 == 0 ? "," : ";");
        expected += name + "\n";
    }
    const Outcome outcome = RunTool({writeFile("line", line)});
    EXPECT_EQ(outcome.out, expected);
}

// ---------------------------------------------------------------------------------------
// Several inputs.

TEST_F(CliTest, NamesOfAllFilesTogetherInFirstSeenOrder) {
    // The second file repeats both names of the first in another order. Only c.com is new, and it
    // goes last.
    const Outcome outcome =
        RunTool({writeFile("1", "b.com a.com\n"), writeFile("2", "a.com c.com b.com")});
    EXPECT_EQ(outcome.out, "b.com\na.com\nc.com\n");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(CliTest, EndOfFileEndsItsLastWord) {
    // If the words of two files ran together, "exam" and "ple.com" would be listed as example.com.
    // The last two files end in a name with no delimiter behind it, which must be listed all the
    // same.
    const Outcome outcome = RunTool({writeFile("1", "see a.b exam"), writeFile("2", "ple.com"),
                                     writeFile("3", "c.d"), writeFile("4", "e.f")});
    EXPECT_EQ(outcome.out, "a.b\nple.com\nc.d\ne.f\n");
}

TEST_F(CliTest, EachFileHasItsOwnEncoding) {
    // The first file ends in "c" and the second begins with ".d": joined they would give c.d,
    // while apart the "c" is no name and ".d" is listed as "d". The plain file after the
    // big-endian one must be read as UTF-8 again.
    const Outcome outcome =
        RunTool({writeFile("le", Utf16(u"a.b c", false)), writeFile("utf8", "\xEF\xBB\xBF.d e.f"),
                 writeFile("be", Utf16(u"g.h", true)), writeFile("plain", "i.j")});
    EXPECT_EQ(outcome.out, "a.b\nd\ne.f\ng.h\ni.j\n");
}

TEST_F(CliTest, EmptyFileAmongOthers) {
    // The empty file adds neither a blank line nor a message, and the status stays 0.
    const Outcome outcome =
        RunTool({writeFile("1", "a.b"), writeFile("empty", ""), writeFile("2", "c.d")});
    EXPECT_EQ(outcome.out, "a.b\nc.d\n");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(CliTest, DashReadsStandardInputAmongFiles) {
    // Standard input is read where the dash stands, between the two files. So x.y comes before
    // c.d, and its second appearance in the last file adds nothing.
    const Outcome outcome =
        RunTool({writeFile("1", "a.b"), "-", writeFile("2", "c.d x.y")}, "x.y a.b");
    EXPECT_EQ(outcome.out, "a.b\nx.y\nc.d\n");
}

// ---------------------------------------------------------------------------------------
// Inputs that cannot be read, and output that cannot be written.

TEST_F(CliTest, MissingFileIsReportedAndTheOthersAreRead) {
    // The status stays 2 although the file after the missing one is read without error.
    const std::string missing = pathOf("missing.txt");
    const Outcome outcome = RunTool({writeFile("1", "a.b"), missing, writeFile("2", "c.d")});
    EXPECT_EQ(outcome.out, "a.b\nc.d\n");
    EXPECT_EQ(outcome.err, "textclean-cli: " + missing + ": No such file or directory\n");
    EXPECT_EQ(outcome.status, 2);
}

TEST_F(CliTest, DirectoryIsReportedAndTheOthersAreRead) {
    const std::string directory = pathOf("folder");
    // On Linux a directory can be opened for reading, and it is the read that fails, so this takes
    // another path than a missing file may.
    std::filesystem::create_directory(directory);
    const Outcome outcome = RunTool({directory, writeFile("1", "a.b")});
    EXPECT_EQ(outcome.out, "a.b\n");
    EXPECT_EQ(outcome.err, "textclean-cli: " + directory + ": Is a directory\n");
    EXPECT_EQ(outcome.status, 2);
}

TEST_F(CliTest, UnreadableFileIsReportedAndTheOthersAreRead) {
    const std::string locked = writeFile("locked", "x.y");
    // Both files are written before the rights are dropped, as the other user may not be allowed
    // to write to the test's directory.
    const std::string readable = writeFile("1", "a.b");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Lives until the end of the test body, so the fixture cleans up with the old rights again. It
    // must come after the permissions are set, which takes the owner's rights or root's.
    const UnprivilegedScope unprivileged;
    if (!unprivileged.reason().empty()) {
        GTEST_SKIP() << unprivileged.reason();
    }
    // A user other than root may still hold the capability to read any file.
    if (FilePtr probe(std::fopen(locked.c_str(), "rb")); probe && !unprivileged.dropped()) {
        // The skip is for a process whose rights were not changed. If they were dropped and the
        // file still opens, the checks below run and fail.
        GTEST_SKIP() << "file permissions do not bind this user";
    }
    const Outcome outcome = RunTool({locked, readable});
    EXPECT_EQ(outcome.out, "a.b\n");
    EXPECT_EQ(outcome.err, "textclean-cli: " + locked + ": Permission denied\n");
    EXPECT_EQ(outcome.status, 2);
}

#ifdef __linux__
TEST_F(CliTest, WriteErrorIsReported) {
    // This Linux device opens normally and refuses each write with "No space left on device". Two
    // short names can sit in the stream's buffer until it is flushed, so the error has to be
    // noticed at the flush as well.
    FilePtr full(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(full);
    const Outcome outcome = RunTool({writeFile("1", "a.b c.d")}, {}, full.get());
    EXPECT_EQ(outcome.err, "textclean-cli: write error: No space left on device\n");
    EXPECT_EQ(outcome.status, 2);
}
#endif

// ---------------------------------------------------------------------------------------
// Options.

TEST_F(CliTest, HelpTellsUsageAndWhatCountsAsAName) {
    // The file is there to show that --help comes before any reading.
    const Outcome outcome = RunTool({"--help", writeFile("1", "a.b")});
    EXPECT_TRUE(outcome.out.starts_with("Usage: textclean-cli [OPTION]... [FILE]...\n"))
        << outcome.out;
    for (const char* example : {"readme.md", "end.", "(example.com)", "user@example.com"}) {
        EXPECT_NE(outcome.out.find(example), std::string::npos) << example;
    }
    // This works because the help text does not itself contain "a.b". The file's content must stay
    // a name that the help does not use.
    EXPECT_EQ(outcome.out.find("a.b"), std::string::npos) << "no file is read";
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(CliTest, VersionNamesTheProgram) {
    const Outcome outcome = RunTool({"--version"});
    EXPECT_EQ(outcome.out, "textclean-cli 1.0.0.0\n");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(CliTest, UnknownOptionStopsBeforeReadingAnything) {
    // The last of the three begins like a known option but is not one. The bad option stands
    // behind a file and before --help, so neither the file's names nor the help may be printed.
    for (const std::string option : {"--bogus", "-x", "--help=all"}) {
        const Outcome outcome = RunTool({writeFile("1", "a.b"), option, "--help"}, "c.d");
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "textclean-cli: unknown option '" + option +
                                   "'\nTry 'textclean-cli --help' for more information.\n");
        EXPECT_EQ(outcome.status, 2);
    }
}

TEST_F(CliTest, DoubleDashEndsOptions) {
    // After the double dash "--help" and "--version" are file names, while "-" still means
    // standard input. The messages rely on the working directory holding no files of those names.
    const Outcome outcome = RunTool({"--", "--help", "-", "--version"}, "a.b");
    EXPECT_EQ(outcome.out, "a.b\n");
    EXPECT_EQ(outcome.err, "textclean-cli: --help: No such file or directory\n"
                           "textclean-cli: --version: No such file or directory\n");
    EXPECT_EQ(outcome.status, 2);
}

// ---------------------------------------------------------------------------------------
// Large files, read in many blocks: the same names as their whole text fed in one piece.

/// Text of `size` bytes: names from a vocabulary of `distinct`, between words and blanks.
std::string MixedText(std::size_t size, std::size_t distinct, std::uint32_t seed) {
    // A fixed seed makes a run repeatable. The distribution may map the numbers differently in
    // another standard library, which does no harm because the expected names are computed from
    // the same text.
    std::mt19937 rng(seed);
    const auto pick = [&rng](std::size_t n) {
        // Both bounds are included, so this draws from 0 to n - 1, and `n` must not be 0.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    std::string text;
    while (text.size() < size) {
        // Of the four draws one gives a name and one a plain word. The other two give a word that
        // looks like a name until its last character, which is outside ASCII and spoils it.
        switch (pick(4)) {
        case 0:
            text += "n" + std::to_string(pick(distinct)) + ".example";
            break;
        case 1:
            text += "word";
            break;
        default:
            text += "x.y\xC3\xA9";
            break;
        }
        // Picks one of the five delimiters in the literal. The index ends at 4, so the closing NUL
        // is not reached.
        text += " ,;\n\t"[pick(5)];
    }
    // Cuts the text to the exact size, perhaps inside a name or a two-byte character. Both sides
    // of the comparison get the same cut bytes.
    text.resize(size);
    return text;
}

/// The names of UTF-8 files, each fed to the collector whole (its byte order mark skipped).
std::string NamesFedWhole(const std::vector<std::string>& files) {
    domain_extraction::DomainCollector collector;
    for (std::string_view bytes : files) {
        if (bytes.starts_with("\xEF\xBB\xBF")) {
            bytes.remove_prefix(3);
        }
        // One call for the whole file means no block edges, so a difference from the tool's output
        // points to how it joins its blocks.
        collector.feedUtf8(bytes);
        // Ends the file's last word, so that it does not run into the first word of the next file.
        collector.endToken();
    }
    return std::string(collector.joined());
}

// `files` holds the contents, not paths; the test writes them out and passes them in this order.
struct LargeFilesCase {
    std::string name;
    std::vector<std::string> files;
};

void PrintTo(const LargeFilesCase& row, std::ostream* os) {
    *os << row.name;
}

std::vector<LargeFilesCase> LargeFilesCases() {
    // The sizes cover a part block at the end, a file that ends exactly on a block edge, and a
    // byte order mark that shifts all names by three bytes. In the last row the short middle file
    // holds n1.example, which the generator can produce too, so duplicates across files are
    // likely.
    return {
        {"ManyBlocksOfNames", {MixedText(5 * BlockSize / 2 + 123, 30000, 1)}},
        {"ExactlyTwoBlocks", {MixedText(2 * BlockSize, 30000, 5)}},
        {"ByteOrderMarkThenNames", {"\xEF\xBB\xBF" + MixedText(BlockSize + 1000, 2000, 2)}},
        {"SeveralFiles",
         {MixedText(BlockSize + 17, 5000, 3), "n1.example small.example",
          MixedText(300000, 8000, 4)}},
    };
}

class LargeFilesTest : public TempDirTest, public ::testing::WithParamInterface<LargeFilesCase> {};

TEST_P(LargeFilesTest, SameNamesAsTheWholeTextFedAtOnce) {
    std::vector<std::string> paths;
    for (const std::string& bytes : GetParam().files) {
        // The count so far serves as the file name: "0", "1", "2".
        paths.push_back(writeFile(std::to_string(paths.size()), bytes));
    }
    const Outcome outcome = RunTool(paths);
    EXPECT_EQ(outcome.out, NamesFedWhole(GetParam().files));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, LargeFilesTest, ::testing::ValuesIn(LargeFilesCases()),
                         [](const auto& row) { return row.param.name; });

TEST_F(CliTest, FileReplacedWhileReadGivesTheOpenedFilesNamesOnly) {
    // Three blocks, so that two reads are still to come when the file is replaced.
    const std::string first = MixedText(3 * BlockSize, 300, 6);
    const std::string path = writeFile("log", first);
    // The replacement reaches into its third block. A reader that opened the path anew and went on
    // at its old offset would give itself away by listing late.example.
    const std::string replacement =
        writeFile("new", "second.example" + std::string(2 * BlockSize, ' ') + "late.example");
    bool replaced = false;
    textclean_cli::RunSettings settings;
    settings.beforeRead = [&](std::string_view, std::uint64_t offset) {
        // The hook runs before each read, so at this offset the first block has been read and the
        // second has not.
        if (offset == BlockSize) {
            // The rename gives the path to the new file, while the stream already open keeps the
            // old one.
            std::filesystem::rename(replacement, path);
            replaced = true;
        }
        // An empty error code lets the read go ahead.
        return std::error_code();
    };
    const Outcome outcome = RunTool({path}, {}, nullptr, settings);
    // Without this the test would also pass if the hook had not been reached at that offset.
    ASSERT_TRUE(replaced);
    EXPECT_EQ(outcome.out, NamesFedWhole({first}));
    EXPECT_EQ(outcome.status, 0);
}

// ---------------------------------------------------------------------------------------
// A read that fails part way through a file, and failures that stop the whole run.

/// A first block ending inside a name, so that the name is cut at the block's edge.
std::string NameAcrossFirstBlockEdge() {
    // Pads with blanks to 7 bytes before the edge. "cut.exa" fills the block, and "mple
    // after.example" is left for the second read.
    std::string text = "first.example ";
    text.resize(BlockSize - 7, ' ');
    return text + "cut.example after.example";
}

struct ReadErrorCase {
    std::string name;
    // The offset, in bytes from the start of the file, of the read that is made to fail: 0 for the
    // first, BlockSize for the second.
    std::uint64_t failingOffset;
    std::string expected; ///< the names of the failing file; "other.example" follows
};

void PrintTo(const ReadErrorCase& row, std::ostream* os) {
    *os << row.name;
}

// In the second row the first block has been read in full, so the name before the blanks counts,
// but the word still open at the edge does not.
const ReadErrorCase ReadErrorCases[] = {
    {"FirstRead", 0, ""},
    // The name the failure cut short is no name: "cut.exa" is not listed.
    {"LaterRead", BlockSize, "first.example\n"},
};

class ReadErrorTest : public TempDirTest, public ::testing::WithParamInterface<ReadErrorCase> {};

TEST_P(ReadErrorTest, IsReportedAfterTheNamesReadBeforeAndTheOthersAreRead) {
    const std::string failing = writeFile("failing", NameAcrossFirstBlockEdge());
    const std::string other = writeFile("other", "other.example first.example");
    textclean_cli::RunSettings settings;
    // The hook compares the name as well as the offset, since the other file has a read at offset
    // 0 too and that one must succeed.
    settings.beforeRead = [&](std::string_view file, std::uint64_t offset) {
        return file == failing && offset == GetParam().failingOffset
                   ? std::make_error_code(std::errc::io_error)
                   : std::error_code();
    };
    const Outcome outcome = RunTool({failing, other}, {}, nullptr, settings);
    const std::string expected = GetParam().expected;
    // Both files hold first.example. If the failing one got far enough to give it, it stands first
    // and is not repeated; if not, it comes from the other file, after other.example.
    EXPECT_EQ(outcome.out,
              expected + "other.example\n" + (expected.empty() ? "first.example\n" : ""));
    EXPECT_EQ(outcome.err, "textclean-cli: " + failing + ": Input/output error\n");
    EXPECT_EQ(outcome.status, 2);
}

INSTANTIATE_TEST_SUITE_P(Reads, ReadErrorTest, ::testing::ValuesIn(ReadErrorCases),
                         [](const auto& row) { return row.param.name; });

struct FailureCase {
    std::string name;
    // Placed before the files on the command line.
    std::vector<std::string> options;
    textclean_cli::RunSettings settings; ///< makes the run fail in its second block
    std::string message;
};

void PrintTo(const FailureCase& row, std::ostream* os) {
    *os << row.name;
}

/// A run whose name table has room for the first block's names, not for the second's.
textclean_cli::RunSettings SmallNameTable() {
    // The two names of the first block fit easily. The hundred in the second come to nearly a
    // thousand bytes of text, far above the limit in either mode.
    constexpr std::size_t TableBytes = 200;
    textclean_cli::RunSettings settings;
    settings.makeCollector = [](const textclean_cli::NameChoice& names)
        -> std::unique_ptr<domain_extraction::Collector> {
#if TEXTCLEAN_WEB_NAMES
        // The options are handed on, so the limited collector follows the same rules as the run
        // asked for.
        if (names.web) {
            auto web = std::make_unique<domain_extraction::WebNameCollector>(
                domain_extraction::WebNameOptions{names.registrable, names.ascii});
            domain_extraction::detail::LimitNameBytes(*web, TableBytes);
            return web;
        }
#endif
        auto exact = std::make_unique<domain_extraction::DomainCollector>();
        domain_extraction::detail::LimitNameBytes(*exact, TableBytes);
        return exact;
    };
    return settings;
}

std::vector<FailureCase> FailureCases() {
    // Builds settings that throw `failure` at the first read past the start of a file. It takes
    // the exception by its own type: held as a std::exception it would be sliced, and the tool
    // could not tell bad_alloc from the others.
    const auto throwing = [](auto failure) {
        textclean_cli::RunSettings settings;
        settings.beforeRead = [failure](std::string_view, std::uint64_t offset) {
            // Lets the first block through, so there are names to print before the run stops.
            if (offset != 0) {
                throw failure;
            }
            return std::error_code();
        };
        return settings;
    };
    std::vector<FailureCase> cases = {
        {"TooManyDistinctNames", {}, SmallNameTable(), "too many distinct names"},
        {"OutOfMemory", {}, throwing(std::bad_alloc()), "out of memory"},
        // Only the name table's limit is "too many distinct names".
        {"OtherLengthError", {}, throwing(std::length_error("vector::reserve")), "vector::reserve"},
        {"AnyOtherFailure", {}, throwing(std::runtime_error("disk on fire")), "disk on fire"},
    };
#if TEXTCLEAN_WEB_NAMES
    // The same limit again for the web collector, which the tool builds when --web is given.
    cases.push_back(
        {"TooManyDistinctWebNames", {"--web"}, SmallNameTable(), "too many distinct names"});
#endif
    return cases;
}

class FailureTest : public TempDirTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, StopsTheRunAfterTheWholeNamesFoundSoFar) {
    // Names that either mode lists. The first block ends inside a word, so that web names
    // need not wait for the next block to see that no '=' follows two.com.
    std::string text = "one.com two.com ";
    // Blanks up to 3 bytes before the edge, then "and", fill the first block exactly. The word
    // goes on in the second block as "andhost0.com".
    text.resize(BlockSize - 3, ' ');
    text += "and";
    for (int i = 0; i < 100; ++i) {
        text += "host" + std::to_string(i) + ".com ";
    }
    std::vector<std::string> args = GetParam().options;
    args.push_back(writeFile("1", text));
    // Must not be listed. A read error passes on to the next file, but these failures end the
    // whole run.
    args.push_back(writeFile("2", "later.com"));
    const Outcome outcome = RunTool(args, {}, nullptr, GetParam().settings);
    EXPECT_EQ(outcome.out, "one.com\ntwo.com\n");
    EXPECT_EQ(outcome.err, "textclean-cli: " + GetParam().message + "\n");
    EXPECT_EQ(outcome.status, 2);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureTest, ::testing::ValuesIn(FailureCases()),
                         [](const auto& row) { return row.param.name; });

#if TEXTCLEAN_WEB_NAMES
// ---------------------------------------------------------------------------------------
// Web names.

struct WebCase {
    std::string name;
    std::vector<std::string> options;
    std::string bytes;
    std::string expected;
};

void PrintTo(const WebCase& row, std::ostream* os) {
    *os << row.name;
}

std::vector<WebCase> WebCases() {
    // Puts one host in each kind of place: a URL with capitals, parentheses with a letter outside
    // ASCII, an address in angle brackets, and a name below a two-part suffix. The name readme.md
    // is listed by the exact rule and left out by the web rule.
    const std::string text = "see https://Example.COM/x, (m\xC3\xBCnchen.de) readme.md\n"
                             "a.b.example.co.uk <jane@x.example.org> example.com.";
    // With --registrable a host is cut to one label below its public suffix: co.uk is a suffix, so
    // a.b.example.co.uk gives example.co.uk. A host that is itself a suffix, as github.io, stays
    // whole. The last row checks that hxxps and [.] are read as https and a dot.
    return {
        {"ExactRuleByDefault", {}, text, "readme.md\na.b.example.co.uk\nexample.com\n"},
        {"Web",
         {"--web"},
         text,
         "example.com\nm\xC3\xBCnchen.de\na.b.example.co.uk\nx.example.org\n"},
        {"Registrable",
         {"--web", "--registrable"},
         text,
         "example.com\nm\xC3\xBCnchen.de\nexample.co.uk\nexample.org\n"},
        {"Ascii",
         {"--web", "--ascii"},
         text,
         "example.com\nxn--mnchen-3ya.de\na.b.example.co.uk\nx.example.org\n"},
        {"RegistrableAndAsciiImplyWeb",
         {"--ascii", "--registrable"},
         text,
         "example.com\nxn--mnchen-3ya.de\nexample.co.uk\nexample.org\n"},
        {"PublicSuffixHostsAsTheyAre",
         {"--registrable"},
         "https://github.io/ co.uk a.b.github.io",
         "github.io\nco.uk\nb.github.io\n"},
        {"Utf16",
         {"--web"},
         Utf16(u"(m\u00FCnchen.de) hxxps://evil[.]example.ru/", true),
         "m\xC3\xBCnchen.de\nevil.example.ru\n"},
    };
}

class WebTest : public TempDirTest, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebTest, ListsTheHosts) {
    std::vector<std::string> args = GetParam().options;
    args.push_back(writeFile("input", GetParam().bytes));
    const Outcome outcome = RunTool(args);
    EXPECT_EQ(outcome.out, GetParam().expected);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Options, WebTest, ::testing::ValuesIn(WebCases()),
                         [](const auto& row) { return row.param.name; });

TEST_F(CliTest, WebNamesAcrossBlocksAndFiles) {
    const std::string first = std::string(BlockSize - 10, ' ') +
                              "https://user@Across.Example.ORG/x " + "<me@mail.example.net>";
    // The last file repeats the first host in lowercase. It counts as the same name, so
    // b.example.de is the only one added there.
    const Outcome outcome = RunTool(
        {"--web", writeFile("1", first), "-", writeFile("2", "across.example.org b.example.de")},
        "stdin.example.com");
    EXPECT_EQ(outcome.out,
              "across.example.org\nmail.example.net\nstdin.example.com\nb.example.de\n");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(CliTest, NoLineOfCodeReachesIntoTheNextFile) {
    // The first file ends on a line of code that ends open; the second starts in prose.
    const std::string code = writeFile("code.py", "x.y = f(\n    a.info,\n");
    const std::string prose = writeFile("prose.txt", "fmt.dev and gpg.fail\n");
    // The open bracket must not make the prose count as code. a.info is not listed, while both
    // names of the second file are, just as when that file is read alone below.
    EXPECT_EQ(RunTool({"--web", code, prose}).out, "fmt.dev\ngpg.fail\n");
    EXPECT_EQ(RunTool({"--web", prose}).out, "fmt.dev\ngpg.fail\n");
}

/// The endings a document names in the parentheses after "extension": one word of
/// lowercase letters each, up to "..." or "and a few more".
std::vector<std::string> FileLikeEndingsNamed(std::string_view text) {
    std::size_t open = std::string_view::npos;
    // Goes on to the first "extension" followed, after blanks or line breaks, by an opening
    // parenthesis. Other uses of the word in the text are passed over; 9 is its length.
    for (std::size_t at = text.find("extension"); at != std::string_view::npos;
         at = text.find("extension", at + 1)) {
        const std::size_t next = text.find_first_not_of(" \n", at + 9);
        if (next != std::string_view::npos && text[next] == '(') {
            open = next;
            break;
        }
    }
    std::vector<std::string> endings;
    // If no parenthesis was found, `open` is npos and this search finds nothing either, so the
    // check below catches both cases.
    const std::size_t close = text.find(')', open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
        return endings;
    }
    std::string_view list = text.substr(open + 1, close - open - 1);
    while (!list.empty()) {
        // The last item has no comma behind it and takes the rest of the list.
        const std::size_t comma = std::min(list.find(','), list.size());
        std::string_view item = list.substr(0, comma);
        // The bound keeps this from stepping past the end after the last item, which leaves the
        // list empty and ends the loop.
        list.remove_prefix(std::min(comma + 1, list.size()));
        // Strips what the documents put before an ending: blanks, line breaks, the slashes of a
        // header's comment lines and backquotes. " `md`" becomes "md`", and the next step cuts it
        // to "md".
        item.remove_prefix(std::min(item.find_first_not_of(" \n/`"), item.size()));
        // Keeps the leading lowercase letters, so "sh and a few more" gives "sh" and "..." gives
        // nothing.
        item = item.substr(0, item.find_first_not_of("abcdefghijklmnopqrstuvwxyz"));
        if (!item.empty()) {
            endings.emplace_back(item);
        }
    }
    return endings;
}

/// The documents that tell the web-names rules, by name: --help, the README, the man page
/// and the library's header.
std::vector<std::pair<std::string, std::string>> RuleDocuments(const std::string& help) {
    std::vector<std::pair<std::string, std::string>> documents = {{"--help", help}};
    for (const char* path : {"README.md", "packaging/linux/textclean-cli.1",
                             "domain_extraction/include/domain_extraction/WebNames.h"}) {
        // A document that cannot be read gives an empty text. The tests then fail under its name,
        // as they require each document to hold certain phrases.
        std::ifstream file(std::string(TEXTCLEAN_SOURCE_DIR) + "/" + path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        documents.emplace_back(path, text.str());
    }
    return documents;
}

/// The words of lowercase letters in `part`, in order, less "a", "and", "or" and the man
/// page's markup ("B", "BR" are not lowercase).
std::vector<std::string> WordsIn(std::string_view part) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < part.size();) {
        // Anything but a lowercase letter separates words, so a word with a capital loses that
        // letter: "Web" would give "eb".
        const std::size_t start = part.find_first_of("abcdefghijklmnopqrstuvwxyz", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t stop =
            std::min(part.find_first_not_of("abcdefghijklmnopqrstuvwxyz", start), part.size());
        std::string word(part.substr(start, stop - start));
        if (word != "a" && word != "and" && word != "or") {
            words.push_back(std::move(word));
        }
        at = stop;
    }
    return words;
}

TEST_F(CliTest, CodeRulesInTheDocumentsAreThoseOfTheRule) {
    namespace rules = domain_extraction::detail;
    const std::set<std::string> common(std::begin(rules::CommonHostEndings),
                                       std::end(rules::CommonHostEndings));
    // Statement and block keywords go into one set, because the documents name keywords without
    // saying which kind they are.
    std::set<std::string> keywords(std::begin(rules::StatementKeywords),
                                   std::end(rules::StatementKeywords));
    keywords.insert(std::begin(rules::BlockKeywords), std::end(rules::BlockKeywords));
    // The documents hold their own copy of the help text, so it does not matter that the Outcome
    // is gone once the loop starts.
    for (const auto& [name, text] : RuleDocuments(RunTool({"--help"}).out)) {
        // The generic endings that stay hosts in code, all of them.
        std::size_t at = text.find("none of ");
        // The documents word this rule in one of two ways, and a text with neither fails.
        // Rewording the sentence in a document means changing the phrases here.
        at = at != std::string::npos ? at : text.find("other than com");
        ASSERT_NE(at, std::string::npos) << name;
        const std::size_t from = text.find("com", at);
        const std::vector<std::string> words =
            WordsIn(std::string_view(text).substr(from, text.find('(', from) - from));
        // The list of endings stops at the word "country", which begins the rest of the sentence.
        // If that word is absent, all the words up to the parenthesis count.
        const std::set<std::string> named(words.begin(),
                                          std::find(words.begin(), words.end(), "country"));
        // Sets are compared, so order is free, but an ending missing from the document fails as
        // much as one too many.
        EXPECT_EQ(named, common) << name;
        for (const char* receiver : {"self.", "this.", "cls."}) {
            EXPECT_NE(text.find(receiver), std::string::npos) << name << " lacks " << receiver;
        }
        // Host-like first labels and keywords, where a document names some of them.
        std::size_t first = text.find("irc., ");
        first = first != std::string::npos ? first : text.find("`irc.`");
        // A document may leave these labels out. Those it names must be in the rule's table, but
        // it need not name them all.
        if (first != std::string::npos) {
            const std::size_t end = text.find_first_of(":)", first);
            for (const std::string& label :
                 WordsIn(std::string_view(text).substr(first, end - first))) {
                EXPECT_NE(std::find(std::begin(rules::HostLikeFirstLabels),
                                    std::end(rules::HostLikeFirstLabels), label),
                          std::end(rules::HostLikeFirstLabels))
                    << name << " names " << label;
            }
        }
        for (std::size_t such = text.find("keyword such as"); such != std::string::npos;
             such = text.find("keyword such as", such + 1)) {
            // The three that follow.
            const std::vector<std::string> next =
                WordsIn(std::string_view(text).substr(such + 15, 60));
            // Keeps the loop below within the vector. The search takes 60 bytes after the phrase,
            // whose length is 15, and words after the third are ignored.
            ASSERT_GE(next.size(), 3u) << name;
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(keywords.count(next[i]), 1u) << name << " names " << next[i];
            }
        }
    }
}

TEST_F(CliTest, FileLikeEndingsNamedInTheDocumentsAreThoseOfTheRule) {
    const auto documents = RuleDocuments(RunTool({"--help"}).out);
    const auto& rule = domain_extraction::detail::FileExtensionTopLevels;
    for (const auto& [name, text] : documents) {
        const std::vector<std::string> endings = FileLikeEndingsNamed(text);
        // If the parser found no list, the loop below would have nothing to check and would pass,
        // so a minimum number is required.
        EXPECT_GE(endings.size(), 8u) << name;
        for (const std::string& ending : endings) {
            // Checked one way: a document may name some of the endings, but none that the rule
            // lacks.
            EXPECT_NE(std::find(std::begin(rule), std::end(rule), ending), std::end(rule))
                << name << " names " << ending << ", which the rule does not hold";
        }
    }
}

TEST_F(CliTest, HelpTellsOfWebNames) {
    const Outcome outcome = RunTool({"--help"});
    for (const char* example :
         {"--web", "--registrable", "--ascii", "Public Suffix List", "example[.]com", "readme.md",
          "setup.py", "www.", "a / \\ ? or #"}) {
        EXPECT_NE(outcome.out.find(example), std::string::npos) << example;
    }
    // Two backslashes only where a share is meant.
    std::string text = outcome.out;
    // In the help this reads as two backslashes, host, one backslash, share; the literal doubles
    // each of them.
    const std::size_t share = text.find("\\\\host\\share");
    ASSERT_NE(share, std::string::npos);
    // Takes out the one pair that belongs there, so that any pair still found is an escape printed
    // twice.
    text.erase(share, 2);
    EXPECT_EQ(text.find("\\\\"), std::string::npos) << "one backslash where one is meant";
}
#endif

} // namespace
