#pragma once

#include "platform/share_request.h"

#include <QCoroTask>

#include <functional>

class Registry;

// What the cloud dialogs do with a file they hand out (the QR image of an invitation): a
// returning call is a success, a cancelled save included; a throw is a failure.
using CloudExport = std::function<QCoro::Task<void>(ShareRequest)>;

// Saves through the registry's save dialog (exportFile), read when the export runs.
CloudExport saveDialogExport(Registry& registry);
