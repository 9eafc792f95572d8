#include "../CollectorState.h"
#include "HostJudge.h"
#include "LineEndHyphens.h"
#include "WebRules.h"
#include "WordReader.h"
#include "domain_extraction/WebNames.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistr.h>
#include <utf8/unchecked.h>

namespace domain_extraction {
namespace {

/// The start of an unfinished word is held until it grows this long; past that it is
/// read as it comes, so that memory stays bounded whatever the words.
constexpr std::size_t MaxHeldBytes = 4096;

using detail::IsBareNameByte;
using detail::IsDotMakerByte;
using detail::IsHighByte;
using detail::IsWordEndByte;

/// One bit per byte of a block of up to 64 bytes (bit i for byte i).
struct WordMasks {
    std::uint64_t end;   ///< ends a word
    std::uint64_t maker; ///< a dot maker
    std::uint64_t plain; ///< a bare-name byte
    std::uint64_t dot;   ///< '.'
    std::uint64_t high;  ///< 0x80 or more: part of a non-ASCII character
};

/// Classifies the n <= 64 bytes at p; the masks hold no bit at or past n.
template <bool Wide> WordMasks ClassifyWords(const std::uint8_t* p, std::size_t n) noexcept {
    const detail::WordScanner::Masks m = detail::WordScanner::Classify<Wide>(p, n);
    return {m.of<IsWordEndByte>(), m.of<IsDotMakerByte>(), m.of<IsBareNameByte>(),
            m.of<IsDotMakerByte>() & m.of<IsBareNameByte>(), m.of<IsHighByte>()};
}

/// The first byte in p[from, size) that ends a word, or `size`.
template <bool Wide>
std::size_t FindWordEnd(const std::uint8_t* p, std::size_t from, std::size_t size) noexcept {
    for (std::size_t at = from; at < size; at += detail::BlockSize) {
        const std::size_t n = std::min(detail::BlockSize, size - at);
        const std::uint64_t ends = ClassifyWords<Wide>(p + at, n).end;
        if (ends != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(ends));
        }
    }
    return size;
}

std::string_view View(const std::uint8_t* p, std::size_t size) {
    return {reinterpret_cast<const char*>(p), size};
}

/// The masks of the 64 bytes that start at bit `s` of `low` and go on into `high`, the
/// masks of the block after it.
constexpr WordMasks Joined(const WordMasks& low, const WordMasks& high, unsigned s) noexcept {
    if (s == 0) {
        return low;
    }
    const auto join = [s](std::uint64_t a, std::uint64_t b) { return a >> s | b << (64 - s); };
    return {join(low.end, high.end), join(low.maker, high.maker), join(low.plain, high.plain),
            join(low.dot, high.dot), join(low.high, high.high)};
}

/// Bits [from, to) of a mask, 0 <= from <= to <= 64.
constexpr std::uint64_t Bits(unsigned from, unsigned to) noexcept {
    const auto below = [](unsigned bit) {
        return bit == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit) - 1;
    };
    return below(to) & ~below(from);
}

} // namespace

struct WebNameCollector::Impl final : detail::CollectorState, detail::CodeLineProbe {
    explicit Impl(WebNameOptions options)
        : judge(options)
        , reader(judge) {
        judge.setCodeLines(this);
#if defined(DOMAIN_EXTRACTION_AVX2)
        if (detail::HasAvx2()) {
            scan = &Impl::scanAvx2;
        }
#endif
    }

    void feedUtf8(std::string_view bytes) override;
    void feedUtf16(std::u16string_view units) override;
    void endToken() override;
    std::size_t count() const noexcept override {
        return judge.count();
    }
    std::string_view joined() const noexcept override {
        return judge.joined();
    }

    /// The bytes are classified 64 at a time: words without a dot maker are never visited,
    /// words of name characters and dots alone go to the judge whole, and only the others
    /// are read byte by byte.
    void feed(const std::uint8_t* p, std::size_t size) {
        pieceOffset = fed - reinterpret_cast<std::uintptr_t>(p);
        piece = p;
        pieceSize = size;
        feedPiece(p, size);
        fed += size;
        keepHistory(p, size);
    }

