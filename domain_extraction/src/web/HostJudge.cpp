#include "HostJudge.h"

#include "../Unaligned.h"
#include "WebRules.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <idn2.h>
#include <libpsl.h>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <unistr.h>

namespace domain_extraction::detail {
namespace {

/// One bit per byte of a short name (bit i for byte i).
struct NameMasks {
    std::uint64_t dot;
    std::uint64_t hyphen;
    std::uint64_t digit;
    std::uint64_t upper; ///< an uppercase ASCII letter
    std::uint64_t host;  ///< a letter, a digit, '-' or '.'
    std::uint64_t high;  ///< 0x80 or more
};

/// Classifies the `size` bytes (3 to 64) at p and writes them to `lowered` with their
/// ASCII letters in lowercase (see ByteScanner::Lowered). Inline in both callers: the
/// call cost judgeShort() 3% more instructions on bench/compare's text.
DOMAIN_EXTRACTION_ALWAYS_INLINE NameMasks ClassifyName(const char* p, std::size_t size,
                                                       char* lowered) noexcept {
    std::uint64_t upper = 0;
    const NameScanner::Masks m = NameScanner::Lowered(p, size, lowered, upper);
    const std::uint64_t dot = m.of<IsDotByte>();
    const std::uint64_t hyphen = m.of<IsHyphenByte>();
    const std::uint64_t digit = m.of<IsAsciiDigit>();
    return {
        dot, hyphen, digit, upper, m.of<IsAsciiLower>() | digit | dot | hyphen, m.of<IsHighByte>()};
}

/// Where the last dot of a name of `size` bytes (3 to 64) is, by its masks, when it has the
/// host form but for "--" at a label's third and fourth place, which the callers see to;
/// npos when it has not: one label or an empty one, a character no host holds (capitals
/// count as letters), a hyphen that starts or ends a label, a numbers-only ending. No
/// label can be longer than 63 characters, nor the name than 253.
inline std::size_t LastDotOfHostForm(const NameMasks& m, std::size_t size) noexcept {
    const std::uint64_t all = size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
    const std::uint64_t ends = 1 | (std::uint64_t{1} << (size - 1));
    const std::uint64_t dots = m.dot;
    if (dots == 0 || (dots & (dots >> 1)) != 0 || (dots & ends) != 0 || m.host != all ||
        (m.hyphen & (ends | dots << 1 | dots >> 1)) != 0) {
        return std::string_view::npos;
    }
    const auto lastDot = static_cast<std::size_t>(63 - std::countl_zero(dots));
    const std::uint64_t lastLabel = all & ~((std::uint64_t{2} << lastDot) - 1);
    return (m.digit & lastLabel) == lastLabel ? std::string_view::npos : lastDot;
}

/// Longer candidates cannot be hosts (253 characters, each at most 4 bytes in UTF-8).
constexpr std::size_t MaxCandidateBytes = 1024;
/// The caches start afresh past this many entries, so that memory stays bounded.
constexpr std::size_t MaxCacheEntries = std::size_t{1} << 16;

constexpr int SuffixFlags = PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE;

struct FreeString {
    void operator()(char* p) const noexcept { std::free(p); }
};
using LibraryString = std::unique_ptr<char, FreeString>;

/// A label of one to eight bytes as one number: its first byte in the lowest eight bits,
/// zero above its last.
std::uint64_t LabelKey(std::string_view label) noexcept {
    std::uint64_t key = 0;
    for (std::size_t i = label.size(); i-- > 0;) {
        key = key << 8 | static_cast<unsigned char>(label[i]);
    }
    return key;
}

bool IsUtf8(std::string_view bytes) noexcept {
    return u8_check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) == nullptr;
}

} // namespace

