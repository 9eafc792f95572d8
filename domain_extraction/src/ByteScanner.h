#pragma once

// The byte scanner: every SIMD instruction of the core is here, and nowhere else.
//
// A scanner is made of byte rules, plain constexpr predicates over one byte. It classifies
// a text 64 bytes at a time into one bit mask per rule (bit i for byte i), so that its
// callers visit only the bytes they need. Each rule is tested in the way that suits it,
// all computed from the rule at compile time and checked against it on all 256 bytes:
// - one byte value: a compare;
// - the bytes of 0x80 and above: their sign bits;
// - any other set: runs of consecutive values compared as ranges (SSE2), or the AND of
//   two 16-entry tables looked up by the byte's low and high halves (AVX2), or a 256-entry
//   table (the portable path, built with DOMAIN_EXTRACTION_NO_SIMD or without SSE2).
// The AVX2 path is chosen at run time, by the caller, where the processor has it.
// Highway 1.0.3 scanned as fast (bench/core CPU 59.8 vs 56.6 ms) but has no MinGW package: kept.

#include "Unaligned.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

// DOMAIN_EXTRACTION_NO_SIMD builds the portable code only (to test it on any machine).
#if !defined(DOMAIN_EXTRACTION_NO_SIMD) &&                                                         \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define DOMAIN_EXTRACTION_SSE2 1
#include <emmintrin.h>
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define DOMAIN_EXTRACTION_AVX2 1
#include <immintrin.h>
#endif
#endif

namespace domain_extraction::detail {

inline constexpr std::size_t BlockSize = 64;

/// A class of bytes.
using ByteRule = bool (*)(std::uint8_t) noexcept;

constexpr bool IsDotByte(std::uint8_t b) noexcept {
    return b == '.';
}

/// Part of a non-ASCII character in UTF-8.
constexpr bool IsHighByte(std::uint8_t b) noexcept {
    return b >= 0x80;
}

constexpr bool IsAsciiUpper(std::uint8_t b) noexcept {
    return b >= 'A' && b <= 'Z';
}

#if defined(DOMAIN_EXTRACTION_AVX2)
/// True when the processor runs AVX2 code.
inline bool HasAvx2() noexcept {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}
#endif

/// The byte values of one class as a few runs of consecutive values.
struct ByteRuns {
    struct Run {
        std::uint8_t first;
        std::uint8_t last;
    };
    Run runs[16] = {};
    std::size_t count = 0;
};

constexpr ByteRuns RunsOf(ByteRule inClass) {
    ByteRuns r;
    for (unsigned b = 0; b < 256; ++b) {
        if (!inClass(static_cast<std::uint8_t>(b))) {
            continue;
        }
        if (r.count != 0 && r.runs[r.count - 1].last + 1u == b) {
            r.runs[r.count - 1].last = static_cast<std::uint8_t>(b);
        } else if (r.count == std::size(r.runs)) {
            r.count = std::size(r.runs) + 1; // no room: reported by a static_assert
            return r;
        } else {
            r.runs[r.count++] = {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b)};
        }
    }
    return r;
}

enum class RuleShape { OneByte, High, Other };

constexpr RuleShape ShapeOf(ByteRule rule) {
    const ByteRuns r = RunsOf(rule);
    if (r.count == 1 && r.runs[0].first == r.runs[0].last) {
        return RuleShape::OneByte;
    }
    if (r.count == 1 && r.runs[0].first == 0x80 && r.runs[0].last == 0xFF) {
        return RuleShape::High;
    }
    return RuleShape::Other;
}

/// Two tables of 16 entries that give a byte's classes as the AND of the entry picked by
/// its low four bits and the one picked by its high four: each class bit stands for a set
/// of high halves that share the same set of low halves. A class takes one bit per
/// distinct set of low halves it has.
struct NibblePair {
    std::uint8_t low[16] = {};
    std::uint8_t high[16] = {};
    unsigned bitsUsed = 0;
};

