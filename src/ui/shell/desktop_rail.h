#pragma once

#include "ui/shell/desktop_sizes.h"
#include "ui/widgets/kit_button.h"

#include <QPointer>
#include <QWidget>

class LogoView;
class QVBoxLayout;
class ShellIconButton;
class UiContext;

// The first user-perceived character of the trimmed name, upper-cased; "?" for a blank name.
QString railInitial(const QString& name);

// A profile's square on the rail: its initial in white, lighter with a white bar when selected.
class RailButton : public KitButton {
    Q_OBJECT
public:
    explicit RailButton(const QString& initial, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The dark profile rail "workspace-profile-rail" (one colour in both themes): the logo, a
// square per profile, the add-profile button, and the settings button at the bottom.
class DesktopRail : public QWidget {
    Q_OBJECT
public:
    static const QColor& background();

    explicit DesktopRail(UiContext& context, QWidget* parent = nullptr);

    void setSizes(const DesktopSizes& sizes);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    UiContext& m_context;
    LogoView* m_logo;
    QVBoxLayout* m_list;
    QPointer<QWidget> m_profiles;
    ShellIconButton* m_add;
    ShellIconButton* m_settings;
};
