#pragma once

#include "domain_extraction/DomainCollector.h"
#if TEXTCLEAN_WEB_NAMES
#include "domain_extraction/WebNames.h"
#endif

#include <memory>

namespace textclean_cli {

/// Which names a run lists.
struct NameChoice {
    bool web = false;         ///< web names instead of the exact rule
    bool registrable = false; ///< web names: each host's registrable domain
    bool ascii = false;       ///< web names: internationalised names in their xn-- form
};

/// The collector of a run: the exact rule's or, when chosen, the web names'.
inline std::unique_ptr<domain_extraction::Collector> MakeCollector(const NameChoice& choice) {
#if TEXTCLEAN_WEB_NAMES
    if (choice.web) {
        return std::make_unique<domain_extraction::WebNameCollector>(
            domain_extraction::WebNameOptions{choice.registrable, choice.ascii});
    }
#else
    static_cast<void>(choice);
#endif
    return std::make_unique<domain_extraction::DomainCollector>();
}

} // namespace textclean_cli
