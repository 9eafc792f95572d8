#pragma once

// The rules of the web-names mode, each once: what ends a word, which bytes can make a dot,
// the defanged and escaped forms, schemes and paths, the file-like endings, what reads as
// code, and how a non-ASCII character reads. The scanner, the word reader and the host
// judge all ask these; where a fast path tests a rule in its own way, a static_assert or a
// test ties it to the rule.

#include "../ByteScanner.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace domain_extraction::detail {

// ---- Words ---------------------------------------------------------------------------

/// The ASCII bytes that end a word: blanks and control characters, DEL, and " , ; < > ` |.
/// A non-ASCII space ends one too (see ClassifyCodePoint).
constexpr bool IsWordEndByte(std::uint8_t b) noexcept {
    return b <= 0x20 || b == 0x7F ||
           std::string_view("\",;<>`|").find(static_cast<char>(b)) != std::string_view::npos;
}

/// ASCII letters, digits, '-', '_' and '.': a word of these alone is one bare name.
constexpr bool IsBareNameByte(std::uint8_t b) noexcept {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
           b == '_' || b == '.';
}

/// A name less the hyphens that end its word: no name ends in one, and text sets one right
/// after a host ("host.example.com-"). Only at the word's end: "configure.info-[1-3]" is no
/// host followed by a hyphen.
constexpr std::string_view WithoutFinalHyphens(std::string_view name) noexcept {
    while (!name.empty() && name.back() == '-') {
        name.remove_suffix(1);
    }
    return name;
}

/// A table of 256 entries of a byte rule, for the byte-at-a-time loops.
struct ByteTable {
    bool of[256] = {};
    constexpr bool operator[](unsigned char b) const noexcept { return of[b]; }
};
constexpr ByteTable TableOf(ByteRule rule) {
    ByteTable t;
    for (unsigned b = 0; b < 256; ++b) {
        t.of[b] = rule(static_cast<std::uint8_t>(b));
    }
    return t;
}
inline constexpr ByteTable WordEnds = TableOf(IsWordEndByte);
inline constexpr ByteTable BareNameBytes = TableOf(IsBareNameByte);

/// Hyphens that a formatted text sets where it breaks a word at a line end: U+2010 (a
/// typesetter's hyphen) and the soft hyphen U+00AD, in UTF-8 (see HyphenJoiner).
inline constexpr std::string_view LineEndHyphens[] = {"\xE2\x80\x90", "\xC2\xAD"};
/// The most bytes read after such a hyphen for the rest of the name: the blanks, the line
/// break and the next line's word up to a dot.
inline constexpr std::size_t MaxHyphenBreakBytes = 256;

/// Whether `word` is one of the short `words` of a rule list: the length and the first
/// byte are compared before the rest, so that a miss, the usual outcome, calls no memcmp.
template <std::size_t N>
constexpr bool IsOneOf(const std::string_view (&words)[N], std::string_view word) noexcept {
    if (word.empty()) {
        return false;
    }
    for (const std::string_view w : words) {
        if (w.size() == word.size() && w[0] == word[0] && w == word) {
            return true;
        }
    }
    return false;
}

// ---- Dots, plain and defanged ---------------------------------------------------------

/// The ideographic, full-width and half-width ideographic full stops: name processing
/// maps them to '.'.
inline constexpr char32_t FullStops[] = {U'\u3002', U'\uFF0E', U'\uFF61'};

constexpr bool IsFullStop(char32_t c) noexcept {
    return std::find(std::begin(FullStops), std::end(FullStops), c) != std::end(FullStops);
}

