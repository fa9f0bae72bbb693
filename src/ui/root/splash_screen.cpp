/*
 * Runs one linear 0-to-1 animation of kDurationMs and derives every visual value from its current
 * time. Each tick repaints the overlay and, once the progress reaches the mount fraction, creates
 * the screen switch under the overlay exactly once; finish then removes the overlay. The overlay
 * reads fade, scale and exit back from its splash while it paints, so it holds no timing of its
 * own.
 */
#include "ui/root/splash_screen.h"

#include "ui/root/app_logo.h"
#include "ui/root/home_screen.h"
#include "ui/widgets/theme_holder.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr qreal kFadeMs = 742.5;
constexpr qreal kScaleMs = 877.5;
constexpr qreal kExitMs = SplashScreen::kDurationMs - SplashScreen::kMountMs;
// The mount as a fraction of the animation, compared on every tick.
constexpr double kMountProgress = 0.7297297297297297;

// Progress through a part of the timeline, 0 before it and 1 after it.
qreal partProgress(qreal elapsed, qreal start, qreal length)
{
    // Example: 400 ms into the fade's 742.5 ms from 0 gives about 0.54; before the start it clamps
    // to 0 and past the end to 1.
    return qBound<qreal>(0.0, (elapsed - start) / length, 1.0);
}

qreal easeOut(qreal progress)
{
    // The cubic Bézier (0, 0, 0.58, 1); its ends are pinned so the settled values are exact.
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return bezier;
    }();
    if (progress <= 0.0)
        return 0.0;
    if (progress >= 1.0)
        return 1.0;
    return curve.valueForProgress(progress);
}

qreal easeOutBack(qreal progress)
{
    // OutBack overshoots past 1 before it settles, which makes the logo grow and settle; pinning 1
    // makes the final scale exactly 1.0.
    if (progress >= 1.0)
        return 1.0;
    return QEasingCurve(QEasingCurve::OutBack).valueForProgress(progress);
}

} // namespace

// The gradient and the logo over the screen switch.
class SplashOverlay : public QWidget {
public:
    explicit SplashOverlay(SplashScreen* splash)
        : QWidget(splash)
        , m_splash(splash)
    {
        setObjectName(QStringLiteral("splash-overlay"));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Q_UNUSED(event);
        const Theme& theme = ThemeHolder::of(this);
        // exit runs from 0 to 1 after the mount, so the gradient and the logo fade out together
        // over the last 500 ms.
        const qreal visible = 1.0 - m_splash->exit();
        QColor top = mix(theme.background, theme.primary, 0.1);
        QColor bottom = theme.background;
        top.setAlphaF(float(visible));
        bottom.setAlphaF(float(visible));
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0.0, top);
        gradient.setColorAt(1.0, bottom);

        QPainter painter(this);
        painter.fillRect(rect(), gradient);
        const qreal side = AppLogo::kSize * m_splash->scale();
        QRectF logo(0, 0, side, side);
        logo.moveCenter(QRectF(rect()).center());
        // The logo's opacity is its fade-in times the overlay's visibility, so it disappears
        // together with the gradient.
        AppLogo::paint(painter, logo, m_splash->fade() * visible);
    }
    // Before the mount nothing below may be reached; afterwards presses pass through the overlay.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    // `over` laid over `base` at `alpha`.
    static QColor mix(const QColor& base, const QColor& over, qreal alpha)
    {
        // Example: alpha 0.1 keeps 90% of each background channel and adds 10% of the primary's.
        return QColor::fromRgbF(float(base.redF() * (1 - alpha) + over.redF() * alpha),
            float(base.greenF() * (1 - alpha) + over.greenF() * alpha),
            float(base.blueF() * (1 - alpha) + over.blueF() * alpha));
    }

    SplashScreen* m_splash;
};

SplashScreen::SplashScreen(UiContext& context, ScreenFactory factory, bool reducedMotion, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_factory(std::move(factory))
    , m_reducedMotion(reducedMotion)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("splash"));
    m_overlay = new SplashOverlay(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kDurationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, &SplashScreen::tick);
    connect(m_animation, &QVariantAnimation::finished, this, &SplashScreen::finish);
    // Started in the constructor, so the timeline runs from the splash's creation and not from its
    // first show.
    m_animation->start();
}

qreal SplashScreen::elapsedMs() const
{
    // Milliseconds as the animation counts them; once it has finished this stays at the duration.
    return m_animation->currentTime();
}

qreal SplashScreen::fade() const
{
    return m_reducedMotion ? 1.0 : easeOut(partProgress(elapsedMs(), 0.0, kFadeMs));
}

qreal SplashScreen::scale() const
{
    // Example: at progress 0 the scale is 0.82 and at 1 it is exactly 1.0; in between OutBack
    // briefly exceeds 1.
    return m_reducedMotion ? 1.0 : 0.82 + 0.18 * easeOutBack(partProgress(elapsedMs(), 0.0, kScaleMs));
}

qreal SplashScreen::exit() const
{
    return easeOut(partProgress(elapsedMs(), kMountMs, kExitMs));
}

HomeScreen* SplashScreen::screenSwitch() const
{
    return m_switch;
}

QWidget* SplashScreen::overlay() const
{
    return m_overlay;
}

void SplashScreen::tick()
{
    // The animation's value is linear progress, so this is true on the first tick at or past the
    // mount; m_mounted limits it to one switch.
    if (!m_mounted && m_animation->currentValue().toDouble() >= kMountProgress) {
        m_mounted = true;
        m_switch = new HomeScreen(m_context, m_factory, this);
        m_switch->setGeometry(rect());
        m_switch->show();
        if (m_reducedMotion) {
            removeOverlay();
        } else {
            // From here presses reach the switch through the overlay; raise puts the overlay back
            // above the child just created.
            m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_overlay->raise();
        }
    }
    if (m_overlay)
        m_overlay->update();
}

void SplashScreen::finish()
{
    m_done = true;
    removeOverlay();
}

void SplashScreen::removeOverlay()
{
    // Deleting through the QPointer nulls it, so finish after a reduced-motion removal deletes
    // nothing.
    delete m_overlay.data();
}

void SplashScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_overlay)
        m_overlay->setGeometry(rect());
    if (m_switch)
        m_switch->setGeometry(rect());
}
