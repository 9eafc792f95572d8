/*
 * Produces pseudo-random prose of an exact byte size, strewn with domain names, URLs, mail
 * addresses, numbers and file names, as benchmark input. One seeded random stream drives every
 * choice, so adding, removing or reordering a draw changes the text that follows it. The
 * constructor first spends draws on a vocabulary; the write loop then builds one token at a time,
 * adds a separator or line break, and hands the sink large chunks. Names already used are kept and
 * drawn again, so the text repeats some names far more often than others.
 */
#include "MixedText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace textclean_bench {
namespace {

/// splitmix64: tiny, fast and the same on every platform and standard library.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : state_(seed) {}

    std::uint64_t next() {
        // The state only moves by a fixed odd step and the mixing works on a copy, so any seed
        // will do, zero included.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, bound).
    std::size_t below(std::size_t bound) {
        // The bound must not be zero, as it is the divisor here.
        return static_cast<std::size_t>(next() % static_cast<std::uint64_t>(bound));
    }
    /// True with probability `percent` / 100.
    bool chance(double percent) { return unit() * 100.0 < percent; }
    // Dropping 11 bits leaves 53, which a double holds exactly, so the result is at least 0 and
    // stays below 1. That is why chance(0) never succeeds and chance(100) always does.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    /// An index in [0, bound), mostly small: a few entries are very common.
    std::size_t skewed(std::size_t bound) {
        // Cubing pulls the draw towards zero: with a bound of 6000, u = 0.5 gives index 750, so
        // half of the draws land in the first eighth of the entries.
        const double u = unit();
        // The clamp keeps the index valid should the product round up to the bound. A bound of
        // zero would wrap around in the subtraction, so callers pass non-empty containers.
        return std::min(bound - 1,
                        static_cast<std::size_t>(u * u * u * static_cast<double>(bound)));
    }
    template <class T, std::size_t N> const T& pick(const std::array<T, N>& items) {
        return items[below(N)];
    }

private:
    std::uint64_t state_;
};

// Entries must start with a lower-case ASCII letter, because appendToken capitalises the first
// byte by arithmetic.
constexpr std::array<std::string_view, 40> CommonWords = {
    "the",  "of",   "and",  "to",  "a",    "in",    "is",  "it",   "that", "for",
    "was",  "on",   "are",  "as",  "with", "they",  "be",  "at",   "one",  "have",
    "this", "from", "or",   "had", "by",   "not",   "but", "what", "all",  "were",
    "we",   "when", "your", "can", "said", "there", "use", "an",   "each", "which"};
constexpr std::array<std::string_view, 20> Onsets = {"b", "c", "d", "f",  "g",  "h", "k",
                                                     "l", "m", "n", "p",  "r",  "s", "t",
                                                     "v", "w", "z", "st", "br", "tr"};
constexpr std::array<std::string_view, 8> Nuclei = {"a", "e", "i", "o", "u", "ai", "ou", "ea"};
constexpr std::array<std::string_view, 16> TopLevel = {"com",   "org",  "net", "de",    "fr", "io",
                                                       "co.uk", "info", "dev", "app",   "jp", "nl",
                                                       "eu",    "ch",   "se",  "com.au"};
// Each entry brings its own trailing dot, so makeDomain adds one only after a generated label.
constexpr std::array<std::string_view, 10> Subdomains = {
    "www.", "mail.", "cdn.", "api.", "ftp.", "docs.", "static.", "m.", "blog.", "shop."};
constexpr std::array<std::string_view, 10> Extensions = {"md", "txt",    "cfg", "json", "cpp",
                                                         "h",  "tar.gz", "py",  "html", "pdf"};
constexpr std::array<std::string_view, 16> NonAscii = {
    "café",       "naïve",   "Straße",    "über",        "façade", "日本語",
    "東京",       "😀",       "Привет",    "ελληνικά",    "señor",  "Zürich.ch",
    "münchen.de", "北京.cn", "coöperate", "crème.brûlée"};
constexpr std::array<std::string_view, 6> Schemes = {"https://", "http://",  "ftp://",
                                                     "https://", "https://", "file://"};

// Holds the state of one run. The vocabulary is fixed after construction, while the list of domain
// names grows during writing, so a second write on the same object would continue from there
// rather than repeat the text.
class Generator {
public:
    Generator(const MixedTextOptions& options)
        : options_(options)
        , random_(options.seed) {
        // A vocabulary of made-up words, from which the text draws with a skew.
        for (int i = 0; i < 6000; ++i) {
            // Duplicates are kept; early words become the common ones, since most draws from the
            // vocabulary are skewed towards its start.
            vocabulary_.push_back(makeWord());
        }
    }

