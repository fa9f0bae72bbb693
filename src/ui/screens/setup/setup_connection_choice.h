#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppLocalizations;
class ChoiceCard;

// The connection kinds the set-up offers, in this order.
enum class SetupConnectionMode { controller, proxy, cloud };

// "SetupConnectionMode." and the member's name.
QString setupConnectionModeName(SetupConnectionMode mode);

// The connection-kind cards: "mode-controller" and "mode-proxy" side by side, equal widths,
// 12 px apart, and with the cloud flag "mode-cloud", which joins their row from 480 px of
// width and otherwise takes a full-width row of its own below them. A tapped card passes its
// kind to the callback; the owner then sets the chosen kind back.
class SetupConnectionChoice : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 12;
    static constexpr int kOneRowWidth = 480;

    SetupConnectionChoice(SetupConnectionMode mode, std::function<void(SetupConnectionMode)> onPick, bool withCloud,
        QWidget* parent = nullptr);

    void setMode(SetupConnectionMode mode);
    SetupConnectionMode mode() const { return m_mode; }
    void setWithCloud(bool withCloud);
    bool withCloud() const { return m_withCloud; }
    void setTexts(const AppLocalizations& l10n);

    ChoiceCard* card(SetupConnectionMode mode) const;
    // Whether the three cards share one row at the current width.
    bool oneRow() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement {
        QList<QRect> cards; // controller, proxy, cloud
        int height = 0;
    };
    Placement place(int width) const;
    void arrange();

    SetupConnectionMode m_mode;
    bool m_withCloud;
    QString m_localeCode;
    QList<ChoiceCard*> m_cards;
};
