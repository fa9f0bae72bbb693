// The runner owns the application object and the event loop; everything else lives in the app
// library, which is found next to this executable so that the working directory never decides
// what code gets loaded.
#include "engine_project.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QLibrary>
#include <QStringDecoder>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using EntryPoint = int (*)(int, const char* const*);

constexpr char kSeparator = '/';
constexpr int kIconSizes[] = { 16, 24, 32, 48, 64, 128, 256 };

// An argument that is not valid UTF-8 becomes the empty text and keeps its place: the application
// is promised UTF-8, and a silent replacement would hand it a text nobody typed.
std::vector<std::string> utf8Arguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index) {
        const QByteArrayView bytes(argv[index]);
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = decoder.decode(bytes);
        Q_UNUSED(decoded);
        arguments.push_back(decoder.hasError() ? std::string() : std::string(bytes.data(), bytes.size()));
    }
    return arguments;
}

QIcon productIcon(const std::string& assetFolder)
{
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addFile(QStringLiteral("%1/app_icon/icon_%2.png").arg(QString::fromStdString(assetFolder)).arg(size),
            QSize(size, size));
    return icon;
}

// Sets the product icon just after the application's first frame: its seven files cost the first
// frame a scan of the image plug-ins, and the window system shows the icon no sooner anyway. Every
// widget is watched, since a window covered by opaque children gets no paint event of its own.
class IconAfterFirstFrame : public QObject {
public:
    explicit IconAfterFirstFrame(std::string assetFolder)
        : m_assetFolder(std::move(assetFolder))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { QApplication::setWindowIcon(productIcon(m_assetFolder)); });
        }
        return false;
    }

private:
    std::string m_assetFolder;
};

int fail(const QString& message)
{
    std::fprintf(stderr, "ovandrel: %s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Taken before QApplication, which removes the options it knows: the application gets its
    // arguments unchanged.
    EngineProject project = EngineProject::onDataFolder(kSeparator, utf8Arguments(argc, argv));

    QApplication application(argc, argv);
    const std::string folder = QDir(QCoreApplication::applicationDirPath()).absolutePath().toStdString();
    std::string libraryPath;
    std::string assetFolder;
    try {
        libraryPath = resolveProjectPath(folder, project.applicationLibrary, kSeparator);
        assetFolder = resolveProjectPath(folder, project.assetFolder, kSeparator);
    } catch (const std::invalid_argument& error) {
        return fail(QString::fromUtf8(error.what()));
    }

    IconAfterFirstFrame icon(assetFolder);
    QLibrary library(QString::fromStdString(libraryPath));
    if (!library.load())
        return fail(QStringLiteral("cannot load the application library: %1").arg(library.errorString()));
    auto entry = reinterpret_cast<EntryPoint>(library.resolve(project.entryPoint().c_str()));
    if (!entry)
        return fail(QStringLiteral("the application library has no entry point"));

    std::vector<const char*> pointers;
    for (const std::string& argument : project.entryPointArguments)
        pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    const int status = entry(static_cast<int>(project.entryPointArguments.size()), pointers.data());
    if (status != 0)
        return fail(QStringLiteral("the application could not start (%1)").arg(status));

    // The loop ends when the application quits; the process reports success whatever code it quit with.
    application.exec();
    return 0;
}
