/*
 * Keeps the join dialog's whole condition in one State record: handlers change the record and call
 * sync, which writes it into the fields, the review and failure lines, the progress bar, the
 * action row and the modal handle's close block. A press of Connect or Return in the code field
 * runs start, which spawns submit unless a join is busy. submit parses the code against the server
 * field: an unreadable code shows the invalid message, an invitation for a service other than the
 * field's fills both fields and shows the review line, and only a matching one redeems the code,
 * installs and acknowledges the profile, dismisses the dialog and connects. showCloudJoinDialog
 * finds the window's frame and shows the view as a modal page.
 */
#include "ui/cloud/sharing/cloud_join_dialog.h"

#include "app_info.h"
#include "async/spawn.h"
#include "cloud/cloud_failure.h"
#include "cloud/cloud_invite.h"
#include "cloud/cloud_vault.h"
#include "state/app_controller.h"
#include "state/app_providers.h"
#include "state/registry.h"
#include "ui/cloud/sharing/cloud_dialog.h"
#include "ui/screens/setup_art/setup_illustration.h"
#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_progress_bar.h"
#include "ui/widgets/modal_dialog.h"
#include "ui/widgets/tinted_panel.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 12;
// The join's row stays side by side down to this width.
constexpr int kStackBelow = 360;

// A 12 px word-wrapped label; an empty tone leaves the label's default tone in place.
KitLabel* smallText(const QString& text, const QString& tone, QWidget* parent)
{
    auto* label = new KitLabel(text, parent);
    label->setPixelSize(12);
    if (!tone.isEmpty())
        label->setTone(tone);
    label->setWordWrap(true);
    return label;
}

// A field under its 12 px semibold label.
QWidget* labelled(const QString& caption, QLineEdit* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new KitLabel(caption, box);
    label->setPixelSize(12, QFont::DemiBold);
    column->addWidget(label);
    // The field is reparented into the box, so the box owns it from here on; 44 px is its minimum
    // height.
    field->setParent(box);
    field->setMinimumHeight(44);
    column->addWidget(field);
    return box;
}

// The view is the dialog frame itself: it builds its content and action row in the constructor and
// hands both over once with setParts.
class CloudJoinView : public CloudDialog {
public:
    CloudJoinView(UiContext& ui, const ModalHandle<bool>& handle)
        : CloudDialog(ui.l10n().cloudJoin(), ui.l10n().cloudJoinDescription())
        , m_ui(ui)
        , m_handle(handle)
    {
        const AppLocalizations l10n = ui.l10n();
        // The field starts at the service's own origin, so a bare code or a link for that service
        // joins on the first press without a review step.
        m_state.server = QString::fromUtf8(app_info::kCloudServiceOrigin);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kGap);

        // A tinted hint panel: the illustration, fixed at 96 px wide, sits left of the wrapping
        // hint text, which takes all the stretch.
        auto* hint = new TintedPanel(ThemeRole::mutedForeground, content, 12);
        hint->setObjectName(QStringLiteral("cloud-join-encrypted"));
        auto* hintRow = new QHBoxLayout(hint);
        hintRow->setContentsMargins(12, 12, 12, 12);
        hintRow->setSpacing(12);
        auto* art = new SetupIllustration(SetupScene::sharing, 76, hint);
        art->setFixedWidth(96);
        hintRow->addWidget(art, 0, Qt::AlignVCenter);
        hintRow->addWidget(smallText(l10n.cloudEncryptedHint(), QStringLiteral("muted"), hint), 1);
        column->addWidget(hint);

