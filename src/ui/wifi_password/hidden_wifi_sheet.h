#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;
class UiContext;

// The list of the SSIDs the user hid for the active controller, each with a button that shows
// the network again. It follows the state and stays as it is when it empties.
class HiddenWifiList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 240;

    explicit HiddenWifiList(UiContext& context, QWidget* parent = nullptr);

    // The SSIDs in the order they are listed.
    const QStringList& ssids() const { return m_ssids; }

private:
    void sync();

    UiContext& m_context;
    QVBoxLayout* m_rows;
    QStringList m_ssids;
};

// Opens the hidden-networks sheet over the window `context` is in; completes when it is closed.
QCoro::Task<void> showHiddenWifiSheet(QWidget* context);
