#include "StandardStreams.h"
#include "TextcleanCli.h"

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    textclean_cli::PrepareStandardStreams();
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return textclean_cli::RunCli(args, stdin, stdout, stderr);
}
