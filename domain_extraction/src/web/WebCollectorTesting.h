#pragma once

#include "domain_extraction/WebNames.h"

#include <cstddef>

namespace domain_extraction::detail {

/// Makes the collector read every word with the word reader and judge every candidate
/// by the general path of the host judge: no fast path. Its list must be the same.
void UseGeneralPathsOnly(WebNameCollector& collector);

/// Makes the collector throw NameTableFull, as it does past 4 GiB of hosts, once its kept
/// hosts with their line breaks would reach `bytes`.
void LimitNameBytes(WebNameCollector& collector, std::size_t bytes);

} // namespace domain_extraction::detail
