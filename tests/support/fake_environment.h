/*
 * Answers the platform environment queries from public fields that a test sets directly, with
 * Windows-style paths and a backslash separator as defaults.
 */
#pragma once

#include "platform/environment.h"

#include <QMap>
#include <QString>

namespace testsupport {

// An environment the test fills in; Windows-style by default.
class FakeEnvironment : public platform::Environment {
public:
    std::optional<std::u16string> variable(const std::u16string& name) const override
    {
        const QString key = QString::fromStdU16String(name);
        // A name absent from the map yields nullopt, which differs from a variable set to an empty
        // string.
        if (!variables.contains(key))
            return std::nullopt;
        return variables.value(key).toStdU16String();
    }
    std::u16string appSupportDirectory() const override { return appSupport.toStdU16String(); }
    std::u16string defaultProgramData() const override { return programDataDefault.toStdU16String(); }
    char16_t pathSeparator() const override { return separator; }

    QMap<QString, QString> variables;
    QString appSupport = QStringLiteral("C:\\Users\\ana\\AppData\\Roaming\\Tessevo");
    QString programDataDefault = QStringLiteral("C:\\ProgramData");
    char16_t separator = u'\\';
};

} // namespace testsupport
