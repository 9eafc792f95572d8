#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace domain_extraction {

namespace detail {
struct CollectorTesting;
} // namespace detail

/// The Clean operation as a stream: text goes in piece by piece, in UTF-16 or in
/// UTF-8, and every distinct accepted name comes out once, in first-seen order.
///
/// A token may run across pieces; endToken() ends it (the end of a line or of a file).
/// Both encodings give identical results: every delimiter is ASCII, and a token that
/// holds any non-ASCII unit or byte (valid or not) is never accepted. A token longer
/// than MaxTokenLength is skipped without being buffered, so memory grows only with
/// the number of distinct names.
///
/// Accepted names are ASCII. They are kept contiguously, each followed by '\n', so
/// the whole result, or the part found since an earlier call, is one view.
class DomainCollector {
public:
    DomainCollector();
    ~DomainCollector();
    DomainCollector(DomainCollector&&) noexcept;
    DomainCollector& operator=(DomainCollector&&) noexcept;
    DomainCollector(const DomainCollector&) = delete;
    DomainCollector& operator=(const DomainCollector&) = delete;

    /// Feeds UTF-8 bytes (invalid sequences allowed: they only make a token unacceptable).
    void feedUtf8(std::string_view bytes);
    /// Feeds UTF-16 code units (lone surrogates allowed).
    void feedUtf16(std::u16string_view units);
    /// Ends the current token, as a delimiter would.
    void endToken();

    /// Adds the names of `later` that are not kept yet, in its order: the result is as if
    /// later's text had been fed after this one's, the two separated by a delimiter (this
    /// one's current token is ended first). Only later's kept names are read: a token it
    /// has not ended yet is not among them. Linear in later.joined().size().
    void append(const DomainCollector& later);

    /// The number of distinct names kept so far.
    std::size_t count() const noexcept;
    /// Every name kept so far, each followed by '\n', in first-seen order.
    std::string_view joined() const noexcept;
    /// Iterates the kept names (without their '\n'), in first-seen order.
    template <class F> void forEachName(F&& f) const {
        std::string_view all = joined();
        while (!all.empty()) {
            const std::size_t end = all.find('\n');
            f(all.substr(0, end));
            all.remove_prefix(end + 1);
        }
    }

private:
    friend struct detail::CollectorTesting;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace domain_extraction
