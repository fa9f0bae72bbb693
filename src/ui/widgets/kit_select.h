#pragma once

#include "ui/widgets/kit_button.h"

#include <QFrame>
#include <QList>
#include <QPointer>

#include <optional>

class QScrollArea;

struct SelectOption {
    QString value;
    QString text;

    bool operator==(const SelectOption&) const = default;
};

class KitSelect;

// The open list of a select: option buttons in a scrollable column, in the frame's popup layer
// just below the select. Esc or a press outside closes it without a choice.
class KitSelectPopup : public QFrame {
    Q_OBJECT
public:
    KitSelectPopup(KitSelect* select, QWidget* layer);

    QList<KitButton*> options() const { return m_options; }
    // The height that shows every option, at most `rows` of them, without scrolling.
    int preferredHeight(int rows);
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The options' own keys: a button would move focus on arrows and ignore Return.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(int key);
    void moveFocus(int step);

    QPointer<KitSelect> m_select;
    QScrollArea* m_scroll;
    QList<KitButton*> m_options;
};

// A keyed button that shows the current option's text (or the placeholder) and opens the list
// of options on a click. A choice emits `chosen` and closes the list; the owner sets the value.
class KitSelect : public KitButton {
    Q_OBJECT
public:
    explicit KitSelect(QWidget* parent = nullptr);
    ~KitSelect() override;

    // Each option's button is keyed `keyPrefix` followed by its value. An open list closes when
    // the options change.
    void setOptions(const QList<SelectOption>& options, const QString& keyPrefix);
    const QList<SelectOption>& options() const { return m_options; }
    const QString& keyPrefix() const { return m_keyPrefix; }
    void setValue(const std::optional<QString>& value);
    const std::optional<QString>& value() const { return m_value; }
    void setPlaceholder(const QString& placeholder);

    bool isOpen() const { return m_popup != nullptr; }
    KitSelectPopup* popup() const { return m_popup; }
    void openList();
    void closeList();

signals:
    void chosen(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class KitSelectPopup;
    void choose(const QString& value);
    void showCurrent();

    QList<SelectOption> m_options;
    QString m_keyPrefix;
    std::optional<QString> m_value;
    QString m_placeholder;
    QPointer<KitSelectPopup> m_popup;
};
