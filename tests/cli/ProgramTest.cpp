// Runs the built program through the shell, as a user's pipeline would.
#include "TempDir.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>

namespace {

struct Finished {
    int status; // the shell's exit status
    std::string out;
};

/// Runs `command` with /bin/sh and collects its standard output.
Finished Shell(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    if (pipe == nullptr) {
        return {-1, {}};
    }
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, got);
    }
    const int wait = ::pclose(pipe);
    return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, out};
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// The launcher, empty or an emulator and its options, is a list of words for the shell.
const std::string Cli = std::string(TEXTCLEAN_CLI_LAUNCHER " ") + Quoted(TEXTCLEAN_CLI_PATH);
const std::string DataDir = CLI_TEST_DATA_DIR;

using ProgramTest = TempDirTest;

TEST_F(ProgramTest, ReadsAPipeAndAFile) {
    const Finished run =
        Shell("printf 'a.b x.y\\n' | " + Cli + " - " + Quoted(DataDir + "/sample.txt") + " 2>&1");
    EXPECT_EQ(run.out, "a.b\nx.y\n" + ReadText(DataDir + "/sample.expected"));
    EXPECT_EQ(run.status, 0);
}

TEST_F(ProgramTest, ReadsAPipeNamedAsAFile) {
    // A pipe has no positions to read at: it is read from start to end like any file.
    const Finished run = Shell("printf 'a.b x.y\\n' | " + Cli + " /dev/stdin 2>&1");
    EXPECT_EQ(run.out, "a.b\nx.y\n");
    EXPECT_EQ(run.status, 0);
}

TEST_F(ProgramTest, ExitStatusTwoWhenAFileCannotBeRead) {
    const Finished run = Shell(Cli + " " + Quoted(dir_.string()) + " " + Quoted(pathOf("missing")) +
                               " 2>&1 >/dev/null");
    EXPECT_EQ(run.out, "textclean-cli: " + dir_.string() + ": Is a directory\n" +
                           "textclean-cli: " + pathOf("missing") + ": No such file or directory\n");
    EXPECT_EQ(run.status, 2);
}

TEST_F(ProgramTest, VersionAndUnknownOption) {
    EXPECT_EQ(Shell(Cli + " --version").out, "textclean-cli 1.0.0.0\n");
    const Finished unknown = Shell(Cli + " --bogus 2>&1");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("'--bogus'"), std::string::npos) << unknown.out;
}

TEST_F(ProgramTest, ClosedPipeEndsQuietly) {
    // Far more names than a pipe holds, so the program is still writing when head leaves.
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += "host" + std::to_string(i) + ".example\n";
    }
    const std::string input = writeFile("names", text);
    const std::string errors = pathOf("errors");
    const std::string status = pathOf("status");
    const Finished run = Shell("{ " + Cli + " " + Quoted(input) + " 2>" + Quoted(errors) +
                               "; echo $? >" + Quoted(status) + "; } | head -n1");
    EXPECT_EQ(run.out, "host0.example\n");
    EXPECT_EQ(ReadText(errors), "");
    EXPECT_EQ(ReadText(status), "0\n") << "no crash and no signal";
}

TEST_F(ProgramTest, OutOfMemoryEndsWithWholeNamesAndAMessage) {
    if (UnderAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
    }
    if (!std::string_view(TEXTCLEAN_CLI_LAUNCHER).empty()) {
        GTEST_SKIP() << "the limit would bind the emulator that runs the program, not the program";
    }
    // 20 MB of address space holds a few hundred thousand of the three million names.
    const std::string errors = pathOf("errors");
    const Finished run = Shell("ulimit -v 20000 && seq -f 'n%.0f.example.com' 1 3000000 | " + Cli +
                               " 2>" + Quoted(errors));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(ReadText(errors), "textclean-cli: out of memory\n");
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.back(), '\n') << "the last name is cut";
    std::istringstream lines(run.out);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        ASSERT_EQ(line, "n" + std::to_string(number) + ".example.com");
    }
}

} // namespace
