// A stand-in application library for the runner's tests. It reports what the runner handed it to
// the file named by STUB_REPORT, then does what STUB_MODE asks, so each exit path can be checked.
// The product icon comes after the first frame, so its sizes are reported when the loop ends.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace {

void report(const QByteArray& line, QIODevice::OpenMode mode)
{
    QFile file(qEnvironmentVariable("STUB_REPORT"));
    if (file.open(QIODevice::WriteOnly | mode))
        file.write(line + "\n");
}

// Quits the loop with code 5 from its first paint: the runner's own reaction to that paint comes
// first.
class QuitAfterFirstPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_painted)
            QTimer::singleShot(0, [] { QCoreApplication::exit(5); });
        m_painted = true;
    }

private:
    bool m_painted = false;
};

} // namespace

extern "C" Q_DECL_EXPORT int tessevo_main(int argc, const char* const* argv)
{
    QByteArray arguments = "count " + QByteArray::number(argc);
    for (int index = 0; index < argc; ++index)
        arguments += "\narg " + QByteArray(argv[index]).toHex(' ');
    report(arguments, QIODevice::Truncate);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        report("icons " + QByteArray::number(QApplication::windowIcon().availableSizes().size()), QIODevice::Append);
    });
    const QByteArray mode = qgetenv("STUB_MODE");
    if (mode == "fail")
        return 3;
    QWidget* widget = mode == "window" ? new QWidget() : new QuitAfterFirstPaint();
    widget->setAttribute(Qt::WA_DeleteOnClose);
    widget->show();
    if (mode == "window")
        QTimer::singleShot(50, widget, &QWidget::close);
    return 0;
}
