#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

class QLabel;
class QAbstractButton;
class QWidget;

namespace textclean {

/// Thrown by TTaskProgress::checkpoint() once the task is to stop.
struct TTaskCancelled {};

/// What a task on the second thread and the window share: how far the task got, and
/// whether it is to stop.
class TTaskProgress {
public:
    void setTotal(std::uint64_t total) noexcept { total_.store(total); }
    void advance(std::uint64_t done) noexcept { done_.fetch_add(done); }
    /// Throws TTaskCancelled once the user asked to stop.
    void checkpoint() const {
        if (cancelled_.load()) {
            throw TTaskCancelled{};
        }
    }
    void cancel() noexcept { cancelled_.store(true); }
    bool cancelled() const noexcept { return cancelled_.load(); }
    /// Done so far, 0 to 100; 0 while the total is unknown.
    int percent() const noexcept;
    bool totalKnown() const noexcept { return total_.load() != 0; }
    std::uint64_t done() const noexcept { return done_.load(); }

private:
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> cancelled_{false};
};

/// Runs the window's long operations on a second thread while the event loop goes on, so
/// that the window is painted and the operation can be cancelled. The wait cursor shows
/// at once; after ProgressDelayMs the footer shows what is being done and how far it got,
/// with a Cancel button. Meanwhile the window takes no input but Escape and that button,
/// both of which cancel; closing it cancels the task and closes the window once it has
/// stopped.
class TLongTasks final : public QObject {
    Q_OBJECT

public:
    static constexpr int ProgressDelayMs = 2000;

    /// `status` and `cancel` live in the window's footer; `cancel` is shown only while a
    /// task shows its progress, from `progressDelayMs` on.
    TLongTasks(QWidget& window, QLabel& status, QAbstractButton& cancel,
               int progressDelayMs = ProgressDelayMs);
    ~TLongTasks() override;

    TLongTasks(const TLongTasks&) = delete;
    TLongTasks& operator=(const TLongTasks&) = delete;

    /// Runs work(progress) on a second thread and returns once it has ended: true when it
    /// ran to its end, false when it was cancelled (work saw TTaskCancelled through
    /// checkpoint()). work's own failure is rethrown here. `what` names the operation in
    /// the footer ("Cleaning"). work must touch nothing the window changes.
    bool run(const QString& what, const std::function<void(TTaskProgress&)>& work);

    bool busy() const noexcept { return progress_ != nullptr; }

    /// Asks the running task to stop; nothing when none runs.
    void cancel() noexcept;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showProgress(const QString& what);

    QWidget* window_;
    QLabel* status_;
    QAbstractButton* cancel_;
    int progressDelayMs_;
    TTaskProgress* progress_ = nullptr;
    QString savedStatus_;
    bool closeWhenEnded_ = false;
};

} // namespace textclean