    void feedPiece(const std::uint8_t* p, std::size_t size) {
        std::size_t i = 0;
        if (awaitingNext) {
            // The reader's word ended at the end of the last piece, in blanks.
            const detail::AfterWord after = detail::WhatFollowsBlanks(View(p, size));
            if (after == detail::AfterWord::Unknown) {
                return;
            }
            awaitingNext = false;
            reader.endWord(after == detail::AfterWord::Assignment);
        }
        if (readerOnly) {
            readAll(p, size);
            return;
        }
        if (reading) {
            i = continueWord(p, size);
            if (i == size) {
                return;
            }
        } else if (!held.empty()) {
            i = continueHeld(p, size);
            if (i == size) {
                return;
            }
        }
        (this->*scan)(p, i, size);
    }

    /// Goes on with the word held from earlier pieces; returns where the next word may
    /// start, or `size` when this piece holds no more.
    std::size_t continueHeld(const std::uint8_t* p, std::size_t size) {
        const std::size_t end = FindWordEnd<false>(p, 0, size);
        const auto* const maker = std::find_if(p, p + end, IsDotMakerByte);
        if (maker == p + end) {
            if (end < size) {
                held.clear(); // the held word ended without a dot maker
                return end + 1;
            }
            hold(p, 0, size);
            return size;
        }
        startHeldWord();
        reader.feed(held);
        held.clear();
        return continueWord(p, size);
    }

    /// Goes on with the reader's word; returns where the next word may start, or `size`
    /// when the word goes on in the next piece.
    std::size_t continueWord(const std::uint8_t* p, std::size_t size) {
        const std::size_t end = reader.feed(View(p, size));
        if (end == size) {
            reading = true;
            return size;
        }
        reading = false;
        endReadWord(p, end, size);
        return end + 1;
    }

    /// Where p, in the current piece, is in the whole text.
    std::uint64_t offsetOf(const std::uint8_t* p) const noexcept {
        return reinterpret_cast<std::uintptr_t>(p) + pieceOffset;
    }

    /// Whether the word at p[start] of the current piece opens a code span (the bytes
    /// before it, with those kept from earlier pieces, end with an opener).
    bool opensCodeSpan(const std::uint8_t* p, std::size_t start) const noexcept {
        if (start > 0 && p[start - 1] != '`' && p[start - 1] != '>') {
            return false;
        }
        if (start >= detail::MaxCodeSpanOpenerBytes) {
            return detail::EndsWithCodeSpanOpener(
                View(p + start - detail::MaxCodeSpanOpenerBytes, detail::MaxCodeSpanOpenerBytes));
        }
        // Those of the piece, after the last bytes of the earlier ones.
        std::array<char, 2 * detail::MaxCodeSpanOpenerBytes> before{};
        const std::size_t kept = std::min(history.size(), detail::MaxCodeSpanOpenerBytes);
        const std::size_t own = std::min(start, detail::MaxCodeSpanOpenerBytes);
        std::memcpy(before.data(), history.data() + (history.size() - kept), kept);
        std::memcpy(before.data() + kept, p, own);
        return detail::EndsWithCodeSpanOpener(std::string_view(before.data(), kept + own));
    }

    /// Tells the judge of the word that starts at p[start] of the current piece.
    void startWord(const std::uint8_t* p, std::size_t start) noexcept {
        readWordStart = offsetOf(p + start);
        judge.startWord(opensCodeSpan(p, start));
    }

    /// Tells the judge of the held word, which the reader is given.
    void startHeldWord() noexcept {
        readWordStart = heldStart;
        judge.startWord(heldInCodeSpan);
    }

    /// Keeps the last bytes of the text fed, for the code spans and code lines of the next
    /// pieces: at least HistoryBytes of them, in a string that only now and then moves.
    void keepHistory(const std::uint8_t* p, std::size_t size) {
        if (size >= HistoryBytes) {
            history.assign(View(p + size - HistoryBytes, HistoryBytes));
            return;
        }
        history.append(View(p, size));
        if (history.size() > 2 * HistoryBytes) {
            history.erase(0, history.size() - HistoryBytes);
        }
    }

