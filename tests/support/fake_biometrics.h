#pragma once

#include "platform/biometrics.h"
#include "support/gate.h"

#include <QStringList>

#include <stdexcept>

namespace testsupport {

// A scripted biometric check: supported or not, and what a check answers (true, false or a
// failure), held behind `gate` while it is closed.
class FakeBiometrics : public Biometrics {
public:
    enum class Answer { pass, refuse, fail };

    bool supported = true;
    Answer answer = Answer::pass;
    Gate gate;
    // The reason texts of every check, in order.
    QStringList reasons;

    QCoro::Task<bool> isSupported() override { co_return supported; }
    QCoro::Task<bool> authenticate(QString reason) override
    {
        reasons.append(reason);
        co_await gate.passage();
        if (answer == Answer::fail)
            throw std::runtime_error("verification unavailable");
        co_return answer == Answer::pass;
    }
};

} // namespace testsupport
