#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace domain_extraction {

namespace detail {
class CollectorState;
} // namespace detail

/// A collector's table of kept names is full: its names with their line breaks would
/// pass 4 GiB. what() is "too many distinct names".
class NameTableFull : public std::length_error {
public:
    NameTableFull();
};

/// Clean as a stream, whichever names a collector lists (DomainCollector: the exact rule;
/// WebNameCollector: the hosts a reader would pick out): text goes in piece by piece, in
/// UTF-8 or in UTF-16, and every distinct accepted name comes out once, in first-seen
/// order. A token may run across pieces; endToken() ends it (the end of a line or of a
/// file). Both encodings give identical results on valid text.
///
/// The kept names are contiguous, each followed by '\n', and only ever grow at the end,
/// so the whole result, or the part found since an earlier call, is one view.
///
/// Feeding and ending a token throw std::bad_alloc, or NameTableFull when a new name
/// would not fit; the names kept before stay.
class Collector {
public:
    virtual ~Collector();
    Collector(Collector&&) noexcept;
    Collector& operator=(Collector&&) noexcept;
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    /// Feeds UTF-8 bytes (invalid sequences allowed: they only make a name unacceptable).
    void feedUtf8(std::string_view bytes);
    /// Feeds UTF-16 code units (lone surrogates allowed: they only make a name
    /// unacceptable).
    void feedUtf16(std::u16string_view units);
    /// Ends the current token, as a delimiter would.
    void endToken();

    /// The number of distinct names kept so far.
    std::size_t count() const noexcept;
    /// Every name kept so far, each followed by '\n', in first-seen order.
    std::string_view joined() const noexcept;

protected:
    explicit Collector(std::unique_ptr<detail::CollectorState> state);
    detail::CollectorState& state() noexcept { return *state_; }

private:
    std::unique_ptr<detail::CollectorState> state_;
};

} // namespace domain_extraction
