#pragma once

#include <QCoroTask>

#include <memory>

// The platform's in-app store-review facility.
class Reviewer {
public:
    virtual ~Reviewer() = default;

    virtual QCoro::Task<bool> isAvailable() = 0;
    // Asks the store to show its review request; the store decides whether it appears.
    virtual QCoro::Task<> request() = 0;
};

// A desktop build installed outside an application store has no review facility: it is
// never available and a request does nothing.
class StoreReviewer : public Reviewer {
public:
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<> request() override;
};