        m_server = new QLineEdit;
        m_server->setObjectName(QStringLiteral("cloud-join-server"));
        m_server->setPlaceholderText(QString::fromUtf8(app_info::kCloudServiceOrigin));
        m_server->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
        m_server->setText(m_state.server);
        // The review line names what the next press contacts, so it follows the field.
        connect(m_server, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_state.server = text;
            // sync itself sets the field's text, which fires textChanged again; the m_syncing
            // guard keeps that from re-entering sync.
            if (!m_syncing)
                sync();
        });
        column->addWidget(labelled(l10n.cloudServer(), m_server, content));

        m_code = new QLineEdit;
        m_code->setObjectName(QStringLiteral("cloud-join-code"));
        m_code->setPlaceholderText(l10n.cloudCodePlaceholder());
        m_code->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        // Typing a code only stores it and does not sync, so an earlier failure or review line
        // stays until the next press.
        connect(m_code, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.code = text; });
        // Return works like the Connect button; start ignores it while a join is busy.
        connect(m_code, &QLineEdit::returnPressed, this, [this] { start(); });
        column->addWidget(labelled(l10n.cloudShareTitle(), m_code, content));

        column->addWidget(smallText(l10n.cloudJoinHint(), QStringLiteral("muted"), content));

        m_review = new KitLabel(content);
        m_review->setObjectName(QStringLiteral("cloud-join-review"));
        m_review->setTone(QStringLiteral("primary"));
        m_review->setWordWrap(true);
        column->addWidget(m_review);

        m_failed = new KitLabel(content);
        m_failed->setObjectName(QStringLiteral("cloud-join-failed"));
        m_failed->setTone(QStringLiteral("destructive"));
        m_failed->setWordWrap(true);
        column->addWidget(m_failed);

        m_progress = new KitProgressBar(content);
        m_progress->setObjectName(QStringLiteral("cloud-join-progress"));
        column->addWidget(m_progress);

        // Built from actionOptions so the row matches the starting state before the first sync.
        m_actions = new CloudDialogActions(ui, actionOptions());
        setParts(content, m_actions);
        // The code field has the focus when the dialog opens.
        setFocusProxy(m_code);
        // The first sync hides the review, failure and progress lines, as all flags start false.
        sync();
    }

    ~CloudJoinView() override
    {
        // The code is a secret: it does not outlive the dialog in the field's buffers.
        m_code->clear();
    }

