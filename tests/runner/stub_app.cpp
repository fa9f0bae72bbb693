// A stand-in application library for the runner's tests. It reports what the runner handed it to
// the file named by STUB_REPORT, then does what STUB_MODE asks, so each exit path can be checked.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace {

void report(int argc, const char* const* argv)
{
    QFile file(qEnvironmentVariable("STUB_REPORT"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write("count " + QByteArray::number(argc) + "\n");
    for (int index = 0; index < argc; ++index)
        file.write("arg " + QByteArray(argv[index]).toHex(' ') + "\n");
    file.write("icons " + QByteArray::number(QApplication::windowIcon().availableSizes().size()) + "\n");
}

} // namespace

extern "C" Q_DECL_EXPORT int tessevo_main(int argc, const char* const* argv)
{
    report(argc, argv);
    const QByteArray mode = qgetenv("STUB_MODE");
    if (mode == "fail")
        return 3;
    if (mode == "window") {
        auto* widget = new QWidget();
        widget->setAttribute(Qt::WA_DeleteOnClose);
        widget->show();
        QTimer::singleShot(50, widget, &QWidget::close);
        return 0;
    }
    QTimer::singleShot(0, [] { QCoreApplication::exit(5); });
    return 0;
}
