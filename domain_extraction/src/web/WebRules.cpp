#include "WebRules.h"

#include <cstdint>
#include <cstring>
#include <unictype.h>

namespace domain_extraction::detail {
namespace {

template <std::size_t N>
bool Contains(const std::string_view (&items)[N], std::string_view item) noexcept {
    return IsOneOf(items, item);
}

/// Where the last line break in `text` is, or npos. glibc's memrchr reads many bytes at a
/// step: 2% fewer instructions for --web on bench/compare's text, where nearly every line
/// holds a name that asks whether it stands on a line of code.
std::size_t LastLineBreak(std::string_view text) noexcept {
#if defined(__GLIBC__)
    const void* found = memrchr(text.data(), '\n', text.size());
    return found != nullptr
               ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
               : std::string_view::npos;
#else
    return text.rfind('\n');
#endif
}

template <std::size_t N>
bool IsKeywordOf(const std::string_view (&keywords)[N], std::string_view name) noexcept {
    return IsOneOf(keywords, name);
}

constexpr bool IsBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r';
}

/// A byte of a name in code: a letter, a digit, '_', '$' or '.'.
constexpr bool IsIdentifierByte(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '.';
}

/// A line's last byte that is not blank ends it open: more of the statement follows.
constexpr bool EndsOpen(char last) noexcept {
    switch (last) {
    case ':':
    case '{':
    case '(':
    case '[':
    case ',':
    case '\\':
    case '=':
        return true;
    default:
        return false;
    }
}

/// How a line starts, after its indentation.
enum class LineStart : std::uint8_t {
    Prose,     ///< as nothing below
    Blank,     ///< nothing but blanks
    Comment,   ///< '#' or "//"
    Statement, ///< as only code starts a line
    GoesOn,    ///< as code goes on: an assignment, a call, a closing bracket
    Block      ///< with a keyword that opens a block: code where it goes on from code, or opens one
};

/// Whether the rest of a line after a call's name, `after`, is all the call's statement:
/// the call and what goes on from it, an operator, a ';' or '{' ("x.y(1) + 2;"), not words
/// after it ("obj.get() and see"). `partial`: the line is seen only up to a word on it, which
/// must be part of the statement: inside the brackets, or after an operator ("x.y(1) + ").
bool CallMakesTheLine(std::string_view after, bool partial) noexcept {
    constexpr std::string_view GoesOn = ".+-*/%<>=!&|?:,;{^~";
    int depth = 0;
    std::size_t closed = 0;
    for (std::size_t at = 0; at < after.size(); ++at) {
        const char c = after[at];
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == ']' || c == '}') && --depth == 0) {
            closed = at + 1;
        }
    }
    if (depth > 0) {
        return true;
    }
    std::size_t first = closed;
    while (first < after.size() && IsBlank(after[first])) {
        ++first;
    }
    if (!partial) {
        return first == after.size() || GoesOn.find(after[first]) != std::string_view::npos;
    }
    std::size_t last = after.size();
    while (last > closed && IsBlank(after[last - 1])) {
        --last;
    }
    return last > closed && GoesOn.find(after[last - 1]) != std::string_view::npos;
}

/// How a line starts; `partial`: the line is seen only up to a word on it, so a call that
/// starts it reaches that word only where the word is part of the call's statement.
/// `settled`, where given: what the line shows so far decides for the rest of it too.
LineStart StartOf(std::string_view line, bool partial = false, bool* settled = nullptr) noexcept {
    bool ignored = false;
    bool& decided = settled != nullptr ? *settled : ignored;
    decided = true;
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) {
        ++i;
    }
    if (i == line.size()) {
        decided = false;
        return LineStart::Blank;
    }
    const std::string_view rest = line.substr(i);
    if (rest[0] == '#' || rest.starts_with("//")) {
        return LineStart::Comment;
    }
    // An interactive interpreter's prompt: ">>> x.y", and "... " where the statement goes on.
    if (rest.starts_with(">>> ") || rest.starts_with("... ")) {
        return LineStart::Statement;
    }
    if (rest[0] == '}' || rest[0] == ')' || rest[0] == ']') {
        return LineStart::GoesOn;
    }
    std::size_t end = 0;
    while (end < rest.size() && IsIdentifierByte(rest[end])) {
        ++end;
    }
    const std::string_view name = rest.substr(0, end);
    const std::string_view after = rest.substr(end);
    if (name.empty()) {
        return LineStart::Prose;
    }
    // What follows the first name, once seen, settles the line, but for a call or a block.
    decided = after.find_first_not_of(" \t\r") != std::string_view::npos;
    const bool called = !after.empty() && after[0] == '(';
    decided = decided && !(called && partial);
    if (called && !CallMakesTheLine(after, partial)) {
        return LineStart::Prose;
    }
    const bool assigned =
        !after.empty() && IsBlank(after[0]) && WhatFollowsBlanks(after) == AfterWord::Assignment;
    // Keywords are of 2 to 8 small letters: most first words are no keyword by that alone.
    const bool keywordEnds = name.size() >= 2 && name.size() <= 8 && name[0] >= 'a' &&
                             name.find('.') == std::string_view::npos &&
                             (after.empty() || IsBlank(after[0]) || after[0] == '(' ||
                              after[0] == ':' || after[0] == ';');
    if ((name.find('.') != std::string_view::npos &&
         (called || assigned || after.starts_with("="))) ||
        (keywordEnds && IsKeywordOf(StatementKeywords, name))) {
        return LineStart::Statement;
    }
    if (keywordEnds && IsKeywordOf(BlockKeywords, name)) {
        decided = false;
        // A block keyword and a call, or a condition in brackets, on one line:
        // "if not isinstance(x, (", "if ( elem.id".
        std::size_t bracket = after.find_first_not_of(" \t");
        if (bracket == std::string_view::npos || after[bracket] != '(') {
            bracket = 1;
            while (bracket < after.size() &&
                   !(after[bracket] == '(' && IsIdentifierByte(after[bracket - 1]))) {
                ++bracket;
            }
        }
        return bracket < after.size() && CallMakesTheLine(after.substr(bracket), partial)
                   ? LineStart::Statement
                   : LineStart::Block;
    }
    if (called || assigned || after.starts_with("=")) {
        return LineStart::GoesOn;
    }
    return LineStart::Prose;
}

