#pragma once

#include <QLabel>

namespace textclean {

/// A label that reports a click of the left mouse button.
class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace textclean
