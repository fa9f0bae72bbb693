#pragma once

#include <QWidget>

#include <functional>

class KitButton;
class PageDots;
class SnappingPageView;
class UiContext;

// The four onboarding pages a new user sees once: "onboarding-skip" at the top right, the
// swipeable pages, their dots, "onboarding-next" (it reads `onboardingStart` on the last page
// and then finishes) and the link "onboarding-video-link" to the how-it-works page. At most
// 480 px wide over a gradient from a tint of the primary colour to the background. Finishing
// or skipping runs `onDone`.
class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 480;

    OnboardingScreen(UiContext& context, std::function<void()> onDone, QWidget* parent = nullptr);

    int currentIndex() const;
    int pageCount() const;
    // Whether the current page is the last one.
    bool isLast() const;

    SnappingPageView* pageView() const { return m_pages; }
    PageDots* dots() const { return m_dots; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildPages();
    void sync();
    void next();
    void openVideo();

    UiContext& m_context;
    std::function<void()> m_onDone;
    KitButton* m_skip;
    SnappingPageView* m_pages;
    PageDots* m_dots;
    KitButton* m_next;
    KitButton* m_video;
};
