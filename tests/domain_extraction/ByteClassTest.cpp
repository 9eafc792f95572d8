// The block classifiers against the byte rules they stand for, on every byte value at
// every position of a block.

#include "ByteClass.h"

#include <gtest/gtest.h>

namespace {

using namespace domain_extraction::detail;

// Builds the reference masks one byte at a time: bit i of each mask speaks for block[i], and bad
// collects what is neither a delimiter nor a name byte.
BlockMasks Expected(const std::uint8_t* block) {
    BlockMasks m{0, 0, 0};
    for (unsigned i = 0; i < BlockSize; ++i) {
        const std::uint8_t b = block[i];
        // The bool is widened to 64 bits before the shift, since shifting an int by 32 or more
        // would be undefined.
        m.delimiter |= std::uint64_t{IsDelimiterByte(b)} << i;
        m.dot |= std::uint64_t{b == '.'} << i;
        m.bad |= std::uint64_t{!IsDelimiterByte(b) && !IsNameByte(b)} << i;
    }
    return m;
}

void ExpectSame(const BlockMasks& actual, const BlockMasks& expected, unsigned rotation) {
    EXPECT_EQ(actual.delimiter, expected.delimiter) << "rotation " << rotation;
    EXPECT_EQ(actual.dot, expected.dot) << "rotation " << rotation;
    EXPECT_EQ(actual.bad, expected.bad) << "rotation " << rotation;
}

TEST(ByteClass, ClassifiersFollowTheByteRules) {
    // The rotation moves each value to another position: at start 64, block[0] holds 64 with
    // rotation 0 and 71 with rotation 7.
    for (unsigned rotation = 0; rotation < 256; rotation += 7) {
        std::uint8_t block[BlockSize];
        for (unsigned start = 0; start < 256; start += BlockSize) {
            for (unsigned i = 0; i < BlockSize; ++i) {
                block[i] = static_cast<std::uint8_t>((start + i + rotation) % 256);
            }
            const BlockMasks expected = Expected(block);
            ExpectSame(ClassifyBlock(block), expected, rotation);
#if defined(DOMAIN_EXTRACTION_AVX2)
            // Being compiled in does not mean the processor has AVX2, and running its instructions
            // without it would crash the test.
            if (HasAvx2()) {
                ExpectSame(ClassifyBlockAvx2(block), expected, rotation);
            }
#endif
        }
    }
}

TEST(ByteClass, PartialBlockHasNoBitsPastItsEnd) {
    std::uint8_t bytes[BlockSize];
    for (unsigned i = 0; i < BlockSize; ++i) {
        bytes[i] = i % 3 == 0 ? ' ' : i % 3 == 1 ? '.' : '_';
    }
    for (std::size_t n = 0; n < BlockSize; ++n) {
        const BlockMasks m = ClassifyPartialBlock(bytes, n);
        // For n = 3 the subtraction gives binary 111, so past covers bits 3 to 63. For n = 0 it
        // covers every bit, so an empty piece must give empty masks. A shift by 64 would be
        // undefined, so n has to stay below that.
        const std::uint64_t past = ~((std::uint64_t{1} << n) - 1);
        EXPECT_EQ((m.delimiter | m.dot | m.bad) & past, 0u) << n;
    }
}

TEST(ByteClass, NarrowingKeepsAsciiAndMarksTheRest) {
    std::u16string units;
    // U+0120, U+012C and U+013B have the low bytes of space, ',' and ';', so a narrowing that just
    // dropped the high byte would turn them into delimiters.
    for (const char16_t u : {u'\0', u' ', u',', u'\x7f', u'\x80', u'\xa0', u'\u0120', u'\u012c',
                             u'\u013b', char16_t(0xD800), u'\uff0e', u'\uffff'}) {
        units += u;
    }
    units += units; // past one 16-unit step
    std::uint8_t out[BlockSize] = {};
    NarrowUnits(units.data(), units.size(), out);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint8_t want = units[i] < 0x80 ? static_cast<std::uint8_t>(units[i]) : NonAscii;
        EXPECT_EQ(out[i], want) << "unit " << static_cast<unsigned>(units[i]);
    }
}

} // namespace
