// A library planted in the working directory: the runner must never load it.
#include <QFile>

extern "C" Q_DECL_EXPORT int tessevo_main(int, const char* const*)
{
    QFile file(qEnvironmentVariable("STUB_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write("planted\n");
    return 0;
}
