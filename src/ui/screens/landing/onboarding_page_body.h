#pragma once

#include "ui/screens/landing/onboarding_pages.h"

#include <QScrollArea>

class AppLocalizations;

// One onboarding page in a scrolling column: its picture (188 px), the title (22 px, extra bold,
// centred), the body (15 px, line height 1.45, muted, centred), the numbered steps when it has
// any, and on the proxy page the tinted note "onboarding-proxy-note".
class OnboardingPageBody : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kArtHeight = 188;

    OnboardingPageBody(const OnboardingPage& page, int number, const AppLocalizations& l10n, QWidget* parent = nullptr);

    const OnboardingPage& page() const { return m_page; }

private:
    OnboardingPage m_page;
};