/// A form that hides a character of an address, and what it hides: defanged forms, the
/// escaped slash of JSON, and the percent-encoded ':', '/' and '@' of an address written
/// into another (hidden forms are read in any case). Any other percent escape, '%' and two
/// hex digits, stands for one byte: one of ASCII (AsciiEscapeDigit first) reads as
/// punctuation, its digits with it ("%20", "%22"); one of 0x80 or more (HighEscapeDigit
/// first) is part of an escaped non-ASCII character, which spoils the name it is in, as a
/// byte that is no UTF-8 does ("go%C8%99u.ro" is no host "u.ro"). Where two forms match, the
/// first one counts.
struct Defang {
    std::string_view hidden;
    std::string_view meant;
};
inline constexpr char AnyHexDigit = '?';
inline constexpr char AsciiEscapeDigit = '<'; ///< 0 to 7
inline constexpr char HighEscapeDigit = '>';  ///< 8, 9 or a to f
/// What an escape of a byte of 0x80 or more reads as: a byte that is never UTF-8.
inline constexpr std::string_view SpoilingByte = "\xFF";
inline constexpr std::array<Defang, 15> Defangs = {{{"[.]", "."},
                                                    {"(.)", "."},
                                                    {"{.}", "."},
                                                    {"[dot]", "."},
                                                    {"(dot)", "."},
                                                    {"{dot}", "."},
                                                    {"[:]", ":"},
                                                    {"[://]", "://"},
                                                    {"[@]", "@"},
                                                    {"\\/", "/"},
                                                    {"%3a", ":"},
                                                    {"%2f", "/"},
                                                    {"%40", "@"},
                                                    {"%<?", "%"},
                                                    {"%>?", SpoilingByte}}};
static_assert(Defangs.size() <= 16, "the reader keeps the forms still possible in 16 bits");

/// The longest hidden form: the word reader holds this many bytes while a form may follow.
inline constexpr std::size_t MaxHiddenFormBytes = 6;
static_assert(std::all_of(Defangs.begin(), Defangs.end(),
                          [](const Defang& d) {
                              return !d.hidden.empty() && d.hidden.size() <= MaxHiddenFormBytes &&
                                     !IsWordEndByte(static_cast<std::uint8_t>(d.hidden[0]));
                          }),
              "a hidden form fits what the reader holds, and starts with a byte inside a word");

/// The first byte of a UTF-8 character of three bytes.
constexpr std::uint8_t LeadByteOf(char32_t c) noexcept {
    return static_cast<std::uint8_t>(0xE0 | (c >> 12));
}

/// Bytes without which a word holds no dot, so no host: '.', the first bytes of the
/// defanged dots and the first bytes of the full stops.
constexpr bool IsDotMakerByte(std::uint8_t b) noexcept {
    if (b == '.') {
        return true;
    }
    for (const Defang& d : Defangs) {
        if (d.meant == "." && static_cast<std::uint8_t>(d.hidden[0]) == b) {
            return true;
        }
    }
    for (const char32_t stop : FullStops) {
        if (LeadByteOf(stop) == b) {
            return true;
        }
    }
    return false;
}
static_assert(std::all_of(std::begin(FullStops), std::end(FullStops),
                          [](char32_t c) { return c >= 0x800 && c < 0x10000; }),
              "the full stops take three bytes in UTF-8");

/// The fewest bytes of a defanged dot spelled without '.' ("[dot]"): a shorter word of
/// ASCII bytes and no '.' holds no dot, so no host.
constexpr std::size_t ShortestSpelledDot() {
    std::size_t shortest = 64;
    for (const Defang& d : Defangs) {
        if (d.meant == "." && d.hidden.find('.') == std::string_view::npos) {
            shortest = std::min(shortest, d.hidden.size());
        }
    }
    return shortest;
}

// ---- Addresses -----------------------------------------------------------------------

/// Bytes that start a path or query: the host before them is an address's.
constexpr bool IsPathByte(std::uint8_t b) noexcept {
    return b == '/' || b == '\\' || b == '?' || b == '#';
}

/// Bytes after which a new address may start inside a path: "/badge.svg)](https://host/"
/// and "/go?to=https://host/" name a second host.
constexpr bool IsAddressOpenerInPath(std::uint8_t b) noexcept {
    return b == '(' || b == '[' || b == '=';
}

