/*
 * Shows an existing invitation: its link as a QR box, the bare code in a selectable monospace
 * label with its service below, a copy button, a share button and Close in the action row. Sharing
 * builds the invitation's PNG QR image into a share request and hands it to the given CloudExport;
 * a State record of busy and failed drives the share button and the failure line through sync.
 * showCloudShareDialog finds the window's frame and shows the view as a modal page.
 */
#include "ui/cloud/sharing/cloud_share_dialog.h"

#include "async/spawn.h"
#include "platform/clipboard.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/cloud/sharing/cloud_qr.h"
#include "ui/qr/qr_box.h"
#include "ui/share/share_context.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/card_parts.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/ui_context.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 12;

class CloudShareView : public CloudDialog {
public:
    CloudShareView(UiContext& ui, const ModalHandle<bool>& handle, CloudInvite invite, CloudExport onExport)
        : CloudDialog(ui.l10n().cloudShareTitle(), ui.l10n().cloudShareHint())
        , m_ui(ui)
        , m_invite(std::move(invite))
        , m_onExport(std::move(onExport))
    {
        const AppLocalizations l10n = ui.l10n();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kGap);
        // The on-screen box shows the same encoded link that the exported image carries, centred
        // in the column.
        column->addWidget(qrBox(m_invite.encode(), QStringLiteral("cloud-share-qr"), { 200, 10, 8, 14 }, content), 0,
            Qt::AlignHCenter);

        auto* code = new KitLabel(m_invite.code, content);
        code->setObjectName(QStringLiteral("cloud-share-code"));
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(16);
        code->setFont(mono);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        code->setAlignment(Qt::AlignHCenter);
        column->addWidget(code);

        auto* origin = new KitLabel(m_invite.server, content);
        origin->setObjectName(QStringLiteral("cloud-share-server"));
        origin->setPixelSize(12);
        origin->setTone(QStringLiteral("muted"));
        origin->setAlignment(Qt::AlignHCenter);
        origin->setWordWrap(true);
        column->addWidget(origin);

        auto* copy = fullWidthButton(ButtonKind::outline, QStringLiteral("cloud-share-copy"), content);
        // The catalogue's "Copy code", which the voucher views use for the same act.
        copy->setLabel(QStringLiteral("copy"), l10n.voucherCopyCode());
        // Copy puts only the bare code on the clipboard, not the link.
        connect(copy, &QPushButton::clicked, this, [this] { m_ui.clipboard().setText(m_invite.code); });
        column->addWidget(copy);

        m_share = fullWidthButton(ButtonKind::primary, QStringLiteral("cloud-share-system"), content);
        m_share->setLabel(QStringLiteral("share"), l10n.cloudShareAction());
        // The share runs without being awaited; the button is disabled while it is busy.
        connect(m_share, &QPushButton::clicked, this, [this] { spawn(share(), "sharing the cloud QR image"); });
        column->addWidget(m_share);

        // Built with its text; sync keeps it hidden until an export fails.
        m_failed = new KitLabel(l10n.cloudFailure(), content);
        m_failed->setObjectName(QStringLiteral("cloud-share-failed"));
        m_failed->setTone(QStringLiteral("destructive"));
        m_failed->setWordWrap(true);
        column->addWidget(m_failed);

        // Close has no parent here and becomes the action row through setParts; it dismisses at
        // any time, busy or not, since this dialog never blocks closing.
        auto* close = fullWidthButton(ButtonKind::ghost, QStringLiteral("cloud-share-close"), nullptr);
        close->setCaption(ui.toolkitTexts().close());
        connect(close, &QPushButton::clicked, this, [handle] { handle.dismiss(); });

        setParts(content, close);
        sync();
    }

private:
    struct State {
        bool busy = false;
        bool failed = false;
    };

    void sync()
    {
        m_share->setEnabled(!m_state.busy);
        m_failed->setVisible(m_state.failed);
    }

    QCoro::Task<void> share()
    {
        // A second press while an export runs is ignored.
        if (m_state.busy)
            co_return;
        // Everything the export needs is copied before the first await, since Close can destroy
        // the view while the export is still running.
        const QPointer<CloudShareView> self(this);
        const std::optional<QRect> origin = viewRectOnScreen(m_share);
        const QString title = m_ui.l10n().cloudShareTitle();
        const CloudInvite invite = m_invite;
        const CloudExport onExport = m_onExport;
        // A new attempt clears the previous failure line.
        m_state = { .busy = true, .failed = false };
        sync();
        bool failed = false;
        try {
            ShareRequest request;
            // The image is built inside the try, so an invitation too long for a QR code shows as
            // a failure like a failed export.
            request.files.append(ShareFile { buildCloudInviteQr(invite), QStringLiteral("image/png"), QString() });
            request.fileNames = QStringList { QStringLiteral("kivora-cloud-qr.png") };
            request.text = invite.encode();
            request.subject = title;
            request.title = title;
            request.origin = origin;
            co_await onExport(std::move(request));
        } catch (...) {
            // Nothing of the failure is shown or logged: the request carries the invitation.
            failed = true;
        }
        // If the view is gone, no member is touched.
        if (!self)
            co_return;
        m_state = { .busy = false, .failed = failed };
        sync();
    }

    UiContext& m_ui;
    const CloudInvite m_invite;
    const CloudExport m_onExport;
    State m_state;
    KitButton* m_share;
    KitLabel* m_failed;
};

} // namespace

// The builder copies the invitation and the export by value, so each view gets its own.
QCoro::Task<void> showCloudShareDialog(QWidget* context, CloudInvite invite, CloudExport onExport)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    UiContext& ui = frame->context();
    // Built before the wait, as every dialog's builder.
    ModalBuilder<bool> builder = [&ui, invite, onExport](const ModalHandle<bool>& handle) -> QWidget* {
        return new CloudShareView(ui, handle, invite, onExport);
    };
    co_await showModalDialog<bool>(context, std::move(builder));
}
