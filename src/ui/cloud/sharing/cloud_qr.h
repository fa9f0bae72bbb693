#pragma once

#include "cloud/cloud_invite.h"

#include <QByteArray>
#include <QString>

// The cloud's QR images as PNG bytes: 512 x 512 px, white, the code black in the middle 416 px
// with a quiet zone of 48 px. Drawn without antialiasing, so the picture holds only black and
// white and the module edges stay sharp. A text that no QR code holds throws ShareCardError.
QByteArray buildCloudQr(const QString& text);
// The invitation's link as such an image.
QByteArray buildCloudInviteQr(const CloudInvite& invite);
