#pragma once

#include <QList>
#include <QString>

// An A4 sheet of equal adhesive labels in a grid. Lengths are millimetres; columns are apart by
// columnGapMm, rows touch.
struct VoucherSheetFormat {
    QString name; // shown to the user as it is, in every language
    int columns = 0;
    int rows = 0;
    double widthMm = 0; // of one label
    double heightMm = 0;
    double columnGapMm = 0;

    // The sheets the application knows, in the order it offers them.
    static QList<VoucherSheetFormat> all();
    // The first of them.
    static VoucherSheetFormat defaultFormat();

    friend bool operator==(const VoucherSheetFormat&, const VoucherSheetFormat&) = default;
};
