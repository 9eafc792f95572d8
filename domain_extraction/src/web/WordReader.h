#pragma once

#include "HostJudge.h"
#include "WebRules.h"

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
    /// IsWordEndByte), if any; returns how many it read (all of them when none ends the word).
    std::size_t feed(std::string_view bytes);
    /// Ends the current word; `assigned` when what follows it is an assignment or a
    /// comparison (see IsAssignedAfterBlanks), which makes a bare name at its end read as code.
    void endWord(bool assigned = false);
    /// Reads every byte by the general path: no character decoded at once. For tests.
    void useGeneralPathOnly() noexcept { generalPathOnly_ = true; }

private:
    enum class Context : unsigned char {
        Plain,     ///< a bare name
        AfterAt,   ///< right after '@': a mail host
        Authority, ///< between a scheme's "//" and the path: user info, host, port
        Path       ///< a path or query: nothing more in this word is listed
    };

    const char* readPath(const char* p, const char* end);
    /// Reads a byte of what may be a mail address's local part that went on into a path
    /// ("a/b=c@host"); true when it is the '@' that ends the local part.
    bool endsLocalPart(char byte);
    bool opensAddressInPath(char byte);
    void openAuthority();
    void defang(char byte);
    void flushPending();
    void decode(char byte);
    /// Reads the character c, whose bytes are the partial_ ones.
    void codePoint(char32_t c);
    /// Reads the character c of `count` bytes at `bytes`.
    void character(char32_t c, const char* bytes, std::size_t count);
    CodePointKind kindOf(char32_t c) noexcept;
    void flushPartial();
    void nameByte(char byte);
    void nameBytes(const char* bytes, std::size_t count);
    void nameRun(const char* bytes, std::size_t count);
    void dot();
    void punctuation(char c);
    void endGap();
    void endSegment(char next, bool assigned = false);
    void endAuthority();
    void reset();

    HostJudge& judge_;
    bool generalPathOnly_ = false;
    /// ClassifyCodePoint() of the characters seen lately, by their last eight bits: c << 2
    /// | kind, 0 for none (see feed for what it saves).
    std::array<std::uint32_t, 256> kinds_{};

    std::array<char, 6> pending_{}; ///< the start of what may be a defanged dot
    std::size_t pendingSize_ = 0;
    std::uint16_t pendingForms_ = 0; ///< the defanged forms pending_ may still start
    std::array<char, 4> partial_{};  ///< an unfinished UTF-8 sequence
    std::size_t partialSize_ = 0;

    Context context_ = Context::Plain;
    std::string segment_; ///< name characters and dots since the last punctuation
    bool segmentTooLong_ = false;
    bool segmentBefore_ = false; ///< this word had a segment before the current one
    /// The start of the last segment, which may name a scheme (judged only where "://" follows).
    std::array<char, MaxSchemeBytes> lastSegment_{};
    std::size_t lastSegmentLength_ = 0;
    bool inGap_ = false; ///< punctuation since the last segment
    std::size_t gapSize_ = 0;
    std::array<char, 3> gapStart_{};
    char gapLast_ = 0;
    char gapBeforeLast_ = 0;
    bool gapPath_ = false;
    bool gapAt_ = false;
    bool gapOther_ = false;  ///< punctuation other than ':' and '@'
    bool gapHashes_ = false; ///< only '#' since the last segment
    /// In a path, after an opener (see IsAddressOpenerInPath): the bytes since, while they
    /// may still spell "scheme://", and how much of "://" came.
    bool pathOpener_ = false;
    std::array<char, MaxSchemeBytes> pathScheme_{};
    std::size_t pathSchemeSize_ = 0;
    std::size_t pathSeparator_ = 0;
    /// Every byte of the word so far may be a local part's (RFC 5322), and the word went
    /// from a bare name into a path, not from an address: an '@' there ends a local part.
    bool localPart_ = true;
    bool pathOfLocalPart_ = false;
    std::string authorityHost_;
    bool authorityHostSet_ = false;
    bool authorityPort_ = false;
};

} // namespace domain_extraction::detail
