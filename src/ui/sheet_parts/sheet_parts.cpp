#include "ui/sheet_parts/sheet_parts.h"

#include "ui/widgets/kit_label.h"
#include "ui/widgets/run_guarded.h"

#include <QPointer>

namespace sheet_parts {

namespace {

KitButton* columnButton(ButtonKind kind, const QString& caption, QWidget* parent)
{
    auto* button = new KitButton(kind, parent);
    button->setCaption(caption);
    button->setFixedHeight(kButtonHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

KitLabel* nameLine(const QString& name, QWidget* parent)
{
    auto* label = new KitLabel(name, parent);
    label->setPixelSize(15, QFont::DemiBold);
    label->setTone(QStringLiteral("muted"));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

KitButton* plainButton(ButtonKind kind, const QString& caption, std::function<void()> action, QWidget* parent)
{
    KitButton* button = columnButton(kind, caption, parent);
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

KitButton* guardedButton(ButtonKind kind, const QString& caption, const char* what,
    std::function<QCoro::Task<void>(QWidget* button)> action, QWidget* parent)
{
    KitButton* button = columnButton(kind, caption, parent);
    QObject::connect(button, &QPushButton::clicked, button, [button, what, action = std::move(action)] {
        // The guard never fails, so its task may be dropped here.
        runGuarded(QPointer<QWidget>(button), action(button), what);
    });
    return button;
}

} // namespace sheet_parts
