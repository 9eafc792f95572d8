#include "WordReader.h"

#include "ShortUtf8.h"

#include <array>
#include <bit>
#include <cstdint>
#include <unistr.h>

namespace domain_extraction::detail {
namespace {

/// A run of name characters longer than this is no host (253 characters of up to 4 bytes).
constexpr std::size_t MaxSegmentBytes = 1024;

/// Bytes that a mail address's local part may hold besides letters, digits and dots
/// (RFC 5322's atext).
constexpr bool IsLocalPartMarkByte(std::uint8_t b) noexcept {
    return std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(b)) !=
           std::string_view::npos;
}
/// IsLocalPartMarkByte and the bare-name bytes: what a local part may hold. A table, as a
/// path's every byte is asked.
constexpr bool IsLocalPartByte(std::uint8_t b) noexcept {
    return IsLocalPartMarkByte(b) || IsBareNameByte(b);
}
constexpr ByteTable LocalPartBytes = TableOf(IsLocalPartByte);
constexpr bool IsLocalPartMark(char c) noexcept {
    return IsLocalPartMarkByte(static_cast<std::uint8_t>(c));
}

constexpr char Lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

/// One bit per defanged form, bit i for Defangs[i].
using FormSet = std::uint16_t;
constexpr FormSet AllForms = (FormSet{1} << Defangs.size()) - 1;

/// The forms whose byte at place i is `byte` (in either case): a held opener is given up
/// as soon as no form can follow from it, so a run of openers costs a few steps a byte
/// (one word of "[" repeated went from 40 to 130 MB/s).
constexpr std::array<std::array<FormSet, 256>, MaxHiddenFormBytes> MakeFormsWith() {
    std::array<std::array<FormSet, 256>, MaxHiddenFormBytes> table{};
    for (std::size_t f = 0; f < Defangs.size(); ++f) {
        for (std::size_t i = 0; i < Defangs[f].hidden.size(); ++i) {
            for (std::size_t c = 0; c < 256; ++c) {
                const char lower = Lower(static_cast<char>(c));
                const bool low = lower >= '0' && lower <= '7';
                const bool high = lower == '8' || lower == '9' || (lower >= 'a' && lower <= 'f');
                const char form = Defangs[f].hidden[i];
                if (lower == form || (form == AnyHexDigit && (low || high)) ||
                    (form == AsciiEscapeDigit && low) || (form == HighEscapeDigit && high)) {
                    table[i][c] = static_cast<FormSet>(table[i][c] | FormSet{1} << f);
                }
            }
        }
    }
    return table;
}
constexpr auto FormsWith = MakeFormsWith();

constexpr std::array<FormSet, MaxHiddenFormBytes + 1> MakeFormsOfLength() {
    std::array<FormSet, MaxHiddenFormBytes + 1> table{};
    for (std::size_t f = 0; f < Defangs.size(); ++f) {
        table[Defangs[f].hidden.size()] =
            static_cast<FormSet>(table[Defangs[f].hidden.size()] | FormSet{1} << f);
    }
    return table;
}
constexpr auto FormsOfLength = MakeFormsOfLength();

constexpr bool NoFormStartsWithAHighByte() {
    for (std::size_t b = 0x80; b < 256; ++b) {
        if (FormsWith[0][b] != 0) {
            return false;
        }
    }
    return true;
}
// A non-ASCII character is decoded at once (see feed).
static_assert(NoFormStartsWithAHighByte());

} // namespace

std::size_t WordReader::feed(std::string_view bytes) {
    const char* const begin = bytes.data();
    const char* p = begin;
    const char* const end = p + bytes.size();
    while (p < end) {
        if (pendingSize_ == 0 && partialSize_ == 0) {
            if (context_ == Context::Path) {
                p = readPath(p, end);
                if (p == end) {
                    break;
                }
                if (context_ != Context::Path) {
                    continue;
                }
            } else {
                // Runs of ASCII name characters and dots, the bulk of any name, at once (with
                // the path's run above, 1.22x less CPU on Debian change logs).
                const char* const run = p;
                while (p < end && BareNameBytes[static_cast<unsigned char>(*p)]) {
                    ++p;
                }
                if (p != run) {
                    nameRun(run, static_cast<std::size_t>(p - run));
                    continue;
                }
            }
        }
        if (WordEnds[static_cast<unsigned char>(*p)]) {
            break;
        }
        if (static_cast<unsigned char>(*p) >= 0x80 && pendingSize_ == 0 && partialSize_ == 0 &&
            !generalPathOnly_) {
            // A whole character at once, as its bytes one by one would read it (their
            // prefixes are all incomplete); with kinds_, 1.5x less CPU on runs of ellipses
            // or quotation marks.
            char32_t c = 0;
            const int length = ReadUtf8(reinterpret_cast<const unsigned char*>(p),
                                        static_cast<std::size_t>(end - p), c);
            if (length > 0) {
                character(c, p, static_cast<std::size_t>(length));
                p += length;
                continue;
            }
        }
        defang(*p++);
    }
    return static_cast<std::size_t>(p - begin);
}

