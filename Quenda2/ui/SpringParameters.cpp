/*
 * Hands one spring to QML: its animation values are computed at construction, its settling time
 * again at each read.
 */
#include "SpringParameters.h"

#include <cmath>

namespace quenda::ui {

SpringParameters::SpringParameters(SpringResponse spring, QObject* parent)
    : QObject(parent)
    , m_spring(spring)
    , m_values(springAnimationValues(spring))
{
}

int SpringParameters::settlingDuration() const
{
    return static_cast<int>(std::round(springSettlingSeconds(m_spring) * 1000));
}

} // namespace quenda::ui
