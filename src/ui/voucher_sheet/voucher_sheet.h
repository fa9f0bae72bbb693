#pragma once

#include "models/voucher.h"

#include <QCoroTask>

#include <functional>

class QWidget;

// Shows one voucher large enough to scan from the screen, with the ways to hand it out, over the
// window `context` is in; completes when it is closed. `revoke`, when given, adds the revoke
// button, which closes the dialog before calling it (the caller asks for confirmation, over its
// own view, and guards the callback against outliving that view).
QCoro::Task<void> showVoucherSheet(QWidget* context, Voucher voucher, std::function<void()> revoke = {});
