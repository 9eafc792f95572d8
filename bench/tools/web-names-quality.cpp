// Measures the web-names mode on labelled text: real hosts, taken from the web and mail
// addresses in the files given (licence notes, change logs), are set into the forms text
// gives them (addresses, mail, brackets, punctuation, paths, defanged, upper case) among
// names that are not hosts (file names, versions, paths, addresses of machines, fragments
// of code); prints
// precision, recall and whether the hosts found come in first-seen order.
//
//   web-names-quality [--seed N] [--items N] [--keep DIR] FILE...

#include "domain_extraction/WebNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <libpsl.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Compares ASCII ranges directly, so the locale plays no part and bytes of non-ASCII characters
// end a host, as does an underscore.
bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// Changes ASCII letters only, which leaves UTF-8 sequences intact. Harvested hosts pass through
// here, so spellings that differ only in case become one entry.
std::string Lower(std::string s) {
    for (char& c : s) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return s;
}

/// A plain host by the strict rules, with an ending the suffix list knows.
bool IsPlainHost(const psl_ctx_t* psl, const std::string& host) {
    // The search for a dot comes before front() and back(), which must not be called on an empty
    // string.
    if (host.size() > 253 || host.find('.') == std::string::npos || host.front() == '.' ||
        host.back() == '.' || host.find("..") != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    std::string label;
    for (;;) {
        const std::size_t dot = host.find('.', start);
        label = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // A label has 1 to 63 characters and no hyphen at either end. Hyphens in both third and
        // fourth place are refused too, which keeps out "xn--" names.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            (label.size() >= 4 && label[2] == '-' && label[3] == '-')) {
            return false;
        }
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return label.find_first_not_of("0123456789") != std::string::npos &&
           psl_is_public_suffix2(psl, label.c_str(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE) != 0;
}

/// The hosts after "://" and inside "<...@...>" in a text.
void Harvest(const psl_ctx_t* psl, const std::string& text, std::set<std::string>& hosts) {
    for (std::size_t at = text.find("://"); at != std::string::npos;
         at = text.find("://", at + 3)) {
        std::size_t end = at + 3;
        while (end < text.size() && IsHostChar(text[end])) {
            ++end;
        }
        // The end of the text counts as a line break, so a host that closes the file is still
        // taken.
        const char after = end < text.size() ? text[end] : '\n';
        // The character after the host decides. "://name@" is skipped because the name is a user,
        // and a comma also rejects the address, while ":" before a port is accepted. A full stop
        // is a host character, so "://gnu.org." is read with its dot and then refused by
        // IsPlainHost.
        if (std::string_view("/>)]:\"' \n\t").find(after) == std::string_view::npos) {
            continue;
        }
        std::string host = Lower(text.substr(at + 3, end - at - 3));
        if (IsPlainHost(psl, host)) {
            hosts.insert(host);
        }
    }
    // Mail hosts count only when ">" follows directly, so a bare address in running text adds
    // nothing.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && IsHostChar(text[end])) {
            ++end;
        }
        if (end < text.size() && text[end] == '>') {
            std::string host = Lower(text.substr(at + 1, end - at - 1));
            if (IsPlainHost(psl, host)) {
                hosts.insert(host);
            }
        }
    }
}

std::string Upper(std::string s) {
    for (char& c : s) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    return s;
}

std::string Defang(const std::string& host, std::string_view dot) {
    std::string out;
    for (const char c : host) {
        if (c == '.') {
            out += dot;
        } else {
            out += c;
        }
    }
    return out;
}

