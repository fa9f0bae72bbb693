// The runner owns the application object and the event loop; everything else
// lives in the app library, which is found next to this executable so that the
// working directory never decides what code gets loaded.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QLibrary>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

using EntryPoint = int (*)(int, const char* const*);

constexpr const char* kLibraryName = "app.so";
constexpr const char* kEntryName = "tessevo_main";

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    const QString dataDir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data"));
    QLibrary library(QDir(dataDir).absoluteFilePath(QString::fromLatin1(kLibraryName)));
    if (!library.load()) {
        std::fprintf(stderr, "ovandrel: cannot load the application library: %s\n",
            library.errorString().toLocal8Bit().constData());
        return 1;
    }
    auto entry = reinterpret_cast<EntryPoint>(library.resolve(kEntryName));
    if (!entry) {
        std::fprintf(stderr, "ovandrel: the application library has no entry point\n");
        return 1;
    }

    // The arguments after the program name, as UTF-8.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    std::vector<QByteArray> utf8;
    utf8.reserve(arguments.size());
    for (const QString& argument : arguments)
        utf8.push_back(argument.toUtf8());
    std::vector<const char*> pointers;
    for (const QByteArray& bytes : utf8)
        pointers.push_back(bytes.constData());
    pointers.push_back(nullptr);

    const int status = entry(static_cast<int>(utf8.size()), pointers.data());
    if (status != 0)
        return status;
    return application.exec();
}
