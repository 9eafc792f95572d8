#pragma once

#include "domain_extraction/Collector.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace domain_extraction {

/// How a text file's bytes are encoded: UTF-8 (with or without a byte order mark), or
/// UTF-16 little or big endian when it starts with that byte order mark.
enum class TextEncoding { Utf8, Utf16Le, Utf16Be };

/// The encoding that a file's first bytes `head` announce (at least its first three bytes
/// where the file has them), and the length of its byte order mark (0 when none).
TextEncoding DetectEncoding(std::string_view head, std::size_t& markLength) noexcept;

/// Feeds a file's bytes to a collector piece by piece, in the encoding its first bytes
/// announce, the byte order mark left out. Pieces may be cut anywhere, even inside a
/// UTF-16 unit.
class EncodedFeed {
public:
    explicit EncodedFeed(Collector& collector)
        : collector_(&collector) {}

    void feed(std::string_view bytes);

    /// Ends the input. A lone final byte of UTF-16 is no whole unit and, like a token that
    /// a failed read cut short (`cutShort`), keeps its token from being a name.
    void finish(bool cutShort = false);

private:
    void feedUtf16(std::string_view bytes);

    Collector* collector_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string head_; // the first bytes, until they say which encoding it is
    bool started_ = false;
    bool hasOdd_ = false;
    char odd_ = 0; // a first byte of a UTF-16 unit whose second byte is still to come
    std::u16string units_;
};

/// A whole file's bytes as valid UTF-8, decoded as DetectEncoding says, the byte order
/// mark left out: every invalid sequence (a stray byte, a lone surrogate, a lone final
/// byte of UTF-16) becomes U+FFFD. NUL characters are kept.
std::string DecodeToUtf8(std::string_view bytes);

} // namespace domain_extraction
