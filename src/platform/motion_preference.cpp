/*
 * A stateless MotionPreference that asks the platform afresh on each call.
 */
#include "platform/motion_preference.h"

#ifdef _WIN32
#include "platform/system_appearance.h"
#endif

namespace {

class SystemMotionPreference : public MotionPreference {
public:
    bool reducedMotion() const override
    {
#ifdef _WIN32
        // An unreadable setting counts as animations on, so motion is reduced only when the switch
        // reads off.
        return !windows_appearance::clientAreaAnimation().value_or(true);
#else
        return false;
#endif
    }
};

} // namespace

std::shared_ptr<MotionPreference> createSystemMotionPreference()
{
    return std::make_shared<SystemMotionPreference>();
}
