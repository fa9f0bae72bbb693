#pragma once

#include <QString>

class QWidget;

// How a QR code sits on its white box where it is shown to be scanned from the screen.
struct QrBoxLook {
    int codeSize = 180; // the QR view, square
    int codeMargin = 10; // the view's own white margin around the modules
    int padding = 14; // white around the view
    int radius = 14;
};

// A QR code of `data`, dark on a white rounded box of a fixed size whatever the theme, the QR
// view keyed `key` (none for an empty key). A code that does not fit shows an empty box; callers
// that must show nothing then check encodeQr first.
QWidget* qrBox(const QString& data, const QString& key, QrBoxLook look = {}, QWidget* parent = nullptr);
