/*
 * Awaits a task and turns whatever it throws into one warning line in the tessevo.ui category, so
 * the returned task itself never throws.
 */
#include "ui/widgets/run_guarded.h"

#include "platform/file_export.h"

#include <QLoggingCategory>

#include <typeinfo>

namespace {

Q_LOGGING_CATEGORY(lcHandler, "tessevo.ui")

QByteArray viewKey(const QPointer<QWidget>& context)
{
    // The view's object name is its key; a view already destroyed logs as "closed view".
    return context ? context->objectName().toUtf8() : QByteArrayLiteral("closed view");
}

} // namespace

QCoro::Task<void> runGuarded(QPointer<QWidget> context, QCoro::Task<void> task, const char* what)
{
    try {
        co_await std::move(task);
    } catch (const FileExportError& failure) {
        qCWarning(lcHandler, "%s failed (%s): %s", what, viewKey(context).constData(), failure.what());
    } catch (const std::exception& failure) {
        // Other texts may quote what the data held; the type is enough to find the cause.
        qCWarning(lcHandler, "%s failed (%s): %s", what, viewKey(context).constData(), typeid(failure).name());
    } catch (...) {
        // An exception of unknown type carries no text, so only `what` and the key are logged.
        qCWarning(lcHandler, "%s failed (%s)", what, viewKey(context).constData());
    }
}