bool IsHostForm(std::string_view name) noexcept {
    if (name.size() > 253) {
        return false;
    }
    // A short name at once, by the masks of its bytes: 2x fewer instructions than the loop
    // below on internationalised names, whose ASCII forms come here.
    constexpr std::size_t Short = 64;
    if (name.size() >= 3 && name.size() <= Short) {
        alignas(16) char bytes[Short];
        const std::size_t size = name.size();
        const NameMasks m = ClassifyName(name.data(), size, bytes);
        if (m.upper != 0 || LastDotOfHostForm(m, size) == std::string_view::npos) {
            return false;
        }
        const std::uint64_t dots = m.dot;
        // "--" at a label's third and fourth place, but for "xn--".
        for (std::uint64_t reserved = m.hyphen & (m.hyphen >> 1) & ((1 | dots << 1) << 2);
             reserved != 0; reserved &= reserved - 1) {
            const auto at = static_cast<std::size_t>(std::countr_zero(reserved));
            if (bytes[at - 2] != 'x' || bytes[at - 1] != 'n') {
                return false;
            }
        }
        return true;
    }
    std::size_t labels = 0;
    std::size_t start = 0;
    bool allDigits = true;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const char c = i < name.size() ? name[i] : '.';
        if (c != '.') {
            if (c > '9' ? !(c >= 'a' && c <= 'z') : !(c >= '0' || c == '-')) {
                return false;
            }
            allDigits = allDigits && c >= '0' && c <= '9';
            continue;
        }
        const std::size_t length = i - start;
        if (length == 0 || length > 63 || name[start] == '-' || name[i - 1] == '-') {
            return false;
        }
        // Hyphens at the third and fourth place are reserved for encodings (xn--).
        if (length >= 4 && name[start + 2] == '-' && name[start + 3] == '-' &&
            name.substr(start, 4) != "xn--") {
            return false;
        }
        ++labels;
        if (i < name.size()) {
            allDigits = true;
        }
        start = i + 1;
    }
    return labels >= 2 && !allDigits;
}

namespace {

struct FreeSuffixList {
    void operator()(psl_ctx_t* psl) const noexcept { psl_free(psl); }
};

/// The Public Suffix List, loaded once for the whole program: reading the data file takes
/// longer than a short text, and a loaded list is only ever read (from any thread).
const psl_ctx_t* SuffixList() {
    static const std::unique_ptr<psl_ctx_t, FreeSuffixList> loaded(psl_latest(nullptr));
    return loaded ? loaded.get() : psl_builtin();
}

} // namespace

HostJudge::HostJudge(WebNameOptions options)
    : options_(options)
    , psl_(SuffixList()) {
    if (psl_ == nullptr) {
        throw std::runtime_error("no Public Suffix List could be loaded");
    }
}

HostJudge::~HostJudge() = default;

HostJudge::TopLevel HostJudge::judgeTopLevel(std::string_view label) {
    scratch_.assign(label);
    if (psl_is_public_suffix2(psl_, scratch_.c_str(), SuffixFlags) == 0) {
        return Unknown;
    }
    const bool generic = label.find('.') == std::string_view::npos && IsGenericEnding(label);
    return static_cast<TopLevel>((IsFileExtensionTopLevel(label) ? KnownFileExtension : Known) |
                                 (generic ? Generic : 0));
}

namespace {
/// The verdicts of endings of up to eight ASCII bytes, for all judges, as they depend on the
/// suffix list alone: a new judge zeroes none. A slot holds the key with the verdict in the
/// top bits of its first three bytes, which an ASCII label leaves free, so that one atomic
/// word keeps the two together.
constexpr std::uint64_t ShortVerdictBits = 0x808080;
std::array<std::atomic<std::uint64_t>, 1024> shortTopLevels;

std::atomic<std::uint64_t>& ShortTopLevelSlot(std::uint64_t key) noexcept {
    // Fibonacci hashing: the top bits of the product mix all of the key's bytes.
    constexpr unsigned SlotBits = std::countr_zero(shortTopLevels.size());
    return shortTopLevels[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >>
                                                   (64 - SlotBits))];
}
} // namespace

HostJudge::TopLevel HostJudge::storeShortTopLevel(std::uint64_t key, std::string_view label) {
    const TopLevel verdict = judgeTopLevel(label);
    if ((key & 0x8080808080808080ull) == 0) {
        ShortTopLevelSlot(key).store(key | std::uint64_t{verdict & 1u} << 7 |
                                         std::uint64_t{verdict & 2u} << 14 |
                                         std::uint64_t{verdict & 4u} << 21,
                                     std::memory_order_relaxed);
    }
    return verdict;
}

