/*
 * Searches UTF-8 text by byte offset, forward, backward or counting. The constructor prepares the
 * needle once: its bytes for an exact search, its folded characters and a table of possible first
 * bytes for a search without case. The searches then only read that state, so one finder can serve
 * many calls and texts. Without case, the table rules out most offsets cheaply before matchesAt
 * decodes and folds characters there.
 */
#include "TextFinder.h"

#include <QChar>
#include <algorithm>

namespace textclean {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// The character at `at` and its length in bytes; a byte that starts no valid character
// stands alone.
char32_t decodeAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Set before any check, so that a malformed sequence advances the caller by one byte and its
    // loop still ends.
    length = 1;
    if (lead < 0x80) {
        return lead;
    }
    std::size_t more = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        code = lead & 0x07u;
    } else {
        return Replacement;
    }
    if (at + more >= text.size()) {
        return Replacement;
    }
    for (std::size_t i = 1; i <= more; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return Replacement;
        }
        // Each continuation byte adds six bits: E2 84 AA gives 2, then 0x84, then 0x212A, the
        // Kelvin sign.
        code = (code << 6) | (next & 0x3Fu);
    }
    length = more + 1;
    return code;
}

// Must agree with the lead bytes decodeAt accepts: 0x212A gives 0xE0 | 2 = 0xE2.
unsigned char leadByteOf(char32_t code) {
    if (code < 0x80) {
        return static_cast<unsigned char>(code);
    }
    if (code < 0x800) {
        return static_cast<unsigned char>(0xC0 | (code >> 6));
    }
    if (code < 0x10000) {
        return static_cast<unsigned char>(0xE0 | (code >> 12));
    }
    return static_cast<unsigned char>(0xF0 | (code >> 18));
}

char32_t fold(char32_t code) {
    return QChar::toCaseFolded(code);
}

} // namespace

TTextFinder::TTextFinder(std::string_view needle, bool matchCase)
    : needle_(needle)
    , matchCase_(matchCase) {
    // Filled for an exact search too, as next and previous tell an empty needle by folded_ being
    // empty.
    for (std::size_t at = 0, length = 0; at < needle.size(); at += length) {
        folded_.push_back(fold(decodeAt(needle, at, length)));
    }
    if (matchCase_ || folded_.empty()) {
        return;
    }
    // The first bytes of every character that folds to the needle's first (for k: k, K and
    // the Kelvin sign): a few milliseconds, once per search.
    const char32_t first = folded_.front();
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code == 0xD800) {
            code = 0xE000; // no surrogates in UTF-8
        }
        if (fold(code) == first) {
            starts_[leadByteOf(code)] = true;
        }
    }
}

// Compares character by character, since a match may differ in byte length from the needle: k is
// one byte, the Kelvin sign three. So the end comes from the text, and is written only on a full
// match.
bool TTextFinder::matchesAt(std::string_view text, std::size_t at, std::size_t* end) const {
    std::size_t position = at;
    for (const char32_t wanted : folded_) {
        if (position >= text.size()) {
            return false;
        }
        std::size_t length = 0;
        if (fold(decodeAt(text, position, length)) != wanted) {
            return false;
        }
        position += length;
    }
    if (end != nullptr) {
        *end = position;
    }
    return true;
}

std::size_t TTextFinder::next(std::string_view text, std::size_t from, std::size_t* end) const {
    if (folded_.empty() || from >= text.size()) {
        return NotFound;
    }
    if (matchCase_) {
        const std::size_t at = text.find(needle_, from);
        if (at != NotFound && end != nullptr) {
            *end = at + needle_.size();
        }
        return at;
    }
    for (std::size_t at = from; at < text.size(); ++at) {
        if (starts_[static_cast<unsigned char>(text[at])] && matchesAt(text, at, end)) {
            return at;
        }
    }
    return NotFound;
}

std::size_t TTextFinder::previous(std::string_view text, std::size_t before,
                                  std::size_t* end) const {
    if (folded_.empty()) {
        return NotFound;
    }
    // The test comes before the decrement, so the first offset tried is before - 1 and offset 0 is
    // still tried. Only the start must lie before the limit; the match may run past it.
    for (std::size_t at = std::min(before, text.size()); at-- > 0;) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) == 0x80) {
            continue; // inside a character
        }
        // Near the end of the text, compare takes the shorter tail, which cannot equal the needle.
        if (matchCase_ ? text.compare(at, needle_.size(), needle_) == 0
                       : starts_[byte] && matchesAt(text, at, end)) {
            if (matchCase_ && end != nullptr) {
                *end = at + needle_.size();
            }
            return at;
        }
    }
    return NotFound;
}

std::size_t TTextFinder::count(std::string_view text, std::size_t before) const {
    return countAround(text, before).before;
}

TTextFinder::TCount TTextFinder::countAround(std::string_view text, std::size_t position) const {
    TCount found{0, 0};
    std::size_t end = 0;
    // Resuming at the end of each match keeps matches apart: "aa" in "aaaa" is found at 0 and 2,
    // so position 2 gives before 1 and all 2.
    for (std::size_t at = next(text, 0, &end); at != NotFound; at = next(text, end, &end)) {
        found.before += at < position ? 1 : 0;
        ++found.all;
    }
    return found;
}

} // namespace textclean
