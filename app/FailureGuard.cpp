/*
 * Turns the exception in flight into a message and shows it in a box, so that commands can fail
 * without ending the program.
 */
#include "FailureGuard.h"

#include <stdexcept>

namespace textclean {

QString WithFullStop(QString message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        message += u'.';
    }
    return message;
}

QString CurrentFailureMessage() {
    try {
        // The rethrow lets the handlers sort by type; std::bad_alloc comes first, being a
        // std::exception too.
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

void TFailureGuard::report(const QString& message) noexcept {
    try {
        boxes_->showError(owner_, {QString::fromUtf16(FailureCaption), WithFullStop(message)});
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

} // namespace textclean
