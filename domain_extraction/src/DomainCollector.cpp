#include "domain_extraction/DomainCollector.h"

#include "domain_extraction/Clean.h"
#include "domain_extraction/DomainName.h"

#include <string>
#include <unordered_set>

namespace domain_extraction {

namespace {

constexpr bool IsNameByte(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

} // namespace

struct DomainCollector::Impl {
    std::string token;
    bool tooLong = false;
    std::unordered_set<std::string> seen;
    std::string names;

    void push(char c) {
        if (tooLong) {
            return;
        }
        if (token.size() == MaxTokenLength) {
            tooLong = true;
            token.clear();
            return;
        }
        token.push_back(c);
    }

    void end() {
        if (!tooLong && !token.empty()) {
            accept(token);
        }
        token.clear();
        tooLong = false;
    }

    // The token holds no delimiter and is at most MaxTokenLength bytes long; any byte
    // outside ASCII makes it unacceptable, as IsDomainName would decide.
    void accept(std::string_view t) {
        if (t.find('.') == std::string_view::npos || t.find("..") != std::string_view::npos) {
            return;
        }
        if (t.back() == '.') {
            t.remove_suffix(1);
        }
        if (!t.empty() && t.front() == '.') {
            t.remove_prefix(1);
        }
        if (t.empty()) {
            return;
        }
        for (const char c : t) {
            if (!IsNameByte(c)) {
                return;
            }
        }
        if (seen.emplace(t).second) {
            names.append(t);
            names.push_back('\n');
        }
    }
};

DomainCollector::DomainCollector()
    : impl_(std::make_unique<Impl>()) {}
DomainCollector::~DomainCollector() = default;
DomainCollector::DomainCollector(DomainCollector&&) noexcept = default;
DomainCollector& DomainCollector::operator=(DomainCollector&&) noexcept = default;

void DomainCollector::feedUtf8(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsDelimiter(char16_t{byte})) {
            impl_->end();
        } else {
            impl_->push(c);
        }
    }
}

void DomainCollector::feedUtf16(std::u16string_view units) {
    for (const char16_t unit : units) {
        if (IsDelimiter(unit)) {
            impl_->end();
        } else {
            // Every non-ASCII unit becomes a byte that no name may hold.
            impl_->push(unit < 0x80 ? static_cast<char>(unit) : '\x80');
        }
    }
}

void DomainCollector::endToken() {
    impl_->end();
}

std::size_t DomainCollector::count() const noexcept {
    return impl_->seen.size();
}

std::string_view DomainCollector::joined() const noexcept {
    return impl_->names;
}

} // namespace domain_extraction