/// A scheme is an ASCII letter and then bare-name bytes, at most this many in all.
inline constexpr std::size_t MaxSchemeBytes = 16;

/// IsScheme() of bytes known to be bare-name bytes.
constexpr bool IsSchemeOfBareNameBytes(std::string_view s) noexcept {
    return !s.empty() && s.size() <= MaxSchemeBytes &&
           ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

constexpr bool IsScheme(std::string_view s) noexcept {
    return IsSchemeOfBareNameBytes(s) && std::all_of(s.begin(), s.end(), [](char c) {
               return IsBareNameByte(static_cast<std::uint8_t>(c));
           });
}

// ---- Hosts ---------------------------------------------------------------------------

/// A candidate's ending of two ASCII letters may be a country domain the suffix list knows
/// only through the names below it (co.za, org.za).
constexpr bool HasCountryCodeShape(std::string_view label) noexcept {
    return label.size() == 2 && label[0] >= 'a' && label[0] <= 'z' && label[1] >= 'a' &&
           label[1] <= 'z';
}

/// Endings that are both top-level domains and common file extensions: a bare name with
/// one of them is more often a file than a host. The README, --help, the man page and
/// WebNames.h name some of them: a test holds what they name to this list.
/// From real text: "inc" (Makefile.inc), "news" (Debian's package.NEWS), "save" (an
/// editor's backup, pubring.gpg.save) cost no host of the judged documents or the labelled
/// texts; "info" (wget.info) is left out, as it cost the labelled texts hosts.
inline constexpr std::string_view FileExtensionTopLevels[] = {
    "ac", "am",   "build", "bz", "cc",   "cf",     "cl",  "docs", "fish",       "gd", "gs",
    "in", "inc",  "java",  "la", "lds",  "man",    "map", "md",   "menu",       "mk", "ml",
    "mm", "mo",   "mov",   "ms", "news", "ninja",  "pl",  "pm",   "properties", "ps", "py",
    "rs", "save", "sh",    "so", "tab",  "target", "tf",  "xxx",  "zip"};

/// First labels of names that are files whatever their other labels (README.MSVC.md,
/// ChangeLog.old.md), where the ending is one of the above.
inline constexpr std::string_view FileStems[] = {"changelog", "copying",  "install",
                                                 "license",   "makefile", "readme"};

/// Labels that, second to last before such an ending, make a name a file name
/// (config.h.in, foo.desktop.in, bundle.js.map, shlibs.local.in); so does one digit.
inline constexpr std::string_view FileLikeLabels[] = {
    "ac",       "am",    "bat",      "c",        "cc",      "cfg",   "conf",      "config", "cpp",
    "css",      "csv",   "default",  "desktop",  "dirs",    "docs",  "examples",  "gpg",    "gz",
    "h",        "hh",    "hpp",      "html",     "in",      "ini",   "install",   "java",   "js",
    "json",     "links", "local",    "manpages", "map",     "md",    "mk",        "pc",     "pl",
    "pm",       "po",    "postinst", "postrm",   "preinst", "prerm", "py",        "rb",     "rs",
    "service",  "sh",    "socket",   "sql",      "symbols", "tar",   "templates", "tex",    "timer",
    "triggers", "ts",    "txt",      "xml",      "yaml",    "yml",   "zip"};

/// The ending of a template that a build fills in (config.h.in, libxslt.manifest.in): a bare
/// name with it is a file whatever its second-to-last label, unless its last two labels
/// are a public suffix (iitb.ac.in).
inline constexpr std::string_view TemplateEnding = "in";

bool IsFileExtensionTopLevel(std::string_view label) noexcept;
bool IsFileLikeLabel(std::string_view label) noexcept;
bool IsFileStem(std::string_view label) noexcept;

/// What the text shows about a candidate host, weakest first.
enum class Evidence : std::uint8_t {
    Code,   ///< a bare name that the text calls, assigns or compares: before '(' or '=';
            ///< or one right after "::", a scope path's
    InCode, ///< a bare name in code: in a code span, or on a line of code (see CodeLines)
    Bare,   ///< a name standing on its own
    Address ///< the host of a web address, or the name after '@'
};

/// A bare name whose text shows nothing else is taken for a file by its ending; an
/// address, a name after '@' or one that starts with "www." shows it is a host.
constexpr bool MayBeTakenForAFile(std::string_view ascii, bool address) noexcept {
    return !address && !ascii.starts_with("www.");
}

/// Names of the object a method is called on, in code: a name that starts with one of
/// them reads as code (self.name, this.host).
inline constexpr std::string_view CodeReceivers[] = {"self", "this", "cls"};

/// Whether a name starts with a receiver and a dot (self.name).
constexpr bool StartsWithReceiver(std::string_view name) noexcept {
    return std::any_of(std::begin(CodeReceivers), std::end(CodeReceivers), [name](auto r) {
        return name.size() > r.size() && name[r.size()] == '.' && name.starts_with(r);
    });
}

/// Whether two bytes are "::", which ends a scope path in code: a name right after it is
/// code, as one that the text calls (WEBrick::HTTPServer.new, Foo::Bar.open).
constexpr bool IsScopeSeparator(char first, char second) noexcept {
    return first == ':' && second == ':';
}

/// What follows a word that ends at a blank: an assignment or a comparison ("os.name == 'nt'",
/// "x.data = y") when the first byte after the blanks is '='. A host is seldom followed by
/// one, a name in code often.
enum class AfterWord : std::uint8_t { Other, Assignment, Unknown };

/// What follows blanks after a word, the bytes starting among them; Unknown when the bytes
/// end in the blanks.
constexpr AfterWord WhatFollowsBlanks(std::string_view bytes) noexcept {
    for (const char c : bytes) {
        if (c != ' ' && c != '\t') {
            return c == '=' ? AfterWord::Assignment : AfterWord::Other;
        }
    }
    return AfterWord::Unknown;
}

/// What follows the word that ends at bytes[0].
constexpr AfterWord WhatFollowsTheWord(std::string_view bytes) noexcept {
    return bytes.empty() || (bytes[0] != ' ' && bytes[0] != '\t') ? AfterWord::Other
                                                                  : WhatFollowsBlanks(bytes);
}

// ---- Code lines ----------------------------------------------------------------------
//
// Where code is, by the text's structure: a line is code when it starts as a statement does
// (a dotted name called, assigned or compared: "m.group(1)", "x.data = y", and no words
// after the call: "obj.get() and see" is prose; a keyword that only code starts a line
// with: "return", "import", "def"; or an interpreter's prompt, ">>> " or "... "),
// or when it goes on from a line of code: that line ends open (':', '{', '(', '[', ',', '\',
// '=') or this one starts as code goes on (an assignment "name = ", a call "name(", a
// closing bracket, or a keyword that opens a block: "if", "for", "else"). Blank lines and
// comment lines ('#', "//") between them are passed over. A bare name on a line of code, or
// in a code span, is in code (Evidence::InCode). So prose next to code stays prose: a host
// after "obj.get()" in a sentence, on the line after a code sample, or in a comment among
// code lines is read as a host. Nothing carries from one text into the next. A bare name
// that is the whole of a string in code ('domain.biz', "domain.biz") is data: it is read as
// a bare name on a line of code and in a word after a call (see IsQuotedBy).

/// Keywords that start a line of code wherever they start one (in order, for a binary
/// search).
inline constexpr std::string_view StatementKeywords[] = {
    "assert", "await",    "break",  "const", "continue", "def", "elif",
    "except", "function", "import", "raise", "return",   "var", "yield"};

/// Keywords that start a line of code where they go on from one: prose lines start with
/// them too ("for the rest, see ..."). In order.
inline constexpr std::string_view BlockKeywords[] = {"case",   "catch", "class", "do",    "else",
                                                     "for",    "from",  "if",    "let",   "print",
                                                     "switch", "try",   "until", "while", "with"};
static_assert(std::is_sorted(std::begin(StatementKeywords), std::end(StatementKeywords)) &&
              std::is_sorted(std::begin(BlockKeywords), std::end(BlockKeywords)));

/// How far back the start of a word's line, and the lines of code before it, are looked
/// for: a longer line reads as prose.
inline constexpr std::size_t CodeLookBack = 1024;

/// Whether a word stands on a line of code (`code`), from the bytes before it (at most
/// CodeLookBack of them, ending right before the word). `fromTextStart`: they start at the
/// start of the text, so their first line is whole. `wholeLine`: the same holds for every
/// later word of the line, whose start is `before[lineStart]`.
struct CodeLine {
    bool code = false;
    bool wholeLine = false;
    std::size_t lineStart = 0;
};
CodeLine FindCodeLine(std::string_view before, bool fromTextStart) noexcept;

/// The quotes of a string in code. A backtick is none: it opens a code span.
constexpr bool IsStringQuote(char c) noexcept {
    return c == '\'' || c == '"';
}

/// Whether a name with the byte `before` right before it and `after` right after it is the
/// whole of a string ('domain.biz', {"b.domain.biz", ...}): data, not code, on a line of
/// code or in a word after a call (psl.get('domain.biz')). Asked only where the name would
/// otherwise be taken for code.
constexpr bool IsQuotedBy(char before, char after) noexcept {
    return IsStringQuote(before) && before == after;
}

/// What opens a code span in documentation: a bare name right after one is in code
/// (Evidence::InCode): `url.host`, ``sphinx.search``, <code>url.host</code>.
inline constexpr std::string_view CodeSpanOpeners[] = {"`", "<code>", "<tt>", "<kbd>"};
inline constexpr std::size_t MaxCodeSpanOpenerBytes = 6;

/// Whether the bytes right before a word end with a code span's opener.
constexpr bool EndsWithCodeSpanOpener(std::string_view before) noexcept {
    return std::any_of(std::begin(CodeSpanOpeners), std::end(CodeSpanOpeners),
                       [before](std::string_view opener) { return before.ends_with(opener); });
}
static_assert(std::all_of(std::begin(CodeSpanOpeners), std::end(CodeSpanOpeners),
                          [](std::string_view o) {
                              return o.size() <= MaxCodeSpanOpenerBytes &&
                                     IsWordEndByte(static_cast<std::uint8_t>(o.back()));
                          }),
              "an opener ends a word, and the collector keeps enough bytes to see it");
static_assert(MaxCodeSpanOpenerBytes <= CodeLookBack);

/// Endings that hosts have far more often than the names of code: in code, a bare name
/// with another generic ending (entry.name, req.host, path.drive, x.data) reads as code.
inline constexpr std::string_view CommonHostEndings[] = {"arpa", "com", "edu", "gov",
                                                         "int",  "mil", "net", "org"};

/// First labels that hosts have, of services and sites: in code, a name of three labels or
/// more that starts with one reads as a host (irc.libera.chat, "IRC #pyyaml irc.libera.chat"
/// a few lines after yaml.load() in a README).
inline constexpr std::string_view HostLikeFirstLabels[] = {
    "api",  "blog", "bugs", "cdn",  "cvs",    "dev",   "docs", "download", "downloads",
    "ftp",  "git",  "hg",   "imap", "irc",    "lists", "mail", "mirror",   "mirrors",
    "news", "nntp", "pop",  "smtp", "static", "svn",   "web",  "wiki"};

/// Whether a name in code reads as a host all the same: three labels or more, the first
/// one of HostLikeFirstLabels.
constexpr bool LooksLikeAHostInCode(std::string_view ascii) noexcept {
    const std::size_t dot = ascii.find('.');
    return ascii.rfind('.') != dot && IsOneOf(HostLikeFirstLabels, ascii.substr(0, dot));
}

/// An ending that code never has: a country code (two letters) or an internationalised
/// top-level domain (xn--, most of them countries': рф, 中国, ελ).
constexpr bool IsCountryOrInternationalEnding(std::string_view label) noexcept {
    return HasCountryCodeShape(label) || label.starts_with("xn--");
}

/// Where an Info manual names itself: its first line ("This is grep.info, produced by
/// makeinfo") and the head of each node ("File: grep.info,  Node: Top"). A bare name with the
/// manuals' ending right after either is the manual's file name.
inline constexpr std::string_view InfoManualOpening = "This is ";
inline constexpr std::string_view InfoNodeHead = "File: ";
inline constexpr std::string_view InfoManualEnding = ".info";
static_assert(InfoNodeHead.size() < InfoManualOpening.size(),
              "the byte before a node head is seen");

/// A name as found, with capitals, that reads as a name of code, not a host, where the text
/// does not show it is a host: one with a label that starts with a small letter and holds a
/// capital (myURL.host, tzCookieInfo.name, YYYYMMDDhhmmss.sZ); one whose last label is
/// capitalised (a class, or a member: java.security.Security, Example.Group); or one of
/// three labels or more, each capitalised but the last, in small letters (a member of a
/// class: Example.Group.id). Hosts are written in one case, or with capitalised labels
/// before the ending (GitHub.com, Example.COM).
constexpr bool ReadsAsAnIdentifier(std::string_view found) noexcept {
    const auto isSmall = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto isCapital = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (found.empty()) {
        return false;
    }
    // A label that starts with a small letter and holds a capital: one pass over the bytes.
    bool startsSmall = isSmall(found[0]);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const char c = found[i];
        if (c == '.') {
            startsSmall = i + 1 < found.size() && isSmall(found[i + 1]);
        } else if (startsSmall && isCapital(c)) {
            return true;
        }
    }
    const std::size_t lastDot = found.rfind('.');
    const std::string_view last = found.substr(lastDot + 1); // npos + 1 is 0
    if (last.empty() || !std::all_of(last.begin() + 1, last.end(), isSmall)) {
        return false;
    }
    // A capitalised last label: no host ends so (Example.Group, java.security.Security).
    if (isCapital(last[0])) {
        return last.size() >= 2;
    }
    // Three labels or more, each capitalised but the last, in small letters.
    if (!isSmall(last[0]) || lastDot == std::string_view::npos || found.find('.') == lastDot) {
        return false;
    }
    for (std::size_t start = 0; start <= lastDot;) {
        const std::size_t end = found.find('.', start);
        const std::string_view label = found.substr(start, end - start);
        if (label.empty() || !isCapital(label[0]) ||
            std::any_of(label.begin() + 1, label.end(), isCapital)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

/// A name as found whose first label is an acronym in capitals (letters and digits, two
/// capitals at least) and whose other labels are in small letters: a member of a class or
/// module (IO.open, IMAP4.host), where its ending is generic. Hosts written so end in one of
/// CommonHostEndings or a country code (NASA.gov, IBM.com, BBC.co.uk).
constexpr bool ReadsAsAMemberOfAnAcronym(std::string_view found) noexcept {
    const std::size_t dot = found.find('.');
    const std::string_view first = found.substr(0, dot);
    if (dot == std::string_view::npos || dot + 1 == found.size() ||
        std::count_if(first.begin(), first.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) <
            2 ||
        !std::all_of(first.begin(), first.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); })) {
        return false;
    }
    const std::string_view rest = found.substr(dot + 1);
    return rest.front() != '.' && rest.back() != '.' && rest.find("..") == std::string_view::npos &&
           std::all_of(rest.begin(), rest.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || c == '.'; });
}