    // Passes the text to the sink in order, in pieces of at least 1 MiB except perhaps the last.
    // Each view points into a buffer that is cleared and reused, so the sink must use or copy the
    // bytes before it returns.
    void write(const std::function<void(std::string_view)>& sink) {
        std::string chunk;
        constexpr std::size_t ChunkSize = std::size_t{1} << 20;
        // The extra room is for the token and separator that carry a chunk past its nominal size
        // before it is flushed.
        chunk.reserve(ChunkSize + 256);
        std::uint64_t written = 0;
        std::string token;
        std::size_t lineLength = 0;
        std::size_t lineTarget = nextLineTarget();
        std::size_t sentenceLeft = 0;
        while (true) {
            token.clear();
            bool sentenceStart = false;
            if (sentenceLeft == 0) {
                // A sentence runs for 6 to 25 tokens of any kind, not just words.
                sentenceLeft = 6 + random_.below(20);
                sentenceStart = true;
            }
            appendToken(token, sentenceStart);
            if (--sentenceLeft == 0) {
                token += '.';
            }
            // What follows the token: a line break or a separator.
            std::string_view after;
            // The break is decided before the token is added, and a line takes at least one token
            // however long it is. With a target of 40 and 33 bytes so far, a 6-byte token gives 33
            // + 6 + 1 = 40 and ends the line.
            if (lineLength + token.size() + 1 >= lineTarget) {
                after = random_.chance(30) ? "\r\n" : "\n";
                if (random_.chance(4)) {
                    after = random_.chance(50) ? "\n\n" : "\r\n\r\n";
                }
            } else {
                after = separator();
            }
            // This cannot wrap below zero: a token is accepted only if at least one byte remains
            // after it, which is kept for the final line break.
            const std::uint64_t room = options_.size - written - chunk.size();
            // With 10 bytes of room, an 8-byte token and a 2-byte separator need 11, so the token
            // is dropped and 9 blanks and a line break fill the rest. Room is zero only when the
            // requested size is zero, and the sink then gets one empty piece.
            if (token.size() + after.size() + 1 > room) {
                // Pad to the exact size with blanks and end with a line break.
                if (room > 0) {
                    chunk.append(static_cast<std::size_t>(room - 1), ' ');
                    chunk += '\n';
                }
                sink(chunk);
                return;
            }
            chunk += token;
            chunk += after;
            // Tells a line break from a separator by its last byte, so separator() must never
            // return an empty string or one ending in a line feed.
            if (after.back() == '\n') {
                lineLength = 0;
                lineTarget = nextLineTarget();
            } else {
                lineLength += token.size() + after.size();
            }
            if (chunk.size() >= ChunkSize) {
                sink(chunk);
                written += chunk.size();
                chunk.clear();
            }
        }
    }

private:
    std::size_t nextLineTarget() {
        // The floor of 4 keeps tiny averages usable. An average of 80 gives targets from 40 to
        // 120.
        const std::size_t average = std::max<std::size_t>(options_.lineAverage, 4);
        return average / 2 + random_.below(average + 1);
    }

