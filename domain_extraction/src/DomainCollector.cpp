#include "domain_extraction/DomainCollector.h"

#include "ByteClass.h"
#include "CollectorState.h"
#include "NameSet.h"
#include "domain_extraction/DomainName.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace domain_extraction {

using detail::BlockMasks;
using detail::BlockSize;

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
        if (n - at < BlockSize) {
            return detail::ClassifyPartialBlock(data + at, n - at);
        }
#if defined(DOMAIN_EXTRACTION_AVX2)
        if constexpr (Wide) {
            return detail::ClassifyBlockAvx2(data + at);
        }
#endif
        return detail::ClassifyBlock(data + at);
    };
    const auto below = [](unsigned bit) { return (std::uint64_t{1} << bit) - 1; };
    const auto fromBit = [](unsigned bit) { return ~((std::uint64_t{1} << bit) - 1); };
    // Position of the last delimiter seen, plus one (0: none yet in this piece).
    std::size_t tokenStart = 0;
    bool sawDelimiter = false;
    bool pendingSkip = skipFirst; // drop the dots before the next delimiter

    // Three blocks in view: a token of this block that starts in the previous one, or
    // ends in the next one, is judged by their masks too.
    BlockMasks previous{0, 0, 0};
    BlockMasks m = classify(0);
    for (std::size_t base = 0; base < n; base += BlockSize) {
        const std::size_t blockLength = n - base < BlockSize ? n - base : BlockSize;
        const bool haveNext = base + BlockSize < n;
        const BlockMasks next = haveNext ? classify(base + BlockSize) : BlockMasks{0, 0, 0};
        std::uint64_t dots = m.dot;
        if (pendingSkip && dots != 0) {
            if (m.delimiter == 0) {
                dots = 0;
            } else {
                dots &= fromBit(static_cast<unsigned>(std::countr_zero(m.delimiter)));
                pendingSkip = false;
            }
        } else if (pendingSkip && m.delimiter != 0) {
            pendingSkip = false;
        }
        const std::uint64_t doubleDots = m.dot & (m.dot >> 1);

        while (dots != 0) {
            const unsigned p = static_cast<unsigned>(std::countr_zero(dots));
            const std::uint64_t before = m.delimiter & below(p);
            const std::uint64_t after = m.delimiter & ~((std::uint64_t{2} << p) - 1);
            const std::size_t start =
                before != 0 ? base + 64 - static_cast<std::size_t>(std::countl_zero(before))
                            : tokenStart;
            // The token starts in this block (maybe right at its start, after a delimiter
            // that ended the previous block).
            const bool startsHere = start >= base;
            if (after != 0) {
                const auto e = static_cast<unsigned>(std::countr_zero(after));
                dots &= fromBit(e);
                if (startsHere) {
                    // The whole token lies in this block.
                    const auto s = static_cast<unsigned>(start - base);
                    const std::uint64_t span = below(e) & fromBit(s);
                    if ((m.bad & span) == 0 && (doubleDots & span) == 0) {
                        keep(data + start, e - s);
                    }
                } else if (base != 0 && start >= base - BlockSize) {
                    // It starts in the previous block, in a part without dots (a dot
                    // there would have dealt with the token already).
                    const auto s = static_cast<unsigned>(start - (base - BlockSize));
                    const std::size_t length = BlockSize - s + e;
                    if (length <= Limit && (previous.bad & fromBit(s)) == 0 &&
                        (m.bad & below(e)) == 0 && (doubleDots & below(e)) == 0) {
                        keep(data + start, length);
                    }
                } else if (Acceptable(data + start, base + e - start)) {
                    keep(data + start, base + e - start);
                }
                continue;
            }
            // The token goes on past this block.
            dots = 0;
            pendingSkip = true;
            if (startsHere && next.delimiter != 0) {
                // It ends in the next block.
                const auto s = static_cast<unsigned>(start - base);
                const auto e = static_cast<unsigned>(std::countr_zero(next.delimiter));
                const std::size_t length = BlockSize - s + e;
                const std::uint64_t nextDoubleDots = next.dot & (next.dot >> 1);
                if (length <= Limit && (m.bad & fromBit(s)) == 0 && (next.bad & below(e)) == 0 &&
                    (doubleDots & fromBit(s)) == 0 && (nextDoubleDots & below(e)) == 0 &&
                    ((m.dot >> 63) & next.dot & 1) == 0) {
                    keep(data + start, length);
                }
                break;
            }
            // Rarely: a token longer than a block, or one that reaches the end of the piece.
            const std::size_t stop = start + Limit + 1 < n ? start + Limit + 1 : n;
            std::size_t e = base + blockLength;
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
                return;
            }
        }
        if (m.delimiter != 0) {
            tokenStart = base + 64 - static_cast<std::size_t>(std::countl_zero(m.delimiter));
            sawDelimiter = true;
        }
        previous = m;
        m = next;
    }

    if (skipFirst && !sawDelimiter) {
        skipping = true; // the skipped token goes on
        return;
    }
    leave(data, n, tokenStart);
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
