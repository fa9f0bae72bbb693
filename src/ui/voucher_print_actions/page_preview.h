#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QWidget>

#include <functional>

class KitLabel;
class PdfPagesView;

// The pages of a PDF the owner builds, shown without any controls of their own. Rebuild requests
// made within one turn of the event loop become one build, and a build that ends after a newer
// one started is dropped, so the pages always show the latest request. A build that fails, or
// bytes that are no PDF, show `failureText` instead. The pages are drawn by the print library,
// loaded when the first preview is made.
class PagePreview : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<QCoro::Task<QByteArray>()>;

    static constexpr int kHeight = 320;

    // `unavailableText` shows instead when the print library cannot be loaded (the failure text
    // when empty).
    PagePreview(Build build, QString failureText, QString unavailableText = QString(), QWidget* parent = nullptr);
    ~PagePreview() override;

    // Builds the document anew (once per event-loop turn however often it is asked).
    void rebuild();

    // The pages shown; 0 before the first build has ended and after a failure.
    int pageCount() const;
    bool hasFailed() const { return m_failed; }
    // Builds started so far, for tests that check merging.
    int buildsStarted() const { return m_generation; }

signals:
    // A build ended: its pages show, or the failure text does.
    void settled();

private:
    QCoro::Task<void> runBuild();
    void show(const QByteArray& bytes);
    void showFailure();

    Build m_build;
    bool m_pending = false;
    bool m_failed = false;
    int m_generation = 0;
    // Null when the print library could not be loaded: the failure text shows for good.
    PdfPagesView* m_view = nullptr;
    KitLabel* m_failure;
};
