/*
 * Turns a drag of the bar into a new width for the left pane. A press records the grab offset and
 * the limit, moves shift only the dotted line, and a release or Escape ends the drag through
 * endDrag. The offset and limit are valid only while dragging_ is set.
 */
#include "Splitter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace textclean {

namespace {

// The drag line: dotted, drawn over the panes, never taking a click.
class TDragLine final : public QWidget {
public:
    explicit TDragLine(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

} // namespace

TSplitter::TSplitter(QWidget* resized, QWidget* opposite, QWidget* parent)
    : QWidget(parent)
    , resized_(resized)
    , opposite_(opposite)
    , line_(new TDragLine(parent)) {
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
}

int TSplitter::paneWidth() const {
    return resized_->width();
}

void TSplitter::setPaneWidth(int width) {
    resized_->setFixedWidth(std::max(width, 0));
    // A closed pane is hidden, so its controls leave the focus chain and a screen reader's view.
    resized_->setVisible(resized_->width() > 0);
    emit paneWidthChanged(resized_->width());
}

int TSplitter::leftAt(const QMouseEvent& event) const {
    return mapToParent(event.position().toPoint()).x() - grabOffset_;
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    // For a pane 200 wide pressed at 203 the offset is 3, so a pointer at 253 later gives a width
    // of 250.
    grabOffset_ = mapToParent(event->position().toPoint()).x() - resized_->width();
    // Panes of 300 and 100 give 370. Two very narrow panes can make this negative, so both
    // handlers raise it to 0.
    maxLeft_ = resized_->width() + opposite_->width() - MinPaneWidth;
    line_->setGeometry(x(), y(), width(), height());
    line_->raise();
    line_->show();
    // The bar takes no focus, so without the grab Escape would not reach it.
    grabKeyboard();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        return;
    }
    const int left = std::clamp(leftAt(*event), 0, std::max(maxLeft_, 0));
    line_->move(left, y());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        return;
    }
    const int left = leftAt(*event);
    // Frees the keyboard before paneWidthChanged reaches its listeners.
    endDrag();
    // With a limit of 370, 500 gives 370, 31 stays 31 and 30 closes the pane.
    setPaneWidth(left <= MinPaneWidth ? 0 : std::max(std::min(left, maxLeft_), 0));
}

void TSplitter::keyPressEvent(QKeyEvent* event) {
    if (dragging_ && event->key() == Qt::Key_Escape) {
        endDrag();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSplitter::endDrag() {
    dragging_ = false;
    line_->hide();
    releaseKeyboard();
}

} // namespace textclean
