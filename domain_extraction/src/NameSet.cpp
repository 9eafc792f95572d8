#include "NameSet.h"

#include <cstring>
#include <stdexcept>

namespace domain_extraction::detail {

namespace {

constexpr std::size_t InitialSlots = 4096;

inline std::uint64_t Load64(const char* p) noexcept {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint64_t Load32(const char* p) noexcept {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint64_t Mix(std::uint64_t h, std::uint64_t w) noexcept {
    h ^= w;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

} // namespace

NameSet::NameSet()
    : slots_(InitialSlots, 0)
    , mask_(InitialSlots - 1) {}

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
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

void NameSet::insert(const char* name, std::size_t length) {
    const std::uint64_t hash = Hash(name, length);
    const std::uint64_t tag = hash >> OffsetBits;
    const char* const base = names_.data();
    const std::size_t stored = names_.size();
    for (std::size_t i = static_cast<std::size_t>(hash) & mask_;; i = (i + 1) & mask_) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) {
            break;
        }
        if ((slot >> OffsetBits) == tag) {
            const auto offset = static_cast<std::size_t>((slot & OffsetMask) - 1);
            // A kept name of another length differs in the byte at `length` ('\n' or not).
            if (offset + length < stored && base[offset + length] == '\n' &&
                std::memcmp(base + offset, name, length) == 0) {
                return;
            }
        }
    }
    if (names_.size() + length + 1 > OffsetMask - 1) {
        throw std::length_error("too many distinct names");
    }
    if ((count_ + 1) * 2 > slots_.size()) {
        grow();
    }
    const std::uint64_t offset = names_.size();
    names_.append(name, length);
    names_.push_back('\n');
    place(hash, (tag << OffsetBits) | (offset + 1));
    ++count_;
}

void NameSet::place(std::uint64_t hash, std::uint64_t slot) noexcept {
    std::size_t i = static_cast<std::size_t>(hash) & mask_;
    while (slots_[i] != 0) {
        i = (i + 1) & mask_;
    }
    slots_[i] = slot;
}

void NameSet::grow() {
    std::vector<std::uint64_t> bigger(slots_.size() * 2, 0);
    slots_.swap(bigger);
    mask_ = slots_.size() - 1;
    // Every old slot moves; its full hash comes from the name it points at.
    for (const std::uint64_t slot : bigger) {
        if (slot == 0) {
            continue;
        }
        const auto offset = static_cast<std::size_t>((slot & OffsetMask) - 1);
        const std::size_t end = names_.find('\n', offset);
        place(Hash(names_.data() + offset, end - offset), slot);
    }
}

} // namespace domain_extraction::detail
