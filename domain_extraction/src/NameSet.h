#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace domain_extraction::detail {

// GCC takes a function whose only effect is __builtin_prefetch for one without effects,
// and drops the calls to it that it has not inlined yet: such functions are always inlined.
#if defined(__GNUC__) || defined(__clang__)
#define DOMAIN_EXTRACTION_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define DOMAIN_EXTRACTION_ALWAYS_INLINE inline
#endif

/// A hint to start loading the cache line at p.
DOMAIN_EXTRACTION_ALWAYS_INLINE void Prefetch(const void* p) noexcept {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    static_cast<void>(p);
#endif
}

/// The kept names: an insertion-ordered set of short ASCII names.
///
/// The names live back to back in one block, each followed by '\n' (at most 4 GiB of
/// them); a flat table with open addressing answers "already kept?" by the name's bytes.
/// Each slot is one 64-bit word: the top 32 bits of the name's hash, and its offset in
/// the block plus one (zero marks an empty slot). A name's place in the table comes from
/// the top bits of its hash, so the table grows from the slots alone, in one sweep,
/// without reading the names again; the full 32 bits spare nearly every comparison.
/// Fresh memory is costly (every new page faults), so the table runs fairly full and the
/// block of names grows in place where the allocator can.
// absl::flat_hash_set over the same slots took 15% more CPU (bench/core 65.3 vs 56.6 ms): kept.
class NameSet {
public:
    NameSet();
    ~NameSet();
    NameSet(const NameSet&) = delete;
    NameSet& operator=(const NameSet&) = delete;

    /// Adds the name unless it is already kept. The name holds no '\n' and `hash` is
    /// Hash(name, length). Throws std::bad_alloc, or NameTableFull past the byte limit.
    void insert(const char* name, std::size_t length, std::uint64_t hash);

    /// Whether the name is kept; `hash` is Hash(name, length).
    bool contains(const char* name, std::size_t length, std::uint64_t hash) const noexcept;

    /// Starts loading the table's memory where a name with this hash would sit, so that
    /// a later insert() need not wait for it.
    DOMAIN_EXTRACTION_ALWAYS_INLINE void prefetch(std::uint64_t hash) const noexcept {
        Prefetch(slots_.get() + home(hash));
    }

    /// Once the slot is at hand: starts loading the kept name that the slot points at,
    /// if its hash matches, so that a later insert() need not wait to compare.
    DOMAIN_EXTRACTION_ALWAYS_INLINE void prefetchName(std::uint64_t hash) const noexcept {
        const std::uint64_t key = hash >> 32;
        for (std::size_t i = home(hash), probes = 0; probes < 4; i = (i + 1) & mask_, ++probes) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) {
                return;
            }
            if ((slot >> 32) == key) {
                Prefetch(names_ + ((slot & 0xFFFFFFFFu) - 1));
                return;
            }
        }
    }

    /// Lowers the limit on the bytes of kept names (4 GiB) to `bytes`, so that tests reach it.
    void limitBytes(std::size_t bytes) noexcept { byteLimit_ = bytes; }

    std::size_t size() const noexcept { return count_; }
    std::string_view joined() const noexcept { return {names_, used_}; }

    // XXH3 (libxxhash) in its place took 7% more CPU (bench/core 60.7 vs 56.6 ms): kept.
    static std::uint64_t Hash(const char* p, std::size_t length) noexcept;

private:
    struct Free {
        void operator()(void* p) const noexcept { std::free(p); }
    };

    /// Where the probe for a hash starts: the hash's top bits.
    std::size_t home(std::uint64_t hash) const noexcept {
        return static_cast<std::size_t>(hash >> (64 - bits_));
    }
    /// The slot of the name, or the empty slot where its probe ends.
    std::size_t find(const char* name, std::size_t length, std::uint64_t hash) const noexcept;
    void grow();
    void append(const char* name, std::size_t length);

    // Small tables come from std::calloc: fresh zeroed pages come from the system without a
    // pass that clears them again. Large ones come in huge pages where the system has them.
    std::unique_ptr<std::uint64_t[], Free> slots_;
    unsigned bits_ = 0; ///< the table has 2^bits_ slots
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
    char* names_ = nullptr; // from std::realloc while small, so that growing may not copy
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::size_t byteLimit_ = 0xFFFFFFFFu; // offsets plus one fit in a slot's 32 bits
};

} // namespace domain_extraction::detail
