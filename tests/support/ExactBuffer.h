#pragma once

// Text under test in a heap block of exactly its own length, so that AddressSanitizer
// reports any read past its end (a std::string's spare capacity would hide one).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

template <class Char> class ExactBuffer {
public:
    explicit ExactBuffer(std::basic_string_view<Char> text)
        : data_(new Char[text.size()])
        , size_(text.size()) {
        text.copy(data_.get(), size_);
    }
    std::basic_string_view<Char> view() const noexcept { return {data_.get(), size_}; }

private:
    std::unique_ptr<Char[]> data_;
    std::size_t size_;
};

/// Lines, each in a buffer of its own exact length, with views of them in order.
class ExactLines {
public:
    explicit ExactLines(const std::vector<std::u16string>& lines) {
        buffers_.reserve(lines.size());
        for (const std::u16string& line : lines) {
            views_.push_back(buffers_.emplace_back(line).view());
        }
    }
    const std::vector<std::u16string_view>& views() const noexcept { return views_; }

private:
    std::vector<ExactBuffer<char16_t>> buffers_;
    std::vector<std::u16string_view> views_;
};

} // namespace testing_support
