#include "LongTask.h"

#include "WaitCursor.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

namespace textclean {

namespace {

// The events by which a user acts on a window; they wait while a task runs.
bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

int TTaskProgress::percent() const noexcept {
    const std::uint64_t total = total_.load();
    if (total == 0) {
        return 0;
    }
    return static_cast<int>(std::min<std::uint64_t>(done_.load(), total) * 100 / total);
}

TLongTasks::TLongTasks(QWidget& window, QLabel& status, QAbstractButton& cancel,
                       int progressDelayMs)
    : QObject(&window)
    , window_(&window)
    , status_(&status)
    , cancel_(&cancel)
    , progressDelayMs_(progressDelayMs) {
    cancel_->hide();
    connect(cancel_, &QAbstractButton::clicked, this, &TLongTasks::cancel);
}

TLongTasks::~TLongTasks() = default;

void TLongTasks::cancel() noexcept {
    if (progress_ != nullptr) {
        progress_->cancel();
    }
}

bool TLongTasks::run(const QString& what, const std::function<void(TTaskProgress&)>& work) {
    const TWaitCursor wait;
    TTaskProgress progress;
    progress_ = &progress;
    qApp->installEventFilter(this);
    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> ended{false};
    QTimer ticks;
    QElapsedTimer clock;
    clock.start();
    connect(&ticks, &QTimer::timeout, this, [&] {
        if (clock.elapsed() >= progressDelayMs_) {
            showProgress(what);
        }
    });
    // The worker only wakes this thread's event loop, which then sees that it has ended;
    // nothing of Qt's is handed between the threads.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto quitWhenEnded = [&] {
        if (ended.load()) {
            loop.quit();
        }
    };
    connect(dispatcher, &QAbstractEventDispatcher::awake, &loop, quitWhenEnded);
    connect(&ticks, &QTimer::timeout, &loop, quitWhenEnded);
    std::thread worker([&] {
        try {
            work(progress);
        } catch (const TTaskCancelled&) {
        } catch (...) {
            failure = std::current_exception();
        }
        ended.store(true);
        dispatcher->wakeUp();
    });
    ticks.start(50);
    loop.exec();
    worker.join();
    ticks.stop();
    qApp->removeEventFilter(this);
    progress_ = nullptr;
    if (cancel_->isVisible()) {
        cancel_->hide();
        status_->setText(savedStatus_);
    }
    if (std::exchange(closeWhenEnded_, false)) {
        // After the command that ran the task has finished with the window.
        QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return !progress.cancelled();
}

void TLongTasks::showProgress(const QString& what) {
    if (!cancel_->isVisible()) {
        savedStatus_ = status_->text();
        cancel_->show();
    }
    // While the task runs, what it did is at most 99%: the window still has to take in what it
    // made. Bytes where the total is unknown (a pipe).
    const QString done = progress_->totalKnown()
                             ? QStringLiteral("%1%").arg(std::min(progress_->percent(), 99))
                             : QLocale().formattedDataSize(static_cast<qint64>(progress_->done()),
                                                           1, QLocale::DataSizeSIFormat);
    status_->setText(QStringLiteral("%1... %2 (Escape cancels)").arg(what, done));
}

bool TLongTasks::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (progress_ == nullptr || widget == nullptr || widget->window() != window_) {
        return false;
    }
    if (event->type() == QEvent::Close && widget == window_) {
        // The window closes once the task has stopped: one close (or a session's end) is
        // enough.
        progress_->cancel();
        closeWhenEnded_ = true;
        event->ignore();
        return true;
    }
    if (!isInput(event->type())) {
        return false;
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        progress_->cancel();
        return true;
    }
    if (widget == cancel_ && event->type() != QEvent::ContextMenu) {
        return false;
    }
    return true;
}

} // namespace textclean