/// An ending that names of code have too: none of CommonHostEndings, a country code or an
/// internationalised ending.
constexpr bool IsGenericEnding(std::string_view ending) noexcept {
    return !IsCountryOrInternationalEnding(ending) && !IsOneOf(CommonHostEndings, ending);
}

/// Whether a bare name in code, not an address's nor starting with "www." nor with a
/// receiver, reads as code: its `ending` is generic, none of CommonHostEndings, a country
/// code or an internationalised ending, and it does not look like a host all the same.
/// The ending is tested first: most names have a common one or a country code.
constexpr bool ReadsAsCodeInCode(std::string_view ending, std::string_view ascii) noexcept {
    return IsGenericEnding(ending) && !LooksLikeAHostInCode(ascii) && !ascii.starts_with("www.");
}

/// A name (lowercase ASCII) that reads as code, not as a host, unless it is an address's or
/// starts with "www.": one that starts with a receiver (self.name, this.id); one that the
/// text calls, assigns or compares (m.group(1), self.name=x), or a bare one in code with a
/// generic ending (entry.name), unless it ends in a country code or an internationalised
/// ending (t.co(...) may well be a host, and so may news.gmane.io in code) or, in code,
/// looks like a host all the same.
constexpr bool ReadsAsCode(std::string_view ascii, Evidence evidence) noexcept {
    if (evidence == Evidence::Address || ascii.starts_with("www.")) {
        return false;
    }
    if (StartsWithReceiver(ascii)) {
        return true;
    }
    if (evidence == Evidence::Bare) {
        return false;
    }
    const std::string_view ending = ascii.substr(ascii.rfind('.') + 1);
    return evidence == Evidence::Code ? !IsCountryOrInternationalEnding(ending)
                                      : ReadsAsCodeInCode(ending, ascii);
}

