#pragma once

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace testsupport {

// A door that fakes wait behind so a test can hold replies back and release
// them in the order it wants. While open, waiting costs nothing.
class Gate {
public:
    Gate() { open(); }

    void close()
    {
        if (!m_promise) {
            m_promise = std::make_shared<QPromise<void>>();
            m_promise->start();
        }
    }
    void open()
    {
        if (m_promise) {
            m_promise->finish();
            m_promise.reset();
        }
    }
    bool isClosed() const { return m_promise != nullptr; }

    // Lets the calls waiting now pass, one step each, and holds back the calls they make next, so
    // that overlapping operations interleave at every wait.
    void step()
    {
        open();
        close();
    }

    // What a fake awaits before it answers.
    QFuture<void> passage() const { return m_promise ? m_promise->future() : QtFuture::makeReadyFuture(); }

private:
    std::shared_ptr<QPromise<void>> m_promise;
};

} // namespace testsupport
