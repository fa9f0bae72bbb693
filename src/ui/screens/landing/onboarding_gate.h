#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class OnboardingScreen;
class UiContext;

// Shows the onboarding pages once, on first use, and afterwards only its child. While the stored
// flag is read only the background shows; a flag that cannot be read counts as seen. Finishing
// the pages shows the child at once and then stores the flag without waiting for it: a failed
// write only means the pages come again at the next start. The child is built when it is first
// shown.
class OnboardingGate : public QWidget {
    Q_OBJECT
public:
    using Child = std::function<QWidget*()>;

    OnboardingGate(UiContext& context, Child child, QWidget* parent = nullptr);

    // None while the flag is read.
    std::optional<bool> seen() const { return m_seen; }
    OnboardingScreen* onboarding() const;
    QWidget* child() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> read();
    void done();
    void sync();

    UiContext& m_context;
    Child m_makeChild;
    std::optional<bool> m_seen;
    QPointer<OnboardingScreen> m_onboarding;
    QPointer<QWidget> m_child;
};
