#pragma once

#include "platform/data_protector.h"
#include "storage/app_secure_store.h"
#include "storage/shared_file_store.h"
#include "support/fake_credential_vault.h"
#include "support/fake_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The application's real Windows store over the fake Credential Manager and a shared settings
// file in a temporary folder, so that nothing touches the user's own folders. Switching sharing on
// or off also needs the DPAPI stand-ins' key folders (the ProgramData and XDG_DATA_HOME variables)
// pointed at a temporary folder.
struct WindowsStoreRig {
    WindowsStoreRig()
    {
        environment->separator = u'/';
        environment->appSupport = root.filePath(QStringLiteral("user"));
        shared = std::make_shared<SharedFileStore>(sharedFolder, QChar(u'/'),
            std::make_shared<const platform::DpapiProtector>(platform::DpapiProtector::machineScope()));
        store = buildWindowsAppStore(environment, vault, shared);
    }

    QString sharedFile() const { return shared->file(); }
    // A file where the shared folder belongs, so the folder cannot be made.
    void blockSharedFolder() const
    {
        QDir().mkpath(QFileInfo(sharedFolder).absolutePath());
        QFile blocker(sharedFolder);
        (void)blocker.open(QIODevice::WriteOnly);
    }

    QTemporaryDir root;
    QString sharedFolder = root.filePath(QStringLiteral("ProgramData/Tessevo/shared"));
    std::shared_ptr<FakeEnvironment> environment = std::make_shared<FakeEnvironment>();
    std::shared_ptr<FakeCredentialVault> vault = std::make_shared<FakeCredentialVault>();
    std::shared_ptr<SharedFileStore> shared;
    std::shared_ptr<WindowsAppStore> store;
};

} // namespace testsupport
