#pragma once

#include "models/json_read.h"

#include <QtGlobal>

namespace testsupport {

// Whether two JSON values are equal, keys in the same order; logs both when they are not (QCOMPARE
// cannot take JSON values: their conversions make its overloads ambiguous).
inline bool sameJson(const Json& actual, const Json& expected)
{
    if (actual == expected)
        return true;
    qWarning("JSON differs:\n  actual:   %s\n  expected: %s", actual.dump().c_str(), expected.dump().c_str());
    return false;
}

} // namespace testsupport
