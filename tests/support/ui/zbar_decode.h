#pragma once

// Reads QR codes out of a picture with the independent zbarimg program, so the codes the app
// draws are checked by a real scanner rather than by the encoder that made them.

#include <QImage>
#include <QStringList>

#include <optional>

namespace testsupport {

// The texts of the QR codes found in the image, in the order zbarimg reports them; none when
// zbarimg is not installed (the caller skips). A failure to run it fails the running test.
std::optional<QStringList> decodeQrCodes(const QImage& image);

} // namespace testsupport
