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

private:
    friend struct detail::CollectorTesting;
    struct Impl;
    Impl& impl() noexcept;
};

} // namespace domain_extraction
