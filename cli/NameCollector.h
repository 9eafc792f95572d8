#pragma once

#include "domain_extraction/DomainCollector.h"
#if TEXTCLEAN_WEB_NAMES
#include "domain_extraction/WebNames.h"
#endif

#include <string_view>
#include <variant>

namespace textclean_cli {

/// Which names a run lists.
struct NameChoice {
    bool web = false;         ///< web names instead of the exact rule
    bool registrable = false; ///< web names: each host's registrable domain
    bool ascii = false;       ///< web names: internationalised names in their xn-- form
};

/// The collector of a run: the exact rule's or, when chosen, the web names'. The same
/// streaming interface either way.
class NameCollector {
public:
    explicit NameCollector(const NameChoice& choice)
        : collector_(Make(choice)) {}

    void feedUtf8(std::string_view bytes) {
        std::visit([bytes](auto& c) { c.feedUtf8(bytes); }, collector_);
    }
    void feedUtf16(std::u16string_view units) {
        std::visit([units](auto& c) { c.feedUtf16(units); }, collector_);
    }
    void endToken() {
        std::visit([](auto& c) { c.endToken(); }, collector_);
    }
    /// The exact rule's collector, if that is the one.
    domain_extraction::DomainCollector* exact() noexcept {
        return std::get_if<domain_extraction::DomainCollector>(&collector_);
    }
    std::string_view joined() const noexcept {
#if TEXTCLEAN_WEB_NAMES
        if (const auto* web = std::get_if<domain_extraction::WebNameCollector>(&collector_)) {
            return web->joined();
        }
#endif
        const auto* exact = std::get_if<domain_extraction::DomainCollector>(&collector_);
        return exact != nullptr ? exact->joined() : std::string_view();
    }

private:
#if TEXTCLEAN_WEB_NAMES
    using Any =
        std::variant<domain_extraction::DomainCollector, domain_extraction::WebNameCollector>;
    static Any Make(const NameChoice& choice) {
        if (choice.web) {
            return Any(std::in_place_index<1>,
                       domain_extraction::WebNameOptions{choice.registrable, choice.ascii});
        }
        return Any(std::in_place_index<0>);
    }
#else
    using Any = std::variant<domain_extraction::DomainCollector>;
    static Any Make(const NameChoice&) {
        return Any(std::in_place_index<0>);
    }
#endif

    Any collector_;
};

} // namespace textclean_cli
