#include "l10n/default_voucher_presets.h"
#include "l10n/locale_lookup.h"

#include <QTest>

class DefaultVoucherPresetsTest : public QObject {
    Q_OBJECT
private slots:
    // The labels come from the catalogue, and the English catalogue agrees with the constants that
    // code without a catalogue uses, so both paths give the same presets.
    void englishCatalogueGivesTheBuiltInPresets()
    {
        const AppLocalizations en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
        const QList<VoucherPreset> presets = defaultVoucherPresets(en);
        QCOMPARE(presets, defaultVoucherPresets());
        QCOMPARE(presets.size(), 4);
        QCOMPARE(presets[0].label, en.presetHourGuest());
        QCOMPARE(presets[3].label, QStringLiteral("Conference \u00B7 5"));
        QCOMPARE(presets[3].guests, 5);
    }
};

QTEST_GUILESS_MAIN(DefaultVoucherPresetsTest)
#include "tst_default_voucher_presets.moc"
