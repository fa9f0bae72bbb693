#include "platform/environment.h"

#include <QDir>
#include <QString>

#include <cstdlib>

namespace platform {

namespace {

QString dataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty())
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

// Linux stand-in of the Windows environment: the per-user folder follows the
// XDG rules, and the machine-wide root (ProgramData on Windows) is a folder of
// this user as well, since nothing on Linux gives one that every user may write.
class PosixEnvironment final : public Environment {
public:
    std::optional<std::u16string> variable(const std::u16string& name) const override
    {
        const QByteArray utf8 = QString::fromStdU16String(name).toUtf8();
        const char* value = std::getenv(utf8.constData());
        if (!value)
            return std::nullopt;
        return QString::fromUtf8(value).toStdU16String();
    }
    std::u16string appSupportDirectory() const override
    {
        return (dataHome() + QStringLiteral("/Tessevo")).toStdU16String();
    }
    std::u16string defaultProgramData() const override
    {
        return (dataHome() + QStringLiteral("/Tessevo-machine")).toStdU16String();
    }
    char16_t pathSeparator() const override { return u'/'; }
};

} // namespace

std::shared_ptr<const Environment> processEnvironment()
{
    static const auto environment = std::make_shared<const PosixEnvironment>();
    return environment;
}

} // namespace platform
