#pragma once

#include <QPointer>
#include <QScrollArea>

class CreateForm;
class CreateResultCard;
class ManagedVoucherForm;
class QVBoxLayout;
class UiContext;

// The home tab "create": in a vertical scroll view, exactly one of the result of the last create
// (while the state holds created vouchers), the preset-only form of a managed profile that
// allows no custom vouchers, and the free create form. The home shell builds it anew for every
// connection epoch and proxy configuration revision, which gives a fresh form.
class CreateTab : public QScrollArea {
    Q_OBJECT
public:
    explicit CreateTab(UiContext& context, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();

    UiContext& m_context;
    QVBoxLayout* m_pages;
    CreateResultCard* m_result;
    // Built each time it is shown and deleted when another page replaces it: its name input is
    // released with it.
    QPointer<ManagedVoucherForm> m_managed;
    // Kept for the tab's life: its inputs are the form's state.
    CreateForm* m_form;
    bool m_shownOnce = false;
};
