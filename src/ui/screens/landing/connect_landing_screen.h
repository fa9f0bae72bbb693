#pragma once

#include "models/profile.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;
class UiContext;

// The connect screen behind onboarding: the saved profiles to connect to or delete, or, with
// none, the invitation to set up the first one. It loads the profiles once, after its first
// frame, and otherwise follows the application state; a connect's errors are the root view's.
class ConnectLandingScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;

    explicit ConnectLandingScreen(UiContext& context, QWidget* parent = nullptr);

    // The body shown now: a LandingEmptyState or the scrolling profile card.
    QScrollArea* body() const { return m_body; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the body is built from; the body is built anew when it changes.
    struct Shown {
        QList<Profile> profiles;
        std::optional<QString> selectedId;
        bool connecting = false;
        bool sharedCloud = false;
        bool compact = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    Shown shownNow() const;
    void sync(bool force);
    QScrollArea* buildEmpty(const Shown& shown);
    QScrollArea* buildList(const Shown& shown);

    UiContext& m_context;
    bool m_loaded = false;
    std::optional<Shown> m_shown;
    QScrollArea* m_body = nullptr;
};
