/*
 * Builds the page for pasting a profile link. A PasteBody holds the field and an error line. The
 * Add button parses the field with ProfileShare::parse and either closes the dialog with the share
 * or shows why the parse threw. The builder copies the localizations, so the page needs nothing
 * from the frame once it is built.
 */
#include "ui/profile_paste/profile_paste_dialog.h"

#include "l10n/app_localizations.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/scaffold_dialog.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString problemText(const AppLocalizations& l10n, ProfileShareProblem problem)
{
    // Each known problem has its own message; a value outside the enum falls through to the
    // bad-link text.
    switch (problem) {
    case ProfileShareProblem::notAShareCode:
        return l10n.profileImportBadLink();
    case ProfileShareProblem::unsupportedVersion:
        return l10n.profileImportTooNew();
    case ProfileShareProblem::incomplete:
        return l10n.profileImportIncomplete();
    }
    return l10n.profileImportBadLink();
}

// The field and the error line under it: the dialog's whole state, gone with its page.
class PasteBody : public QWidget {
public:
    explicit PasteBody(const AppLocalizations& l10n)
        : m_field(new QLineEdit(this))
        , m_error(new KitLabel(this))
    {
        auto* column = new QVBoxLayout(this);
        // A 12 px gap above the field and 8 px between field and error; the stretch below keeps
        // both at the top.
        column->setContentsMargins(0, 12, 0, 0);
        column->setSpacing(8);
        m_field->setObjectName(QStringLiteral("paste-profile-field"));
        m_field->setPlaceholderText(l10n.profileImportPasteHint());
        m_field->setMinimumHeight(44);
        m_error->setObjectName(QStringLiteral("paste-profile-error"));
        m_error->setPixelSize(13);
        m_error->setTone(QStringLiteral("destructive"));
        m_error->setWordWrap(true);
        // Hidden until the first rejected press, so a fresh page shows no error line.
        m_error->hide();
        column->addWidget(m_field);
        column->addWidget(m_error);
        column->addStretch(1);
    }

    ~PasteBody() override
    {
        // The link holds API keys: its text does not outlive the dialog in the field's buffers.
        m_field->clear();
    }

    // Returned as typed; parse receives exactly what was pasted.
    QString text() const { return m_field->text(); }
    QLineEdit* field() const { return m_field; }

    // Replaces the previous message, so only the latest rejection shows.
    void showError(const QString& text)
    {
        m_error->setText(text);
        m_error->show();
    }

private:
    QLineEdit* m_field;
    KitLabel* m_error;
};

} // namespace

QCoro::Task<std::optional<ProfileShare>> showProfilePasteDialog(QWidget* context)
{
    AppFrame* frame = AppFrame::of(context);
    // Without a frame there are no localizations, so the answer is none and no dialog opens.
    if (!frame)
        co_return std::nullopt;
    const AppLocalizations l10n = frame->context().l10n();
    DialogBuilder<ProfileShare> builder = [l10n](const DialogHandle<ProfileShare>& handle) -> QWidget* {
        auto* body = new PasteBody(l10n);
        auto* add = new KitButton(ButtonKind::primary);
        add->setObjectName(QStringLiteral("paste-profile-add"));
        add->setCaption(l10n.profileImportAdd());
        // The error stays until the next press, whatever is typed meanwhile.
        QObject::connect(add, &QPushButton::clicked, body, [body, handle, l10n] {
            try {
                // close is reached only when parse returns; when it throws, the page stays open
                // with the message.
                handle.close(ProfileShare::parse(body->text()));
            } catch (const ProfileShareException& rejected) {
                body->showError(problemText(l10n, rejected.problem()));
            }
        });
        EditorScaffoldOptions options;
        options.title = l10n.profileImportPasteTitle();
        options.actions = { add };
        options.body = body;
        return new EditorScaffold(std::move(options));
    };
    // Whatever the dialog answers is passed on: a share when Add succeeded, none when it was
    // closed.
    co_return co_await showScaffoldDialog<ProfileShare>(context, std::move(builder));
}
