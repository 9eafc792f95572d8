/*
 * Forwards every call to the state object given at construction, so the kind of state decides how
 * input is judged and where names are kept.
 */
#include "domain_extraction/Collector.h"

#include "CollectorState.h"

#include <utility>

namespace domain_extraction {

NameTableFull::NameTableFull()
    : std::length_error("too many distinct names") {}

Collector::Collector(std::unique_ptr<detail::CollectorState> state)
    : state_(std::move(state)) {}
Collector::~Collector() = default;
Collector::Collector(Collector&&) noexcept = default;
// After a move the source has given up its state, so it must not be fed or queried until another
// collector is assigned to it.
Collector& Collector::operator=(Collector&&) noexcept = default;

void Collector::feedUtf8(std::string_view bytes) {
    state_->feedUtf8(bytes);
}

void Collector::feedUtf16(std::u16string_view units) {
    state_->feedUtf16(units);
}

void Collector::endToken() {
    state_->endToken();
}

std::size_t Collector::count() const noexcept {
    return state_->count();
}

std::string_view Collector::joined() const noexcept {
    return state_->joined();
}

} // namespace domain_extraction