/// Whether a line is blank or a comment ('#', "//"): passed over between lines of code.
bool IsPassedOver(std::string_view line) noexcept {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) {
        ++i;
    }
    return i == line.size() || line[i] == '#' || line.substr(i).starts_with("//");
}

/// The last byte of a line that is not blank (one is).
char LastByteOf(std::string_view line) noexcept {
    std::size_t end = line.size();
    while (IsBlank(line[end - 1])) {
        --end;
    }
    return line[end - 1];
}

/// Whether a line that starts with a block keyword opens a block: it ends with ':' or '{',
/// and is short, as a block's head is ("for entry in entries:"): at most MaxBlockHeadWords
/// words. Prose that starts with such a word and ends with ':' is longer.
bool OpensABlock(std::string_view line) noexcept {
    constexpr std::size_t MaxBlockHeadWords = 8;
    const char last = LastByteOf(line);
    std::size_t words = 0;
    bool inWord = false;
    for (const char c : line) {
        if (!IsBlank(c) && !inWord) {
            ++words;
        }
        inWord = !IsBlank(c);
    }
    return (last == ':' || last == '{') && words <= MaxBlockHeadWords;
}

} // namespace

CodeLine FindCodeLine(std::string_view before, bool fromTextStart) noexcept {
    // From the word's line back: a line is code when it starts as a statement, or goes on
    // from the line of code before it. The word's own line is seen up to the word.
    std::string_view rest = before; // up to the end of the line looked at
    std::size_t lineBreak = LastLineBreak(rest);
    CodeLine found;
    found.lineStart = lineBreak + 1; // npos + 1 is 0
    bool whole = false;              // the line looked at is seen to its end
    for (;;) {
        if (lineBreak == std::string_view::npos && !fromTextStart) {
            return found; // the line starts before the bytes looked at: a long one
        }
        const std::string_view line = rest.substr(lineBreak + 1);
        const LineStart kind = StartOf(line, !whole, whole ? nullptr : &found.wholeLine);
        // "if x:", "else {": a block keyword on a short line that opens a block.
        if (kind == LineStart::Statement ||
            (whole && kind == LineStart::Block && OpensABlock(line))) {
            found.code = true;
            return found;
        }
        if (kind == LineStart::Comment || lineBreak == std::string_view::npos) {
            return found;
        }
        // The last line before it that is neither blank nor a comment.
        std::string_view previous;
        do {
            rest = rest.substr(0, lineBreak);
            lineBreak = LastLineBreak(rest);
            if (lineBreak == std::string_view::npos && !fromTextStart) {
                return found;
            }
            previous = rest.substr(lineBreak + 1);
            if (!IsPassedOver(previous)) {
                break;
            }
            previous = {};
        } while (lineBreak != std::string_view::npos);
        const bool goesOn = kind == LineStart::GoesOn || kind == LineStart::Block;
        if (previous.empty() || (!goesOn && !EndsOpen(LastByteOf(previous)))) {
            return found;
        }
        whole = true;
    }
}

bool IsFileExtensionTopLevel(std::string_view label) noexcept {
    return Contains(FileExtensionTopLevels, label);
}

bool IsFileLikeLabel(std::string_view label) noexcept {
    return (label.size() == 1 && label[0] >= '0' && label[0] <= '9') ||
           Contains(FileLikeLabels, label);
}

bool IsFileStem(std::string_view label) noexcept {
    return Contains(FileStems, label);
}

CodePointKind ClassifyCodePoint(char32_t c) noexcept {
    if (c == ReplacementCharacter) {
        return CodePointKind::Name; // it spoils the name it sits in, as an invalid byte does
    }
    if (IsFullStop(c)) {
        return CodePointKind::Dot;
    }
    if (uc_is_property_white_space(c) || c == U'\u200B' || c == U'\uFEFF') {
        return CodePointKind::Space;
    }
    if (uc_is_general_category_withtable(c, UC_CATEGORY_MASK_P | UC_CATEGORY_MASK_S |
                                                UC_CATEGORY_MASK_Cn) ||
        c == U'\u00AD' || uc_is_property_bidi_control(c)) {
        return CodePointKind::Punctuation;
    }
    return CodePointKind::Name;
}

} // namespace domain_extraction::detail
