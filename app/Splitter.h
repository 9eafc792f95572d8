#pragma once

#include <QWidget>

namespace textclean {

/// A vertical bar between two panes that sets the width of the pane on its left.
///
/// Dragging shows a dotted line as wide as the bar at the new place; the pane takes its
/// new width on release, between MinPaneWidth and the width that leaves MinPaneWidth to
/// the growing pane on the right (measured when the drag starts). A release at
/// MinPaneWidth or less closes the pane to zero width and hides it, so none of its controls
/// takes the focus; dragging out again shows and reopens it.
/// Escape cancels the drag.
class TSplitter : public QWidget {
    Q_OBJECT

public:
    static constexpr int MinPaneWidth = 30;

    /// `resized` is the pane on the left whose width the bar sets; `opposite` is the pane
    /// on the right that takes whatever width is left.
    TSplitter(QWidget* resized, QWidget* opposite, QWidget* parent);

    /// The width the left pane has.
    int paneWidth() const;
    /// Gives the left pane `width` pixels (0 closes and hides it).
    void setPaneWidth(int width);

    /// The dotted line shown during a drag (for tests); hidden otherwise.
    QWidget* dragLine() const { return line_; }
    bool isDragging() const { return dragging_; }

signals:
    void paneWidthChanged(int width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int leftAt(const QMouseEvent& event) const;
    void endDrag();

    QWidget* resized_;
    QWidget* opposite_;
    QWidget* line_;
    bool dragging_ = false;
    int grabOffset_ = 0;
    int maxLeft_ = 0;
};

} // namespace textclean
