#include "domain_extraction/DomainCollector.h"

#include "CollectorState.h"
#include "NameSet.h"
#include "TokenScanner.h"
#include "domain_extraction/DomainName.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace domain_extraction {

using detail::BlockSize;

namespace {

/// One bit per byte of a block (bit i for byte i).
struct BlockMasks {
    std::uint64_t delimiter; ///< separates tokens
    std::uint64_t dot;       ///< '.'
    std::uint64_t bad;       ///< neither a delimiter nor allowed in a name
};

/// Classifies the n <= 64 bytes at p, with AVX2 when Wide; no bit at or past n is set.
template <bool Wide> BlockMasks ClassifyTokens(const std::uint8_t* p, std::size_t n) noexcept {
    const detail::TokenScanner::Masks m = detail::TokenScanner::Classify<Wide>(p, n);
    return {m.of<detail::IsDelimiterByte>(), m.of<detail::IsDotByte>(), m.of<detail::IsBadByte>()};
}

/// The masks of the blocks in view while the scan is at the one at `base`.
struct BlockView {
    std::size_t base;
    BlockMasks previous;
    BlockMasks now;
    BlockMasks next;
};

constexpr std::uint64_t Below(unsigned bit) noexcept {
    return bit >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit) - 1;
}

constexpr std::uint64_t FromBit(unsigned bit) noexcept {
    return ~Below(bit);
}

/// The dots of a block to visit. After a token that ran past the previous block
/// (`pendingSkip`), only those after the block's first delimiter: the bytes before it
/// belong to that token. The first delimiter ends the skip.
std::uint64_t DotsToVisit(const BlockMasks& m, bool& pendingSkip) noexcept {
    if (!pendingSkip) {
        return m.dot;
    }
    if (m.delimiter == 0) {
        return 0;
    }
    pendingSkip = false;
    return m.dot & FromBit(static_cast<unsigned>(std::countr_zero(m.delimiter)));
}

} // namespace

// How the engine finds names quickly, and why it agrees with IsDomainName.
//
// A token from the tokenizer holds no byte of 0x20 or less, so the 8-bit round trips of
// the domain-name test only ever trim the one dot they blank, and a token with any
// non-ASCII unit is rejected whatever the round trip makes of it. For such tokens the
// test is: at most 71 bytes, a dot, no two dots in a row, and after removing one final
// and then one leading dot something is left, made only of letters, digits, '-' and '.'.
//
// Only tokens with a dot can pass, so the engine classifies 64 bytes at a time into
// bit masks and visits the dots alone: each dot's token is bounded by the delimiter
// mask and judged by the "bad" and dot masks; tokens without a dot are never visited.
// A token that crosses into the next block, or starts in the previous one, is judged by
// that block's masks too; only a token longer than a block is read byte by byte. One
// that crosses a piece is carried (at most 71 bytes) or, once longer, skipped to its end
// without being kept. Accepted names go through a short queue to the name table (see
// NameSet), so that the table's cache misses overlap with the scanning.
struct DomainCollector::Impl final : detail::CollectorState {
    Impl();

    detail::NameSet names;

    // Accepted names wait here, their table slot already being fetched, for a few more
    // names to be found before they are looked up: the lookups' cache misses overlap.
    // They point into the piece being fed, so feed() empties the queue before it returns.
    struct Candidate {
        const std::uint8_t* name;
        std::size_t length;
        std::uint64_t hash;
    };
    static constexpr std::size_t QueueSize = 16;
    Candidate queue[QueueSize] = {};
    std::size_t queueHead = 0;
    std::size_t queued = 0;

    std::uint8_t carry[MaxTokenLength + 1] = {};
    std::size_t carryLength = 0;
    bool skipping = false; ///< inside a token already known to be too long
    std::uint8_t narrowed[16 * 1024] = {};

