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
    /// `end`: the byte that ends the word, a blank where not known.
    void endWord(bool assigned = false, char end = ' ');
    /// Whether `candidate` is the name being judged, the reader's own, and if so the bytes
    /// right around it: `before` 0 where the name starts the word.
    bool bytesAround(std::string_view candidate, char& before, char& after) const noexcept {
        if (candidate.data() != segment_.data() || candidate.size() != segment_.size()) {
            return false;
        }
        before = segmentOpener_;
        after = segmentCloser_;
        return true;
    }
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

    std::array<char, MaxHiddenFormBytes> pending_{}; ///< the start of what may be a hidden form
    std::size_t pendingSize_ = 0;
    std::uint16_t pendingForms_ = 0; ///< the defanged forms pending_ may still start
    std::array<char, 4> partial_{};  ///< an unfinished UTF-8 sequence
    std::size_t partialSize_ = 0;

    // The state of a word, by context_: in Plain and AfterAt, the name characters since the
    // last punctuation (segment_) or the punctuation since the last name characters (gap_,
    // while gap_.open); in Authority, the same, with authority_ keeping the host; in Path,
    // nothing is kept but pathOpener_ and whether a local part may still end in an '@'.
    // What the word showed before (segmentBefore_, lastSegment_, localPart_) holds in every
    // context until the word ends (reset()).
    Context context_ = Context::Plain;
    std::string segment_; ///< name characters and dots since the last punctuation
    bool segmentTooLong_ = false;
    bool segmentBefore_ = false;  ///< this word had a segment before the current one
    char segmentOpener_ = 0;      ///< the punctuation right before the segment; 0: none
    bool segmentInScope_ = false; ///< the segment follows "::" (see IsScopeSeparator)
    char segmentCloser_ = 0;      ///< the byte right after the segment being judged
    /// The start of the last segment, which may name a scheme (judged only where "://" follows).
    std::array<char, MaxSchemeBytes> lastSegment_{};
    std::size_t lastSegmentLength_ = 0;
    /// Punctuation since the last segment, outside a path; its other fields hold while open.
    struct Gap {
        bool open = false;
        std::size_t size = 0;
        std::array<char, 3> start{}; ///< its first bytes
        char last = 0;
        char beforeLast = 0;
        bool path = false;   ///< it holds a path byte (IsPathByte)
        bool at = false;     ///< it holds '@'
        bool other = false;  ///< it holds punctuation other than ':' and '@'
        bool hashes = false; ///< it is all '#'
    } gap_;
    /// In a path, after an opener (see IsAddressOpenerInPath): the bytes since, while they
    /// may still spell "scheme://", and how much of "://" came. Only in Context::Path.
    struct PathOpener {
        bool open = false;
        std::array<char, MaxSchemeBytes> scheme{};
        std::size_t schemeSize = 0;
        std::size_t separator = 0;
    } pathOpener_;
    /// Every byte of the word so far may be a local part's (RFC 5322); and, in a path that
    /// the word went into from a bare name (not from an address), an '@' ends a local part.
    bool localPart_ = true;
    bool pathOfLocalPart_ = false;
    /// The host between a scheme's "//" and the path, once seen. Only in Context::Authority.
    struct Authority {
        std::string host;
        bool hostSet = false;
        bool port = false; ///< a ':' after the host: what follows is a port
    } authority_;
};

} // namespace domain_extraction::detail