// Inline, the miss out of line: a call for every name cost 2% more instructions on
// bench/compare's text.
DOMAIN_EXTRACTION_ALWAYS_INLINE HostJudge::TopLevel
HostJudge::shortTopLevel(std::uint64_t key, std::string_view label) {
    const std::uint64_t held = ShortTopLevelSlot(key).load(std::memory_order_relaxed);
    // Never for an empty slot (a key is not 0), nor for a key of non-ASCII bytes.
    if ((held & ~ShortVerdictBits) == key) {
        // Bits 7, 15 and 23 to 0, 1 and 2: one product sets them side by side at 23 to 25,
        // and its other terms (at 9, 16, 17, 31, 32, 39) carry into none of them.
        constexpr std::uint64_t Gather = (1u << 16) | (1u << 9) | (1u << 2);
        return static_cast<TopLevel>(((held & ShortVerdictBits) * Gather) >> 23 & 7u);
    }
    return storeShortTopLevel(key, label);
}

HostJudge::TopLevel HostJudge::topLevel(std::string_view label) {
    if (!label.empty() && label.size() <= sizeof(std::uint64_t)) {
        return shortTopLevel(LabelKey(label), label);
    }
    if (label.size() > std::tuple_size_v<decltype(TopLevelSlot::label)>) {
        return judgeTopLevel(label);
    }
    if (!topLevels_) {
        topLevels_ = std::make_unique<TopLevelSlot[]>(TopLevelSlots);
    }
    const std::uint64_t hash = NameSet::Hash(label.data(), label.size());
    TopLevelSlot& slot = topLevels_[(hash >> 20) & (TopLevelSlots - 1)];
    if (slot.length == label.size() &&
        std::memcmp(slot.label.data(), label.data(), label.size()) == 0) {
        return slot.verdict;
    }
    slot.verdict = judgeTopLevel(label);
    slot.length = static_cast<std::uint8_t>(label.size());
    std::memcpy(slot.label.data(), label.data(), label.size());
    return slot.verdict;
}

HostJudge::TopLevel HostJudge::ending(std::string_view name) {
    const std::size_t lastDot = name.rfind('.');
    const std::string_view label = name.substr(lastDot + 1);
    const TopLevel last = topLevel(label);
    if (last != Unknown || !HasCountryCodeShape(label) || lastDot == 0 ||
        lastDot == std::string_view::npos) {
        return last;
    }
    // A few country domains are known only through the names below them (co.za, org.za).
    const std::size_t secondDot = name.rfind('.', lastDot - 1);
    return topLevel(name.substr(secondDot == std::string_view::npos ? 0 : secondDot + 1));
}