    void feedUtf8(std::string_view bytes) override {
        feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    void feedUtf16(std::u16string_view units) override;
    void endToken() override { end(); }
    std::size_t count() const noexcept override { return names.size(); }
    std::string_view joined() const noexcept override { return names.joined(); }

    void feed(const std::uint8_t* data, std::size_t n);
    void end();
    /// Classifies without AVX2 whatever the processor, as tests ask.
    void useBaselineScan() { scan_ = &Impl::scanWith<false>; }

private:
    static bool Acceptable(const std::uint8_t* token, std::size_t length);
    void keep(const std::uint8_t* token, std::size_t length);
    void keepNow(const std::uint8_t* token, std::size_t length);
    void flush();
    template <bool Wide> void scanWith(const std::uint8_t* data, std::size_t n, bool skipFirst);
    void judgeEndedToken(const std::uint8_t* data, const BlockView& v, std::size_t start,
                         unsigned e);
    bool judgeOverrunningToken(const std::uint8_t* data, std::size_t n, const BlockView& v,
                               std::size_t start);
#if defined(DOMAIN_EXTRACTION_AVX2)
    __attribute__((target("avx2"), flatten)) void scanAvx2(const std::uint8_t* data, std::size_t n,
                                                           bool skipFirst) {
        scanWith<true>(data, n, skipFirst);
    }
#endif
    void leave(const std::uint8_t* data, std::size_t n, std::size_t tokenStart);

    /// Finds and keeps the names of one piece: scanWith<true> built for AVX2 where the
    /// processor has it (chosen once, here). With skipFirst, the bytes up to the first
    /// delimiter belong to a token that has already been dealt with. The piece's last,
    /// unfinished token is left in the carry (or marked as skipped).
    void (Impl::*scan_)(const std::uint8_t* data, std::size_t n,
                        bool skipFirst) = &Impl::scanWith<false>;
};

DomainCollector::Impl::Impl() {
#if defined(DOMAIN_EXTRACTION_AVX2)
    if (detail::HasAvx2()) {
        scan_ = &Impl::scanAvx2;
    }
#endif
}

namespace {

constexpr auto Limit = MaxTokenLength;

} // namespace

// Strips one final and then one leading dot from an accepted token and queues the rest,
// if any, to be kept. The token stays readable until flush().
inline void DomainCollector::Impl::keep(const std::uint8_t* token, std::size_t length) {
    if (token[length - 1] == '.') {
        --length;
    }
    if (length != 0 && token[0] == '.') {
        ++token;
        --length;
    }
    if (length == 0) {
        return;
    }
    if (queued == QueueSize) {
        const Candidate& oldest = queue[queueHead];
        names.insert(reinterpret_cast<const char*>(oldest.name), oldest.length, oldest.hash);
        queueHead = (queueHead + 1) % QueueSize;
        --queued;
    }
    const std::uint64_t hash = detail::NameSet::Hash(reinterpret_cast<const char*>(token), length);
    names.prefetch(hash);
    if (queued >= QueueSize / 2) {
        // Halfway through the queue this one's slot has arrived: fetch the name it holds.
        names.prefetchName(queue[(queueHead + queued - QueueSize / 2) % QueueSize].hash);
    }
    queue[(queueHead + queued) % QueueSize] = Candidate{token, length, hash};
    ++queued;
}

// Keeps an accepted token at once (it lives in the carry, which is about to change).
void DomainCollector::Impl::keepNow(const std::uint8_t* token, std::size_t length) {
    keep(token, length);
    flush();
}

void DomainCollector::Impl::flush() {
    for (; queued != 0; --queued) {
        const Candidate& oldest = queue[queueHead];
        names.insert(reinterpret_cast<const char*>(oldest.name), oldest.length, oldest.hash);
        queueHead = (queueHead + 1) % QueueSize;
    }
}

// Judges a whole token (no delimiter inside) byte by byte.
bool DomainCollector::Impl::Acceptable(const std::uint8_t* token, std::size_t length) {
    if (length == 0 || length > Limit) {
        return false;
    }
    bool dot = false;
    bool previousDot = false;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = token[i];
        if (!detail::IsNameByte(b)) {
            return false;
        }
        const bool isDot = b == '.';
        if (isDot && previousDot) {
            return false;
        }
        dot = dot || isDot;
        previousDot = isDot;
    }
    return dot;
}

