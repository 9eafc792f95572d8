#pragma once

// The one definition of the byte classes that the tokenizer and the Clean engine share,
// and the block classifier that computes them 64 bytes at a time.
//
// The engine works on bytes. UTF-8 arrives as bytes; UTF-16 is narrowed first: a unit
// below 0x80 becomes the same byte, every other unit becomes 0x80. Every delimiter is
// ASCII and no name holds a byte of 0x80 or more, so both encodings cut and judge
// tokens alike.

#include "domain_extraction/Clean.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define DOMAIN_EXTRACTION_SSE2 1
#include <emmintrin.h>
#endif

namespace domain_extraction::detail {

inline constexpr std::size_t BlockSize = 64;

/// A byte that no name may hold stands for every non-ASCII UTF-16 unit.
inline constexpr std::uint8_t NonAscii = 0x80;

/// The bytes that separate tokens: 0x00 to 0x20, ',' and ';'.
constexpr bool IsDelimiterByte(std::uint8_t b) noexcept {
    return b <= 0x20 || b == ',' || b == ';';
}

/// The bytes a name may hold: ASCII letters, digits, '-' and '.'.
constexpr bool IsNameByte(std::uint8_t b) noexcept {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
           b == '.';
}

/// One bit per byte of a block (bit i for byte i).
struct BlockMasks {
    std::uint64_t delimiter; ///< separates tokens
    std::uint64_t dot;       ///< '.'
    std::uint64_t bad;       ///< neither a delimiter nor allowed in a name
};

#if defined(DOMAIN_EXTRACTION_SSE2)

inline void Classify16(const std::uint8_t* p, unsigned& delimiter, unsigned& dot, unsigned& bad) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto le = [](__m128i v, int limit) {
        return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(static_cast<char>(limit))), v);
    };
    const __m128i isDelim =
        _mm_or_si128(le(x, 0x20), _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(',')),
                                               _mm_cmpeq_epi8(x, _mm_set1_epi8(';'))));
    const __m128i isDot = _mm_cmpeq_epi8(x, _mm_set1_epi8('.'));
    const __m128i folded = _mm_or_si128(x, _mm_set1_epi8(0x20));
    const __m128i isLetter = le(_mm_sub_epi8(folded, _mm_set1_epi8('a')), 'z' - 'a');
    const __m128i isDigit = le(_mm_sub_epi8(x, _mm_set1_epi8('0')), 9);
    const __m128i isHyphenOrDot = le(_mm_sub_epi8(x, _mm_set1_epi8('-')), 1);
    const __m128i ok =
        _mm_or_si128(_mm_or_si128(isLetter, isDigit), _mm_or_si128(isHyphenOrDot, isDelim));
    delimiter = static_cast<unsigned>(_mm_movemask_epi8(isDelim));
    dot = static_cast<unsigned>(_mm_movemask_epi8(isDot));
    bad = static_cast<unsigned>(_mm_movemask_epi8(ok)) ^ 0xFFFFu;
}

/// Classifies the 64 bytes at p (all of them must be readable).
inline BlockMasks ClassifyBlock(const std::uint8_t* p) noexcept {
    BlockMasks m{0, 0, 0};
    for (unsigned i = 0; i < 4; ++i) {
        unsigned d = 0;
        unsigned t = 0;
        unsigned b = 0;
        Classify16(p + 16 * i, d, t, b);
        m.delimiter |= std::uint64_t{d} << (16 * i);
        m.dot |= std::uint64_t{t} << (16 * i);
        m.bad |= std::uint64_t{b} << (16 * i);
    }
    return m;
}

/// Narrows n <= 64 UTF-16 units to bytes (see NonAscii).
inline void NarrowUnits(const char16_t* in, std::size_t n, std::uint8_t* out) noexcept {
    std::size_t i = 0;
    const __m128i limit = _mm_set1_epi16(static_cast<short>(NonAscii));
    for (; i + 16 <= n; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        // min(unit, 0x80) without SSE4.1: unit - saturating(unit - 0x80).
        a = _mm_sub_epi16(a, _mm_subs_epu16(a, limit));
        b = _mm_sub_epi16(b, _mm_subs_epu16(b, limit));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
    for (; i < n; ++i) {
        out[i] = in[i] < NonAscii ? static_cast<std::uint8_t>(in[i]) : NonAscii;
    }
}

#else

struct ClassTable {
    std::uint8_t bits[256];
};

inline constexpr ClassTable MakeClassTable() {
    ClassTable t{};
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        t.bits[b] =
            static_cast<std::uint8_t>((IsDelimiterByte(byte) ? 1 : 0) | (byte == '.' ? 2 : 0) |
                                      (!IsDelimiterByte(byte) && !IsNameByte(byte) ? 4 : 0));
    }
    return t;
}

inline constexpr ClassTable Classes = MakeClassTable();

inline BlockMasks ClassifyBlock(const std::uint8_t* p) noexcept {
    BlockMasks m{0, 0, 0};
    for (unsigned i = 0; i < BlockSize; ++i) {
        const std::uint64_t c = Classes.bits[p[i]];
        m.delimiter |= (c & 1u) << i;
        m.dot |= ((c >> 1) & 1u) << i;
        m.bad |= ((c >> 2) & 1u) << i;
    }
    return m;
}

inline void NarrowUnits(const char16_t* in, std::size_t n, std::uint8_t* out) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = in[i] < NonAscii ? static_cast<std::uint8_t>(in[i]) : NonAscii;
    }
}

#endif

/// Classifies the n < 64 bytes at p; the masks hold no bit at or past n.
inline BlockMasks ClassifyPartialBlock(const std::uint8_t* p, std::size_t n) noexcept {
    std::uint8_t block[BlockSize] = {};
    for (std::size_t i = 0; i < n; ++i) {
        block[i] = p[i];
    }
    BlockMasks m = ClassifyBlock(block);
    const std::uint64_t valid = (std::uint64_t{1} << n) - 1;
    m.delimiter &= valid;
    m.dot &= valid;
    m.bad &= valid;
    return m;
}

} // namespace domain_extraction::detail
