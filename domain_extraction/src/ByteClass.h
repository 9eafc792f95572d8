#pragma once

// The byte classes that the tokenizer and the Clean engine share, and the block
// classifiers that compute them 64 bytes at a time. Everything here follows from the two
// unit rules, IsDelimiter and IsNameUnit: the run comparisons of the SSE2 classifier and
// the AVX2 nibble tables are computed from them at compile time.
// Highway 1.0.3 scanned as fast (bench/core CPU 59.8 vs 56.6 ms) but has no MinGW package: kept.
//
// The engine works on bytes. UTF-8 arrives as bytes; UTF-16 is narrowed first: a unit
// below 0x80 becomes the same byte, every other unit becomes 0x80. Every delimiter is
// ASCII and no name holds a byte of 0x80 or more, so both encodings cut and judge
// tokens alike.

#include "domain_extraction/DomainName.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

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

/// The bytes that separate tokens: those of the units that do (IsDelimiter).
constexpr bool IsDelimiterByte(std::uint8_t b) noexcept {
    return IsDelimiter(b);
}

/// The bytes a name may hold: those of the units it may hold (IsNameUnit).
constexpr bool IsNameByte(std::uint8_t b) noexcept {
    return IsNameUnit(b);
}

// Everything below is derived from the two rules above; these are what it relies on.
constexpr bool NoClassAtOrAbove(unsigned first) {
    for (unsigned b = first; b < 256; ++b) {
        if (IsDelimiterByte(static_cast<std::uint8_t>(b)) ||
            IsNameByte(static_cast<std::uint8_t>(b))) {
            return false;
        }
    }
    return true;
}
static_assert(NoClassAtOrAbove(NonAscii), "delimiters and name bytes must be ASCII");
static_assert(IsNameByte('.') && !IsDelimiterByte('.'), "names are cut at their dots");

/// One bit per byte of a block (bit i for byte i).
struct BlockMasks {
    std::uint64_t delimiter; ///< separates tokens
    std::uint64_t dot;       ///< '.'
    std::uint64_t bad;       ///< neither a delimiter nor allowed in a name
};

/// The byte values of one class as a few runs of consecutive values.
struct ByteRuns {
    struct Run {
        std::uint8_t first;
        std::uint8_t last;
    };
    Run runs[16] = {};
    std::size_t count = 0;
};

constexpr ByteRuns RunsOf(bool (*inClass)(std::uint8_t) noexcept) {
    ByteRuns r;
    for (unsigned b = 0; b < 256; ++b) {
        if (!inClass(static_cast<std::uint8_t>(b))) {
            continue;
        }
        if (r.count != 0 && r.runs[r.count - 1].last + 1u == b) {
            r.runs[r.count - 1].last = static_cast<std::uint8_t>(b);
        } else if (r.count == std::size(r.runs)) {
            r.count = std::size(r.runs) + 1; // no room: reported by the static_assert below
            return r;
        } else {
            r.runs[r.count++] = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b)};
        }
    }
    return r;
}

inline constexpr ByteRuns DelimiterRuns = RunsOf(IsDelimiterByte);
inline constexpr ByteRuns NameRuns = RunsOf(IsNameByte);
static_assert(DelimiterRuns.count <= std::size(ByteRuns{}.runs) &&
                  NameRuns.count <= std::size(ByteRuns{}.runs),
              "the byte rules need more runs than ByteRuns holds");

#if defined(DOMAIN_EXTRACTION_SSE2)

/// 0xFF in each lane whose byte lies in the run.
template <const ByteRuns& Runs, std::size_t I> inline __m128i InRun(__m128i x) noexcept {
    constexpr ByteRuns::Run Bounds = Runs.runs[I];
    const auto le = [](__m128i v, std::uint8_t limit) {
        return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(static_cast<char>(limit))), v);
    };
    if constexpr (Bounds.first == Bounds.last) {
        return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(Bounds.first)));
    } else if constexpr (Bounds.first == 0) {
        return le(x, Bounds.last);
    } else {
        return le(_mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(Bounds.first))),
                  static_cast<std::uint8_t>(Bounds.last - Bounds.first));
    }
}

template <const ByteRuns& Runs, std::size_t... I>
inline __m128i InRuns(__m128i x, std::index_sequence<I...>) noexcept {
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, InRun<Runs, I>(x))), ...);
    return any;
}

inline void Classify16(const std::uint8_t* p, unsigned& delimiter, unsigned& dot, unsigned& bad) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i isDelim =
        InRuns<DelimiterRuns>(x, std::make_index_sequence<DelimiterRuns.count>());
    const __m128i isName = InRuns<NameRuns>(x, std::make_index_sequence<NameRuns.count>());
    const __m128i isDot = _mm_cmpeq_epi8(x, _mm_set1_epi8('.'));
    delimiter = static_cast<unsigned>(_mm_movemask_epi8(isDelim));
    dot = static_cast<unsigned>(_mm_movemask_epi8(isDot));
    bad = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(isDelim, isName))) ^ 0xFFFFu;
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

