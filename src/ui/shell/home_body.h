#pragma once

#include "ui/shell/home_shell.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CloudJournalButton;
class CloudProfileBinding;
class KitLabel;
class ManagedProxyNotice;
class QVBoxLayout;
class TextBlock;

// The home screen's body: the cloud journal group of a linked profile, the managed proxy notice
// and the tab view, which is built anew when the shown tab changes (for the create tab also on a
// new connection or configuration revision) and kept otherwise. A body that replaces `previous`
// (the same home screen in the other layout) hands the tab view shown there to the factory, once.
class HomeBody : public QWidget {
    Q_OBJECT
public:
    HomeBody(UiContext& context, TabFactory tabs, const HomeBody* previous = nullptr, QWidget* parent = nullptr);

    // The tab view shown now; null when no tab is visible.
    QWidget* tabView() const { return m_tabView; }

private:
    void sync();

    UiContext& m_context;
    TabFactory m_tabs;
    QVBoxLayout* m_layout;
    QWidget* m_cloudGroup;
    TextBlock* m_pending;
    QPointer<CloudJournalButton> m_journal;
    ManagedProxyNotice* m_notice;
    QWidget* m_noticeGap;
    KitLabel* m_noAccess;
    QPointer<QWidget> m_tabView;
    // What the shown view was built for: the tab's name, and the create form's key.
    std::optional<QString> m_builtFor;
    // The view the first tab view takes over from, if it shows the same tab.
    QPointer<QWidget> m_previousView;
    std::optional<QString> m_previousFor;
};
