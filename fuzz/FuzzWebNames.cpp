// The web-names engine (WebNameCollector) against properties that any correct list has:
// every host is valid under the libraries (UTS #46, a known ending), lowercase and listed
// once; in the default mode each of its ASCII labels is in the text (case and width folded);
// the list is the same whatever the pieces the text is fed in, the same from UTF-8 and
// from UTF-16, and the same with every fast path off. The input's first two bytes choose
// the cuts, the third the options; the rest is read as UTF-8 bytes and as UTF-16 code
// units (little endian). Any breach aborts.

#include "KnownHost.h"
#include "Pieces.h"
#include "WebCollectorTesting.h"
#include "domain_extraction/WebNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <libpsl.h>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unicase.h>
#include <uninorm.h>
#include <utf8.h>

namespace {

using domain_extraction::WebNameCollector;
using domain_extraction::WebNameOptions;
using testing_support::Cutter;

void Require(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) {
        std::fprintf(stderr, "web names break a property: %s %.*s\n", what,
                     static_cast<int>(detail.size()), detail.data());
        std::abort();
    }
}

template <class Char>
std::string Hosts(std::basic_string_view<Char> text, WebNameOptions options, Cutter* cutter,
                  bool generalPathsOnly = false) {
    WebNameCollector collector(options);
    if (generalPathsOnly) {
        domain_extraction::detail::UseGeneralPathsOnly(collector);
    }
    const auto feed = [&collector](std::basic_string_view<Char> piece) {
        if constexpr (sizeof(Char) == 1) {
            collector.feedUtf8(piece);
        } else {
            collector.feedUtf16(piece);
        }
    };
    if (cutter != nullptr) {
        testing_support::FeedInPieces(text, *cutter, feed);
    } else {
        feed(text);
    }
    collector.endToken();
    return std::string(collector.joined());
}

/// The text in lowercase and compatibility form (full-width letters as ASCII ones), as
/// names are read; invalid sequences as U+FFFD.
std::string Folded(std::string_view text) {
    const std::string valid = utf8::replace_invalid(text);
    std::size_t size = 0;
    std::uint8_t* folded = u8_casefold(reinterpret_cast<const std::uint8_t*>(valid.data()),
                                       valid.size(), nullptr, UNINORM_NFKC, nullptr, &size);
    Require(folded != nullptr, "u8_casefold failed on valid text");
    std::string out(reinterpret_cast<const char*>(folded), size);
    std::free(folded);
    return out;
}

/// The text with every hyphen at a line end (U+2010 or U+00AD, then blanks around a line
/// break) taken out: a name hyphenated there is read whole.
std::string WithoutLineEndHyphens(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t hyphen = text.substr(i, 3) == "\xE2\x80\x90" ? 3
                                   : text.substr(i, 2) == "\xC2\xAD"   ? 2
                                                                       : 0;
        std::size_t j = i + hyphen;
        if (hyphen != 0) {
            j = text.find_first_not_of(" \t\r", j);
            if (j != std::string_view::npos && text[j] == '\n') {
                j = text.find_first_not_of(" \t", j + 1);
                i = j == std::string_view::npos ? text.size() : j;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

void CheckHosts(const std::string& hosts, std::string_view text, const WebNameOptions& options) {
    static const psl_ctx_t* const psl = testing_support::SuffixList();
    std::set<std::string_view> seen;
    std::string folded;
    std::string_view all = hosts;
    while (!all.empty()) {
        const std::size_t end = all.find('\n');
        Require(end != std::string_view::npos, "an unended line");
        const std::string_view host = all.substr(0, end);
        all.remove_prefix(end + 1);
        Require(seen.insert(host).second, "listed twice:", host);
        Require(host.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos,
                "not lowercase:", host);
        const std::string why = testing_support::WhyNoKnownHost(psl, std::string(host));
        Require(why.empty(), "no host:", why);
        if (options.ascii || options.registrableOnly) {
            continue;
        }
        if (folded.empty()) {
            folded = Folded(text) + '\n' + Folded(WithoutLineEndHyphens(text));
        }
        for (std::string_view rest = host; !rest.empty();) {
            const std::size_t dot = rest.find('.');
            const std::string_view label = rest.substr(0, dot);
            rest.remove_prefix(dot == std::string_view::npos ? rest.size() : dot + 1);
            const bool ascii = std::all_of(label.begin(), label.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
            Require(!ascii || folded.find(label) != std::string::npos,
                    "a label not in the text:", host);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const auto seed = static_cast<std::uint32_t>(data[0] | (data[1] << 8));
    WebNameOptions options;
    options.ascii = (data[2] & 1) != 0;
    options.registrableOnly = (data[2] & 2) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);

    const std::string hosts = Hosts(bytes, options, nullptr);
    CheckHosts(hosts, bytes, options);
    Require(Hosts(bytes, options, nullptr, true) == hosts, "the general paths differ");
    Cutter cutter(seed);
    Require(Hosts(bytes, options, &cutter) == hosts, "UTF-8 in pieces differs");
    if (utf8::is_valid(bytes)) {
        const std::u16string units = utf8::utf8to16(bytes);
        Require(Hosts(std::u16string_view(units), options, &cutter) == hosts,
                "the same text in UTF-16 differs");
    }

    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    const std::string fromUnits = Hosts(std::u16string_view(units), options, nullptr);
    Require(Hosts(std::u16string_view(units), options, &cutter) == fromUnits,
            "UTF-16 in pieces differs");
    std::string utf8;
    try {
        utf8 = utf8::utf16to8(units);
    } catch (const utf8::exception&) {
        return 0; // a lone surrogate: no UTF-8 form
    }
    Require(Hosts(std::string_view(utf8), options, nullptr) == fromUnits,
            "the same text in UTF-8 differs");
    CheckHosts(fromUnits, utf8, options);
    return 0;
}
