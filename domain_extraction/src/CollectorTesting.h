#pragma once

#include "domain_extraction/DomainCollector.h"

namespace domain_extraction::detail {

/// Makes the collector classify bytes with the baseline code (SSE2 or portable) even
/// where the processor has AVX2, so that tests cover both.
void UseBaselineClassifier(DomainCollector& collector);

} // namespace domain_extraction::detail