// ---- Non-ASCII characters ------------------------------------------------------------

/// How a non-ASCII character reads between names.
enum class CodePointKind { Name, Dot, Space, Punctuation };

/// U+FFFD, which a text decoded stands for bytes that were no text with: read as such bytes
/// are, part of a name that it spoils, so that a file gives one list read raw or decoded.
inline constexpr char32_t ReplacementCharacter = U'\uFFFD';

/// Full stops read as dots; white space (and the zero-width space and the byte order
/// mark) ends a word; the replacement character is part of a name (see above); punctuation,
/// symbols, unassigned code points, the soft hyphen and the bidirectional controls read as
/// punctuation: none of them can be part of a host, and text sets them right beside one. The rest
/// may be part of a name. The classes are libunistring's (Unicode 14.0 in Debian 12's
/// libunistring 1.0).
CodePointKind ClassifyCodePoint(char32_t c) noexcept;

// ---- The scanner's rules -------------------------------------------------------------

/// The classes of the collector's scan: word ends, dot makers, bare-name bytes, and the
/// bytes of non-ASCII characters.
using WordScanner = ByteScanner<IsWordEndByte, IsDotMakerByte, IsBareNameByte, IsHighByte>;

constexpr bool DotIsTheOnlyBareDotMaker() {
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if ((IsDotMakerByte(byte) && IsBareNameByte(byte)) != (byte == '.')) {
            return false;
        }
    }
    return true;
}
// The scan takes the dots as the dot makers that are bare-name bytes: one rule less to test.
static_assert(DotIsTheOnlyBareDotMaker());

constexpr bool IsAsciiDigit(std::uint8_t b) noexcept {
    return b >= '0' && b <= '9';
}
constexpr bool IsHyphenByte(std::uint8_t b) noexcept {
    return b == '-';
}
constexpr bool IsAsciiLower(std::uint8_t b) noexcept {
    return b >= 'a' && b <= 'z';
}

/// The classes of a short candidate in lowercase, judged at once from them.
using NameScanner = ByteScanner<IsDotByte, IsHyphenByte, IsAsciiDigit, IsAsciiLower, IsHighByte>;

} // namespace domain_extraction::detail
