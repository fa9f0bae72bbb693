#include "ui/root/screen_factory.h"
#include "ui/screens/landing/connect_landing_screen.h"
#include "ui/screens/landing/onboarding_gate.h"
#include "ui/shell/app_scaffold.h"

// A new gate each time the connect screen is entered, so the onboarding flag is read again.
QWidget* buildConnectPage(UiContext& context)
{
    return new OnboardingGate(context,
        [&context] { return new AppScaffold(context, [&context] { return new ConnectLandingScreen(context); }); });
}
