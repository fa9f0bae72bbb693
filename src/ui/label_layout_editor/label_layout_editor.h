#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher_label_layout.h"

#include <QList>
#include <QWidget>

#include <functional>

class KitButton;
class KitLabel;
class KitSwitch;
class LabelledField;
class LayoutSlider;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class UiContext;

// Edits a label layout: the custom heading and footer, text and QR scale, margin, where the QR
// code stands, centred text and which parts the label shows, with a reset to the default. The
// owner holds the layout: every change is reported as the current layout with the one field
// replaced. The editor takes its layout once, when it is made, and then shows what it reports;
// an owner that replaces the layout from outside (a template applied) makes a new editor.
class LabelLayoutEditor : public QWidget {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const VoucherLabelLayout&)>;

    static constexpr int kMaxTextLength = 100; // UTF-16 code units, as the stored form keeps

    LabelLayoutEditor(
        UiContext& context, VoucherLabelLayout layout, ChangeHandler onChanged, QWidget* parent = nullptr);

private:
    using Text = QString (AppLocalizations::*)() const;
    struct Field {
        Text label;
        LabelledField* field;
        QLineEdit* edit;
    };
    struct Slider {
        Text title;
        double VoucherLabelLayout::*value;
        LayoutSlider* slider;
    };
    struct Chip {
        Text text;
        QString value;
        KitButton* button;
    };
    struct Flag {
        Text text;
        bool VoucherLabelLayout::*value;
        KitLabel* caption;
        KitSwitch* toggle;
    };

    QLineEdit* addTextField(
        const char* key, Text label, std::optional<QString> VoucherLabelLayoutChanges::*change, const QString& text);
    void addSlider(const char* key, Text title, double minimum, double maximum, double VoucherLabelLayout::*value,
        std::optional<double> VoucherLabelLayoutChanges::*change);
    void addChip(const char* key, Text text, const QString& value);
    void addFlag(const char* key, Text text, bool VoucherLabelLayout::*value,
        std::optional<bool> VoucherLabelLayoutChanges::*change);

    void report(const VoucherLabelLayoutChanges& changes);
    void reset();
    void sync();

    UiContext& m_context;
    VoucherLabelLayout m_layout;
    ChangeHandler m_onChanged;

    QVBoxLayout* m_column;
    QList<Field> m_fields;
    QList<Slider> m_sliders;
    KitLabel* m_qrPositionCaption = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QList<Chip> m_chips;
    QList<Flag> m_flags;
    QLineEdit* m_heading = nullptr;
    QLineEdit* m_footer = nullptr;
    KitLabel* m_fitHint = nullptr;
    KitButton* m_reset = nullptr;
};
