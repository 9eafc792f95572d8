#include "NameSet.h"

#include "Unaligned.h"
#include "domain_extraction/Collector.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#if defined(MADV_HUGEPAGE)
#define DOMAIN_EXTRACTION_HUGE_PAGES 1
#endif
#endif

namespace domain_extraction::detail {

namespace {

constexpr unsigned InitialBits = 12;

inline std::uint64_t Mix(std::uint64_t h, std::uint64_t w) noexcept {
    h ^= w;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// Equality of two names of the same length, in whole words where the length allows.
inline bool SameBytes(const char* a, const char* b, std::size_t length) noexcept {
    if (length >= 8) {
        for (std::size_t i = 0; i + 8 < length; i += 8) {
            if (Load64(a + i) != Load64(b + i)) {
                return false;
            }
        }
        return Load64(a + length - 8) == Load64(b + length - 8);
    }
    if (length >= 4) {
        return Load32(a) == Load32(b) && Load32(a + length - 4) == Load32(b + length - 4);
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

#if defined(DOMAIN_EXTRACTION_HUGE_PAGES)
// Every fresh 4 KiB page costs a fault (about 14 us on the machines measured): on Linux a block
// of 2 MiB or more is aligned to 2 MiB and asks for huge pages, one fault per 2 MiB. On 100 MB
// of mixed text this took textclean-cli from 3,300 faults to 1,000, and about a third off its time.
constexpr std::size_t HugePage = std::size_t{2} << 20;

// A block of `bytes` (at least HugePage) that std::free releases, its bytes unset.
void* AllocateHuge(std::size_t bytes) {
    const std::size_t rounded = (bytes + HugePage - 1) & ~(HugePage - 1);
    void* p = std::aligned_alloc(HugePage, rounded);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}
#endif

std::uint64_t* Allocate(std::size_t slots) {
#if defined(DOMAIN_EXTRACTION_HUGE_PAGES)
    if (const std::size_t bytes = slots * sizeof(std::uint64_t); bytes >= HugePage) {
        return static_cast<std::uint64_t*>(std::memset(AllocateHuge(bytes), 0, bytes));
    }
#endif
    void* p = std::calloc(slots, sizeof(std::uint64_t));
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<std::uint64_t*>(p);
}

// The block of names moved to one of `wanted` bytes, its first `used` bytes kept.
char* Regrow(char* block, std::size_t used, std::size_t wanted) {
#if defined(DOMAIN_EXTRACTION_HUGE_PAGES)
    if (wanted >= HugePage) {
        auto* bigger = static_cast<char*>(AllocateHuge(wanted));
        std::memcpy(bigger, block, used);
        std::free(block);
        return bigger;
    }
#else
    static_cast<void>(used);
#endif
    void* bigger = std::realloc(block, wanted);
    if (bigger == nullptr) {
        throw std::bad_alloc();
    }
    return static_cast<char*>(bigger);
}

} // namespace

NameSet::NameSet()
    : slots_(Allocate(std::size_t{1} << InitialBits))
    , bits_(InitialBits)
    , mask_((std::size_t{1} << InitialBits) - 1) {}

NameSet::~NameSet() {
    std::free(names_);
}

std::uint64_t NameSet::Hash(const char* p, std::size_t length) noexcept {
    std::uint64_t h = 0x243F6A8885A308D3ull ^ length;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        h = Mix(h, Load64(p + i));
    }
    if (i < length) {
        // The last bytes, read as one word that may overlap words already mixed.
        if (length >= 8) {
            h = Mix(h, Load64(p + length - 8));
        } else if (length >= 4) {
            h = Mix(h, Load32(p) | (Load32(p + length - 4) << 32));
        } else {
            const auto b = [p](std::size_t k) {
                return std::uint64_t{static_cast<unsigned char>(p[k])};
            };
            h = Mix(h, b(0) | (b(length / 2) << 8) | (b(length - 1) << 16));
        }
    }
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 29);
}

// Inline in insert(), which the default mode calls for every name: a call cost 2.7% more
// instructions on bench/compare's text.
DOMAIN_EXTRACTION_ALWAYS_INLINE std::size_t NameSet::find(const char* name, std::size_t length,
                                                          std::uint64_t hash) const noexcept {
    const std::uint64_t key = hash >> 32;
    for (std::size_t i = home(hash);; i = (i + 1) & mask_) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) {
            return i;
        }
        if ((slot >> 32) == key) {
            const auto offset = static_cast<std::size_t>((slot & 0xFFFFFFFFu) - 1);
            // A kept name of another length differs in the byte at `length` ('\n' or not).
            if (offset + length < used_ && names_[offset + length] == '\n' &&
                SameBytes(names_ + offset, name, length)) {
                return i;
            }
        }
    }
}

bool NameSet::contains(const char* name, std::size_t length, std::uint64_t hash) const noexcept {
    return slots_[find(name, length, hash)] != 0;
}

void NameSet::insert(const char* name, std::size_t length, std::uint64_t hash) {
    std::size_t i = find(name, length, hash);
    if (slots_[i] != 0) {
        return;
    }
    if (used_ + length + 1 >= byteLimit_) {
        throw NameTableFull();
    }
    const std::uint64_t slot = ((hash >> 32) << 32) | (used_ + 1);
    append(name, length);
    // At most three quarters full: short probe runs.
    if ((count_ + 1) * 4 > (mask_ + 1) * 3) {
        grow();
        for (i = home(hash); slots_[i] != 0; i = (i + 1) & mask_) {
        }
    }
    slots_[i] = slot;
    ++count_;
}

void NameSet::append(const char* name, std::size_t length) {
    if (used_ + length + 1 > capacity_) {
        const std::size_t wanted = capacity_ < 4096 ? 65536 : capacity_ * 2;
        names_ = Regrow(names_, used_, wanted);
        capacity_ = wanted;
    }
    std::memcpy(names_ + used_, name, length);
    names_[used_ + length] = '\n';
    used_ += length + 1;
}

void NameSet::grow() {
    const unsigned bits = bits_ + 1;
    const std::size_t size = std::size_t{1} << bits;
    std::unique_ptr<std::uint64_t[], Free> bigger(Allocate(size));
    // Slots move in the order of their home, so the new table fills nearly front to back.
    const std::size_t oldSize = mask_ + 1;
    for (std::size_t k = 0; k < oldSize; ++k) {
        const std::uint64_t slot = slots_[k];
        if (slot == 0) {
            continue;
        }
        std::size_t j = static_cast<std::size_t>(slot >> (64 - bits));
        while (bigger[j] != 0) {
            j = (j + 1) & (size - 1);
        }
        bigger[j] = slot;
    }
    slots_ = std::move(bigger);
    bits_ = bits;
    mask_ = size - 1;
}

} // namespace domain_extraction::detail