/// Adds a class to the pair; returns its bits, or leaves bitsUsed past 8 when it does not fit.
constexpr std::uint8_t AddNibbleClass(NibblePair& t, ByteRule inClass) {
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
                t.bitsUsed = 9;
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

/// The table pairs of a scanner's rules: each rule that is not one byte nor the high half
/// goes into the first pair with room for it.
template <std::size_t Count> struct NibblePlan {
    NibblePair pairs[Count] = {};
    std::size_t pairCount = 0;
    std::size_t pairOf[Count] = {};
    std::uint8_t bitsOf[Count] = {};
    bool fits = true;
};

template <std::size_t Count>
constexpr NibblePlan<Count> MakeNibblePlan(const ByteRule (&rules)[Count]) {
    NibblePlan<Count> plan;
    for (std::size_t r = 0; r < Count; ++r) {
        if (ShapeOf(rules[r]) != RuleShape::Other) {
            continue;
        }
        bool placed = false;
        for (std::size_t k = 0; k < Count && !placed; ++k) {
            NibblePair trial = plan.pairs[k];
            const std::uint8_t bits = AddNibbleClass(trial, rules[r]);
            if (trial.bitsUsed <= 8) {
                plan.pairs[k] = trial;
                plan.pairOf[r] = k;
                plan.bitsOf[r] = bits;
                plan.pairCount = std::max(plan.pairCount, k + 1);
                placed = true;
            }
        }
        plan.fits = plan.fits && placed;
    }
    return plan;
}

#if defined(DOMAIN_EXTRACTION_SSE2)

/// 0xFF in each lane whose byte lies in run I of the rule's runs.
template <ByteRule Rule, std::size_t I> inline __m128i InRun(__m128i x) noexcept {
    constexpr ByteRuns::Run Bounds = RunsOf(Rule).runs[I];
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

template <ByteRule Rule, std::size_t... I>
inline __m128i InRuns(__m128i x, std::index_sequence<I...> /*runs*/) noexcept {
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, InRun<Rule, I>(x))), ...);
    return any;
}

/// The bits of the 16 bytes of x that the rule holds.
template <ByteRule Rule> inline unsigned Mask16(__m128i x) noexcept {
    if constexpr (ShapeOf(Rule) == RuleShape::High) {
        return static_cast<unsigned>(_mm_movemask_epi8(x));
    } else {
        return static_cast<unsigned>(
            _mm_movemask_epi8(InRuns<Rule>(x, std::make_index_sequence<RunsOf(Rule).count>())));
    }
}

#endif

template <ByteRule Rule> struct RuleTag {};

