#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace domain_extraction::detail {

/// The kept names: an insertion-ordered set of short ASCII names.
///
/// The names live back to back in one string, each followed by '\n'; a flat table with
/// open addressing answers "already kept?" by the name's bytes. Each slot is one 64-bit
/// word: the name's offset in the string (plus one, so that zero marks an empty slot)
/// and the top bits of its hash, which spare most comparisons.
class NameSet {
public:
    NameSet();

    /// Adds the name unless it is already kept. The name holds no '\n'.
    void insert(const char* name, std::size_t length);

    std::size_t size() const noexcept { return count_; }
    std::string_view joined() const noexcept { return names_; }

    static std::uint64_t Hash(const char* p, std::size_t length) noexcept;

private:
    static constexpr unsigned OffsetBits = 40;
    static constexpr std::uint64_t OffsetMask = (std::uint64_t{1} << OffsetBits) - 1;

    void grow();
    void place(std::uint64_t hash, std::uint64_t slot) noexcept;

    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
    std::string names_;
};

} // namespace domain_extraction::detail
