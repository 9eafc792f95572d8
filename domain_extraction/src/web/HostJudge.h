#pragma once

#include "../NameSet.h"
#include "PlainIdn.h"
#include "WebRules.h"
#include "domain_extraction/WebNames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct psl_ctx_st;

namespace domain_extraction::detail {

/// Tells the judge what comes before the word of the candidate being judged: whether it
/// stands on a line of code (see FindCodeLine), and how its text starts; and what stands
/// right around the candidate. Asked only where the answer decides, as it reads back.
class CodeLineProbe {
public:
    virtual bool wordIsOnACodeLine() = 0;
    /// The `count` bytes right before the candidate's word, or fewer where the text (or
    /// the bytes kept of it) starts nearer. `atTextStart`: they start where the text does.
    virtual std::string_view textBeforeWord(std::size_t count, bool& atTextStart) = 0;
    /// Whether `candidate`, the bytes handed to HostJudge::consider() less the dots at its
    /// ends, is the whole of a quoted string (see IsQuotedBy).
    virtual bool nameIsQuoted(std::string_view candidate) = 0;

protected:
    ~CodeLineProbe() = default;
};

/// Decides which candidate names are hosts and keeps each accepted host once, in the
/// order first accepted. Holds the Public Suffix List and the verdicts already reached,
/// so that the suffix list and the IDNA library see each distinct ending or
/// internationalised name once (until the caches are cleared to bound their memory).
class HostJudge {
public:
    explicit HostJudge(WebNameOptions options);
    ~HostJudge();
    HostJudge(const HostJudge&) = delete;
    HostJudge& operator=(const HostJudge&) = delete;

    /// Judges one candidate: the bytes of a name as found (ASCII letters in any case,
    /// '.' between labels, possibly leading or trailing dots and non-ASCII bytes, valid
    /// UTF-8 or not) and keeps its host when it is one.
    void consider(std::string_view candidate, Evidence evidence);
    /// Whether the word of the next candidates opens a code span: a bare name there is in
    /// code, and so is one after a dotted name that its word calls or assigns
    /// (os.rmdir(entry.name).
    void startWord(bool codeSpan) noexcept {
        codeSpan_ = codeSpan;
        wordCalls_ = false;
    }
    /// What tells whether a word stands on a line of code; none: no word does.
    void setCodeLines(CodeLineProbe* probe) noexcept { codeLines_ = probe; }

    /// Keeps the hosts still queued (see keep()); count() and joined() are then complete.
    void flush();

    std::size_t count() const noexcept { return kept_.size(); }

    /// Judges every candidate by the general path alone: no cache of recent candidates,
    /// no judgement of short ASCII names from their bytes' classes, no conversion of
    /// plain internationalised names without libidn2. For tests of the fast paths.
    void useGeneralPathOnly() noexcept { generalPathOnly_ = true; }
    /// Lowers the limit on the bytes of kept hosts (4 GiB), so that tests reach it.
    void limitKeptBytes(std::size_t bytes) noexcept { kept_.limitBytes(bytes); }
    std::string_view joined() const noexcept { return kept_.joined(); }

private:
    /// The verdict on an internationalised name (or one with an xn-- label).
    struct IdnVerdict {
        bool valid = false;
        std::string ascii;   ///< the lowercase xn-- form
        std::string unicode; ///< the lowercase Unicode form (NFC)
    };

    /// What became of a candidate lately seen, by its bytes as found: most names recur
    /// close together, and this answers them without the checks or the kept-set's table.
    /// 1.08x less CPU on bench/compare's text (1.17x fewer instructions).
    struct Recent {
        std::uint64_t hash = 0;   ///< NameSet::Hash of the bytes
        std::uint8_t length = 0;  ///< 0: empty
        std::uint8_t outcome = 0; ///< an Outcome, and the Evidence judged by in bits 4 and up
        std::array<char, 46> bytes{};
    };
    static constexpr std::size_t RecentSlots = 2048;
    /// A new judge starts with this many, and has RecentSlots once it has judged a few
    /// thousand candidates: a judge for a short text zeroes 4 KB, not 128 KB.
    static constexpr std::size_t FirstRecentSlots = 64;
    enum Outcome : std::uint8_t { Kept = 1, Rejected, TakenForAFileName, TakenForCode };

