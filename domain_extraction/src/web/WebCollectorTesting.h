#pragma once

#include "domain_extraction/WebNames.h"

namespace domain_extraction::detail {

/// Makes the collector read every word with the word reader and judge every candidate
/// by the general path of the host judge: no fast path. Its list must be the same.
void UseGeneralPathsOnly(WebNameCollector& collector);

} // namespace domain_extraction::detail
