/*
 * Splits UTF-16 lines into tokens at delimiters, and separately gathers the domain names found in
 * such lines. Both line types go through the same template, so they are handled alike. Splitting
 * walks bit masks of 64-unit blocks, while gathering feeds every line to one collector and reads
 * the names out after the last line.
 */
#include "domain_extraction/Clean.h"

#include "ByteClass.h"
#include "domain_extraction/DomainCollector.h"

#include <bit>
#include <cstdint>

namespace domain_extraction {

namespace {

// Cuts lines with the same narrowing and block classifier as the Clean engine.
template <class Line> std::vector<StringCont> SplitLines(std::span<const Line> lines) {
    using detail::BlockSize;
    std::vector<StringCont> tokens;
    std::uint8_t block[BlockSize];
    for (const std::u16string_view line : lines) {
        std::size_t start = 0;
        for (std::size_t base = 0; base < line.size(); base += BlockSize) {
            const std::size_t n = line.size() - base < BlockSize ? line.size() - base : BlockSize;
            // One byte is written per unit, so bit i of the mask is unit base + i of the line.
            detail::NarrowUnits(line.data() + base, n, block);
            std::uint64_t delimiters = n == BlockSize
                                           ? detail::ClassifyBlock(block).delimiter
                                           : detail::ClassifyPartialBlock(block, n).delimiter;
            // Lowest bit first keeps tokens in text order, and `start` carries over between
            // blocks. With 70 units and one delimiter at 66, the second block has bit 2 set: at =
            // 64 + 2, giving tokens [0, 66) and [67, 70).
            while (delimiters != 0) {
                const std::size_t at =
                    base + static_cast<std::size_t>(std::countr_zero(delimiters));
                delimiters &= delimiters - 1;
                tokens.push_back(StringCont{std::u16string(line.substr(start, at - start))});
                start = at + 1;
            }
        }
        // Added even when empty, so a line with k delimiters gives k + 1 tokens and an empty line
        // gives one.
        tokens.push_back(StringCont{std::u16string(line.substr(start))});
    }
    return tokens;
}

template <class Line> std::vector<std::u16string> CleanLines(std::span<const Line> lines) {
    DomainCollector collector;
    for (const std::u16string_view line : lines) {
        collector.feedUtf16(line);
        collector.endToken();
    }
    std::vector<std::u16string> names;
    names.reserve(collector.count());
    // Each char is widened to one UTF-16 unit without decoding UTF-8, which preserves the text
    // only for ASCII names.
    collector.forEachName(
        [&names](std::string_view name) { names.emplace_back(name.begin(), name.end()); });
    return names;
}

} // namespace

std::vector<StringCont> SplitTokens(std::span<const std::u16string> lines) {
    return SplitLines(lines);
}

std::vector<StringCont> SplitTokens(std::span<const std::u16string_view> lines) {
    return SplitLines(lines);
}

std::vector<std::u16string> CleanDomains(std::span<const std::u16string> lines) {
    return CleanLines(lines);
}

std::vector<std::u16string> CleanDomains(std::span<const std::u16string_view> lines) {
    return CleanLines(lines);
}

} // namespace domain_extraction
