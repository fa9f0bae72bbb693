/*
 * Turns four fixed scripts into the named scenarios of the game loop. Each script holds a name,
 * the key that launch waits for, its launch options and a list of steps. The scenario built for a
 * script first awaits launch() to mount the root view, then plays the steps strictly one after
 * another. For each step, playStep makes exactly one LiveDriver call, chosen by the step's
 * operation. Nothing is shared between scenarios: every scenario function copies its script and
 * the mount callback.
 */
#include "game_loop/scenarios.h"

#include "game_loop/live_driver.h"

using namespace std::chrono_literals;

namespace game_loop {

namespace {

// The driver's operations as a script names them; tap and text wait 10 s unless a step says
// otherwise, ifPresent 1.5 s.
enum class Op { tap, ifPresent, text, prefix, drag, back, dismiss };

// An empty key fits the back and dismiss steps, which never read it. A timeout of nullopt leaves
// the wait to the driver's default.
struct Step {
    Op op;
    const char* key = "";
    std::optional<std::chrono::milliseconds> timeout = std::nullopt;
};

// Options of {} keep the defaults: a working mock, onboarding already seen and the two sample
// controllers saved.
struct Script {
    const char* name;
    const char* firstKey;
    LaunchOptions options;
    QList<Step> steps;
};

// Only the mock's replies change, so the two sample controllers and their profiles are still
// offered.
LaunchOptions failingController()
{
    LaunchOptions options;
    options.failing = true;
    return options;
}

// Onboarding is not yet seen and no controller is saved, which is why this script waits for
// "onboarding-next" rather than a profile.
LaunchOptions firstStart()
{
    LaunchOptions options;
    options.onboardingSeen = false;
    options.profiles = {};
    return options;
}

// Built anew on each call. standardScenarios appends the scripts in this list order, so that order
// is the scenarios' order.
QList<Script> scripts()
{
    return {
        { "tour", "profile-id1", {},
            {
                { Op::tap, "profile-id1" },
                { Op::tap, "site-select" },
                { Op::text, "Terrace site" },
                { Op::drag, "count-slider" },
                { Op::tap, "create-button" },
                { Op::tap, "copy-button", 8s },
                { Op::tap, "create-another", 8s },
                { Op::prefix, "quick-" },
                { Op::tap, "create-another", 8s },
                { Op::ifPresent, "preset-custom" },
                { Op::ifPresent, "minutes-input" },
                { Op::tap, "tab-vouchers" },
                { Op::tap, "voucher-v1" },
                { Op::back },
                { Op::tap, "tab-wifi" },
                { Op::tap, "wifi-qr-w1" },
                { Op::back },
                { Op::ifPresent, "wifi-setpass-w2" },
                { Op::back },
                { Op::ifPresent, "refresh-wifi" },
                { Op::tap, "tab-controllers" },
                { Op::tap, "settings-button" },
                { Op::ifPresent, "settings-back" },
            } },
        { "vouchers", "profile-id1", {},
            {
                { Op::tap, "profile-id1" },
                { Op::tap, "site-select" },
                { Op::text, "Main site" },
                { Op::tap, "tab-vouchers" },
                { Op::tap, "refresh-vouchers" },
                { Op::tap, "select-mode" },
                { Op::tap, "voucher-v2" },
                { Op::tap, "cancel-select" },
                { Op::tap, "select-mode" },
                { Op::tap, "voucher-v1" },
                { Op::tap, "bulk-revoke" },
                { Op::text, "Revoke" },
                { Op::tap, "revoke-all", 8s },
                { Op::text, "Cancel" },
            } },
        { "errors", "profile-id1", failingController(),
            {
                { Op::tap, "profile-id1" },
                { Op::dismiss, "", 10s },
                { Op::tap, "add-controller-button", 5s },
                { Op::tap, "scan-button" },
                { Op::tap, "discovered-192.168.1.1" },
                { Op::ifPresent, "manual-entry-toggle" },
                { Op::ifPresent, "host-input" },
                { Op::ifPresent, "apikey-input" },
                { Op::ifPresent, "connect-button" },
                { Op::dismiss, "", 8s },
                { Op::back },
            } },
        { "onboarding", "onboarding-next", firstStart(),
            {
                { Op::tap, "onboarding-next", 1500ms },
                { Op::tap, "onboarding-next", 1500ms },
                { Op::tap, "onboarding-next", 1500ms },
                { Op::ifPresent, "onboarding-skip" },
                { Op::tap, "add-controller-button", 8s },
                { Op::ifPresent, "setup-profile-name" },
                { Op::ifPresent, "editor-close" },
            } },
    };
}

// Every task is made before its wait: g++ 12 destroys temporaries of a co_await expression twice.
QCoro::Task<void> playStep(std::shared_ptr<LiveDriver> driver, Step step)
{
    // Converted once for the whole step; it is the empty string for back and dismiss.
    const QString key = QString::fromUtf8(step.key);
    // The bool a driver call returns is awaited but never inspected, so a step that found nothing
    // does not stop the script.
    switch (step.op) {
    case Op::tap: {
        // Only tap and dismiss pass the step's timeout on; the other operations ignore it.
        QCoro::Task<bool> tapped = driver->tap(key, step.timeout);
        co_await std::move(tapped);
        break;
    }
    case Op::ifPresent: {
        QCoro::Task<bool> tapped = driver->tapIfPresent(key);
        co_await std::move(tapped);
        break;
    }
    case Op::text: {
        QCoro::Task<bool> tapped = driver->tapText(key);
        co_await std::move(tapped);
        break;
    }
    case Op::prefix: {
        QCoro::Task<bool> tapped = driver->tapPrefix();
        co_await std::move(tapped);
        break;
    }
    case Op::drag: {
        QCoro::Task<bool> dragged = driver->dragHorizontal();
        co_await std::move(dragged);
        break;
    }
    case Op::back: {
        QCoro::Task<void> back = driver->back();
        co_await std::move(back);
        break;
    }
    case Op::dismiss: {
        QCoro::Task<void> dismissed = driver->dismissDialog(step.timeout);
        co_await std::move(dismissed);
        break;
    }
    }
}

// The parameters are taken by value, so the coroutine frame owns its own copies of the script and
// the mount callback. Launching has to finish (the first key seen, or the 30 s wait ended) before
// any step may touch the screens.
QCoro::Task<void> playScript(std::shared_ptr<LiveDriver> driver, MountRoot mount, Script script)
{
    QCoro::Task<void> launched = launch(driver, mount, QString::fromUtf8(script.firstKey), script.options);
    co_await std::move(launched);
    // If a step throws, the exception leaves this coroutine and the remaining steps never run.
    for (const Step& step : script.steps) {
        QCoro::Task<void> played = playStep(driver, step);
        co_await std::move(played);
    }
}

} // namespace

// The mount callback is copied into every scenario, so each scenario mounts its own registry
// through it.
QList<Scenario> standardScenarios(MountRoot mount)
{
    QList<Scenario> scenarios;
    for (const Script& script : scripts()) {
        // Not a coroutine itself: the script's coroutine takes copies of what it needs.
        scenarios.append(
            Scenario { QString::fromUtf8(script.name), [mount, script](std::shared_ptr<LiveDriver> driver) {
                          return playScript(std::move(driver), mount, script);
                      } });
    }
    return scenarios;
}

} // namespace game_loop