/// Reads a path's ASCII bytes at once up to the word's end or a non-ASCII byte (a Unicode
/// space ends the word), or past a new address's "scheme://", whose host is read next.
const char* WordReader::readPath(const char* p, const char* end) {
    for (; p < end; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (b >= 0x80 || WordEnds[b]) {
            return p;
        }
        if (pathOfLocalPart_ && endsLocalPart(*p)) {
            return p + 1;
        }
        if (pathOpener_.open && opensAddressInPath(*p)) {
            return p + 1;
        }
        if (IsAddressOpenerInPath(b)) {
            pathOpener_.open = true;
            pathOpener_.schemeSize = 0;
            pathOpener_.separator = 0;
        }
    }
    return p;
}

bool WordReader::endsLocalPart(char byte) {
    if (byte == '@') {
        pathOfLocalPart_ = false;
        pathOpener_.open = false;
        context_ = Context::AfterAt;
        return true;
    }
    if (!LocalPartBytes[static_cast<unsigned char>(byte)]) {
        pathOfLocalPart_ = false;
    }
    return false;
}

/// Reads a byte of a path after an opener; true when it ends "scheme://", which opens an
/// address.
bool WordReader::opensAddressInPath(char byte) {
    if (pathOpener_.separator == 0 && byte == ':' &&
        IsScheme(std::string_view(pathOpener_.scheme.data(), pathOpener_.schemeSize))) {
        pathOpener_.separator = 1;
        return false;
    }
    if (pathOpener_.separator == 0 && pathOpener_.schemeSize < pathOpener_.scheme.size() &&
        IsBareNameByte(static_cast<std::uint8_t>(byte))) {
        pathOpener_.scheme[pathOpener_.schemeSize++] = byte;
        return false;
    }
    if (pathOpener_.separator > 0 && byte == '/') {
        if (++pathOpener_.separator == 3) {
            pathOpener_.open = false;
            openAuthority();
            return true;
        }
        return false;
    }
    pathOpener_.open = false;
    return false;
}

void WordReader::openAuthority() {
    context_ = Context::Authority;
    authority_.host.clear();
    authority_.hostSet = false;
    authority_.port = false;
}

void WordReader::nameRun(const char* bytes, std::size_t count) {
    if (gap_.open) {
        endGap();
    }
    if (context_ == Context::Path) {
        return;
    }
    const std::size_t room = MaxSegmentBytes - segment_.size();
    if (count > room) {
        segmentTooLong_ = true;
        count = room;
    }
    segment_.append(bytes, count);
}

void WordReader::endWord(bool assigned, char end) {
    flushPending();
    flushPartial();
    if (gap_.open) {
        if (context_ == Context::Authority) {
            endAuthority();
        }
    } else if (!segment_.empty()) {
        const std::size_t size = WithoutFinalHyphens(segment_).size();
        if (size != segment_.size()) {
            segment_.resize(size);
            end = '-';
        }
        endSegment(end, assigned);
        if (context_ == Context::Authority) {
            endAuthority();
        }
    } else if (context_ == Context::Authority) {
        endAuthority();
    }
    reset();
}

void WordReader::reset() {
    context_ = Context::Plain;
    segment_.clear();
    segmentTooLong_ = false;
    segmentBefore_ = false;
    segmentOpener_ = 0;
    segmentInScope_ = false;
    lastSegmentLength_ = 0;
    gap_.open = false;
    pathOpener_.open = false;
    localPart_ = true;
    pathOfLocalPart_ = false;
    authority_.host.clear();
    authority_.hostSet = false;
    authority_.port = false;
}