/// A host in one of the forms text gives it.
std::string InContext(const std::string& host, std::size_t form) {
    // Several forms also hold file names such as "index.html", "main.js" or "readme.md". These are
    // not labelled as hosts, so listing one lowers precision unless it was also drawn as a real
    // host.
    switch (form) {
    case 0:
        return "see https://" + host + "/docs/index.html for details";
    case 1:
        return "Homepage: <https://" + host + ">";
    case 2:
        return "(" + host + ")";
    case 3:
        return "\"" + host + "\",";
    case 4:
        return "at " + host + ".";
    case 5:
        return "maintainer <jane.doe@" + host + ">";
    case 6:
        return "mailto:bugs@" + host + "?subject=x";
    case 7:
        return "ftp://anonymous:guest@" + host + ":21/pub/file.tar.gz";
    case 8:
        return "src=//" + host + "/lib/main.js";
    case 9:
        return host + "/download/readme.md";
    case 10:
        return "HTTP://" + Upper(host) + "/";
    case 11:
        return "hxxps://" + Defang(host, "[.]") + "/x";
    case 12:
        return Defang(host, "[dot]");
    case 13:
        return "'" + host + "':";
    case 14:
        return "[link](http://" + host + "/a_(b))";
    case 15:
        return "git@" + host + ":team/repo.git";
    default:
        return host + "!";
    }
}
// Counts the 16 numbered cases plus the default. A new case is never drawn until this number is
// raised, and raising it changes the text a given seed produces.
constexpr std::size_t Forms = 17;

// Many of these look like hosts on purpose: "readme.md", "main.rs" and "tool.pl" end in real
// top-level domains. Adding or removing an entry changes which one a given random number picks.
constexpr std::string_view NotHosts[] = {
    "readme.md", "setup.py", "build.sh", "video.mov", "main.rs", "tool.pl", "config.h.in",
    "Makefile.am", "configure.ac", "meson.build", "1.2.3", "v2.0.1", "10.0.0.1", "192.168.1.254",
    "e.g.", "i.e.", "foo.h", "general.h", "libfoo.so.1", "archive.tar.gz", "src/main.rs",
    "C:\\dir\\file.com", "debian/control.", "/usr/share/x.org", "version-4.2", "data.zip",
    "notes.txt", "index.html", "foo_bar.net", "a..b.com", "localhost", "user@localhost",
    "pkg.desktop.in", "bundle.js.map", "Closes: #12345.",
    // Code in prose: the hosts beside it stay hosts.
    "obj.get()", "x = a.b", "m.group(1)", "os.path.join(a, b)", "self.name"};

constexpr std::string_view Words[] = {"the", "fixed",   "upstream", "release", "and",  "see",
                                      "New", "package", "with",     "patch",   "from", "for"};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and so adds no
