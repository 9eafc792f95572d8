#pragma once

// Feeding a text in pieces, each in a block of its own exact size, and the name lists a
// collector's joined() is compared with.

#include "ExactBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// Piece lengths for FeedInPieces from a tiny generator seeded by a fuzz input: mostly short
/// pieces, some of a few blocks.
class Cutter {
public:
    explicit Cutter(std::uint32_t seed)
        : state_(seed * 2654435761u + 1) {}
    std::size_t operator()(std::size_t left) {
        state_ = state_ * 1103515245u + 12345u;
        const std::uint32_t r = state_ >> 16;
        const std::size_t most = (r & 3) == 0 ? 2 : (r & 3) == 1 ? 17 : (r & 3) == 2 ? 70 : 200;
        const std::size_t n = (r >> 2) % (most + 1);
        return n < left ? n : left;
    }

private:
    std::uint32_t state_;
};

/// Cuts `text` into pieces and hands each to `feed` as a view of an exactly-sized copy.
/// `nextLength(left)` gives the next piece's length, at most `left` (0 is allowed: the
/// piece is skipped and the next length asked for).
template <class Char, class NextLength, class Feed>
void FeedInPieces(std::basic_string_view<Char> text, NextLength&& nextLength, Feed&& feed) {
    while (!text.empty()) {
        const std::size_t n = nextLength(text.size());
        if (n == 0) {
            continue;
        }
        const ExactBuffer<Char> piece(text.substr(0, n));
        feed(piece.view());
        text.remove_prefix(n);
    }
}

/// ASCII names, each followed by '\n': the form of DomainCollector::joined().
inline std::string Joined(const std::vector<std::u16string>& names) {
    std::string out;
    for (const std::u16string& name : names) {
        for (const char16_t c : name) {
            out += static_cast<char>(c);
        }
        out += '\n';
    }
    return out;
}

} // namespace testing_support
