#pragma once

#include "domain_extraction/DomainCollector.h"

namespace domain_extraction::detail {

/// Makes the collector classify bytes with the baseline code (SSE2 or portable) even
/// where the processor has AVX2, so that tests cover both.
void UseBaselineClassifier(DomainCollector& collector);

/// Makes the collector throw NameTableFull, as it does past 4 GiB of names, once its
/// kept names with their line breaks would reach `bytes`.
void LimitNameBytes(DomainCollector& collector, std::size_t bytes);

} // namespace domain_extraction::detail
