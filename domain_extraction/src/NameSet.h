#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace domain_extraction::detail {

/// A hint to start loading the cache line at p. GCC removes a __builtin_prefetch whose
/// address comes from a load in a loop that does nothing else, so on x86-64 the
/// instruction is written out.
inline void Prefetch(const void* p) noexcept {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#elif defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    static_cast<void>(p);
#endif
}

/// The kept names: an insertion-ordered set of short ASCII names.
///
/// The names live back to back in one block, each followed by '\n'; a flat table with
/// open addressing answers "already kept?" by the name's bytes. Each slot is one 64-bit
/// word: the name's offset in the block (plus one, so that zero marks an empty slot)
/// and the top bits of its hash, which spare most comparisons. Fresh memory is costly
/// (every new page faults), so the table runs fairly full and the block grows in place
/// where the allocator can.
class NameSet {
public:
    NameSet();
    ~NameSet();
    NameSet(const NameSet&) = delete;
    NameSet& operator=(const NameSet&) = delete;

    /// Adds the name unless it is already kept. The name holds no '\n' and `hash` is
    /// Hash(name, length). Throws std::bad_alloc.
    void insert(const char* name, std::size_t length, std::uint64_t hash);

    /// Starts loading the table's memory where a name with this hash would sit, so that
    /// a later insert() need not wait for it.
    void prefetch(std::uint64_t hash) const noexcept {
#if defined(__GNUC__) || defined(__clang__)
        Prefetch(slots_.get() + (static_cast<std::size_t>(hash) & mask_));
#else
        static_cast<void>(hash);
#endif
    }

    /// Once the slot is at hand: starts loading the kept name that the slot points at,
    /// if its tag matches, so that a later insert() need not wait to compare.
    void prefetchName(std::uint64_t hash) const noexcept {
#if defined(__GNUC__) || defined(__clang__)
        const std::uint64_t tag = hash >> OffsetBits;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask_, probes = 0; probes < 4;
             i = (i + 1) & mask_, ++probes) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) {
                return;
            }
            if ((slot >> OffsetBits) == tag) {
                Prefetch(names_ + ((slot & OffsetMask) - 1));
                return;
            }
        }
#else
        static_cast<void>(hash);
#endif
    }

    std::size_t size() const noexcept {
        return count_;
    }
    std::string_view joined() const noexcept {
        return {names_, used_};
    }

    static std::uint64_t Hash(const char* p, std::size_t length) noexcept;

private:
    static constexpr unsigned OffsetBits = 40;
    static constexpr std::uint64_t OffsetMask = (std::uint64_t{1} << OffsetBits) - 1;

    void grow();
    void place(std::uint64_t hash, std::uint64_t slot) noexcept;
    void append(const char* name, std::size_t length);

    struct Free {
        void operator()(void* p) const noexcept { std::free(p); }
    };
    // From std::calloc: fresh zeroed pages come from the system without a pass that
    // clears them again.
    std::unique_ptr<std::uint64_t[], Free> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
    char* names_ = nullptr; // from std::realloc, so that growing may not copy
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace domain_extraction::detail
