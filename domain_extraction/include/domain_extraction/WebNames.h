#pragma once

#include "domain_extraction/Collector.h"

namespace domain_extraction {

namespace detail {
struct WebCollectorTesting;
} // namespace detail

/// How a WebNameCollector lists the hosts it finds.
struct WebNameOptions {
    /// Each host reduced to its registrable domain (a.b.example.co.uk gives example.co.uk);
    /// a host that is itself a public suffix (github.io) has none above it and is listed as
    /// it is.
    bool registrableOnly = false;
    /// Internationalised names in their ASCII (xn--) form instead of Unicode (NFC).
    bool ascii = false;
};

/// The web-names mode as a Collector: the hosts of web addresses, mail addresses and bare
/// names whose last label is a top-level domain that the Public Suffix List knows, each
/// once, lowercase (UTF-8), in first-seen order.
///
/// A word (the token this collector reads) is what lies between blanks, control
/// characters and the bytes " , ; < > ` | (and Unicode spaces).
///
/// Inside a word: a scheme's "//" (any scheme letters, or a word starting with "//") opens
/// an address whose host follows any user info and precedes any port; the name after '@'
/// is a mail host and the one before it a local part, never listed; a '/', '\', '?' or '#'
/// starts a path or query, and nothing after it in the word is listed but an address that
/// starts after '(', '[' or '='; hyphens that end a word are dropped. Defanged dots
/// ("[.]", "(.)", "{.}", "[dot]") and "[:]", "[://]", "[@]" are read as what they hide,
/// "%3A", "%2F", "%40" as ':', '/', '@', any other percent escape of an ASCII byte as
/// punctuation, and one of a byte of 0x80 or more as part of a character that spoils its name.
///
/// A bare name (neither an address's host, nor after '@', nor starting with "www.") whose
/// public suffix is a single label that is also a common file extension (md, py, sh, pl,
/// rs, zip, mov, in, ...) is taken for a file name and left out when it has two labels
/// (readme.md), its second-to-last label is a file extension or a digit (config.h.in) or
/// its first label names a well-known file (README.MSVC.md). A name starting with "self.",
/// "this." or "cls." is taken for code; so is a bare name right before '(' or '=' (also
/// after blanks) or right after "::" (Foo::Bar.open) unless it ends in a country code or an
/// internationalised ending, and a bare name with a label that starts small and holds a
/// capital, a capitalised last label, or a generic ending after an acronym in capitals
/// (myURL.host, java.security.Security, Example.Group, IO.open). On a line of code (one that starts
/// as a statement, or goes on from a line of code), in a code span, or in a word after a dotted
/// name it calls, a bare name with a generic ending other than com, net, org, edu, gov, mil, int
/// and arpa (entry.name) is code too unless it starts like a host (irc.libera.chat) or is the whole
/// of a string in quotes, a quote right before it and the same right after
/// (psl.get('domain.biz')); never one in an address or starting with "www.". endToken()
/// ends a text: no line of code reaches into the next.
///
/// Memory grows with the number of distinct hosts and candidate endings only.
class WebNameCollector : public Collector {
public:
    /// Loads the Public Suffix List: the system's data file, or the library's built-in
    /// copy when that is missing.
    explicit WebNameCollector(WebNameOptions options = {});

private:
    friend struct detail::WebCollectorTesting;
    struct Impl;
    Impl& impl() noexcept;
};

} // namespace domain_extraction
