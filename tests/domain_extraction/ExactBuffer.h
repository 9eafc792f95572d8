#pragma once

// Text under test in a heap block of exactly its own length, so that AddressSanitizer
// reports any read past its end (a std::string's spare capacity would hide one).

#include <cstddef>
#include <memory>
#include <string_view>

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

} // namespace testing_support