    /// The bytes of the text at [from, to), which lie in the history and the current piece,
    /// as one view: of the piece itself where they lie in it, else gathered.
    std::string_view textBetween(std::uint64_t from, std::uint64_t to) {
        if (from >= fed) {
            return View(piece + (from - fed), to - from);
        }
        const std::uint64_t historyStart = fed - history.size();
        lookBack.assign(history, from - historyStart, std::min(to, fed) - from);
        if (to > fed) {
            lookBack.append(View(piece, to - fed));
        }
        return lookBack;
    }

    std::string_view textBeforeWord(std::size_t count, bool& atTextStart) override {
        const std::uint64_t from = std::max(
            {textStart, fed - history.size(), readWordStart > count ? readWordStart - count : 0});
        if (from > readWordStart) {
            return {}; // a word longer than the bytes kept
        }
        atTextStart = from == textStart;
        return textBetween(from, readWordStart);
    }

    bool nameIsQuoted(std::string_view candidate) override {
        char before = 0;
        char after = 0;
        const auto at = reinterpret_cast<std::uintptr_t>(candidate.data());
        const auto pieceAt = reinterpret_cast<std::uintptr_t>(piece);
        if (at >= pieceAt && at - pieceAt + candidate.size() < pieceSize) {
            // A word judged whole, in the piece, with the byte that ends it.
            after = static_cast<char>(piece[at - pieceAt + candidate.size()]);
            if (at > pieceAt) {
                before = static_cast<char>(piece[at - pieceAt - 1]);
            } else if (!history.empty() && fed > textStart) {
                before = history.back();
            }
        } else if (!reader.bytesAround(candidate, before, after)) {
            return false;
        } else if (before == 0) {
            // The name starts the reader's word.
            bool atTextStart = false;
            const std::string_view byte = textBeforeWord(1, atTextStart);
            before = byte.empty() ? '\0' : byte.back();
        }
        return detail::IsQuotedBy(before, after);
    }

    bool wordIsOnACodeLine() override {
        const std::uint64_t historyStart = fed - history.size();
        // A line known lately: looked for over a few bytes only, as most words that ask are
        // the first on their line to ask.
        if (knownLine.seenTo >= std::max(textStart, historyStart) &&
            knownLine.seenTo <= readWordStart && readWordStart - knownLine.seenTo <= 256 &&
            textBetween(knownLine.seenTo, readWordStart).find('\n') == std::string_view::npos) {
            knownLine.seenTo = readWordStart;
            return knownLine.code; // a later word of a line whose answer is settled
        }
        const std::uint64_t from = std::max(
            {textStart, historyStart,
             readWordStart > detail::CodeLookBack ? readWordStart - detail::CodeLookBack : 0});
        if (from > readWordStart) {
            return false; // a word longer than the bytes kept: its line is no code's
        }
        const detail::CodeLine line =
            detail::FindCodeLine(textBetween(from, readWordStart), from == textStart);
        knownLine = line.wholeLine ? KnownLine{readWordStart, line.code} : KnownLine{};
        return line.code;
    }

    /// Reads the word that starts at p[start] with the reader; returns where the next word
    /// may start, or `size` when the word goes on in the next piece.
    std::size_t readFrom(const std::uint8_t* p, std::size_t start, std::size_t size) {
        startWord(p, start);
        const std::size_t end = start + reader.feed(View(p + start, size - start));
        if (end == size) {
            reading = true;
            return size;
        }
        endReadWord(p, end, size);
        return end + 1;
    }

    /// Ends the reader's word, which ends at p[end], by what follows it; where the piece
    /// ends before that shows, the word ends with the next piece's first byte that is no blank.
    void endReadWord(const std::uint8_t* p, std::size_t end, std::size_t size) {
        const detail::AfterWord after = detail::WhatFollowsTheWord(View(p + end, size - end));
        if (after == detail::AfterWord::Unknown) {
            awaitingNext = true;
            return;
        }
        reader.endWord(after == detail::AfterWord::Assignment, static_cast<char>(p[end]));
    }

    /// Keeps the unfinished last word of a piece, which holds no dot maker yet.
    void hold(const std::uint8_t* p, std::size_t from, std::size_t size) {
        if (held.empty()) {
            heldStart = offsetOf(p + from);
            heldInCodeSpan = opensCodeSpan(p, from);
        }
        held.append(View(p + from, size - from));
        if (held.size() > MaxHeldBytes) {
            startHeldWord();
            reader.feed(held);
            held.clear();
            reading = true;
        }
    }

