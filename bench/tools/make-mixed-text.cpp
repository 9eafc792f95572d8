// Writes deterministic mixed text for benchmarks: make-mixed-text --help.
#include "MixedText.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view Usage =
    R"(Usage: make-mixed-text [--size BYTES] [--seed N] [--line-avg BYTES] [--output FILE]
Writes BYTES (default 1M) of deterministic mixed text to FILE or standard output.
BYTES may end in K, M or G (powers of 1024). --line-avg sets the average line length
including the line break (default 80). The same options give the same bytes.
)";

// Accepts an unsigned decimal with an optional size suffix: "4K" loses its K, parses as 4 and
// becomes 4 * 1024 = 4096. The whole text must be used up, so "12x" or a leading sign fails, and
// so does a lone "K", which leaves nothing to parse.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
    std::uint64_t scale = 1;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K':
        case 'k':
            scale = 1024;
            break;
        case 'M':
            scale = std::uint64_t{1024} * 1024;
            break;
        case 'G':
            scale = std::uint64_t{1024} * 1024 * 1024;
            break;
        default:
            break;
        }
        if (scale != 1) {
            text.remove_suffix(1);
        }
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return false;
    }
    value *= scale;
    return true;
}

// The %.*s lengths bound both views, which need no terminating null. The result 2 is the exit
// status for usage errors, so main returns it directly; file errors give 1.
int Fail(std::string_view message) {
    std::fprintf(stderr, "make-mixed-text: %.*s\n%.*s", static_cast<int>(message.size()),
                 message.data(), static_cast<int>(Usage.size()), Usage.data());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    textclean_bench::MixedTextOptions options;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fwrite(Usage.data(), 1, Usage.size(), stdout);
            return 0;
        }
        // Every option except --help takes a value, so a last argument on its own is refused
        // whatever its name.
        if (i + 1 >= argc) {
            return Fail("missing value or unknown option: " + std::string(arg));
        }
        const std::string_view value = argv[++i];
        std::uint64_t number = 0;
        // Tested before ParseNumber, because a file name need not be a number.
        if (arg == "--output") {
            output = value;
        } else if (!ParseNumber(value, number)) {
            return Fail("not a number: " + std::string(value));
        } else if (arg == "--size") {
            options.size = number;
        } else if (arg == "--seed") {
            options.seed = number;
        } else if (arg == "--line-avg" && number > 0) {
            // A zero does not reach this branch, so the average stays positive.
            options.lineAverage = static_cast<std::size_t>(number);
        } else {
            return Fail("unknown option: " + std::string(arg));
        }
    }

    // Binary mode keeps LF and CR LF as generated on systems that translate line breaks in text
    // mode.
    std::FILE* file = output.empty() ? stdout : std::fopen(output.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make-mixed-text: %s: %s\n", output.c_str(), std::strerror(errno));
        return 1;
    }
    bool ok = true;
    textclean_bench::WriteMixedText(options, [&](std::string_view piece) {
        // Once a write falls short, ok stays false and later pieces are skipped; the callback
        // cannot stop the generator.
        ok = ok && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    });
    // The flush stands first so that it runs even after a failed write, and it brings out errors
    // that buffering had held back.
    ok = std::fflush(file) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "make-mixed-text: write error: %s\n", std::strerror(errno));
    }
    if (file != stdout) {
        std::fclose(file);
    }
    return ok ? 0 : 1;
}