void WordReader::defang(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    if (pendingSize_ == 0 && FormsWith[0][b] == 0) {
        decode(byte);
        return;
    }
    // The forms that the bytes held so far, and this one, could still spell.
    const FormSet still =
        (pendingSize_ == 0 ? AllForms : pendingForms_) & FormsWith[pendingSize_][b];
    pending_[pendingSize_++] = byte;
    if (still == 0) {
        flushPending();
        return;
    }
    const FormSet complete = still & FormsOfLength[pendingSize_];
    if (complete != 0) {
        pendingSize_ = 0;
        for (const char c : Defangs[static_cast<std::size_t>(std::countr_zero(complete))].meant) {
            decode(c);
        }
        return;
    }
    pendingForms_ = still;
}

void WordReader::flushPending() {
    // The first byte held is itself after all; the others are read again.
    while (pendingSize_ > 0) {
        const std::array<char, MaxHiddenFormBytes> held = pending_;
        const std::size_t count = pendingSize_;
        pendingSize_ = 0;
        decode(held[0]);
        for (std::size_t i = 1; i < count; ++i) {
            defang(held[i]);
        }
    }
}

void WordReader::decode(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    if (partialSize_ > 0) {
        partial_[partialSize_++] = byte;
        ucs4_t c = 0;
        const int read =
            u8_mbtoucr(&c, reinterpret_cast<const std::uint8_t*>(partial_.data()), partialSize_);
        if (read == -2) {
            return; // incomplete still
        }
        if (read > 0) {
            codePoint(c);
            return;
        }
        // This byte cannot go on the character: what came before spoils its name, and
        // the byte is read afresh.
        --partialSize_;
        flushPartial();
    }
    if (b < 0x80) {
        if (byte == '.') {
            dot();
        } else if (BareNameBytes[b]) {
            nameByte(byte);
        } else {
            punctuation(byte);
        }
        return;
    }
    ucs4_t c = 0;
    if (u8_mbtoucr(&c, &b, 1) == -2) {
        partial_[0] = byte;
        partialSize_ = 1;
    } else {
        nameByte(byte); // an invalid byte spoils the name it sits in
    }
}

void WordReader::flushPartial() {
    if (partialSize_ > 0) {
        const std::size_t count = partialSize_;
        partialSize_ = 0;
        nameBytes(partial_.data(), count);
    }
}

void WordReader::codePoint(char32_t c) {
    // The character's bytes are in partial_ until it is read.
    const std::size_t count = partialSize_;
    partialSize_ = 0;
    character(c, partial_.data(), count);
}

CodePointKind WordReader::kindOf(char32_t c) noexcept {
    static_assert(static_cast<unsigned>(CodePointKind::Punctuation) < 4, "a kind takes two bits");
    if (generalPathOnly_) {
        return ClassifyCodePoint(c);
    }
    std::uint32_t& slot = kinds_[c & 0xFF];
    if (slot >> 2 != c) {
        slot =
            static_cast<std::uint32_t>(c) << 2 | static_cast<std::uint32_t>(ClassifyCodePoint(c));
    }
    return static_cast<CodePointKind>(slot & 3);
}

void WordReader::character(char32_t c, const char* bytes, std::size_t count) {
    switch (kindOf(c)) {
    case CodePointKind::Dot:
        dot();
        break;
    case CodePointKind::Space:
        endWord();
        break;
    case CodePointKind::Punctuation:
        punctuation('\x80');
        break;
    case CodePointKind::Name:
        nameBytes(bytes, count);
        break;
    }
}

void WordReader::nameBytes(const char* bytes, std::size_t count) {
    // As nameByte() of each byte, at once.
    if (gap_.open) {
        endGap();
    }
    if (context_ == Context::Path) {
        return;
    }
    const std::size_t room = MaxSegmentBytes - std::min(segment_.size(), MaxSegmentBytes);
    if (count > room) {
        segmentTooLong_ = true;
        count = room;
    }
    segment_.append(bytes, count);
}

void WordReader::nameByte(char byte) {
    // nameBytes() of one byte, kept apart: through it, runs of "[dot" (each byte decoded
    // alone) took 6% more instructions.
    if (gap_.open) {
        endGap();
    }
    if (context_ == Context::Path) {
        return;
    }
    if (segment_.size() >= MaxSegmentBytes) {
        segmentTooLong_ = true;
        return;
    }
    segment_ += byte;
}

