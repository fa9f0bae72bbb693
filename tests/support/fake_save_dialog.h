#pragma once

#include "platform/save_dialog.h"

#include <QList>
#include <QStringList>

#include <stdexcept>

namespace testsupport {

// Answers each question with the next scripted answer (a path, a cancel or a failure; a cancel
// once the script has run out) and logs the names it was asked to suggest.
class FakeSaveDialog : public SaveDialog {
public:
    struct Answer {
        enum class Kind { path, cancel, fail } kind = Kind::cancel;
        QString path;
    };
    static Answer path(QString path) { return { Answer::Kind::path, std::move(path) }; }
    static Answer cancel() { return { Answer::Kind::cancel, {} }; }
    static Answer fail() { return { Answer::Kind::fail, {} }; }

    QList<Answer> answers;
    QStringList suggestedNames;

    QCoro::Task<std::optional<QString>> ask(QString suggestedName) override
    {
        suggestedNames.append(suggestedName);
        const Answer answer = answers.isEmpty() ? cancel() : answers.takeFirst();
        if (answer.kind == Answer::Kind::fail)
            throw std::runtime_error("save dialog failed");
        if (answer.kind == Answer::Kind::cancel)
            co_return std::nullopt;
        co_return answer.path;
    }
};

} // namespace testsupport
