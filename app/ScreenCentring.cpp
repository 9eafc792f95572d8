#include "ScreenCentring.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace textclean {

namespace {

QPoint centredFrameCorner(const QWidget& window, const QScreen& screen, const QMargins& frame) {
    QRect outer(QPoint(), window.size().grownBy(frame));
    outer.moveCenter(screen.availableGeometry().center());
    return outer.topLeft();
}

// Watches the window until it has been placed with its frame. A window manager reparents a
// window into its frame when the window is shown, so the frame is known by the time the
// window is first exposed; Qt offers no event for the frame itself.
class TFrameWatcher final : public QObject {
public:
    TFrameWatcher(QWidget& window, const QScreen& screen)
        : QObject(&window)
        , window_(&window)
        , screen_(&screen) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            QWindow* handle = window_->windowHandle();
            if (handle != nullptr && handle != handle_) {
                handle_ = handle;
                handle->installEventFilter(this);
            }
        } else if (watched == handle_ && event->type() == QEvent::Expose && handle_->isExposed()) {
            placeByFrame();
        }
        return false;
    }

private:
    void placeByFrame() {
        if (screen_.isNull()) {
            return;
        }
        const QMargins frame = handle_->frameMargins();
        if (frame == placedWith_) {
            return;
        }
        placedWith_ = frame;
        handle_->setFramePosition(centredFrameCorner(*window_, *screen_, frame));
        if (!frame.isNull()) {
            deleteLater();
        }
    }

    QWidget* window_;
    QPointer<const QScreen> screen_;
    QPointer<QWindow> handle_;
    QMargins placedWith_; // none at first: the window was placed by its own size
};

} // namespace

void CentreOnScreen(QWidget& window, const QScreen& screen) {
    window.move(centredFrameCorner(window, screen, QMargins()));
    new TFrameWatcher(window, screen);
}

} // namespace textclean
