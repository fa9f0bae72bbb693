#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <qrcodegen.hpp>

#include <optional>

class QPainter;

// The one QR encoding of every screen and document: the UTF-8 bytes of the text at level L in the
// smallest version that holds them, the level never raised. None when the text does not fit.
std::optional<qrcodegen::QrCode> encodeQr(const QString& text);

// Draws the dark modules of the code over `rect` in `color`, square modules without gaps, as one
// filled path: scanners reject the hairline seams that one rectangle per module leaves. Nothing is
// drawn under the light modules.
void paintQr(QPainter& painter, const QRectF& rect, const qrcodegen::QrCode& code, const QColor& color);