    std::string_view separator() {
        const std::size_t roll = random_.below(1000);
        if (roll < 60) {
            return ", ";
        }
        if (roll < 72) {
            return "; ";
        }
        if (roll < 90) {
            return "\t";
        }
        if (roll < 100) {
            return "  ";
        }
        // A comma with no blank joins two tokens into one run of characters.
        if (roll < 104) {
            return ",";
        }
        return " ";
    }

    std::string makeLabel() {
        std::string label;
        const std::size_t syllables = 1 + random_.below(3);
        for (std::size_t i = 0; i < syllables; ++i) {
            label += random_.pick(Onsets);
            label += random_.pick(Nuclei);
        }
        // Digits come before the hyphenated part, so a label can read "stai42-bo" and never starts
        // or ends with a hyphen.
        if (random_.chance(15)) {
            label += std::to_string(random_.below(100));
        }
        if (random_.chance(10)) {
            label += '-';
            label += random_.pick(Onsets);
            label += random_.pick(Nuclei);
        }
        return label;
    }

    std::string makeWord() {
        std::string word;
        const std::size_t syllables = 1 + random_.below(4);
        for (std::size_t i = 0; i < syllables; ++i) {
            word += random_.pick(Onsets);
            word += random_.pick(Nuclei);
        }
        if (random_.chance(40)) {
            word += random_.pick(Onsets);
        }
        return word;
    }

    std::string makeDomain() {
        std::string name;
        if (random_.chance(45)) {
            name += random_.chance(70) ? std::string(random_.pick(Subdomains)) : makeLabel() + ".";
        }
        name += makeLabel();
        name += '.';
        name += random_.pick(TopLevel);
        return name;
    }

    /// A domain name, new or (mostly) one met before; popular ones come back often.
    const std::string& domain() {
        // The empty test comes first so that the first call always makes a name. The returned
        // reference lasts only until the next call, which may reallocate the list.
        if (domains_.empty() || random_.chance(12)) {
            domains_.push_back(makeDomain());
            return domains_.back();
        }
        // Half from the names of the moment (the recent ones), half from the well known
        // (the early ones).
        const std::size_t index = random_.skewed(domains_.size());
        // With 100 names and index 3, the choice is between entry 96 and entry 3.
        return random_.chance(50) ? domains_[domains_.size() - 1 - index] : domains_[index];
    }

    void appendDomain(std::string& token) {
        // Works on a copy, so the change of case below doesn't reach the stored name that later
        // draws reuse.
        std::string name = domain();
        if (random_.chance(3)) {
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
        } else if (random_.chance(1)) {
            std::transform(name.begin(), name.end(), name.begin(), [](char c) {
                return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            });
        }
        // Some 82 in 100 names stay bare; the others get dots, brackets, quotes or a colon around
        // them.
        const std::size_t roll = random_.below(100);
        if (roll < 6) {
            token += name + ".";
        } else if (roll < 9) {
            token += "." + name;
        } else if (roll < 10) {
            token += "." + name + ".";
        } else if (roll < 13) {
            token += "(" + name + ")";
        } else if (roll < 15) {
            token += "\"" + name + "\"";
        } else if (roll < 16) {
            token += "<" + name + ">";
        } else if (roll < 17) {
            token += name + ":";
        } else if (roll < 18) {
            token += name + "..";
        } else {
            token += name;
        }
    }

