#pragma once

// The scenario run: asks the host which scenario to play, plays it with a live driver under a
// time limit while Qt's errors are collected, prints the report and hands it to the host.

#include "main/game_loop_host.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace game_loop {

class LiveDriver;

struct Scenario {
    QString name;
    // Holds the driver for as long as it runs, also past the time limit.
    std::function<QCoro::Task<void>(std::shared_ptr<LiveDriver>)> play;
};

struct GameLoopRun {
    // None: no host answers.
    std::optional<TessevoGameLoopHost> host;
    // Where the scenario plays.
    QPointer<QWidget> window;
    std::chrono::milliseconds limit { std::chrono::minutes(4) };
    // Numbered from 1 in this order.
    QList<Scenario> scenarios;
    // Asks the platform to close the application: when the report could not be handed over.
    std::function<void()> close;
};

// Completes when the report has been handed over (or the close was asked for). The failures of
// the scenario, Qt's errors and the time limit are written into the report, never thrown.
QCoro::Task<void> runGameLoop(GameLoopRun run);

// The host's scenario number; 1 when there is no host, it answers none, or it fails.
int scenarioNumber(const std::optional<TessevoGameLoopHost>& host);
// (number − 1) modulo count, never negative.
int scenarioIndex(int number, int count);
// H:MM:SS with six decimals, as "0:04:00.000000".
QString formatLimit(std::chrono::microseconds limit);
// The lines joined with "\n", none at the end.
QString buildReport(int number, const QString& name, const QStringList& notes, const QStringList& failures);

} // namespace game_loop