/// A byte's classes as the AND of two table entries, one picked by its low four bits and
/// one by its high four: each class bit stands for a set of high halves that share the
/// same set of low halves. A class takes one bit per distinct set of low halves it has.
struct NibbleTables {
    std::uint8_t low[16] = {};
    std::uint8_t high[16] = {};
    std::uint8_t delimiterBits = 0;
    std::uint8_t nameBits = 0;
    unsigned bitsUsed = 0;
};

constexpr std::uint8_t AddNibbleClass(NibbleTables& t, bool (*inClass)(std::uint8_t) noexcept) {
    std::uint16_t lowSets[16] = {};
    std::uint8_t bitOfHigh[16] = {};
    std::uint8_t classBits = 0;
    for (unsigned high = 0; high < 16; ++high) {
        for (unsigned low = 0; low < 16; ++low) {
            if (inClass(static_cast<std::uint8_t>(high << 4 | low))) {
                lowSets[high] = static_cast<std::uint16_t>(lowSets[high] | 1u << low);
            }
        }
        if (lowSets[high] == 0) {
            continue;
        }
        for (unsigned earlier = 0; earlier < high && bitOfHigh[high] == 0; ++earlier) {
            if (lowSets[earlier] == lowSets[high]) {
                bitOfHigh[high] = bitOfHigh[earlier];
            }
        }
        if (bitOfHigh[high] == 0) {
            if (t.bitsUsed == 8) {
                t.bitsUsed = 9; // no room: reported by the static_assert below
                return classBits;
            }
            bitOfHigh[high] = static_cast<std::uint8_t>(1u << t.bitsUsed++);
            for (unsigned low = 0; low < 16; ++low) {
                if ((static_cast<unsigned>(lowSets[high]) >> low) & 1u) {
                    t.low[low] = static_cast<std::uint8_t>(t.low[low] | bitOfHigh[high]);
                }
            }
        }
        t.high[high] = static_cast<std::uint8_t>(t.high[high] | bitOfHigh[high]);
        classBits = static_cast<std::uint8_t>(classBits | bitOfHigh[high]);
    }
    return classBits;
}

constexpr NibbleTables MakeNibbleTables() {
    NibbleTables t;
    t.delimiterBits = AddNibbleClass(t, IsDelimiterByte);
    t.nameBits = AddNibbleClass(t, IsNameByte);
    return t;
}

inline constexpr NibbleTables Nibbles = MakeNibbleTables();
static_assert(Nibbles.bitsUsed <= 8, "the byte rules need more than the 8 bits of one table pair");

constexpr bool NibblesFollowTheRules() {
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned c = Nibbles.low[b & 15] & Nibbles.high[b >> 4];
        if (((c & Nibbles.delimiterBits) != 0) != IsDelimiterByte(static_cast<std::uint8_t>(b)) ||
            ((c & Nibbles.nameBits) != 0) != IsNameByte(static_cast<std::uint8_t>(b))) {
            return false;
        }
    }
    return true;
}
static_assert(NibblesFollowTheRules());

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

/// The same masks with AVX2: each byte's classes from the two nibble tables (Nibbles).
__attribute__((target("avx2"))) inline BlockMasks
ClassifyBlockAvx2(const std::uint8_t* p) noexcept {
    const __m256i low =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Nibbles.low)));
    const __m256i high = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(Nibbles.high)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i delimiterBits = _mm256_set1_epi8(static_cast<char>(Nibbles.delimiterBits));
    const __m256i classBits =
        _mm256_set1_epi8(static_cast<char>(Nibbles.delimiterBits | Nibbles.nameBits));
    const __m256i dot = _mm256_set1_epi8('.');
    BlockMasks m{0, 0, 0};
    for (unsigned half = 0; half < 2; ++half) {
        const __m256i x =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + std::size_t{32} * half));
        const __m256i lo = _mm256_shuffle_epi8(low, _mm256_and_si256(x, nibble));
        const __m256i hi =
            _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
        const __m256i c = _mm256_and_si256(lo, hi);
        const __m256i notDelimiter = _mm256_cmpeq_epi8(_mm256_and_si256(c, delimiterBits), zero);
        const __m256i bad = _mm256_cmpeq_epi8(_mm256_and_si256(c, classBits), zero);
        const unsigned shift = 32 * half;
        m.delimiter |=
            std::uint64_t{~static_cast<std::uint32_t>(_mm256_movemask_epi8(notDelimiter))} << shift;
        m.dot |= std::uint64_t{static_cast<std::uint32_t>(
                     _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, dot)))}
                 << shift;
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
