#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace textclean_bench {

/// What the mixed text looks like.
struct MixedTextOptions {
    std::uint64_t size = 1 << 20; ///< exact length in bytes
    std::uint64_t seed = 1;       ///< the same seed and options give the same bytes
    std::size_t lineAverage = 80; ///< average line length in bytes, line break included
};

/// Writes deterministic UTF-8 text of exactly `options.size` bytes, in pieces of about
/// 1 MiB, to `sink`: sentences of words (the last one with a final dot), domain names
/// (some repeated often, some with a dot at either end, in brackets or quotes, in other
/// case), web addresses, mail addresses, numbers, decimals, versions, IP addresses, file
/// names, non-ASCII words (accents, CJK, emoji); blanks, commas, semicolons and tabs
/// between them; LF and CR LF line breaks. It ends with a line break.
void WriteMixedText(const MixedTextOptions& options,
                    const std::function<void(std::string_view)>& sink);

/// The same text as one string (for small sizes).
std::string MakeMixedText(const MixedTextOptions& options);

} // namespace textclean_bench
