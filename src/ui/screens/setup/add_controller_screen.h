#pragma once

#include "api/discovery.h"
#include "ui/screens/setup/setup_checks.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AppLocalizations;
class CloudJoinButton;
class ConnectionStep;
class EditorScaffold;
class InputBlocker;
class KitButton;
class KitLabel;
class ProfileStep;
class QStackedWidget;
class RequirementsBox;
class SetupConnectionChoice;
class StepProgress;
class UiContext;
struct AppError;
struct AppState;
struct ConnectionSetup;
enum class SetupConnectionMode;

// The full-window page through which the user adds a connection: a controller with its API key
// or a voucher proxy with its token, or (for a new profile) a cloud profile joined with a sharing
// code. A new profile is named first. The page only edits its own fields and acts through the
// application controller; a successful connect ends the set-up and the page goes, a failed one
// shows its error here. Its state lives here for as long as the set-up it serves; each sync
// updates the widgets in place, so the line edits keep focus and caret while the user types.
class AddControllerScreen : public QWidget {
    Q_OBJECT
public:
    AddControllerScreen(UiContext& context, std::shared_ptr<const ConnectionSetup> setup, QWidget* parent = nullptr);
    ~AddControllerScreen() override;

    EditorScaffold* scaffold() const { return m_scaffold; }
    RequirementsBox* requirements() const { return m_requirements; }
    SetupConnectionChoice* choice() const;
    StepProgress* progress() const { return m_progress; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildBody();
    void buildActions();

    void sync();
    void syncFrame(const AppState& state, const AppLocalizations& l10n, const SetupInput& fields);
    void syncActions(const AppState& state, const AppLocalizations& l10n, const SetupInput& fields);
    SetupInput input() const;
    bool newProfile() const;
    SetupConnectionMode mode() const;

    // The page's actions.
    void next();
    void back();
    void useCloud();
    void chooseKind(SetupConnectionMode mode);
    void toggleManualEntry();
    void pick(const Discovered& device);
    void connectNow();
    void showRequirements();
    void dropFocus();
    void scrollToTopSoon();

    UiContext& m_context;
    const std::shared_ptr<const ConnectionSetup> m_setup;

    // The page state; the four line edits of the steps hold the rest.
    bool m_profileStep;
    bool m_showRequirements = false;
    bool m_manualEntry = false;
    bool m_proxy = false;
    bool m_cloud = false;
    std::optional<QString> m_pickedAddress;
    std::shared_ptr<const AppError> m_seenError;

    EditorScaffold* m_scaffold = nullptr;
    KitLabel* m_subtitle = nullptr;
    InputBlocker* m_blocker = nullptr;
    RequirementsBox* m_requirements = nullptr;
    QWidget* m_stepGroup = nullptr;
    KitLabel* m_stepLine = nullptr;
    StepProgress* m_progress = nullptr;
    ProfileStep* m_stepOne = nullptr;
    ConnectionStep* m_stepTwo = nullptr;

    // Actions: back under the primary one of the step and kind.
    KitButton* m_back = nullptr;
    QStackedWidget* m_primary = nullptr;
    KitButton* m_next = nullptr;
    KitButton* m_connect = nullptr;
    CloudJoinButton* m_cloudJoin = nullptr;
};