    /// What the masks of a whole word show.
    struct WordShape {
        bool plain;        ///< name characters and dots only
        bool innerDot;     ///< a dot other than at its ends
        bool finalDotOnly; ///< its only dot maker is a '.' that ends it ("word.", "(word).")
    };

    /// A whole word p[start, end), ended by p[end], with a dot maker; the judge knows of it
    /// (startWord).
    void word(const std::uint8_t* p, std::size_t start, std::size_t end, std::size_t size,
              WordShape shape) {
        if (shape.plain) {
            // The word is one bare name, and none at all when its only dots are at its ends.
            // Judged whole, without the reader: 1.32x less CPU on bench/compare's text.
            if (shape.innerDot) {
                const detail::AfterWord after =
                    detail::WhatFollowsTheWord(View(p + end, size - end));
                if (after == detail::AfterWord::Unknown) {
                    readFrom(p, start, size); // the reader keeps it for the next piece
                    return;
                }
                judge.consider(detail::WithoutFinalHyphens(View(p + start, end - start)),
                               after == detail::AfterWord::Assignment ? detail::Evidence::Code
                                                                      : detail::Evidence::Bare);
            }
        } else if (!shape.finalDotOnly) {
            readFrom(p, start, size);
        }
    }

    /// Saves the reader 1.25x CPU on bench/compare's text.
    /// Reads a word block[s, e) of one of the commonest forms that are not bare names, as
    /// the reader would but at once: a mail address (name@name) and a web address
    /// (scheme://name, then nothing or an ASCII path or query). Returns false, having read
    /// nothing, for any other word.
    bool readCommonForm(const std::uint8_t* block, const WordMasks& m, unsigned s, unsigned e) {
        const std::uint64_t marks = Bits(s, e) & ~m.plain;
        const auto first = static_cast<unsigned>(std::countr_zero(marks));
        if (marks == std::uint64_t{1} << first && block[first] == '@') {
            // The local part is never listed.
            judge.consider(detail::WithoutFinalHyphens(View(block + first + 1, e - first - 1)),
                           detail::Evidence::Address);
            return true;
        }
        const unsigned host = first + 3;
        if (host >= e || block[first] != ':' || block[first + 1] != '/' ||
            block[first + 2] != '/' ||
            !detail::IsSchemeOfBareNameBytes(View(block + s, first - s))) {
            return false;
        }
        const std::uint64_t afterHost = marks & Bits(host, e);
        const unsigned hostEnd =
            afterHost != 0 ? static_cast<unsigned>(std::countr_zero(afterHost)) : e;
        // A non-ASCII character in the path may be a space that starts another word.
        if (hostEnd == host || (hostEnd < e && !detail::IsPathByte(block[hostEnd])) ||
            (m.high & Bits(hostEnd, e)) != 0) {
            return false;
        }
        // A ':' in the path may start another address ("/a)](https://host/").
        for (std::uint64_t rest = marks & Bits(hostEnd, e); rest != 0; rest &= rest - 1) {
            if (block[std::countr_zero(rest)] == ':') {
                return false;
            }
        }
        judge.consider(View(block + s, first - s), detail::Evidence::Bare);
        const std::string_view hostName = View(block + host, hostEnd - host);
        judge.consider(hostEnd == e ? detail::WithoutFinalHyphens(hostName) : hostName,
                       detail::Evidence::Address);
        return true;
    }

    /// A whole word with a dot maker at bits [s, e) of the block at p[at], classified as `m`.
    void wordInBlock(const std::uint8_t* p, std::size_t at, const WordMasks& m, unsigned s,
                     unsigned e, std::size_t size) {
        const std::uint64_t span = Bits(s, e);
        // Words such as "[" or "(x)" skip the reader: 3.4x less CPU on a run of "[ ".
        constexpr std::size_t ShortestDot = detail::ShortestSpelledDot(); // at compile time
        if (e - s < ShortestDot && ((m.dot | m.high) & span) == 0) {
            return;
        }
        const std::uint64_t inner = e - s > 2 ? Bits(s + 1, e - 1) : 0;
        const std::uint64_t last = std::uint64_t{1} << (e - 1);
        const WordShape shape{(m.plain & span) == span, (m.dot & inner) != 0,
                              (m.maker & span) == last && (m.dot & last) != 0};
        startWord(p, at + s);
        if (shape.plain || shape.finalDotOnly || !readCommonForm(p + at, m, s, e)) {
            word(p, at + s, at + e, size, shape);
        }
    }

#if defined(DOMAIN_EXTRACTION_AVX2)
    __attribute__((target("avx2"), flatten)) void scanAvx2(const std::uint8_t* p, std::size_t from,
                                                           std::size_t size) {
        scanWith<true>(p, from, size);
    }
#endif

