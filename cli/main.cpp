#include "StandardStreams.h"
#include "TextcleanCli.h"

#include <cstdio>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <string>

// The wide entry point: a narrow main gets its arguments in the ANSI code page, which cannot
// carry every file name.
int wmain(int argc, wchar_t** argv) {
    textclean_cli::PrepareStandardStreams();
    const std::vector<std::string> utf8 = textclean_cli::ArgumentsAsUtf8(argc, argv);
    const std::vector<std::string_view> args(utf8.begin(), utf8.end());
    return textclean_cli::RunCli(args, stdin, stdout, stderr);
}
#else
int main(int argc, char** argv) {
    textclean_cli::PrepareStandardStreams();
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return textclean_cli::RunCli(args, stdin, stdout, stderr);
}
#endif
