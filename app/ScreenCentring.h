#pragma once

class QScreen;
class QWidget;

namespace textclean {

/// Centres the top-level `window` on `screen`'s available area by its outer frame. It is
/// placed at once by its own size, as no frame is known before it is shown; once shown, it
/// is placed again whenever the frame a window manager drew around it is first known or
/// changes size, until it has been placed with a frame. Call after the window has its size.
void CentreOnScreen(QWidget& window, const QScreen& screen);

} // namespace textclean
