#pragma once

#include "ui/screens/setup_art/setup_scene.h"

#include <QList>
#include <QString>
#include <QStringList>

class AppLocalizations;

// One onboarding page: its picture, title, body and numbered steps (only the third page has any).
struct OnboardingPage {
    SetupScene scene;
    QString title;
    QString body;
    QStringList steps;
};

// The four pages in the catalogue's current language: voucher, controller, proxy, sharing.
QList<OnboardingPage> onboardingPages(const AppLocalizations& l10n);
