#pragma once

// A settings view or one of its cards as the window's content, over the UI fixture, with the
// readers the settings suites share.

#include "support/spin_until.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/toaster.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace testsupport {

struct SettingsRig {
    UiFixture f;
    QPointer<QWidget> view;

    // Puts the widget at the top of a scroll view as the frame's content and shows the window. A
    // scroll view is used as it is.
    bool open(QWidget* widget, QSize size = QSize(720, 1000))
    {
        view = widget;
        auto* scroll = qobject_cast<QScrollArea*>(widget);
        if (!scroll) {
            scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(16, 16, 16, 16);
            column->addWidget(widget);
            column->addStretch(1);
            scroll->setWidget(page);
        }
        f.frame()->setContent(scroll);
        return f.show(size);
    }

    QWidget* window() const { return f.window(); }
    QWidget* key(const QString& k) const { return byKey(window(), k); }
    bool shown(const QString& k) const { return key(k) != nullptr; }
    QString text(const QString& k) const
    {
        QWidget* w = key(k);
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        if (auto* button = qobject_cast<KitButton*>(w))
            return button->caption();
        return QStringLiteral("<missing %1>").arg(k);
    }
    bool enabled(const QString& k) const { return key(k) && key(k)->isEnabled(); }
    bool checked(const QString& k) const
    {
        auto* button = qobject_cast<QAbstractButton*>(key(k));
        return button && button->isChecked();
    }
    bool dialogOpen() const { return f.context().navigator().canPop(); }
    // The toast shown now: its title, or none.
    std::optional<Toast> toast() const
    {
        KitToast* current = f.context().toaster().current();
        return current ? std::optional<Toast>(current->toast()) : std::nullopt;
    }
    // Taps the confirm button of the alert that is open.
    bool answer(const QString& confirmKey)
    {
        if (!waitForKey(window(), confirmKey))
            return false;
        return tapKey(window(), confirmKey) && spinUntil([&] { return !dialogOpen(); });
    }
    bool cancelAlert()
    {
        return waitForKey(window(), QStringLiteral("confirm-cancel"))
            && tapKey(window(), QStringLiteral("confirm-cancel")) && spinUntil([&] { return !dialogOpen(); });
    }
    bool closeAlert()
    {
        return waitForKey(window(), QStringLiteral("editor-close")) && tapKey(window(), QStringLiteral("editor-close"))
            && spinUntil([&] { return !dialogOpen(); });
    }
};

} // namespace testsupport