void WordReader::dot() {
    nameByte('.');
}

void WordReader::punctuation(char c) {
    if (context_ == Context::Path) {
        if (pathOfLocalPart_) {
            endsLocalPart(c);
        }
        return;
    }
    localPart_ = localPart_ && LocalPartBytes[static_cast<unsigned char>(c)];
    if (!gap_.open) {
        if (!segment_.empty()) {
            endSegment(c);
        }
        gap_.open = true;
        gap_.size = 0;
        gap_.path = false;
        gap_.at = false;
        gap_.other = false;
        gap_.hashes = true;
        gap_.last = 0;
    }
    gap_.hashes = gap_.hashes && c == '#';
    if (gap_.size < gap_.start.size()) {
        gap_.start[gap_.size] = c;
    }
    ++gap_.size;
    gap_.beforeLast = gap_.last;
    gap_.last = c;
    if (IsPathByte(static_cast<std::uint8_t>(c))) {
        gap_.path = true;
    } else if (c == '@') {
        gap_.at = true;
    } else if (c != ':') {
        gap_.other = true;
    }
}

void WordReader::endGap() {
    gap_.open = false;
    segmentOpener_ = gap_.last;
    segmentInScope_ = gap_.size >= 2 && IsScopeSeparator(gap_.beforeLast, gap_.last);
    if (context_ == Context::Authority) {
        if (gap_.path || gap_.other) {
            endAuthority();
            context_ = gap_.path ? Context::Path : Context::Plain;
        } else if (gap_.at) {
            // What came before was user info.
            authority_.host.clear();
            authority_.hostSet = false;
            authority_.port = false;
        } else {
            authority_.port = true;
        }
        return;
    }
    // Two backslashes open an address at the start of a word too (a share: \\host\share).
    const bool backslashes =
        gap_.size == 2 && !segmentBefore_ && gap_.last == '\\' && gap_.beforeLast == '\\';
    if (backslashes) {
        openAuthority();
        return;
    }
    const bool slashes = gap_.size >= 2 && gap_.last == '/' && gap_.beforeLast == '/';
    const bool afterScheme = gap_.size == 3 && gap_.start[0] == ':' && slashes &&
                             lastSegmentLength_ <= lastSegment_.size() &&
                             IsScheme(std::string_view(lastSegment_.data(), lastSegmentLength_));
    // "//" opens an address after a scheme, at the start of a word or after one mark
    // such as '=' or '(' ("src=//cdn.example.net/").
    const bool afterMark = gap_.size == 3 &&
                           !IsPathByte(static_cast<std::uint8_t>(gap_.start[0])) &&
                           gap_.start[0] != ':';
    if (slashes && (afterScheme || afterMark || !segmentBefore_)) {
        openAuthority();
        return;
    }
    // A '#' that starts a word comments out what follows, or tags it: no path.
    if (gap_.path && !(gap_.hashes && !segmentBefore_)) {
        pathOfLocalPart_ = localPart_ && context_ == Context::Plain;
        context_ = Context::Path;
        return;
    }
    context_ = gap_.at ? Context::AfterAt : Context::Plain;
}

void WordReader::endSegment(char next, bool assigned) {
    if (context_ == Context::Authority) {
        if (!authority_.hostSet && !authority_.port && !segmentTooLong_) {
            authority_.host = segment_;
            authority_.hostSet = true;
        }
    } else if (next != '@' && next != '+' && !segmentTooLong_) {
        // A name before '@' is a local part, and so is one before '+': a local part's tag
        // follows it (anty.sk+git at gmail.com).
        const bool called = next == '(' || next == '=' || assigned || segmentInScope_;
        segmentCloser_ = next;
        judge_.consider(segment_, context_ == Context::AfterAt ? Evidence::Address
                                  : called                     ? Evidence::Code
                                                               : Evidence::Bare);
    }
    lastSegmentLength_ = segment_.size();
    segment_.copy(lastSegment_.data(), lastSegment_.size());
    segmentBefore_ = true;
    segment_.clear();
    segmentTooLong_ = false;
}

void WordReader::endAuthority() {
    if (authority_.hostSet) {
        judge_.consider(authority_.host, Evidence::Address);
    }
    authority_.host.clear();
    authority_.hostSet = false;
    authority_.port = false;
}

} // namespace domain_extraction::detail
