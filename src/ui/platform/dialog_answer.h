#pragma once

#include <QDialog>
#include <QFuture>
#include <QPromise>

#include <memory>

// Opens the dialog and returns its result as a future that is connected before open(), so a native
// dialog that finishes inside open() is still heard. A dialog that goes without finishing (its window
// closed under it) answers Rejected, so nobody waits for ever. QCoro's own signal awaiter connects
// queued, too late for either case.
inline QFuture<int> openForAnswer(QDialog* dialog)
{
    auto answer = std::make_shared<QPromise<int>>();
    answer->start();
    const auto settle = [answer](int result) {
        if (answer->future().isFinished())
            return;
        answer->addResult(result);
        answer->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, settle);
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(QDialog::Rejected); });
    dialog->open();
    return answer->future();
}
