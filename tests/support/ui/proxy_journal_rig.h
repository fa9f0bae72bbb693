#pragma once

// The proxy journal's views over the UI fixture: the fake proxy's journal behind the fake
// controller's "/proxy/journal", and the real journal poller over the fixture's controller and
// lifecycle with timers of its own, which only the test ticks. The poller is created and built on
// its first read, as the registry's own entry is.

#include "state/proxy_journal_controller.h"
#include "support/fake_proxy_journal.h"
#include "support/fake_timers.h"
#include "support/journal_fixture.h"
#include "support/spin_until.h"
#include "support/ui/settings_rig.h"

#include <memory>

namespace testsupport {

struct ProxyJournalRig : SettingsRig {
    ProxyJournalRig()
    {
        f.registry.override(proxyJournalProvider, [this](Registry& registry) {
            auto controller
                = ProxyJournalController::create(f.core.app, f.core.lifecycle.get(), pollerTimers.factory());
            controller->build();
            registry.onDispose([controller] { controller->dispose(); });
            return controller;
        });
    }

    ProxyJournalController& poller() { return *f.registry.read(proxyJournalProvider); }
    // True once the poller's pass that is running or scheduled now has ended in `phase`.
    bool pollerReaches(CloudSyncPhase phase)
    {
        return spinUntil([&] { return poller().state().phase == phase; });
    }

    FakeTimers pollerTimers;
    std::shared_ptr<FakeProxyJournal> journal = serveJournal(f.core);
};

} // namespace testsupport