void DomainCollector::Impl::end() {
    if (!skipping && Acceptable(carry, carryLength)) {
        keepNow(carry, carryLength);
    }
    carryLength = 0;
    skipping = false;
}

void DomainCollector::Impl::feed(const std::uint8_t* data, std::size_t n) {
    if (n == 0) {
        return;
    }
    bool skipFirst = skipping;
    if (carryLength != 0) {
        // The carried token goes on up to the first delimiter of this piece.
        const std::size_t room = Limit - carryLength;
        std::size_t i = 0;
        while (i < n && i <= room && !detail::IsDelimiterByte(data[i])) {
            ++i;
        }
        if (i > room) {
            skipping = true; // longer than any name can be
        } else if (i == n) {
            std::memcpy(carry + carryLength, data, n);
            carryLength += n;
            return;
        } else {
            std::memcpy(carry + carryLength, data, i);
            if (Acceptable(carry, carryLength + i)) {
                keepNow(carry, carryLength + i);
            }
        }
        carryLength = 0;
        skipFirst = true;
    }
    try {
        (this->*scan_)(data, n, skipFirst);
        flush();
    } catch (...) {
        queued = 0; // the queue points into this piece, which the caller may now free
        throw;
    }
}

template <bool Wide>
void DomainCollector::Impl::scanWith(const std::uint8_t* data, std::size_t n, bool skipFirst) {
    const auto classify = [data, n](std::size_t at) {
        return at < n ? ClassifyTokens<Wide>(data + at, std::min(BlockSize, n - at))
                      : BlockMasks{0, 0, 0};
    };
    // Position of the last delimiter seen, plus one (0: none yet in this piece).
    std::size_t tokenStart = 0;
    bool sawDelimiter = false;
    bool pendingSkip = skipFirst; // drop the dots before the next delimiter
    BlockView v{0, {0, 0, 0}, classify(0), {0, 0, 0}};
    for (; v.base < n; v.base += BlockSize) {
        v.next = classify(v.base + BlockSize);
        std::uint64_t dots = DotsToVisit(v.now, pendingSkip);
        while (dots != 0) {
            const auto p = static_cast<unsigned>(std::countr_zero(dots));
            const std::uint64_t before = v.now.delimiter & Below(p);
            const std::uint64_t after = v.now.delimiter & FromBit(p + 1);
            const std::size_t start =
                before != 0 ? v.base + 64 - static_cast<std::size_t>(std::countl_zero(before))
                            : tokenStart;
            if (after != 0) {
                const auto e = static_cast<unsigned>(std::countr_zero(after));
                dots &= FromBit(e);
                judgeEndedToken(data, v, start, e);
                continue;
            }
            // The token goes on past this block: whatever becomes of it, the next block's
            // dots before its first delimiter are its own.
            pendingSkip = true;
            if (!judgeOverrunningToken(data, n, v, start)) {
                return;
            }
            break;
        }
        if (v.now.delimiter != 0) {
            tokenStart = v.base + 64 - static_cast<std::size_t>(std::countl_zero(v.now.delimiter));
            sawDelimiter = true;
        }
        v.previous = v.now;
        v.now = v.next;
    }
    if (skipFirst && !sawDelimiter) {
        skipping = true; // the skipped token goes on
        return;
    }
    leave(data, n, tokenStart);
}

// A token with a dot in the block at v.base, from `start` up to the delimiter at bit e.
void DomainCollector::Impl::judgeEndedToken(const std::uint8_t* data, const BlockView& v,
                                            std::size_t start, unsigned e) {
    const std::uint64_t doubleDots = v.now.dot & (v.now.dot >> 1);
    if (start >= v.base) {
        // The whole token lies in this block (maybe right at its start).
        const auto s = static_cast<unsigned>(start - v.base);
        const std::uint64_t span = Below(e) & FromBit(s);
        if ((v.now.bad & span) == 0 && (doubleDots & span) == 0) {
            keep(data + start, e - s);
        }
    } else if (v.base != 0 && start >= v.base - BlockSize) {
        // It starts in the previous block, in a part without dots (a dot there would
        // have dealt with the token already).
        const auto s = static_cast<unsigned>(start - (v.base - BlockSize));
        const std::size_t length = BlockSize - s + e;
        if (length <= Limit && (v.previous.bad & FromBit(s)) == 0 && (v.now.bad & Below(e)) == 0 &&
            (doubleDots & Below(e)) == 0) {
            keep(data + start, length);
        }
    } else if (Acceptable(data + start, v.base + e - start)) {
        keep(data + start, v.base + e - start);
    }
}

