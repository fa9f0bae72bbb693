#pragma once

#include "storage/label_template_store.h"
#include "ui/voucher_print_actions/page_preview.h"
#include "ui/voucher_print_actions/print_wizard_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class EditorScaffold;
class ExpandableSection;
class FormatCard;
class KitButton;
class KitLabel;
class KitSelect;
class KitSwitch;
class LabelLayoutEditor;
class LabelTemplateField;
class LabelledField;
class StepMarkers;
class QCheckBox;
class QLineEdit;
class QVBoxLayout;
class UiContext;

// The print wizard: the format and the vouchers, the label set-up for labels, then the review
// with the page preview and the outputs. It holds one PrintWizardState and renders from it after
// every change; the step's widgets are made when the step is entered.
class PrintWizard : public QWidget {
    Q_OBJECT
public:
    // `close` closes the dialog page the wizard is shown in.
    PrintWizard(UiContext& context, QList<Voucher> vouchers, QList<WifiNetwork> networks, std::function<void()> close,
        QWidget* parent = nullptr);

    const PrintWizardState& state() const { return m_state; }
    EditorScaffold* scaffold() const { return m_scaffold; }
    PagePreview* preview() const { return m_review.preview; }

    // The system's back request: closes at the first step, steps back later, ignored while busy.
    void requestBack();

private:
    struct FormatWidgets {
        QList<QPair<FormatCard*, std::pair<bool, bool>>> cards; // label flag, sheet flag
        ExpandableSection* selection = nullptr;
        QList<QCheckBox*> rows;
    };
    struct SetupWidgets {
        LabelTemplateField* templates = nullptr;
        KitLabel* testTitle = nullptr;
        KitLabel* testHint = nullptr;
        KitSwitch* testMode = nullptr;
        QWidget* wifiBlock = nullptr;
        LabelledField* controllerField = nullptr;
        KitSelect* controllerWifi = nullptr;
        LabelledField* ssidField = nullptr;
        QLineEdit* ssid = nullptr;
        QCheckBox* openWifi = nullptr;
        LabelledField* passwordField = nullptr;
        QLineEdit* password = nullptr;
        KitLabel* wifiRequired = nullptr;
        KitLabel* sizeHeading = nullptr;
        QList<KitButton*> chips;
        LabelledField* widthField = nullptr;
        QLineEdit* width = nullptr;
        LabelledField* heightField = nullptr;
        QLineEdit* height = nullptr;
        LabelledField* sheetField = nullptr;
        KitSelect* sheet = nullptr;
        KitLabel* sheetHint = nullptr;
        KitLabel* sizeInvalid = nullptr;
        ExpandableSection* layoutSection = nullptr;
        LabelLayoutEditor* editor = nullptr;
        int editorVersion = -1;
        KitLabel* selectVouchers = nullptr;
    };
    struct ReviewWidgets {
        KitLabel* summary = nullptr;
        LabelledField* a4Field = nullptr;
        KitSelect* a4Network = nullptr;
        KitLabel* a4Hint = nullptr;
        QVBoxLayout* previewSlot = nullptr;
        QPointer<PagePreview> preview;
        std::optional<PreviewIdentity> previewIdentity;
        KitLabel* selectVouchers = nullptr;
        KitButton* save = nullptr;
        KitButton* checkPrinters = nullptr;
    };

    // Applies a change to the state and renders it.
    void change(const std::function<void(PrintWizardState&)>& edit);
    void go(int step);
    void close();
    void rebuildBody();
    void sync();
    void syncActions();

    QWidget* buildHeader();
    // The step markers' names: the wizard's steps, the last one called the preview.
    QStringList markerNames() const;
    QWidget* buildFormatStep();
    void syncFormatStep();
    void chooseFormat(bool label, bool sheet);
    QWidget* buildSetupStep();
    void syncSetupStep();
    void applyTemplate(const LabelTemplate& chosen);
    void selectNetwork(const QString& name);
    QWidget* buildReviewStep();
    void syncReviewStep();

    QCoro::Task<QByteArray> previewDocument();
    QCoro::Task<void> run(bool label, bool share, bool testLabel);
    QCoro::Task<void> checkPrinters();

    UiContext& m_context;
    PrintWizardState m_state;
    std::function<void()> m_close;
    bool m_closed = false;
    EditorScaffold* m_scaffold;
    QVBoxLayout* m_bodyLayout;
    QPointer<QWidget> m_stepBody;
    QPointer<StepMarkers> m_markers;
    QPointer<KitButton> m_back;
    QPointer<KitButton> m_next;
    QPointer<KitButton> m_output;
    FormatWidgets m_format;
    SetupWidgets m_setup;
    ReviewWidgets m_review;
    std::optional<QString> m_controllerChoice; // the shown controller network, by position
};
