// A second process for the shared settings file tests: adds one to the value "counter" of the
// shared file in the given folder, as many times as asked, each time as one locked
// read-change-write.

#include "platform/data_protector.h"
#include "storage/shared_file_store.h"
#include "support/run_task.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QCoro::Task<> addOne(std::shared_ptr<SharedFileStore> store)
{
    const auto session = co_await store->lock();
    SharedStore::Entries entries = session->readAll();
    qint64 counter = 0;
    for (const auto& [key, value] : entries) {
        if (key == u"counter")
            counter = value.toLongLong();
    }
    session->writeAll({ { QStringLiteral("counter"), QString::number(counter + 1) } });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: shared_file_counter <folder> <times>\n");
        return 2;
    }
    auto store = std::make_shared<SharedFileStore>(QString::fromLocal8Bit(argv[1]), u'/',
        std::make_shared<const platform::DpapiProtector>(platform::DpapiProtector::machineScope()));
    const int times = QByteArray(argv[2]).toInt();
    try {
        for (int i = 0; i < times; ++i)
            testsupport::runTask(addOne(store));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