    void appendNumber(std::string& token) {
        const std::size_t roll = random_.below(100);
        if (roll < 50) {
            // The same roll also picks the magnitude: below 25 the number has at most two digits,
            // otherwise up to five.
            token += std::to_string(random_.below(roll < 25 ? 100 : 100000));
        } else if (roll < 70) {
            token += std::to_string(random_.below(1000)) + "." + std::to_string(random_.below(100));
        } else if (roll < 78) {
            token += std::to_string(1 + random_.below(999)) + "," +
                     std::to_string(100 + random_.below(900)) + "," +
                     std::to_string(100 + random_.below(900));
        } else if (roll < 86) {
            token += "v" + std::to_string(random_.below(10)) + "." +
                     std::to_string(random_.below(20)) + "." + std::to_string(random_.below(30));
        } else if (roll < 93) {
            // Months 10 to 12 and days 10 to 28 need no zero padding and exist in every year.
            token += std::to_string(2000 + random_.below(30)) + "-" +
                     std::to_string(10 + random_.below(3)) + "-" +
                     std::to_string(10 + random_.below(19));
        } else {
            token +=
                std::to_string(random_.below(24)) + ":" + std::to_string(10 + random_.below(50));
        }
    }

    void appendAddress(std::string& token) {
        token += std::to_string(random_.chance(50) ? 10 : 192) + "." +
                 std::to_string(random_.below(256)) + "." + std::to_string(random_.below(256)) +
                 "." + std::to_string(random_.below(256));
    }

    void appendUrl(std::string& token) {
        token += random_.pick(Schemes);
        token += domain();
        const std::size_t parts = random_.below(4);
        for (std::size_t i = 0; i < parts; ++i) {
            token += "/" + vocabulary_[random_.skewed(vocabulary_.size())];
        }
        if (random_.chance(30)) {
            token += "/index.html";
        }
        // The query is independent of the path, so it may follow the host name directly.
        if (random_.chance(20)) {
            token += "?q=" + vocabulary_[random_.below(vocabulary_.size())] +
                     "&n=" + std::to_string(random_.below(100));
        }
    }

    void appendMail(std::string& token) {
        token += vocabulary_[random_.skewed(vocabulary_.size())];
        if (random_.chance(40)) {
            token += "." + vocabulary_[random_.skewed(vocabulary_.size())];
        }
        token += "@" + domain();
    }

    void appendFileName(std::string& token) {
        if (random_.chance(15)) {
            token += "." + vocabulary_[random_.skewed(vocabulary_.size())] + "rc";
            return;
        }
        token += vocabulary_[random_.skewed(vocabulary_.size())];
        token += '.';
        token += random_.pick(Extensions);
    }

    void appendToken(std::string& token, bool sentenceStart) {
        // Out of 1000 tokens, about 80 are domain names, 30 URLs, 15 mail addresses, 50 numbers, 3
        // IPv4 addresses, 17 file names, 45 non-ASCII words, 320 common words and 440 vocabulary
        // words.
        const std::size_t roll = random_.below(1000);
        if (roll < 80) {
            appendDomain(token);
        } else if (roll < 110) {
            appendUrl(token);
        } else if (roll < 125) {
            appendMail(token);
        } else if (roll < 175) {
            appendNumber(token);
        } else if (roll < 178) {
            appendAddress(token);
        } else if (roll < 195) {
            appendFileName(token);
        } else if (roll < 240) {
            token += random_.pick(NonAscii);
        } else {
            std::string_view word =
                roll < 560 ? random_.pick(CommonWords)
                           : std::string_view(vocabulary_[random_.skewed(vocabulary_.size())]);
            token += word;
            // Only plain words are capitalised; a sentence that opens with another kind of token
            // keeps it unchanged.
            if (sentenceStart) {
                token[0] = static_cast<char>(token[0] - 'a' + 'A');
            }
        }
    }

    MixedTextOptions options_;
    Random random_;
    std::vector<std::string> vocabulary_;
    std::vector<std::string> domains_;
};

} // namespace

void WriteMixedText(const MixedTextOptions& options,
                    const std::function<void(std::string_view)>& sink) {
    // A new generator for each call restarts the random stream from the seed.
    Generator(options).write(sink);
}

std::string MakeMixedText(const MixedTextOptions& options) {
    std::string text;
    text.reserve(static_cast<std::size_t>(options.size));
    WriteMixedText(options, [&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace textclean_bench