    /// A word with a dot maker at p[start, end), too long to be seen in one block of masks.
    void longWord(const std::uint8_t* p, std::size_t start, std::size_t end, std::size_t size) {
        const bool innerDot =
            end - start > 2 && std::find(p + start + 1, p + end - 1, '.') != p + end - 1;
        const auto* const firstMaker = std::find_if(p + start, p + end, IsDotMakerByte);
        startWord(p, start);
        word(p, start, end, size,
             {std::all_of(p + start, p + end, IsBareNameByte), innerDot,
              firstMaker == p + end - 1 && *firstMaker == '.'});
    }

    /// A word with a dot maker in the block at p[at] (masks `m`, and `previous` of the block
    /// before), from p[start] to the word end at bit e of the block.
    void wordEndingInBlock(const std::uint8_t* p, std::size_t at, const WordMasks& previous,
                           const WordMasks& m, std::size_t start, unsigned e, std::size_t size) {
        const std::size_t end = at + e;
        if (start >= at) {
            wordInBlock(p, at, m, static_cast<unsigned>(start - at), e, size);
        } else if (end - start < detail::BlockSize) {
            // It started in the previous block, in a part without dot makers.
            const auto s = static_cast<unsigned>(start + detail::BlockSize - at);
            wordInBlock(p, start, Joined(previous, m, s), 0, static_cast<unsigned>(end - start),
                        size);
        } else {
            longWord(p, start, end, size);
        }
    }

    /// What became of a word that goes on past its block.
    struct Overrun {
        std::uint64_t nextJudged = 0; ///< the bits of the next block that it took
        std::size_t restartAt = 0;    ///< else, where the scan goes on, after a long word
        bool pieceDone = false;       ///< else, the word goes on into the next piece
    };

    /// A word with a dot maker that starts at p[start] and goes on past the block of n
    /// bytes at p[at] (masks `m`; `next`, those of the block after it).
    template <bool Wide>
    Overrun wordPastBlock(const std::uint8_t* p, std::size_t at, std::size_t n, const WordMasks& m,
                          const WordMasks& next, std::size_t start, std::size_t size) {
        if (n == detail::BlockSize && next.end != 0) {
            const auto e = static_cast<unsigned>(std::countr_zero(next.end));
            const std::size_t end = at + detail::BlockSize + e;
            if (start >= at && end - start < detail::BlockSize) {
                wordInBlock(p, start, Joined(m, next, static_cast<unsigned>(start - at)), 0,
                            static_cast<unsigned>(end - start), size);
            } else {
                longWord(p, start, end, size);
            }
            return {Bits(0, e), 0, false};
        }
        const std::size_t end = FindWordEnd<Wide>(p, at + n, size);
        if (end == size) {
            readFrom(p, start, size);
            return {0, 0, true};
        }
        longWord(p, start, end, size);
        return {0, end + 1, false};
    }

