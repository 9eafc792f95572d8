#pragma once

#include "PlatformServices.h"

#include <QString>
#include <exception>
#include <new>
#include <utility>

namespace textclean {

/// The caption of the failure box: the application's title.
inline constexpr char16_t FailureCaption[] = u"Rozi Dozoziv";

/// The message as the failure box shows it: a full stop is added when the last character
/// sorts after '.' in byte order ("x" -> "x.", "x." and "x!" unchanged, "" unchanged).
QString WithFullStop(QString message);

/// The message of the exception in flight; call only inside a catch block.
QString CurrentFailureMessage();

/// Runs commands so that no failure leaves them: any exception becomes the failure box
/// (caption "Rozi Dozoziv", error icon, one OK) and the program goes on.
class TFailureGuard {
public:
    TFailureGuard(TMessageBoxes& boxes, QWidget* owner)
        : boxes_(&boxes)
        , owner_(owner) {}

    template <class F> void run(F&& command) noexcept {
        try {
            std::forward<F>(command)();
        } catch (...) {
            report(CurrentFailureMessage());
        }
    }

    /// Shows the failure box for `message`. Never throws.
    void report(const QString& message) noexcept;

private:
    TMessageBoxes* boxes_;
    QWidget* owner_;
};

} // namespace textclean
