#pragma once

#include "ui/widgets/toaster.h"

#include <QPointer>

class QWidget;

// A notice in the top-right corner of the frame that `context` is in, over every screen but under
// nothing that covers the frame (the lock page): 16 px from the top and right edges, 400 px wide
// at most, placed again when the frame changes its size. Pointer input passes through it. It
// stays until deleted; whoever shows it keeps the timer. Null outside a frame.
QPointer<KitToast> showFloatingNotice(QWidget* context, const Toast& toast);