    /// Three blocks in view: a word of this block that starts in the previous one, or ends
    /// in the next one, is judged by the masks of the two, so that no byte is classified
    /// twice. Only words longer than a block are read byte by byte.
    template <bool Wide> void scanWith(const std::uint8_t* p, std::size_t from, std::size_t size) {
        const auto classify = [p, size](std::size_t at) {
            return at < size ? ClassifyWords<Wide>(p + at, std::min(detail::BlockSize, size - at))
                             : WordMasks{0, 0, 0, 0, 0};
        };
        std::size_t wordStart = from;
        std::size_t at = from;
        WordMasks previous{0, 0, 0, 0, 0};
        WordMasks m = classify(at);
        std::uint64_t judged = 0; // the bits of m that belong to a word judged already
        while (at < size) {
            const std::size_t n = std::min(detail::BlockSize, size - at);
            const WordMasks next = classify(at + n);
            std::uint64_t makers = m.maker & ~judged;
            std::uint64_t nextJudged = 0;
            bool restart = false;
            while (makers != 0) {
                const auto k = static_cast<unsigned>(std::countr_zero(makers));
                const std::uint64_t endsBefore = m.end & Bits(0, k);
                const std::size_t start =
                    endsBefore != 0
                        ? at + 64 - static_cast<std::size_t>(std::countl_zero(endsBefore))
                        : wordStart;
                const std::uint64_t endsAfter = m.end & Bits(k + 1, 64);
                if (endsAfter != 0) {
                    const auto e = static_cast<unsigned>(std::countr_zero(endsAfter));
                    wordEndingInBlock(p, at, previous, m, start, e, size);
                    makers &= Bits(e, 64);
                    continue;
                }
                const Overrun overrun = wordPastBlock<Wide>(p, at, n, m, next, start, size);
                if (overrun.pieceDone) {
                    return;
                }
                nextJudged = overrun.nextJudged;
                restart = overrun.restartAt != 0;
                at = restart ? overrun.restartAt : at;
                break;
            }
            if (restart) {
                // On after a long word, with blocks that start after it.
                wordStart = at;
                previous = WordMasks{0, 0, 0, 0, 0};
                m = classify(at);
                judged = 0;
                continue;
            }
            if (m.end != 0) {
                wordStart = at + 64 - static_cast<std::size_t>(std::countl_zero(m.end));
            }
            previous = m;
            m = next;
            judged = nextJudged;
            at += n;
        }
        if (wordStart < size) {
            hold(p, wordStart, size);
        }
    }

    /// Reads every word with the reader, none by the block scan (see readerOnly).
    void readAll(const std::uint8_t* p, std::size_t size) {
        std::size_t at = reading ? continueWord(p, size) : 0;
        while (at < size) {
            at = readFrom(p, at, size);
        }
    }

    /// Ends the current word.
    void endWord() {
        if (reading || awaitingNext) {
            reader.endWord();
            reading = false;
            awaitingNext = false;
        }
        held.clear();
    }

    detail::HyphenJoiner hyphens;
    detail::HostJudge judge;
    detail::WordReader reader;
    /// AVX2 saves 1.10x CPU on bench/compare's text and 1.17x on Debian change logs.
    /// Finds and judges the words of p[from, size); a word starts at `from`. scanWith<true>
    /// built for AVX2 where the processor has it (chosen once, on construction).
    void (Impl::*scan)(const std::uint8_t* p, std::size_t from,
                       std::size_t size) = &Impl::scanWith<false>;
    /// Every word goes to the reader: no block scan, no bare name or common address read
    /// at once. For tests of those fast paths.
    bool readerOnly = false;
    bool reading = false;                ///< the reader has the start of the current word
    std::uint64_t fed = 0;               ///< the bytes of the pieces before the one being fed
    std::uint64_t pieceOffset = 0;       ///< what turns an address in that piece into an offset
    std::uint64_t heldStart = 0;         ///< where the held word starts in the whole text
    bool heldInCodeSpan = false;         ///< and whether it opens a code span
    const std::uint8_t* piece = nullptr; ///< the piece being fed
    std::size_t pieceSize = 0;           ///< and its size
    std::uint64_t readWordStart = 0;     ///< where the word being judged starts in the whole text
    std::uint64_t textStart = 0;         ///< where the current text starts (see endToken)
    /// The bytes kept of the pieces before: a word's line and those before it are looked
    /// at (CodeLookBack), and a word held or read may have started up to MaxHeldBytes back.
    static constexpr std::size_t HistoryBytes = detail::CodeLookBack + MaxHeldBytes;
    std::string history;
    std::string lookBack; ///< the bytes before a word, gathered
    /// A line whose words all stand on a line of code, or none do (see FindCodeLine), seen
    /// without a line break up to a word that starts at `seenTo`.
    struct KnownLine {
        std::uint64_t seenTo = ~std::uint64_t{0}; ///< none
        bool code = false;
    };
    KnownLine knownLine;
    /// The reader's word has ended in blanks that went on to the end of the last piece: what
    /// follows them decides how its last name reads (see endReadWord).
    bool awaitingNext = false;
    std::string held; ///< else: the current word so far, which has no dot maker yet
    std::string utf8; ///< UTF-16 input, converted
    char16_t highSurrogate = 0;
};

