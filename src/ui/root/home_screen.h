#pragma once

#include "state/app_navigation.h"
#include "ui/root/screen_factory.h"

#include <QPointer>
#include <QWidget>

#include <memory>

struct AppError;
class UiContext;
struct CertificateWarning;
struct ConnectionSetup;

// The screen switch: the top-level screen the state names (connect, add-controller, home), and the announcements of
// application-wide events: a new error as the error alert, a failed save as a toast, a changed
// certificate as the certificate dialog. Values already present when it is created announce
// nothing; every announcement waits for the next frame and is dropped when the switch is gone by
// then.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    HomeScreen(UiContext& context, ScreenFactory factory, QWidget* parent = nullptr);

    // The page shown now.
    QWidget* page() const { return m_page; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void replacePage();
    void announceError(std::shared_ptr<const AppError> error);
    void announceSaveFailed();
    void announceCertificateWarning(std::shared_ptr<const CertificateWarning> warning);

    UiContext& m_context;
    ScreenFactory m_factory;
    QPointer<QWidget> m_page;
    AppScreen m_screen = AppScreen::connect;
    std::shared_ptr<const ConnectionSetup> m_setup;
    // The values the listeners compare against: by identity for the shared objects.
    std::shared_ptr<const AppError> m_error;
    std::shared_ptr<const CertificateWarning> m_warning;
    bool m_saveFailed = false;
    bool m_shown = false;
};
