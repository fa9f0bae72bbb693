#include "ui/cloud/sharing/cloud_export.h"

#include "platform/file_export.h"
#include "state/registry.h"
#include "ui/platform/qt_save_dialog.h"

namespace {

// exportFile needs its dialog to outlive the call: the frame holds it here.
QCoro::Task<void> saveThrough(std::shared_ptr<SaveDialog> dialog, ShareRequest request)
{
    co_await exportFile(*dialog, std::move(request));
}

} // namespace

CloudExport saveDialogExport(Registry& registry)
{
    return [&registry](
               ShareRequest request) { return saveThrough(registry.read(saveDialogProvider), std::move(request)); };
}
