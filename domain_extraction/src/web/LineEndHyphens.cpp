#include "LineEndHyphens.h"

#include "WebRules.h"

#include <array>
#include <cstring>
#include <iterator>

namespace domain_extraction::detail {
namespace {

/// Finds, in order, the bytes where a line-end hyphen may start; each hyphen's first byte
/// is looked for once past each place it was found, so a text is read once however the
/// two kinds interleave.
class HyphenStarts {
public:
    explicit HyphenStarts(std::string_view text)
        : text_(text) {}

    /// The first place at or after `from` where one may start, or npos.
    std::size_t next(std::size_t from) {
        std::size_t first = std::string_view::npos;
        for (std::size_t i = 0; i < std::size(LineEndHyphens); ++i) {
            if (found_[i] != std::string_view::npos && (found_[i] < from || !looked_[i])) {
                const void* at = from < text_.size()
                                     ? std::memchr(text_.data() + from, LineEndHyphens[i][0],
                                                   text_.size() - from)
                                     : nullptr;
                found_[i] =
                    at != nullptr
                        ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data())
                        : std::string_view::npos;
                looked_[i] = true;
            }
            first = std::min(first, found_[i]);
        }
        return first;
    }

private:
    std::string_view text_;
    std::array<std::size_t, std::size(LineEndHyphens)> found_{};
    std::array<bool, std::size(LineEndHyphens)> looked_{};
};

/// The size of the hyphen of LineEndHyphens at text[h]; npos where the text ends inside
/// one, 0 where none is there.
/// Byte by byte: calls to memcmp took a sixth of the time on text full of characters that
/// start as a hyphen does (ellipses, quotation marks).
std::size_t HyphenSizeAt(std::string_view text, std::size_t h) {
    const std::size_t rest = text.size() - h;
    // How many of the hyphen's first bytes the text holds from h.
    const auto matched = [&](std::string_view hyphen) {
        std::size_t i = 0;
        while (i < hyphen.size() && i < rest && text[h + i] == hyphen[i]) {
            ++i;
        }
        return i;
    };
    for (const std::string_view hyphen : LineEndHyphens) {
        if (matched(hyphen) == hyphen.size()) {
            return hyphen.size();
        }
    }
    for (const std::string_view hyphen : LineEndHyphens) {
        if (rest < hyphen.size() && matched(hyphen) == rest) {
            return std::string_view::npos;
        }
    }
    return 0;
}

/// Whether the text holds a hyphen of LineEndHyphens, or the start of one at its end. Text
/// full of other characters that start with the same byte (quotation marks, dashes) is
/// read once and not copied.
bool HoldsAHyphen(std::string_view text) {
    HyphenStarts starts(text);
    for (std::size_t h = starts.next(0); h != std::string_view::npos; h = starts.next(h + 1)) {
        if (HyphenSizeAt(text, h) != 0) {
            return true;
        }
    }
    return false;
}

constexpr bool IsAsciiAlnum(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/// What the bytes after a hyphen make of it.
enum class Break { No, Join, Unknown };

/// Whether the hyphenated word at text[at] (after the hyphen) goes on in the next line's
/// word; `resume` is set to that word's start.
Break ReadBreak(std::string_view text, std::size_t at, std::size_t& resume) {
    const std::size_t limit = std::min(text.size(), at + MaxHyphenBreakBytes);
    std::size_t i = at;
    while (i < limit && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i < limit && text[i] == '\r') {
        ++i;
    }
    if (i == limit) {
        return limit == text.size() ? Break::Unknown : Break::No;
    }
    if (text[i] != '\n') {
        return Break::No;
    }
    ++i;
    while (i < limit && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i == limit) {
        return limit == text.size() ? Break::Unknown : Break::No;
    }
    if (!IsAsciiAlnum(text[i])) {
        return Break::No;
    }
    resume = i;
    // The next line's word holds a dot between name characters.
    for (; i + 1 < limit && !IsWordEndByte(static_cast<std::uint8_t>(text[i])); ++i) {
        if (text[i] == '.' && IsAsciiAlnum(text[i - 1]) && IsAsciiAlnum(text[i + 1])) {
            return Break::Join;
        }
    }
    return i + 1 >= limit && limit == text.size() ? Break::Unknown : Break::No;
}

} // namespace

std::string_view HyphenJoiner::join(std::string_view bytes) {
    if (held_.empty() && !HoldsAHyphen(bytes)) {
        if (!bytes.empty()) {
            before_ = bytes.back();
        }
        return bytes;
    }
    text_.assign(held_);
    text_.append(bytes);
    held_.clear();
    out_.clear();
    const std::string_view text = text_;
    std::size_t copied = 0;
    HyphenStarts starts(text);
    for (std::size_t h = starts.next(0); h != std::string_view::npos; h = starts.next(h + 1)) {
        // The byte before first: in a run of hyphens, it is one.
        if (!IsAsciiAlnum(h > 0 ? text[h - 1] : before_)) {
            continue;
        }
        const std::size_t size = HyphenSizeAt(text, h);
        if (size == 0) {
            continue;
        }
        std::size_t resume = 0;
        const Break found =
            size == std::string_view::npos ? Break::Unknown : ReadBreak(text, h + size, resume);
        if (found == Break::Unknown) {
            // Held from the hyphen: what follows it is in the next piece.
            out_.append(text.substr(copied, h - copied));
            held_.assign(text.substr(h));
            return emitted();
        }
        if (found == Break::Join) {
            out_.append(text.substr(copied, h - copied));
            copied = resume;
            h = resume - 1;
        }
    }
    out_.append(text.substr(copied));
    return emitted();
}

std::string_view HyphenJoiner::emitted() {
    if (!out_.empty()) {
        before_ = out_.back();
    }
    return out_;
}

std::string_view HyphenJoiner::finish() {
    out_.assign(held_);
    held_.clear();
    before_ = ','; // the text goes on as after a delimiter
    return out_;
}

} // namespace domain_extraction::detail