WebNameCollector::WebNameCollector(WebNameOptions options)
    : Collector(std::make_unique<Impl>(options)) {}

WebNameCollector::Impl& WebNameCollector::impl() noexcept {
    return static_cast<Impl&>(state());
}

namespace detail {

/// Lets tests run the engine by its general paths alone, and reach its name table's limit.
struct WebCollectorTesting {
    static void UseGeneralPathsOnly(WebNameCollector& collector) {
        collector.impl().readerOnly = true;
        collector.impl().reader.useGeneralPathOnly();
        collector.impl().judge.useGeneralPathOnly();
    }
    static void LimitNameBytes(WebNameCollector& collector, std::size_t bytes) {
        collector.impl().judge.limitKeptBytes(bytes);
    }
};

void UseGeneralPathsOnly(WebNameCollector& collector) {
    WebCollectorTesting::UseGeneralPathsOnly(collector);
}

void LimitNameBytes(WebNameCollector& collector, std::size_t bytes) {
    WebCollectorTesting::LimitNameBytes(collector, bytes);
}

} // namespace detail

void WebNameCollector::Impl::feedUtf8(std::string_view bytes) {
    const std::string_view joined = hyphens.join(bytes);
    feed(reinterpret_cast<const unsigned char*>(joined.data()), joined.size());
    judge.flush();
}

void WebNameCollector::Impl::feedUtf16(std::u16string_view units) {
    // A lone surrogate becomes a byte that is never valid UTF-8: it spoils its name.
    constexpr char Invalid = '\xFF';
    const auto isHigh = [](std::uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    utf8.clear();
    const auto* p = reinterpret_cast<const std::uint16_t*>(units.data());
    const auto* const end = p + units.size();
    // Well-formed runs (u16_check) go through utfcpp's unchecked conversion: libunistring's
    // u16_to_u8 made --web on 200 MB of UTF-16 1.43x slower.
    const auto append = [this](const std::uint16_t* from, std::size_t count) {
        const std::size_t before = utf8.size();
        utf8.resize(before + count * 3); // at most three bytes a unit
        const char* const written =
            utf8::unchecked::utf16to8(from, from + count, utf8.data() + before);
        utf8.resize(static_cast<std::size_t>(written - utf8.data()));
    };
    if (highSurrogate != 0 && p < end) {
        const std::uint16_t pair[2] = {highSurrogate, *p};
        highSurrogate = 0;
        if (*p >= 0xDC00 && *p <= 0xDFFF) {
            append(pair, 2);
            ++p;
        } else {
            utf8 += Invalid;
        }
    }
    while (p < end) {
        const std::uint16_t* const bad = u16_check(p, static_cast<std::size_t>(end - p));
        append(p, static_cast<std::size_t>((bad != nullptr ? bad : end) - p));
        if (bad == nullptr) {
            break;
        }
        if (bad + 1 == end && isHigh(*bad)) {
            highSurrogate = static_cast<char16_t>(*bad); // the pair may end in the next piece
            break;
        }
        utf8 += Invalid;
        p = bad + 1;
    }
    const std::string_view joined = hyphens.join(utf8);
    feed(reinterpret_cast<const unsigned char*>(joined.data()), joined.size());
    judge.flush();
}

void WebNameCollector::Impl::endToken() {
    if (const std::string_view rest = hyphens.finish(); !rest.empty()) {
        feed(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
    }
    if (highSurrogate != 0) {
        highSurrogate = 0;
        feed(reinterpret_cast<const unsigned char*>("\xFF"), 1);
    }
    // As a delimiter would: a comma ends the word, no assignment follows it, and the next
    // word is in no code span.
    feed(reinterpret_cast<const unsigned char*>(","), 1);
    endWord();
    judge.flush();
    // The next text starts afresh: no line of this one reaches into it.
    history.clear();
    textStart = fed;
    knownLine = {};
}

} // namespace domain_extraction
