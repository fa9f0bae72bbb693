/*
 * Lists the four onboarding pages in a fixed order, each with its scene and texts from the
 * localization catalogue; only the proxy page carries three steps, and the others have an empty
 * list.
 */
#include "ui/screens/landing/onboarding_pages.h"

#include "l10n/app_localizations.h"

QList<OnboardingPage> onboardingPages(const AppLocalizations& l10n)
{
    return {
        { SetupScene::voucher, l10n.onboarding1Title(), l10n.onboarding1Body(), {} },
        { SetupScene::controller, l10n.onboarding2Title(), l10n.onboarding2Body(), {} },
        { SetupScene::proxy, l10n.onboarding3Title(), l10n.onboarding3Body(),
            { l10n.onboarding3Step1(), l10n.onboarding3Step2(), l10n.onboarding3Step3() } },
        { SetupScene::sharing, l10n.onboarding4Title(), l10n.onboarding4Body(), {} },
    };
}
