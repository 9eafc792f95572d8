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

// DOMAIN_EXTRACTION_NO_SIMD builds the portable code only (to test it on any machine).
#if !defined(DOMAIN_EXTRACTION_NO_SIMD) &&                                                         \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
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
        Classify16(p + std::size_t{16} * i, d, t, b);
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

#if defined(DOMAIN_EXTRACTION_SSE2) && (defined(__GNUC__) || defined(__clang__)) &&                \
    (defined(__x86_64__) || defined(__i386__))
#define DOMAIN_EXTRACTION_AVX2 1
}
#include <immintrin.h>
namespace domain_extraction::detail {

/// True when the processor runs AVX2 code.
inline bool HasAvx2() noexcept {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

/// The same masks with AVX2, by looking up each byte's two halves in two small tables
/// and and-ing the results. The bits: 0x01 0x00-0x1F, 0x02 ' ' and ',', 0x04 ';' (the
/// delimiters); 0x08 '-' and '.', 0x10 digits, 0x20 and 0x40 letters (the name bytes);
/// 0x80 the dot. A byte of 0x80 or more finds nothing in the high table.
__attribute__((target("avx2"))) inline BlockMasks
ClassifyBlockAvx2(const std::uint8_t* p) noexcept {
    const __m256i low = _mm256_setr_epi8(
        // 0     1     2     3     4     5     6     7     8     9     A     B     C     D     E F
        0x53, 0x71, 0x71, 0x71, 0x71, 0x71, 0x71, 0x71, 0x71, 0x71, 0x61, 0x25, 0x23, 0x29,
        static_cast<char>(0xA9), 0x21, 0x53, 0x71, 0x71, 0x71, 0x71, 0x71, 0x71, 0x71, 0x71, 0x71,
        0x61, 0x25, 0x23, 0x29, static_cast<char>(0xA9), 0x21);
    const __m256i high = _mm256_setr_epi8(
        0x01, 0x01, static_cast<char>(0x8A), 0x14, 0x20, 0x40, 0x20, 0x40, 0, 0, 0, 0, 0, 0, 0, 0,
        0x01, 0x01, static_cast<char>(0x8A), 0x14, 0x20, 0x40, 0x20, 0x40, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    BlockMasks m{0, 0, 0};
    for (unsigned half = 0; half < 2; ++half) {
        const __m256i x =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + std::size_t{32} * half));
        const __m256i lo = _mm256_shuffle_epi8(low, _mm256_and_si256(x, nibble));
        const __m256i hi =
            _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
        const __m256i c = _mm256_and_si256(lo, hi);
        const __m256i notDelimiter =
            _mm256_cmpeq_epi8(_mm256_and_si256(c, _mm256_set1_epi8(0x07)), zero);
        const __m256i bad = _mm256_cmpeq_epi8(_mm256_and_si256(c, _mm256_set1_epi8(0x7F)), zero);
        const unsigned shift = 32 * half;
        m.delimiter |=
            std::uint64_t{~static_cast<std::uint32_t>(_mm256_movemask_epi8(notDelimiter))} << shift;
        m.dot |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(c))} << shift;
        m.bad |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(bad))} << shift;
    }
    return m;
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