// hosts.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    std::size_t items = 20000;
    std::string keep;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = std::stoull(argv[++i]);
        } else if (arg == "--items" && i + 1 < argc) {
            items = std::stoull(argv[++i]);
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            files.emplace_back(arg);
        }
    }
    const psl_ctx_t* psl = psl_builtin();
    std::set<std::string> harvested;
    for (const std::string& file : files) {
        Harvest(psl, ReadFile(file), harvested);
    }
    // The set is sorted and free of duplicates, so the order in which files are given does not
    // affect the draws; the vector allows access by index.
    const std::vector<std::string> hosts(harvested.begin(), harvested.end());
    if (hosts.empty()) {
        std::cerr << "web-names-quality: no hosts found in the files given\n";
        return 2;
    }

    // The generator's sequence is fixed by the C++ standard, and plain remainders are used instead
    // of library distributions, whose results may differ between implementations. The order of the
    // random() calls below is therefore part of what a seed means.
    std::mt19937_64 random(seed);
    std::string text;
    std::vector<std::string> expected;
    std::set<std::string> expectedSet;
    for (std::size_t item = 0; item < items; ++item) {
        text += Words[random() % std::size(Words)];
        text += ' ';
        if (random() % 10 < 7) {
            // A skew, so that some hosts recur.
            const double u = static_cast<double>(random() >> 11) * 0x1.0p-53;
            // u lies in [0, 1), so the index stays below the size. Squaring favours early hosts:
            // with 100 hosts, u = 0.5 gives index 25, so half of the draws fall in the first
            // quarter.
            const std::string& host =
                hosts[static_cast<std::size_t>(u * u * static_cast<double>(hosts.size()))];
            text += InContext(host, random() % Forms);
            // insert reports true only for a new host, so expected lists each one once, in the
            // order of first appearance.
            if (expectedSet.insert(host).second) {
                expected.push_back(host);
            }
        } else {
            text += NotHosts[random() % std::size(NotHosts)];
        }
        text += random() % 8 == 0 ? '\n' : ' ';
    }

    domain_extraction::WebNameCollector collector;
    constexpr std::size_t Piece = 65536;
    // Pieces are cut at fixed byte positions, so a name may be split between two calls and the
    // collector has to carry it across. substr shortens the last piece.
    for (std::size_t at = 0; at < text.size(); at += Piece) {
        collector.feedUtf8(std::string_view(text).substr(at, Piece));
    }
    collector.endToken();
    std::vector<std::string> found;
    std::istringstream lines{std::string(collector.joined())};
    // The joined result is read as one host per line, in the collector's own order.
    for (std::string line; std::getline(lines, line);) {
        found.push_back(line);
    }

    const std::set<std::string> foundSet(found.begin(), found.end());
    std::vector<std::string> foundRight;
    for (const std::string& host : found) {
        if (expectedSet.count(host) != 0) {
            foundRight.push_back(host);
        }
    }
    std::vector<std::string> expectedFound;
    // Same hosts as foundRight, but in the order of the labelled text; comparing the two lists
    // shows whether the order was kept. The comparison relies on the collector listing each host
    // once.
    for (const std::string& host : expected) {
        if (foundSet.count(host) != 0) {
            expectedFound.push_back(host);
        }
    }
    // With nothing listed there is no wrong entry, so precision is 1 and the division by zero is
    // avoided.
    const double precision =
        found.empty() ? 1.0
                      : static_cast<double>(foundRight.size()) / static_cast<double>(found.size());
    const double recall =
        static_cast<double>(expectedFound.size()) / static_cast<double>(expected.size());
    std::printf("labelled text: %zu bytes, %zu items, %zu real hosts to draw from (seed %llu)\n",
                text.size(), items, hosts.size(), static_cast<unsigned long long>(seed));
    std::printf("hosts expected %zu, listed %zu, right %zu\n", expected.size(), found.size(),
                foundRight.size());
    // Hosts out of first-seen order: those outside a longest run listed in the expected order.
    std::map<std::string, std::size_t> rank;
    for (std::size_t i = 0; i < expectedFound.size(); ++i) {
        rank[expectedFound[i]] = i;
    }
    // tails[k] is the smallest rank that can end an increasing run of k + 1 hosts, so its size is
    // the length of the longest run. Ranks 0, 2, 1, 3 give {0}, {0, 2}, {0, 1}, {0, 1, 3}: three
    // are in order and 4 - 3 = 1 is out of order.
    std::vector<std::size_t> tails;
    for (const std::string& host : foundRight) {
        // Each host in foundRight is both expected and found, so it already has a rank and the
        // lookup inserts nothing.
        const std::size_t r = rank[host];
        const auto at = std::lower_bound(tails.begin(), tails.end(), r);
        if (at == tails.end()) {
            tails.push_back(r);
        } else {
            *at = r;
        }
    }
    std::printf(
        "precision %.4f  recall %.4f  first-seen order %s (%zu of %zu hosts out of order)\n",
        precision, recall, foundRight == expectedFound ? "kept" : "NOT kept",
        foundRight.size() - tails.size(), foundRight.size());
    // Only the first difference is printed, because one misplaced host can shift many that follow.
    for (std::size_t i = 0; i < foundRight.size(); ++i) {
        if (foundRight[i] != expectedFound[i]) {
            std::printf("  order: listed %s where %s was expected\n", foundRight[i].c_str(),
                        expectedFound[i].c_str());
            break;
        }
    }
    for (const std::string& host : found) {
        if (expectedSet.count(host) == 0) {
            std::printf("  listed, not a host: %s\n", host.c_str());
        }
    }
    for (const std::string& host : expected) {
        if (foundSet.count(host) == 0) {
            std::printf("  missed: %s\n", host.c_str());
        }
    }
    if (!keep.empty()) {
        // The streams create files but no directories, so DIR has to exist beforehand.
        std::ofstream(keep + "/labelled.txt", std::ios::binary) << text;
        std::ofstream out(keep + "/expected.txt", std::ios::binary);
        for (const std::string& host : expected) {
            out << host << '\n';
        }
    }
    // Poor scores do not change the exit status; callers have to read the printed figures.
    return 0;
}