private:
    // busy covers a running join; invalid marks an unreadable code; failed marks a join that
    // threw, with ownerExists choosing its text; review marks fields rewritten from an invitation.
    struct State {
        QString server;
        QString code;
        bool busy = false;
        bool failed = false;
        bool invalid = false;
        bool review = false;
        bool ownerExists = false;
    };

    // While busy, onPressed stays empty, which shows Connect disabled, and Cancel is disabled too;
    // with no onCancel, Cancel closes the page.
    CloudDialogActionsOptions actionOptions()
    {
        CloudDialogActionsOptions options;
        options.label = m_ui.l10n().cloudConnect();
        options.buttonKey = QStringLiteral("cloud-join-confirm");
        if (!m_state.busy)
            options.onPressed = [this] { start(); };
        options.stackBelow = kStackBelow;
        options.cancelEnabled = !m_state.busy;
        return options;
    }

    // Applied in place: the fields keep their focus and caret.
    void sync()
    {
        // The rollback puts m_syncing back to its earlier value when sync returns.
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        const AppLocalizations l10n = m_ui.l10n();
        // After a review step both fields differ from the state (service and code taken from the
        // invitation) and are rewritten; otherwise they already match and are left alone.
        for (auto [field, text] : { std::pair { m_server, &m_state.server }, std::pair { m_code, &m_state.code } }) {
            if (field->text() != *text)
                field->setText(*text);
            field->setEnabled(!m_state.busy);
        }
        m_review->setVisible(m_state.review);
        if (m_state.review)
            m_review->setText(l10n.cloudReviewService() + QLatin1Char('\n') + m_state.server);
        m_failed->setVisible(m_state.failed || m_state.invalid);
        // invalid wins over ownerExists, which wins over the generic failure; the text is set even
        // while the label is hidden.
        m_failed->setText(m_state.invalid ? l10n.cloudInvalidInvite()
                : m_state.ownerExists     ? l10n.cloudOwnerExists()
                                          : l10n.cloudFailure());
        m_progress->setVisible(m_state.busy);
        m_actions->setOptions(actionOptions());
        // While a join runs the modal page cannot be closed, so the view is not torn down
        // mid-request by the user.
        m_handle.setCloseBlocked(m_state.busy);
    }

    void start()
    {
        // spawn runs submit without awaiting it; the busy checks here and in submit keep a second
        // press from starting a second join.
        if (!m_state.busy)
            spawn(submit(), "joining a shared cloud profile");
    }

    QCoro::Task<void> submit()
    {
        if (m_state.busy)
            co_return;
        CloudInvite invite;
        try {
            // Any throw from parse counts as an unreadable code and clears the failure and review
            // lines.
            invite = CloudInvite::parse(m_state.code, m_state.server);
        } catch (...) {
            m_state.invalid = true;
            m_state.failed = false;
            m_state.review = false;
            sync();
            co_return;
        }
        QString fieldOrigin;
        try {
            fieldOrigin = CloudVault::origin(m_state.server);
        } catch (...) {
            // An address that is none differs from every service.
        }
        // With the field naming service A and an invitation naming service B, the origins differ:
        // the fields become B and the invitation's code, the review line shows B, and nothing is
        // sent; the next press parses again against B, matches, and joins.
        if (invite.server != fieldOrigin) {
            // Nothing is sent to a service the user did not name: the next press joins.
            m_state.server = invite.server;
            m_state.code = invite.code;
            m_state.review = true;
            m_state.invalid = false;
            m_state.failed = false;
            sync();
            co_return;
        }
        // All flags are set before the first await, so sync disables the fields and Connect and
        // blocks closing before any request leaves.
        m_state.busy = true;
        m_state.failed = false;
        m_state.invalid = false;
        m_state.review = false;
        m_state.ownerExists = false;
        sync();

        // The view can be destroyed during the awaits, so the QPointer, a copy of the handle and
        // shared pointers to the controller and vault are taken now and used in its place.
        const QPointer<CloudJoinView> self(this);
        const ModalHandle<bool> handle = m_handle;
        const std::shared_ptr<AppController> app = m_ui.controllerPointer();
        const std::shared_ptr<CloudVault> vault = m_ui.registry().read(cloudVaultProvider);
        bool closed = false;
        std::exception_ptr failure;
        try {
            // Redeem, install, acknowledge, in that order; a throw at any step skips the rest and
            // lands in failure.
            const CloudJoin joined = co_await vault->join(invite.server, invite.code);
            const Profile installed = co_await app->installCloudProfile(joined.profile, true);
            co_await vault->acknowledge(joined);
            // The dialog is dismissed only after the acknowledgement and only if the view still
            // exists; closed records that the view must not be touched afterwards.
            if (self) {
                closed = true;
                handle.dismiss();
            }
            // Its failures land in the state, which the screens show.
            co_await app->connectProfile(installed);
        } catch (...) {
            failure = std::current_exception();
        }
        // After dismissal, or once the view is gone, nothing of the view is touched, so a failure
        // of connectProfile shows nothing here.
        if (!self || closed)
            co_return;
        if (failure) {
            m_state.failed = true;
            // Only the failure code "owner_profile_exists" gets its own message; any other failure
            // shows the generic text.
            m_state.ownerExists = cloudFailureCode(failure) == QLatin1String("owner_profile_exists");
        }
        // busy is cleared in both outcomes, which re-enables the fields and Cancel and lets the
        // page close again.
        m_state.busy = false;
        sync();
    }

    UiContext& m_ui;
    const ModalHandle<bool> m_handle;
    State m_state;
    bool m_syncing = false;
    QLineEdit* m_server;
    QLineEdit* m_code;
    KitLabel* m_review;
    KitLabel* m_failed;
    KitProgressBar* m_progress;
    CloudDialogActions* m_actions;
};

} // namespace

// Without a frame around context no dialog is shown and the task completes at once; the builder
// holds the frame's UiContext by reference.
QCoro::Task<void> showCloudJoinDialog(QWidget* context)
{
    AppFrame* frame = AppFrame::of(context);
    if (!frame)
        co_return;
    UiContext& ui = frame->context();
    // Built before the wait, as every dialog's builder.
    ModalBuilder<bool> builder
        = [&ui](const ModalHandle<bool>& handle) -> QWidget* { return new CloudJoinView(ui, handle); };
    co_await showModalDialog<bool>(context, std::move(builder));
}
