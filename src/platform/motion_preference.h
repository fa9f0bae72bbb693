#pragma once

#include <memory>

// The accessibility request to turn animations off.
class MotionPreference {
public:
    virtual ~MotionPreference() = default;

    virtual bool reducedMotion() const = 0;
};

// This platform's setting: on Windows the "animate controls and elements inside windows" switch;
// elsewhere no request is known, so animations play.
std::shared_ptr<MotionPreference> createSystemMotionPreference();