const HostJudge::IdnVerdict& HostJudge::judgeIdn(std::string_view lowered) {
    std::string key(lowered);
    if (const auto found = idn_.find(key); found != idn_.end()) {
        return found->second;
    }
    if (idn_.size() >= MaxCacheEntries) {
        idn_.clear();
    }
    IdnVerdict verdict;
    char* out = nullptr;
    if (idn2_to_ascii_8z(key.c_str(), &out, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) == IDN2_OK) {
        const LibraryString ascii(out);
        verdict.ascii = ascii.get();
        std::transform(verdict.ascii.begin(), verdict.ascii.end(), verdict.ascii.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        const std::string_view form = verdict.ascii;
        if (IsHostForm(form) && ending(form) != Unknown) {
            char* back = nullptr;
            if (idn2_to_unicode_8z8z(verdict.ascii.c_str(), &back, 0) == IDN2_OK) {
                const LibraryString unicode(back);
                verdict.unicode = unicode.get();
                // libidn2 decodes an xn-- label without checking what it decodes to (a
                // no-break space, say): the Unicode form must convert back to the same name.
                char* again = nullptr;
                if (idn2_to_ascii_8z(unicode.get(), &again, IDN2_NONTRANSITIONAL) == IDN2_OK) {
                    const LibraryString roundTrip(again);
                    verdict.valid = std::string_view(roundTrip.get()) == verdict.ascii;
                }
            }
        }
    }
    return idn_.emplace(std::move(key), std::move(verdict)).first->second;
}

bool HostJudge::looksLikeFileName(std::string_view ascii, TopLevel suffix) {
    if (WithoutFlags(suffix) != KnownFileExtension) {
        return false;
    }
    const std::size_t lastDot = ascii.rfind('.');
    if (lastDot == ascii.find('.') || IsFileStem(ascii.substr(0, ascii.find('.')))) {
        return true; // two labels, or README.MSVC.md
    }
    const std::size_t secondDot = ascii.rfind('.', lastDot - 1);
    const std::string_view second = ascii.substr(secondDot + 1, lastDot - secondDot - 1);
    if (!IsFileLikeLabel(second) && ascii.substr(lastDot + 1) != TemplateEnding) {
        return false;
    }
    // iitb.ac.in is a host: there "ac.in" is the ending.
    scratch_.assign(ascii.substr(secondDot + 1));
    return psl_is_public_suffix2(psl_, scratch_.c_str(), SuffixFlags) == 0;
}

const char* HostJudge::registrableDomain() {
    if (const char* registrable = psl_registrable_domain(psl_, scratch_.c_str())) {
        return registrable;
    }
    // The parent of a wildcard rule (kawasaki.jp, under *.kawasaki.jp) is no rule's match:
    // the list's own algorithm makes it its own registrable domain, where libpsl takes it
    // for a public suffix. Its children are public suffixes, as every name under it is.
    scratch_.insert(0, "a.");
    const bool wildcardBelow = psl_is_public_suffix2(psl_, scratch_.c_str(), PSL_TYPE_ANY) != 0;
    scratch_.erase(0, 2);
    return wildcardBelow ? scratch_.c_str() : nullptr;
}

void HostJudge::keep(std::string_view ascii, std::string_view unicode,
                     std::optional<std::uint64_t> asciiHash) {
    std::string_view shown = options_.ascii ? ascii : unicode;
    if (shown.data() != ascii.data() || shown.size() != ascii.size()) {
        asciiHash.reset();
    }
    if (options_.registrableOnly) {
        scratch_.assign(ascii);
        // A host that is a public suffix itself (github.io, co.uk) has no registrable domain
        // above it: it stands for itself, as --web lists it.
        const char* registrable = registrableDomain();
        if (registrable == nullptr) {
            registrable = scratch_.c_str();
        }
        // The same number of labels, from the end, in the form shown.
        const std::size_t labels = static_cast<std::size_t>(
            std::count(registrable, scratch_.c_str() + scratch_.size(), '.'));
        std::size_t from = shown.size();
        for (std::size_t dots = 0; dots <= labels; ++dots) {
            from = shown.rfind('.', from - 1);
            if (from == std::string_view::npos) {
                break;
            }
        }
        shown.remove_prefix(from == std::string_view::npos ? 0 : from + 1);
        asciiHash.reset();
    }
    queue(shown, asciiHash ? *asciiHash : NameSet::Hash(shown.data(), shown.size()));
}

void HostJudge::queue(std::string_view shown, std::uint64_t hash) {
    kept_.prefetch(hash);
    if (queueSize_ >= NameAhead) {
        kept_.prefetchName(queuedHash_[(queueHead_ + queueSize_ - NameAhead) % QueueLength]);
    }
    if (queueSize_ == QueueLength) {
        kept_.insert(queued_[queueHead_].data(), queued_[queueHead_].size(),
                     queuedHash_[queueHead_]);
        queueHead_ = (queueHead_ + 1) % QueueLength;
        --queueSize_;
    }
    const std::size_t tail = (queueHead_ + queueSize_) % QueueLength;
    queued_[tail].assign(shown);
    queuedHash_[tail] = hash;
    ++queueSize_;
}

void HostJudge::flush() {
    for (; queueSize_ > 0; --queueSize_) {
        kept_.insert(queued_[queueHead_].data(), queued_[queueHead_].size(),
                     queuedHash_[queueHead_]);
        queueHead_ = (queueHead_ + 1) % QueueLength;
    }
}

void HostJudge::consider(std::string_view candidate, Evidence evidence) {
    while (!candidate.empty() && candidate.front() == '.') {
        candidate.remove_prefix(1);
    }
    while (!candidate.empty() && candidate.back() == '.') {
        candidate.remove_suffix(1);
    }
    if (candidate.size() < 3 || candidate.size() > MaxCandidateBytes) {
        return;
    }
    static_assert(std::tuple_size_v<decltype(Recent::bytes)> <= ShortBytes);
    if (evidence == Evidence::Code) {
        if (candidate.find('.') == std::string_view::npos) {
            evidence = Evidence::Bare; // print(x): a call, but of no name that could be a host
        } else {
            wordCalls_ = true;
        }
    } else if (evidence == Evidence::Bare && (codeSpan_ || wordCalls_)) {
        evidence = Evidence::InCode;
    }
    if (generalPathOnly_ || candidate.size() > std::tuple_size_v<decltype(Recent::bytes)>) {
        if (candidate.find('.') != std::string_view::npos) {
            judge(candidate, evidence, std::nullopt);
        }
        return;
    }
    const std::uint64_t hash = NameSet::Hash(candidate.data(), candidate.size());
    Recent& recent = recent_[hash & recentMask_];
    const auto outcomeOf = [](std::uint8_t bits) { return static_cast<Outcome>(bits & 15u); };
    const auto evidenceOf = [](std::uint8_t bits) { return static_cast<Evidence>(bits >> 4); };
    // A file name or code stays one on evidence no stronger, but for a quoted name after a
    // call, which is judged as a bare one.
    if (recent.hash == hash && recent.length == candidate.size() &&
        std::memcmp(recent.bytes.data(), candidate.data(), candidate.size()) == 0 &&
        (outcomeOf(recent.outcome) == Kept || outcomeOf(recent.outcome) == Rejected ||
         (evidence <= evidenceOf(recent.outcome) &&
          (outcomeOf(recent.outcome) != TakenForCode || !quotedAfterACall(candidate, evidence))))) {
        return; // the same outcome again, and nothing new to keep
    }
    const Outcome outcome = judgeShort(candidate, evidence, hash);
    recent.hash = hash;
    recent.length = static_cast<std::uint8_t>(candidate.size());
    recent.outcome = static_cast<std::uint8_t>(outcome | static_cast<unsigned>(evidence) << 4);
    std::memcpy(recent.bytes.data(), candidate.data(), candidate.size());
    if (++recentMisses_ > 2 * recentMask_ && recentMask_ < RecentSlots - 1) {
        recentMask_ = std::min(RecentSlots, 8 * (recentMask_ + 1)) - 1;
        recent_ = std::make_unique<Recent[]>(recentMask_ + 1);
        recentMisses_ = 0;
    }
}

// Inline: it ends both judge() and judgeShort(), and judgeShort() is the hot one (a call
// cost 2% more instructions on bench/compare's text).
DOMAIN_EXTRACTION_ALWAYS_INLINE HostJudge::Outcome
HostJudge::verdict(std::string_view ascii, std::string_view unicode, std::string_view found,
                   bool capitals, TopLevel suffix, Evidence& evidence,
                   std::optional<std::uint64_t> asciiHash) {
    const auto identifier = [&] {
        return capitals && evidence != Evidence::Address && !ascii.starts_with("www.") &&
               (ReadsAsAnIdentifier(found) ||
                ((suffix & Generic) != 0 && ReadsAsAMemberOfAnAcronym(found)));
    };
    bool quoted = false;
    if (ReadsAsCode(ascii, evidence) || identifier()) {
        // Only where it decides: a quoted string after a call is data (psl.get('a.biz')).
        if (!quotedAfterACall(found, evidence)) {
            return TakenForCode;
        }
        evidence = Evidence::Bare;
        if (ReadsAsCode(ascii, evidence) || identifier()) {
            return TakenForCode; // 'self.name', 'java.security.Security'
        }
        quoted = true;
    }
    // Only where it decides: is the bare name on a line of code, and no quoted string
    // there? Not for a host in the kept set already, which no verdict would list again
    // (three in four of the names that would ask on bench/compare's text; the few hosts
    // still queued for it ask).
    const bool shownAsIs = !options_.registrableOnly && ascii.data() == unicode.data() && asciiHash;
    if (evidence == Evidence::Bare && (suffix & Generic) != 0 && codeLines_ != nullptr &&
        !LooksLikeAHostInCode(ascii) && !ascii.starts_with("www.") && !quoted &&
        !(shownAsIs && kept_.contains(ascii.data(), ascii.size(), *asciiHash)) &&
        codeLines_->wordIsOnACodeLine() && !codeLines_->nameIsQuoted(found)) {
        evidence = Evidence::InCode;
        return TakenForCode;
    }
    // An Info manual's own name where the manual gives it: by its place, not its evidence,
    // so the next mention is judged afresh (weakest evidence in the recent candidates).
    if (evidence == Evidence::Bare && codeLines_ != nullptr && ascii.ends_with(InfoManualEnding) &&
        MayBeTakenForAFile(ascii, false)) {
        bool atTextStart = false;
        const std::string_view before =
            codeLines_->textBeforeWord(InfoManualOpening.size(), atTextStart);
        // The node head starts a line: a line break before it, or the text's start.
        const std::size_t head = before.size() - std::min(before.size(), InfoNodeHead.size());
        if ((atTextStart && before == InfoManualOpening) ||
            (before.ends_with(InfoNodeHead) &&
             (head > 0 ? before[head - 1] == '\n' : atTextStart))) {
            evidence = Evidence::Code;
            return TakenForAFileName;
        }
    }
    if (WithoutFlags(suffix) == KnownFileExtension &&
        MayBeTakenForAFile(ascii, evidence == Evidence::Address) &&
        looksLikeFileName(ascii, suffix)) {
        return TakenForAFileName;
    }
    if (shownAsIs) {
        queue(ascii, *asciiHash); // the commonest case, at once
    } else {
        keep(ascii, unicode, asciiHash);
    }
    return Kept;
}

HostJudge::Shape HostJudge::lower(std::string_view candidate) {
    lowered_.resize(candidate.size()); // Eight bytes at a time, each flag in the top bit of its
                                       // byte: 1.09x fewer instructions
    // on text of distinct internationalised names, which all come here.
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Tops = Ones * 0x80;
    std::uint64_t high = 0;         // the top bits of all bytes
    std::uint64_t upper = 0;        // letters in upper case
    std::uint64_t doubleHyphen = 0; // "--" somewhere
    std::uint64_t hyphenBefore = 0; // the byte before this word's first is '-'
    std::size_t i = 0;
    for (; i + 8 <= candidate.size(); i += 8) {
        std::uint64_t x = Load64(candidate.data() + i);
        const std::uint64_t low = x & ~Tops;
        const std::uint64_t upperHere =
            (low + Ones * (0x80 - 'A')) & ~(low + Ones * (0x80 - 'Z' - 1)) & ~x & Tops;
        const std::uint64_t y = x ^ (Ones * '-');
        const std::uint64_t hyphens = ~(((y & ~Tops) + ~Tops) | y) & Tops;
        doubleHyphen |= (hyphens & (hyphens << 8)) | (hyphens & hyphenBefore);
        hyphenBefore = (hyphens >> 56) & 0x80;
        high |= x;
        upper |= upperHere;
        x |= upperHere >> 2; // 'A' + 0x20 is 'a'
        std::memcpy(lowered_.data() + i, &x, 8);
    }
    for (; i < candidate.size(); ++i) {
        const auto c = static_cast<unsigned char>(candidate[i]);
        const bool isUpper = c >= 'A' && c <= 'Z';
        const std::uint64_t isHyphen = c == '-' ? 0x80 : 0;
        high |= c;
        upper |= isUpper ? 1 : 0;
        doubleHyphen |= hyphenBefore & isHyphen;
        hyphenBefore = isHyphen;
        lowered_[i] = static_cast<char>(isUpper ? c + 32 : c);
    }
    // A label starts with "xn--".
    const bool encoded =
        doubleHyphen != 0 && (std::string_view(lowered_).starts_with("xn--") ||
                              std::string_view(lowered_).find(".xn--") != std::string_view::npos);
    return {(high & Tops) == 0, upper != 0, encoded};
}

HostJudge::Outcome HostJudge::judge(std::string_view candidate, Evidence& evidence,
                                    std::optional<std::uint64_t> hash) {
    const auto [ascii, capitals, encoded] = lower(candidate);
    if (capitals) {
        hash.reset(); // that of other bytes
    }
    const std::string_view name = lowered_;
    std::string_view asciiForm = name;
    std::string_view unicodeForm = name;
    TopLevel suffix = Unknown;
    if (ascii && !encoded) {
        // The ending first: most names that are no hosts fail there.
        suffix = ending(name);
        if (suffix == Unknown || !IsHostForm(name)) {
            return Rejected;
        }
    } else if (!encoded && !generalPathOnly_ &&
               plainIdn_.toAscii(name, plainAscii_, plainUnicode_)) {
        // Before the check that the bytes are UTF-8, as the plain form reads every one.
        asciiForm = plainAscii_;
        unicodeForm = plainUnicode_.empty() ? name : std::string_view(plainUnicode_);
        suffix = ending(asciiForm);
        if (suffix == Unknown || !IsHostForm(asciiForm)) {
            return Rejected;
        }
    } else if (!ascii && !generalPathOnly_ && !IsUtf8(name)) {
        // libidn2 refuses it: 2x less CPU on random bytes, whose words filled its cache.
        return Rejected;
    } else if (encoded && ascii && !generalPathOnly_ && plainIdn_.toUnicode(name, plainUnicode_)) {
        unicodeForm = plainUnicode_;
        suffix = ending(name);
        if (suffix == Unknown || !IsHostForm(name)) {
            return Rejected;
        }
    } else {
        const IdnVerdict& verdict = judgeIdn(name);
        if (!verdict.valid) {
            return Rejected;
        }
        asciiForm = verdict.ascii;
        unicodeForm = verdict.unicode;
        suffix = ending(asciiForm);
    }
    return verdict(asciiForm, unicodeForm, candidate, capitals, suffix, evidence,
                   asciiForm.data() == name.data() ? hash : std::nullopt);
}

HostJudge::Outcome HostJudge::judgeShort(std::string_view candidate, Evidence& evidence,
                                         std::uint64_t hash) {
    alignas(16) char bytes[ShortBytes];
    const std::size_t size = candidate.size();
    const NameMasks m = ClassifyName(candidate.data(), size, bytes);
    if (m.high != 0 || (m.hyphen & (m.hyphen >> 1)) != 0) {
        // Internationalised, or perhaps an xn-- label or a reserved "--".
        return judge(candidate, evidence, hash);
    }
    const std::size_t lastDot = LastDotOfHostForm(m, size);
    if (lastDot == std::string_view::npos) {
        return Rejected;
    }
    const std::string_view name(bytes, size);
    const std::string_view label = name.substr(lastDot + 1);
    TopLevel suffix = Unknown;
    if (label.size() <= sizeof(std::uint64_t)) {
        // The ending's bytes as one word: a load that lies inside one of ClassifyName's
        // stores, which forwards to it at once.
        std::uint64_t key = 0;
        if constexpr (std::endian::native == std::endian::little) {
            key = size >= 8 ? Load64(bytes + size - 8) >> (8 * (8 - label.size()))
                            : Load64(bytes) >> (8 * (lastDot + 1));
        } else {
            key = LabelKey(label);
        }
        suffix = shortTopLevel(key, label);
    } else {
        suffix = topLevel(label);
    }
    if (suffix == Unknown && HasCountryCodeShape(label)) {
        suffix = ending(name); // perhaps known through its last two labels
    }
    if (suffix == Unknown) {
        return Rejected;
    }
    return verdict(name, name, candidate, m.upper != 0, suffix, evidence,
                   m.upper == 0 ? hash : NameSet::Hash(bytes, size));
}

} // namespace domain_extraction::detail