// A token with a dot in the block at v.base that goes on past it. Returns false when it
// reaches the end of the piece and is left in the carry: the scan of the piece is over.
bool DomainCollector::Impl::judgeOverrunningToken(const std::uint8_t* data, std::size_t n,
                                                  const BlockView& v, std::size_t start) {
    if (start >= v.base && v.base + BlockSize < n && v.next.delimiter != 0) {
        // It ends in the next block.
        const auto s = static_cast<unsigned>(start - v.base);
        const auto e = static_cast<unsigned>(std::countr_zero(v.next.delimiter));
        const std::size_t length = BlockSize - s + e;
        const std::uint64_t doubleDots = v.now.dot & (v.now.dot >> 1);
        const std::uint64_t nextDoubleDots = v.next.dot & (v.next.dot >> 1);
        if (length <= Limit && (v.now.bad & FromBit(s)) == 0 && (v.next.bad & Below(e)) == 0 &&
            (doubleDots & FromBit(s)) == 0 && (nextDoubleDots & Below(e)) == 0 &&
            ((v.now.dot >> 63) & v.next.dot & 1) == 0) {
            keep(data + start, length);
        }
        return true;
    }
    // Rarely: a token longer than a block, or one that reaches the end of the piece.
    const std::size_t stop = start + Limit + 1 < n ? start + Limit + 1 : n;
    std::size_t e = std::min(v.base + BlockSize, n);
    while (e < stop && !detail::IsDelimiterByte(data[e])) {
        ++e;
    }
    if (e < stop) {
        if (Acceptable(data + start, e - start)) {
            keep(data + start, e - start);
        }
    } else if (stop == n && n - start <= Limit) {
        // The piece's last token, unfinished: the next piece or end() judges it.
        leave(data, n, start);
        return false;
    }
    return true;
}

// Carries the piece's last token, from tokenStart to the end, or skips it when too long.
void DomainCollector::Impl::leave(const std::uint8_t* data, std::size_t n, std::size_t tokenStart) {
    const std::size_t length = n - tokenStart;
    if (length > Limit) {
        skipping = true;
    } else {
        std::memcpy(carry, data + tokenStart, length);
        carryLength = length;
        skipping = false;
    }
}

DomainCollector::DomainCollector()
    : Collector(std::make_unique<Impl>()) {}

DomainCollector::Impl& DomainCollector::impl() noexcept {
    return static_cast<Impl&>(state());
}

namespace detail {

/// Lets tests run the engine with its baseline classifier on any machine.
struct CollectorTesting {
    static void UseBaselineClassifier(DomainCollector& collector) {
        collector.impl().useBaselineScan();
    }
    static void LimitNameBytes(DomainCollector& collector, std::size_t bytes) {
        collector.impl().names.limitBytes(bytes);
    }
};

void UseBaselineClassifier(DomainCollector& collector) {
    CollectorTesting::UseBaselineClassifier(collector);
}

void LimitNameBytes(DomainCollector& collector, std::size_t bytes) {
    CollectorTesting::LimitNameBytes(collector, bytes);
}

} // namespace detail
void DomainCollector::Impl::feedUtf16(std::u16string_view units) {
    constexpr std::size_t Chunk = sizeof narrowed;
    while (!units.empty()) {
        const std::size_t n = units.size() < Chunk ? units.size() : Chunk;
        for (std::size_t i = 0; i < n; i += BlockSize) {
            detail::NarrowUnits(units.data() + i, n - i < BlockSize ? n - i : BlockSize,
                                narrowed + i);
        }
        feed(narrowed, n);
        units.remove_prefix(n);
    }
}

} // namespace domain_extraction
