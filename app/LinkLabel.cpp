/*
 * Emits clicked() when the left button is released inside the label; releasing it outside cancels
 * the click.
 */
#include "LinkLabel.h"

#include <QMouseEvent>

namespace textclean {

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace textclean