    /// The registrable domain of the name in scratch_, by the list's own algorithm; null for
    /// a public suffix.
    const char* registrableDomain();
    /// What lower() finds of a candidate.
    struct Shape {
        bool ascii;    ///< no byte of 0x80 or more
        bool capitals; ///< an ASCII capital
        bool encoded;  ///< a label starts with "xn--"
    };
    /// Writes the candidate to lowered_ with its ASCII letters in lowercase.
    Shape lower(std::string_view candidate);
    /// `hash`: the candidate's hash (NameSet::Hash), if known. A bare name found on a line of
    /// code leaves `evidence` InCode; a quoted one in a word after a call leaves it Bare.
    Outcome judge(std::string_view candidate, Evidence& evidence,
                  std::optional<std::uint64_t> hash);
    /// The same verdict for a candidate of at most ShortBytes bytes without dots at its
    /// ends, judged from its bytes' classes at once; `hash` is its hash.
    /// 1.41x less CPU on bench/compare's text than judge() alone.
    Outcome judgeShort(std::string_view candidate, Evidence& evidence, std::uint64_t hash);
    static constexpr std::size_t ShortBytes = 64;
    /// What an ending is: a top-level domain the suffix list knows, and perhaps also a
    /// common file extension.
    /// Generic: a known ending that names of code have too, none of CommonHostEndings, a
    /// country code or an internationalised ending (see ReadsAsCodeInCode), as a flag on
    /// Known or KnownFileExtension.
    enum TopLevel : std::uint8_t {
        Unknown = 1,
        Known,
        KnownFileExtension,
        Generic = 4,
        KnownGeneric = Known | Generic,
        KnownGenericFileExtension = KnownFileExtension | Generic
    };
    static constexpr TopLevel WithoutFlags(TopLevel t) noexcept {
        return static_cast<TopLevel>(t & 3u);
    }
    /// The ending caches save the suffix list's lookups: 2.1x less CPU on bench/compare's text.
    /// Endings of 9 to 16 bytes seen lately, by their bytes.
    struct TopLevelSlot {
        std::array<char, 16> label{};
        std::uint8_t length = 0; ///< 0: empty
        TopLevel verdict = Unknown;
    };
    static constexpr std::size_t TopLevelSlots = 4096;

    TopLevel topLevel(std::string_view label);
    /// topLevel() of a label of up to eight bytes, given as its key: its bytes read as one
    /// number, zero past the end. Kept for all judges (see shortTopLevels).
    TopLevel shortTopLevel(std::uint64_t key, std::string_view label);
    /// judgeTopLevel(), kept for shortTopLevel().
    TopLevel storeShortTopLevel(std::uint64_t key, std::string_view label);
    /// The verdict on a name's ending: its last label, or its last two where the suffix
    /// list knows the last label only through them.
    TopLevel ending(std::string_view name);
    TopLevel judgeTopLevel(std::string_view label);
    const IdnVerdict& judgeIdn(std::string_view lowered);
    bool looksLikeFileName(std::string_view ascii, TopLevel suffix);
    /// The verdict on a name of the host form with a known ending (`suffix`), in its ASCII
    /// and Unicode forms, as found (`found`, `capitals`: with capitals): code, a file, or a
    /// host kept. `asciiHash`: the hash of `ascii`, if known.
    Outcome verdict(std::string_view ascii, std::string_view unicode, std::string_view found,
                    bool capitals, TopLevel suffix, Evidence& evidence,
                    std::optional<std::uint64_t> asciiHash);
    /// Whether a candidate that is in code only by its word's call (os.rmdir(entry.name)),
    /// `evidence` InCode, is a quoted string there (psl.get('domain.biz')).
    bool quotedAfterACall(std::string_view found, Evidence evidence) {
        return evidence == Evidence::InCode && wordCalls_ && !codeSpan_ && codeLines_ != nullptr &&
               codeLines_->nameIsQuoted(found);
    }
    /// `asciiHash`: the hash of `ascii`, if known.
    void keep(std::string_view ascii, std::string_view unicode,
              std::optional<std::uint64_t> asciiHash);
    /// Queues a host in the form shown, with its hash, to be kept.
    void queue(std::string_view shown, std::uint64_t hash);

    WebNameOptions options_;
    bool generalPathOnly_ = false;
    bool codeSpan_ = false;
    bool wordCalls_ = false; ///< the word has had a dotted name called or assigned
    CodeLineProbe* codeLines_ = nullptr;
    const psl_ctx_st* psl_ = nullptr;
    std::string lowered_;
    std::string scratch_;
    std::unique_ptr<TopLevelSlot[]> topLevels_; ///< made on first use
    std::unordered_map<std::string, IdnVerdict> idn_;
    PlainIdn plainIdn_;
    std::string plainAscii_;
    std::string plainUnicode_;
    NameSet kept_;
    // 1.15x less CPU on bench/compare's text, though 1.09x more instructions.
    // Accepted hosts wait here a few places before they meet the kept set, which has
    // meanwhile loaded the memory their lookup needs.
    static constexpr std::size_t QueueLength = 8;
    static constexpr std::size_t NameAhead = 4;
    std::array<std::string, QueueLength> queued_;
    std::array<std::uint64_t, QueueLength> queuedHash_{};
    std::size_t queueHead_ = 0;
    std::size_t queueSize_ = 0;
    std::unique_ptr<Recent[]> recent_ = std::make_unique<Recent[]>(FirstRecentSlots);
    std::size_t recentMask_ = FirstRecentSlots - 1;
    std::size_t recentMisses_ = 0; ///< candidates judged since recent_ was made
};

/// True when an ASCII name is a host by its form: two labels or more, each of 1 to 63
/// lowercase letters, digits or hyphens, neither starting nor ending with a hyphen nor
/// holding "--" at its third and fourth place unless it starts with "xn--", the whole at
/// most 253 characters, the last label not all digits. Says nothing of the ending.
bool IsHostForm(std::string_view name) noexcept;

} // namespace domain_extraction::detail