/// Classifies bytes by the rules, each rule one mask.
template <ByteRule... Rules> class ByteScanner {
public:
    static constexpr std::size_t Count = sizeof...(Rules);
    static constexpr ByteRule RuleList[Count] = {Rules...};

    template <ByteRule Rule> static constexpr std::size_t IndexOf() {
        // By the rules' types, not their addresses: GCC does not compare the addresses of
        // functions at compile time under the sanitizers.
        constexpr bool Matches[] = {std::is_same_v<RuleTag<Rule>, RuleTag<Rules>>...};
        std::size_t i = 0;
        while (i < Count && !Matches[i]) {
            ++i;
        }
        return i;
    }

    /// One mask per rule, bit i for byte i.
    struct Masks {
        std::uint64_t bits[Count] = {};

        template <ByteRule Rule> constexpr std::uint64_t of() const noexcept {
            static_assert(IndexOf<Rule>() < Count, "not a rule of this scanner");
            return bits[IndexOf<Rule>()];
        }
    };

    /// Classifies the 64 bytes at p (all of them must be readable).
    static Masks Block(const std::uint8_t* p) noexcept;

#if defined(DOMAIN_EXTRACTION_AVX2)
    /// The same masks with AVX2 (call only where HasAvx2()).
    __attribute__((target("avx2"))) static Masks BlockAvx2(const std::uint8_t* p) noexcept;
#endif

    /// Classifies the n <= 64 bytes at p, with AVX2 when Wide; no bit at or past n is set.
    template <bool Wide> static Masks Classify(const std::uint8_t* p, std::size_t n) noexcept {
        std::uint8_t block[BlockSize] = {};
        if (n != BlockSize) {
            std::copy(p, p + n, block);
            p = block;
        }
        Masks m = Wide ? BlockWide(p) : Block(p);
        if (n != BlockSize) {
            const std::uint64_t valid = (std::uint64_t{1} << n) - 1;
            for (std::uint64_t& bits : m.bits) {
                bits &= valid;
            }
        }
        return m;
    }

    /// Writes the `size` bytes (3 to 64) at p, reading none past them, to `lowered` with
    /// their ASCII letters in lowercase, then zeros up to its 16th byte (`lowered` has room
    /// for 64 bytes), and classifies the bytes written. `upper`: where the letters were
    /// uppercase.
    static Masks Lowered(const char* p, std::size_t size, char* lowered,
                         std::uint64_t& upper) noexcept;

private:
    static_assert(Count <= 8, "a scanner has at most eight rules");
    static constexpr NibblePlan<Count> Plan = MakeNibblePlan(RuleList);
    static constexpr bool HoldsZero = (Rules(0) || ...);
    static_assert(Plan.fits, "a rule needs more than the 8 bits of one table pair");

    static constexpr bool FollowsTheRules() {
        for (std::size_t r = 0; r < Count; ++r) {
            const ByteRuns runs = RunsOf(RuleList[r]);
            if (runs.count > std::size(runs.runs)) {
                return false;
            }
            if (ShapeOf(RuleList[r]) != RuleShape::Other) {
                continue;
            }
            const NibblePair& t = Plan.pairs[Plan.pairOf[r]];
            for (unsigned b = 0; b < 256; ++b) {
                const unsigned c = t.low[b & 15] & t.high[b >> 4];
                if (((c & Plan.bitsOf[r]) != 0) != RuleList[r](static_cast<std::uint8_t>(b))) {
                    return false;
                }
            }
        }
        return true;
    }
    static_assert(FollowsTheRules(), "the tables must hold what the rules say");

    static Masks BlockWide(const std::uint8_t* p) noexcept {
#if defined(DOMAIN_EXTRACTION_AVX2)
        return BlockAvx2(p);
#else
        return Block(p);
#endif
    }

#if defined(DOMAIN_EXTRACTION_SSE2)
    /// Adds the 16 bytes of x to the masks, at bit `at`, less their first `unseen`.
    template <std::size_t... I>
    static void Add16(__m128i x, unsigned unseen, std::size_t at, Masks& m,
                      std::index_sequence<I...> /*rules*/) {
        ((m.bits[I] |= std::uint64_t{Mask16<RuleList[I]>(x)} >> unseen << at), ...);
    }
    /// The 16 bytes at p[at, at + 16) where they lie in the `size` bytes; else, when `at`
    /// is 0, those bytes with zeros past them; else the last 16 bytes. Copied into a padded
    /// buffer instead, a 16-byte load would wait for the copy's narrower stores.
    static __m128i LoadChunk(const char* p, std::size_t at, std::size_t size) noexcept;
#else
    struct Table {
        std::uint8_t bits[256];
    };
    static constexpr Table MakeTable() {
        Table t{};
        for (unsigned b = 0; b < 256; ++b) {
            for (std::size_t r = 0; r < Count; ++r) {
                if (RuleList[r](static_cast<std::uint8_t>(b))) {
                    t.bits[b] = static_cast<std::uint8_t>(t.bits[b] | 1u << r);
                }
            }
        }
        return t;
    }
    static constexpr Table Classes = MakeTable();
#endif

#if defined(DOMAIN_EXTRACTION_AVX2)
    template <std::size_t I>
    __attribute__((target("avx2"))) static std::uint32_t Mask32(__m256i x, const __m256i* classes) {
        if constexpr (ShapeOf(RuleList[I]) == RuleShape::High) {
            return static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
        } else if constexpr (ShapeOf(RuleList[I]) == RuleShape::OneByte) {
            const auto b = static_cast<char>(RunsOf(RuleList[I]).runs[0].first);
            return static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(b))));
        } else {
            const __m256i bits = _mm256_set1_epi8(static_cast<char>(Plan.bitsOf[I]));
            const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(classes[Plan.pairOf[I]], bits),
                                                   _mm256_setzero_si256());
            return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
        }
    }
    template <std::size_t... I>
    __attribute__((target("avx2"))) static void Add32(__m256i x, const __m256i* classes,
                                                      unsigned shift, Masks& m,
                                                      std::index_sequence<I...> /*rules*/) {
        ((m.bits[I] |= std::uint64_t{Mask32<I>(x, classes)} << shift), ...);
    }
#endif
};

#if defined(DOMAIN_EXTRACTION_SSE2)

template <ByteRule... Rules>
inline typename ByteScanner<Rules...>::Masks
ByteScanner<Rules...>::Block(const std::uint8_t* p) noexcept {
    Masks m;
    for (unsigned i = 0; i < 4; ++i) {
        const __m128i x =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + std::size_t{16} * i));
        Add16(x, 0, std::size_t{16} * i, m, std::make_index_sequence<Count>());
    }
    return m;
}

template <ByteRule... Rules>
inline __m128i ByteScanner<Rules...>::LoadChunk(const char* p, std::size_t at,
                                                std::size_t size) noexcept {
    if (at + 16 <= size) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    }
    if (size >= 16) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + size - 16));
    }
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (size >= 8) {
        low = Load64(p);
        high = size > 8 ? Load64(p + size - 8) >> (8 * (16 - size)) : 0;
    } else if (size >= 4) {
        low = Load32(p) | Load32(p + size - 4) << (8 * (size - 4));
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            low |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        }
    }
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

