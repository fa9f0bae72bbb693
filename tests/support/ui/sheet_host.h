#pragma once

// A dialog page opened over the fixture's window, driven and read by its keys the way a user
// sees it: only visible widgets count.

#include "support/spin_until.h"
#include "support/ui/pending_task.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/kit_spinner.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace testsupport {

struct SheetHost {
    UiFixture f;
    std::shared_ptr<Pending<bool>> page;

    // Shows the window, opens the page and waits until a widget keyed `readyKey` is visible;
    // with an empty key it waits for nothing.
    bool open(
        const std::function<QCoro::Task<void>(QWidget*)>& show, const QString& readyKey, QSize size = QSize(720, 1100))
    {
        if (!f.window()->isVisible() && !f.show(size))
            return false;
        page = startVoid(show(f.frame()->content()));
        return readyKey.isEmpty() || waitForKey(f.window(), readyKey) != nullptr;
    }
    // Closes the page with its close button; true once the opening task completed.
    bool close()
    {
        if (!tapKey(f.window(), QStringLiteral("editor-close")))
            return false;
        return spinUntil([&] { return page->done; });
    }

    QWidget* key(const QString& k) const { return byKey(f.window(), k); }
    bool enabled(const QString& k) const { return key(k) && key(k)->isEnabled(); }
    // A label's or input's text, a button's caption, a select's value.
    QString text(const QString& k) const
    {
        QWidget* w = key(k);
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text();
        if (auto* select = qobject_cast<KitSelect*>(w))
            return select->value().value_or(QString());
        if (auto* button = qobject_cast<KitButton*>(w))
            return button->caption();
        return QStringLiteral("<missing %1>").arg(k);
    }
    // The visible keys that begin with `prefix`, in the order they are shown.
    QStringList keys(const QString& prefix) const
    {
        return keysOnScreen(f.window())
            .filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix)));
    }
    // The texts of the labels inside the widget keyed `k`, in order.
    QStringList labels(const QString& k) const
    {
        QStringList texts;
        if (QWidget* w = key(k))
            for (QLabel* label : w->findChildren<QLabel*>())
                texts.append(label->text());
        return texts;
    }
    // Whether a progress indicator shows.
    bool loading() const
    {
        for (KitSpinner* spinner : f.window()->findChildren<KitSpinner*>())
            if (spinner->isVisible())
                return true;
        return false;
    }

    // Waits until the page's layout has settled: its scroll bar shows only when there is
    // something to scroll (it may linger a moment after the first layout).
    bool settled() const
    {
        auto* scroll = f.window()->findChild<QScrollArea*>(QStringLiteral("editor-scroll"));
        return scroll && spinUntil([&] {
            const QScrollBar* bar = scroll->verticalScrollBar();
            return bar->isVisible() == (bar->maximum() > 0);
        });
    }

    // Types into the input as a user does: everything selected, erased, then the new text.
    void type(const QString& k, const QString& value)
    {
        auto* edit = qobject_cast<QLineEdit*>(key(k));
        QVERIFY2(edit, qPrintable(k));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value);
    }
    // Opens the select and taps its option with this value.
    bool choose(const QString& selectKey, const QString& value)
    {
        auto* select = qobject_cast<KitSelect*>(key(selectKey));
        if (!select || !tap(select))
            return false;
        QWidget* option = waitForKey(f.window(), select->keyPrefix() + value);
        return option && tap(option) && select->value() == value;
    }
};

} // namespace testsupport
