// The scanners' classifiers against the byte rules they stand for, on every byte value at
// every position of a block, on every path this machine runs (portable, SSE2, AVX2).

#include "TokenScanner.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace domain_extraction::detail;

constexpr bool IsSpaceOrX(std::uint8_t b) noexcept {
    return b == ' ' || b == 'x';
}
// Its bytes lie in eleven separate runs, from the single '!' to '<' through '@'. Bytes from 0x80
// up are never found, whether char is signed or not.
constexpr bool IsPunctuationLike(std::uint8_t b) noexcept {
    return std::string_view("!#%&*+/:<=>?@[]^{}~").find(static_cast<char>(b)) !=
           std::string_view::npos;
}

// One rule of each shape: one byte, the high half, runs, a rule of many runs, and two
// more that push the table pairs past one.
using Scanner = ByteScanner<IsDelimiterByte, IsNameByte, IsDotByte, IsHighByte, IsSpaceOrX,
                            IsPunctuationLike, IsAsciiUpper>;

// The reference for whole and partial blocks alike: it reads only the first n bytes, so it sets no
// bit from n up. Mask r belongs to RuleList[r]; where that rule is IsSpaceOrX and bytes[5] is 'x',
// bit 5 of bits[r] is set.
Scanner::Masks Expected(const std::uint8_t* bytes, std::size_t n) {
    Scanner::Masks m;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t r = 0; r < Scanner::Count; ++r) {
            m.bits[r] |= std::uint64_t{Scanner::RuleList[r](bytes[i])} << i;
        }
    }
    return m;
}

void ExpectSame(const Scanner::Masks& actual, const Scanner::Masks& expected,
                const std::string& where) {
    for (std::size_t r = 0; r < Scanner::Count; ++r) {
        EXPECT_EQ(actual.bits[r], expected.bits[r]) << where << ", rule " << r;
    }
}

TEST(ByteScanner, BlocksFollowTheRules) {
    for (unsigned rotation = 0; rotation < 256; rotation += 7) {
        std::uint8_t block[BlockSize];
        for (unsigned start = 0; start < 256; start += BlockSize) {
            for (unsigned i = 0; i < BlockSize; ++i) {
                block[i] = static_cast<std::uint8_t>((start + i + rotation) % 256);
            }
            const std::string where = "rotation " + std::to_string(rotation);
            const Scanner::Masks expected = Expected(block, BlockSize);
            // The template argument selects the AVX2 path. Both paths are held to the same
            // expected masks, so they must also agree with each other.
            ExpectSame(Scanner::Classify<false>(block, BlockSize), expected, where);
#if defined(DOMAIN_EXTRACTION_AVX2)
            if (HasAvx2()) {
                ExpectSame(Scanner::Classify<true>(block, BlockSize), expected, where + ", AVX2");
            }
#endif
        }
    }
}

TEST(ByteScanner, PartialBlocksHaveNoBitsPastTheirEnd) {
    // Bytes that every rule but one holds, past the end as well.
    std::uint8_t bytes[BlockSize];
    // A space meets the delimiter rule and IsSpaceOrX, 'A' meets IsAsciiUpper and 0xC3 meets
    // IsHighByte, so a classifier that ignored n would show stray bits in several masks.
    for (unsigned i = 0; i < BlockSize; ++i) {
        bytes[i] = i % 3 == 0 ? ' ' : i % 3 == 1 ? 'A' : 0xC3;
    }
    // Starts at 0, where the vector's data() may be null: an empty piece must give empty masks
    // without a read.
    for (std::size_t n = 0; n < BlockSize; ++n) {
        // Exactly n bytes, so that a read past them is caught under AddressSanitizer.
        const std::vector<std::uint8_t> piece(bytes, bytes + n);
        ExpectSame(Scanner::Classify<false>(piece.data(), n), Expected(bytes, n),
                   "n " + std::to_string(n));
#if defined(DOMAIN_EXTRACTION_AVX2)
        if (HasAvx2()) {
            ExpectSame(Scanner::Classify<true>(piece.data(), n), Expected(bytes, n),
                       "n " + std::to_string(n) + ", AVX2");
        }
#endif
    }
}

TEST(ByteScanner, LoweredCopiesTheBytesInLowercaseAndClassifiesThem) {
    // The '_' after \xA9 also ends that escape; a hex digit there would be taken into it.
    const std::string text = "Ab.Z-9\xC3\xA9_x.COM.example.ORG-0123456789-abcdefghijKLMNOPQRSTUV"
                             "wxyz.012345678";
    ASSERT_GE(text.size(), 64u);
    for (std::size_t size = 3; size <= 64; ++size) {
        // Every piece ends at the same byte of the text while its start moves back: size 3 gives
        // "xyz", with no capitals, and size 64 starts with "Ab.Z", which sets bits 0 and 3 of
        // upper.
        const std::string piece = text.substr(64 - size, size); // exactly `size` bytes
        char lowered[64];
        std::uint64_t upper = 0;
        const Scanner::Masks m = Scanner::Lowered(piece.data(), size, lowered, upper);
        std::string want = piece;
        std::uint64_t wantUpper = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (IsAsciiUpper(static_cast<std::uint8_t>(want[i]))) {
                // Only ASCII capitals move, 'A' (0x41) to 'a' (0x61); 0xC3 and 0xA9 must come
                // through unchanged.
                want[i] = static_cast<char>(want[i] + 32);
                wantUpper |= std::uint64_t{1} << i;
            }
        }
        EXPECT_EQ(std::string(lowered, size), want) << size;
        EXPECT_EQ(upper, wantUpper) << size;
        // For sizes below 16 the rest of the first 16 bytes must be zero. The array is not
        // initialized here, so those zeros have to come from Lowered: for size 3, bytes 3 to 15.
        for (std::size_t i = size; i < 16; ++i) {
            EXPECT_EQ(lowered[i], '\0') << size << ", byte " << i;
        }
        // The masks describe the lowered bytes, not the original piece. The IsAsciiUpper mask is
        // therefore expected to be empty, and upper is the only record of where capitals stood.
        ExpectSame(m, Expected(reinterpret_cast<const std::uint8_t*>(want.data()), size),
                   "size " + std::to_string(size));
    }
}

TEST(ByteScanner, NarrowingKeepsAsciiAndMarksTheRest) {
    std::u16string units;
    // Units from 0x8000 up, such as 0xD800 and U+FF0E, are negative when read as signed 16-bit
    // values, so a signed comparison with 0x80 would wrongly take them for ASCII.
    for (const char16_t u : {u'\0', u' ', u',', u'\x7f', u'\x80', u'\xa0', u'\u0120', u'\u012c',
                             u'\u013b', char16_t(0xD800), u'\uff0e', u'\uffff'}) {
        units += u;
    }
    // Twelve units become 24, one full step and a remainder of 8, and the second copy puts each
    // unit at a different position within its step.
    units += units; // past one 16-unit step
    std::uint8_t out[BlockSize] = {};
    NarrowUnits(units.data(), units.size(), out);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint8_t want = units[i] < 0x80 ? static_cast<std::uint8_t>(units[i]) : NonAscii;
        EXPECT_EQ(out[i], want) << "unit " << static_cast<unsigned>(units[i]);
    }
}

} // namespace