#else

template <ByteRule... Rules>
inline typename ByteScanner<Rules...>::Masks
ByteScanner<Rules...>::Block(const std::uint8_t* p) noexcept {
    Masks m;
    for (unsigned i = 0; i < BlockSize; ++i) {
        const unsigned c = Classes.bits[p[i]];
        for (std::size_t r = 0; r < Count; ++r) {
            m.bits[r] |= std::uint64_t{(c >> r) & 1u} << i;
        }
    }
    return m;
}

#endif

#if defined(DOMAIN_EXTRACTION_AVX2)

template <ByteRule... Rules>
__attribute__((target("avx2"))) inline typename ByteScanner<Rules...>::Masks
ByteScanner<Rules...>::BlockAvx2(const std::uint8_t* p) noexcept {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    Masks m;
    for (unsigned half = 0; half < 2; ++half) {
        const __m256i x =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + std::size_t{32} * half));
        const __m256i lowHalves = _mm256_and_si256(x, nibble);
        const __m256i highHalves = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
        __m256i classes[Plan.pairCount == 0 ? 1 : Plan.pairCount];
        for (std::size_t k = 0; k < Plan.pairCount; ++k) {
            const __m256i low = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(Plan.pairs[k].low)));
            const __m256i high = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(Plan.pairs[k].high)));
            classes[k] = _mm256_and_si256(_mm256_shuffle_epi8(low, lowHalves),
                                          _mm256_shuffle_epi8(high, highHalves));
        }
        Add32(x, classes, 32 * half, m, std::make_index_sequence<Count>());
    }
    return m;
}

#endif

template <ByteRule... Rules>
inline typename ByteScanner<Rules...>::Masks
ByteScanner<Rules...>::Lowered(const char* p, std::size_t size, char* lowered,
                               std::uint64_t& upper) noexcept {
    Masks m;
    upper = 0;
#if defined(DOMAIN_EXTRACTION_SSE2)
    for (std::size_t at = 0; at < size; at += 16) {
        // The last chunk may start before `at`: its first bits are dropped.
        const std::size_t from = at + 16 <= size || size < 16 ? at : size - 16;
        const auto unseen = static_cast<unsigned>(at - from);
        __m128i x = LoadChunk(p, at, size);
        const __m128i isUpper =
            InRuns<IsAsciiUpper>(x, std::make_index_sequence<RunsOf(IsAsciiUpper).count>());
        x = _mm_or_si128(x, _mm_and_si128(isUpper, _mm_set1_epi8(0x20)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lowered + from), x);
        upper |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(isUpper))} >> unseen << at;
        Add16(x, unseen, at, m, std::make_index_sequence<Count>());
    }
    if (size < 16 && HoldsZero) {
        for (std::uint64_t& bits : m.bits) {
            bits &= (std::uint64_t{1} << size) - 1; // not the zeros past the bytes
        }
    }
#else
    for (std::size_t i = 0; i < size; ++i) {
        const auto original = static_cast<std::uint8_t>(p[i]);
        upper |= std::uint64_t{IsAsciiUpper(original)} << i;
        const auto b = static_cast<std::uint8_t>(IsAsciiUpper(original) ? original + 32 : original);
        lowered[i] = static_cast<char>(b);
        const unsigned c = Classes.bits[b];
        for (std::size_t r = 0; r < Count; ++r) {
            m.bits[r] |= std::uint64_t{(c >> r) & 1u} << i;
        }
    }
    std::fill(lowered + size, lowered + std::max<std::size_t>(size, 16), '\0');
#endif
    return m;
}

/// A byte that no name may hold stands for every non-ASCII UTF-16 unit.
inline constexpr std::uint8_t NonAscii = 0x80;

/// Narrows n <= 64 UTF-16 units to bytes: a unit below 0x80 becomes the same byte, every
/// other unit becomes NonAscii.
inline void NarrowUnits(const char16_t* in, std::size_t n, std::uint8_t* out) noexcept {
    std::size_t i = 0;
#if defined(DOMAIN_EXTRACTION_SSE2)
    const __m128i limit = _mm_set1_epi16(static_cast<short>(NonAscii));
    for (; i + 16 <= n; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        // min(unit, 0x80) without SSE4.1: unit - saturating(unit - 0x80).
        a = _mm_sub_epi16(a, _mm_subs_epu16(a, limit));
        b = _mm_sub_epi16(b, _mm_subs_epu16(b, limit));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i) {
        out[i] = in[i] < NonAscii ? static_cast<std::uint8_t>(in[i]) : NonAscii;
    }
}

} // namespace domain_extraction::detail
