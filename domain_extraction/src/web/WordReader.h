#pragma once

#include "HostJudge.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace domain_extraction::detail {

/// Reads the words of a text, each fed in one piece or several, and hands every name it
/// finds in them to the judge with what the word shows about it. Holds at most one
/// name's bytes (a longer run of name characters is no host) and a few bytes of state.
class WordReader {
public:
    explicit WordReader(HostJudge& judge)
        : judge_(judge) {}

    /// Feeds the bytes of the current word up to the first byte that ends a word (see
    /// IsWordEnd), if any; returns how many it read (all of them when none ends the word).
    std::size_t feed(std::string_view bytes);
    /// Ends the current word.
    void endWord();

private:
    enum class Context : unsigned char {
        Plain,     ///< a bare name
        AfterAt,   ///< right after '@': a mail host
        Authority, ///< between a scheme's "//" and the path: user info, host, port
        Path       ///< a path or query: nothing more in this word is listed
    };

    void defang(char byte);
    void flushPending();
    void decode(char byte);
    void finishCodePoint();
    void flushPartial();
    void nameByte(char byte);
    void nameBytes(const char* bytes, std::size_t count);
    void nameRun(const char* bytes, std::size_t count);
    void dot();
    void punctuation(char c);
    void endGap();
    void endSegment(char next);
    void endAuthority();
    void reset();

    HostJudge& judge_;

    std::array<char, 6> pending_{}; ///< the start of what may be a defanged dot
    std::size_t pendingSize_ = 0;
    std::uint16_t pendingForms_ = 0; ///< the defanged forms pending_ may still start
    std::array<char, 4> partial_{};  ///< an unfinished UTF-8 sequence
    std::size_t partialSize_ = 0;
    std::size_t partialNeed_ = 0;

    Context context_ = Context::Plain;
    std::string segment_; ///< name characters and dots since the last punctuation
    bool segmentTooLong_ = false;
    bool segmentBefore_ = false; ///< this word had a segment before the current one
    /// The start of the last segment, which may name a scheme (judged only where "://" follows).
    std::array<char, 16> lastSegment_{};
    std::size_t lastSegmentLength_ = 0;
    bool inGap_ = false; ///< punctuation since the last segment
    std::size_t gapSize_ = 0;
    std::array<char, 3> gapStart_{};
    char gapLast_ = 0;
    char gapBeforeLast_ = 0;
    bool gapPath_ = false;
    bool gapAt_ = false;
    bool gapOther_ = false; ///< punctuation other than ':' and '@'
    std::string authorityHost_;
    bool authorityHostSet_ = false;
    bool authorityPort_ = false;
};

constexpr std::array<bool, 256> MakeWordEnds() {
    std::array<bool, 256> ends{};
    for (std::size_t c = 0; c <= 0x20; ++c) {
        ends[c] = true;
    }
    for (const char c : std::string_view("\x7F\",;<>`|")) {
        ends[static_cast<unsigned char>(c)] = true;
    }
    return ends;
}
inline constexpr std::array<bool, 256> WordEnds = MakeWordEnds();

constexpr std::array<bool, 256> MakeNameOrDot() {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < 128; ++c) {
        table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '_' || c == '.';
    }
    return table;
}
/// ASCII letters, digits, '-', '_' and '.': a word of these alone is one bare name.
inline constexpr std::array<bool, 256> NameOrDot = MakeNameOrDot();

/// The fewest bytes of a defanged dot spelled without '.' ("[dot]"): a shorter word of
/// ASCII bytes and no '.' holds no dot, so no host.
inline constexpr std::size_t ShortestSpelledDot = 5;

/// The ASCII bytes that end a word: blanks and control characters, and " , ; < > ` |.
inline bool IsWordEnd(unsigned char byte) noexcept {
    return WordEnds[byte];
}

} // namespace domain_extraction::detail
