#pragma once

#include <cstddef>
#include <string_view>

namespace domain_extraction::detail {

/// What a Collector does with its input and where it keeps the names: each kind of
/// collector has its own (see Collector for the contract of each function).
class CollectorState {
public:
    virtual ~CollectorState() = default;
    virtual void feedUtf8(std::string_view bytes) = 0;
    virtual void feedUtf16(std::u16string_view units) = 0;
    virtual void endToken() = 0;
    virtual std::size_t count() const noexcept = 0;
    virtual std::string_view joined() const noexcept = 0;

protected:
    CollectorState() = default;
    CollectorState(const CollectorState&) = default;
    CollectorState& operator=(const CollectorState&) = default;
};

} // namespace domain_extraction::detail
