#include "HostJudge.h"
#include "WordReader.h"
#include "domain_extraction/WebNames.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace domain_extraction {
namespace {

/// The start of an unfinished word is held until it grows this long; past that it is
/// read as it comes, so that memory stays bounded whatever the words.
constexpr std::size_t MaxHeldBytes = 4096;

/// Bytes without which a word holds no dot, so no host: '.', the openers of defanged dots
/// and the lead bytes of the ideographic and full-width full stops.
bool IsDotMaker(unsigned char b) noexcept {
    return b == '.' || b == '[' || b == '(' || b == '{' || b == 0xE3 || b == 0xEF;
}

/// The first dot maker in p[from, size), or `size`.
std::size_t FindDotMaker(const unsigned char* p, std::size_t from, std::size_t size) noexcept {
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i bracket = _mm_set1_epi8('[');
    const __m128i paren = _mm_set1_epi8('(');
    const __m128i brace = _mm_set1_epi8('{');
    const __m128i cjk = _mm_set1_epi8(static_cast<char>(0xE3));
    const __m128i wide = _mm_set1_epi8(static_cast<char>(0xEF));
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dot), _mm_cmpeq_epi8(v, bracket)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, paren), _mm_cmpeq_epi8(v, brace))),
            _mm_or_si128(_mm_cmpeq_epi8(v, cjk), _mm_cmpeq_epi8(v, wide)));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0) {
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
#endif
    for (; i < size; ++i) {
        if (IsDotMaker(p[i])) {
            return i;
        }
    }
    return size;
}

/// Where the word that holds p[at] starts, looking back no further than `from`.
std::size_t FindWordStart(const unsigned char* p, std::size_t from, std::size_t at) noexcept {
    while (at > from && !detail::IsWordEnd(p[at - 1])) {
        --at;
    }
    return at;
}

std::string_view View(const unsigned char* p, std::size_t size) {
    return {reinterpret_cast<const char*>(p), size};
}

} // namespace

struct WebNameCollector::Impl {
    explicit Impl(WebNameOptions options)
        : judge(options)
        , reader(judge) {}

    /// Words without a dot maker are skipped at the speed of the scan; only the others
    /// are read byte by byte.
    void feed(const unsigned char* p, std::size_t size) {
        std::size_t i = 0;
        if (reading) {
            const std::size_t end = reader.feed(View(p, size));
            if (end == size) {
                return;
            }
            reader.endWord();
            reading = false;
            i = end + 1;
        }
        while (i < size) {
            const std::size_t maker = FindDotMaker(p, i, size);
            if (maker == size) {
                const std::size_t start = FindWordStart(p, i, size);
                if (start > i) {
                    held.clear(); // the held word ended without a dot maker
                }
                held.append(View(p + start, size - start));
                if (held.size() > MaxHeldBytes) {
                    reader.feed(held);
                    held.clear();
                    reading = true;
                }
                return;
            }
            const std::size_t start = FindWordStart(p, i, maker);
            if (start > i || held.empty()) {
                held.clear();
                // The word is here whole from its start: two shortcuts for the common words.
                if (p[maker] == '.' && maker + 1 < size && detail::IsWordEnd(p[maker + 1])) {
                    // Its only dot ends it ("word."): it holds no host.
                    i = maker + 2;
                    continue;
                }
                std::size_t plain = start;
                while (plain < size && detail::NameOrDot[p[plain]]) {
                    ++plain;
                }
                if (plain < size && detail::IsWordEnd(p[plain])) {
                    // Name characters and dots only: the word is one bare name.
                    judge.consider(View(p + start, plain - start), detail::Evidence::Bare);
                    i = plain + 1;
                    continue;
                }
            } else {
                reader.feed(held); // the word began in an earlier piece
                held.clear();
            }
            const std::size_t end = start + reader.feed(View(p + start, size - start));
            if (end == size) {
                reading = true;
                return;
            }
            reader.endWord();
            i = end + 1;
        }
    }

    void endToken() {
        if (reading) {
            reader.endWord();
            reading = false;
        }
        held.clear();
    }

    detail::HostJudge judge;
    detail::WordReader reader;
    bool reading = false; ///< the reader has the start of the current word
    std::string held;     ///< else: the current word so far, which has no dot maker yet
    std::string utf8;     ///< UTF-16 input, converted
    char16_t highSurrogate = 0;
};

WebNameCollector::WebNameCollector(WebNameOptions options)
    : impl_(std::make_unique<Impl>(options)) {}
WebNameCollector::~WebNameCollector() = default;
WebNameCollector::WebNameCollector(WebNameCollector&&) noexcept = default;
WebNameCollector& WebNameCollector::operator=(WebNameCollector&&) noexcept = default;

void WebNameCollector::feedUtf8(std::string_view bytes) {
    impl_->feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    impl_->judge.flush();
}

void WebNameCollector::feedUtf16(std::u16string_view units) {
    // A lone surrogate becomes a byte that is never valid UTF-8: it spoils its name.
    constexpr char Invalid = '\xFF';
    std::string& out = impl_->utf8;
    out.clear();
    out.reserve(units.size() * 3 + 4);
    for (const char16_t u : units) {
        if (impl_->highSurrogate != 0) {
            const char16_t high = impl_->highSurrogate;
            impl_->highSurrogate = 0;
            if (u >= 0xDC00 && u <= 0xDFFF) {
                const std::uint32_t c =
                    0x10000 + ((std::uint32_t{high} - 0xD800) << 10) + (u - 0xDC00u);
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
                continue;
            }
            out += Invalid;
        }
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            impl_->highSurrogate = u;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            out += Invalid;
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    impl_->feed(reinterpret_cast<const unsigned char*>(out.data()), out.size());
    impl_->judge.flush();
}

void WebNameCollector::endToken() {
    if (impl_->highSurrogate != 0) {
        impl_->highSurrogate = 0;
        impl_->feed(reinterpret_cast<const unsigned char*>("\xFF"), 1);
    }
    impl_->endToken();
    impl_->judge.flush();
}

void WebNameCollector::append(const WebNameCollector& later) {
    endToken();
    impl_->judge.keepAll(later.joined());
}

std::size_t WebNameCollector::count() const noexcept {
    return impl_->judge.count();
}

std::string_view WebNameCollector::joined() const noexcept {
    return impl_->judge.joined();
}

} // namespace domain_extraction
