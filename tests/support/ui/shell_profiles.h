#pragma once

// Stored profiles for the shell suites, and a real connect to one of them: every controller host
// answers with the site "a" and no vouchers.

#include "models/profile.h"
#include "support/run_task.h"
#include "support/ui/ui_fixture.h"
#include "support/voucher_replies.h"

#include <QList>

namespace testsupport {

inline SavedController savedController(const QString& id, const QString& name, const QString& host)
{
    SavedController controller;
    controller.id = id;
    controller.name = name;
    controller.host = host;
    controller.apiKey = QStringLiteral("key-") + id;
    return controller;
}

inline Profile profileWith(const QString& id, const QString& name, const QList<SavedController>& controllers)
{
    Profile profile;
    profile.id = id;
    profile.name = name;
    profile.controllers = controllers;
    if (!controllers.isEmpty())
        profile.activeControllerId = controllers.first().id;
    return profile;
}

// "Front desk" (p1) with Lobby (c1) and Garden (c2), Lobby active; "Bar" (p2) with Cellar (c3);
// "Empty" (p3) without controllers.
inline QList<Profile> threeProfiles()
{
    return {
        profileWith(QStringLiteral("p1"), QStringLiteral("Front desk"),
            { savedController(QStringLiteral("c1"), QStringLiteral("Lobby"), QStringLiteral("lobby.example")),
                savedController(QStringLiteral("c2"), QStringLiteral("Garden"), QStringLiteral("garden.example")) }),
        profileWith(QStringLiteral("p2"), QStringLiteral("Bar"),
            { savedController(QStringLiteral("c3"), QStringLiteral("Cellar"), QStringLiteral("cellar.example")) }),
        profileWith(QStringLiteral("p3"), QStringLiteral("Empty"), {})
    };
}

// Makes every controller of the profiles answer like a plain controller with the site "a".
inline void answerAll(UiFixture& f, const QList<Profile>& profiles)
{
    for (const Profile& profile : profiles) {
        for (const SavedController& controller : profile.controllers) {
            f.core.controller.on(controller.host, QStringLiteral("/sites"),
                FakeController::Reply::json(200, R"({"data":[{"id":"a","name":"a"}]})"));
            f.core.controller.on(
                controller.host, vouchersPath(QStringLiteral("a")), FakeController::Reply::json(200, vouchersJson({})));
        }
    }
}

// Stores and loads the profiles and connects the first one; true when the home screen shows.
inline bool connectFirst(UiFixture& f, const QList<Profile>& profiles = threeProfiles())
{
    answerAll(f, profiles);
    f.storeProfiles(profiles);
    f.loadProfiles();
    runTask(f.app().connectProfile(f.state().profiles.first()));
    return f.state().screen == AppScreen::home;
}

} // namespace testsupport
