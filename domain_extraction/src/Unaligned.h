#pragma once

#include <cstdint>
#include <cstring>

namespace domain_extraction::detail {

/// The eight bytes at p as one number, first byte lowest; p need not be aligned.
inline std::uint64_t Load64(const char* p) noexcept {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

/// The four bytes at p as one number, first byte lowest; p need not be aligned.
inline std::uint64_t Load32(const char* p) noexcept {
    std::uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace domain_extraction::detail
