#pragma once

#include "domain_extraction/Collector.h"

#include <string_view>

namespace domain_extraction {

namespace detail {
struct CollectorTesting;
} // namespace detail

/// The Clean operation as a Collector: the names of the exact rule.
///
/// Every delimiter is ASCII, and a token that holds any non-ASCII unit or byte (valid or
/// not) is never accepted, so both encodings give identical results on any text. A token
/// longer than MaxTokenLength is skipped without being buffered, so memory grows only
/// with the number of distinct names. Accepted names are ASCII.
class DomainCollector : public Collector {
public:
    DomainCollector();

    /// Adds the names of `later` that are not kept yet, in its order: the result is as if
    /// later's text had been fed after this one's, the two separated by a delimiter (this
    /// one's current token is ended first). Only later's kept names are read: a token it
    /// has not ended yet is not among them. Linear in later.joined().size().
    void append(const DomainCollector& later);

    /// Iterates the kept names (without their '\n'), in first-seen order.
    template <class F> void forEachName(F&& f) const {
        std::string_view all = joined();
        while (!all.empty()) {
            const std::size_t end = all.find('\n');
            f(all.substr(0, end));
            all.remove_prefix(end + 1);
        }
    }

private:
    friend struct detail::CollectorTesting;
    struct Impl;
    Impl& impl() noexcept;
};

} // namespace domain_extraction
