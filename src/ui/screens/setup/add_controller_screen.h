#pragma once

#include "api/discovery.h"
#include "ui/screens/setup/setup_checks.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class CloudJoinButton;
class DeviceRow;
class EditorScaffold;
class InputBlocker;
class KitButton;
class KitCard;
class KitLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class RequirementsBox;
class SetupConnectionChoice;
class StepProgress;
class TextBlock;
class AppLocalizations;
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
    SetupConnectionChoice* choice() const { return m_choice; }
    StepProgress* progress() const { return m_progress; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildStepOne(QVBoxLayout* body);
    void buildStepTwo(QVBoxLayout* body);
    void buildActions();
    QLineEdit* addInput(QWidget* parent, const QString& key);

    void sync();
    void syncFrame(const AppState& state, const AppLocalizations& l10n, const SetupInput& fields);
    void syncStepOne(const AppLocalizations& l10n);
    void syncStepTwo(const AppState& state, const AppLocalizations& l10n);
    void syncActions(const AppState& state, const AppLocalizations& l10n, const SetupInput& fields);
    void syncDevices();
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

    // The page state; the four line edits hold the rest.
    bool m_profileStep;
    bool m_showRequirements = false;
    bool m_manualEntry = false;
    bool m_proxy = false;
    bool m_cloud = false;
    std::optional<QString> m_pickedAddress;
    std::shared_ptr<const AppError> m_seenError;

    EditorScaffold* m_scaffold = nullptr;
    TextBlock* m_subtitle = nullptr;
    InputBlocker* m_blocker = nullptr;
    RequirementsBox* m_requirements = nullptr;
    QWidget* m_stepGroup = nullptr;
    KitLabel* m_stepLine = nullptr;
    StepProgress* m_progress = nullptr;

    // Step 1.
    QWidget* m_stepOne = nullptr;
    KitCard* m_intro = nullptr;
    KitLabel* m_introTitle = nullptr;
    TextBlock* m_introHint = nullptr;
    KitLabel* m_profileNameLabel = nullptr;
    QLineEdit* m_profileName = nullptr;
    KitButton* m_useCloud = nullptr;

    // Step 2.
    QWidget* m_stepTwo = nullptr;
    QWidget* m_errorBox = nullptr;
    KitLabel* m_errorText = nullptr;
    KitLabel* m_connectionLabel = nullptr;
    SetupConnectionChoice* m_choice = nullptr;
    QWidget* m_cloudGroup = nullptr;
    KitLabel* m_cloudEncryption = nullptr;
    TextBlock* m_cloudFirstProfile = nullptr;
    QWidget* m_entryGroup = nullptr;
    TextBlock* m_proxyHint = nullptr;
    TextBlock* m_addressHint = nullptr;
    KitLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QWidget* m_scanGroup = nullptr;
    KitButton* m_scan = nullptr;
    KitButton* m_manualToggle = nullptr;
    TextBlock* m_scanNotice = nullptr;
    QWidget* m_deviceList = nullptr;
    QVBoxLayout* m_deviceColumn = nullptr;
    QList<Discovered> m_devicesShown;
    QList<DeviceRow*> m_deviceRows;
    QWidget* m_hostGroup = nullptr;
    KitLabel* m_hostLabel = nullptr;
    QLineEdit* m_host = nullptr;
    KitLabel* m_keyLabel = nullptr;
    QLineEdit* m_key = nullptr;
    TextBlock* m_apiHint = nullptr;
    TextBlock* m_storageNote = nullptr;

    // Actions: back under the primary one of the step and kind.
    KitButton* m_back = nullptr;
    QStackedWidget* m_primary = nullptr;
    KitButton* m_next = nullptr;
    KitButton* m_connect = nullptr;
    CloudJoinButton* m_cloudJoin = nullptr;
};
