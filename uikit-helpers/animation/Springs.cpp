#include <uikit-helpers/animation/Springs.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenda::uikit {

SpringPhysics springPhysics(SpringResponse spring)
{
    const double omega = 2 * std::numbers::pi / spring.response;
    return {omega * omega, 2 * spring.dampingFraction * omega, 1.0};
}

SpringResponse springResponse(SpringPhysics physics)
{
    // omega = sqrt(k / m) and zeta = c / (2 sqrt(k m)); the response is the undamped period.
    const double omega = std::sqrt(physics.stiffness / physics.mass);
    return {2 * std::numbers::pi / omega, physics.damping / (2 * std::sqrt(physics.stiffness * physics.mass))};
}

SpringAnimationValues springAnimationValues(SpringResponse spring)
{
    // Qt's step maps (target - x, velocity) through a matrix whose determinant is 1 - damping and
    // whose trace is 2 - step * spring - damping. Choosing both so that its eigenvalues are
    // e^(lambda * step) for the spring's own poles lambda gives the exact decay and frequency: the
    // animated curve is the spring's curve, half a step (8 ms) early.
    const double h = springAnimationStepSeconds;
    const double omega = 2 * std::numbers::pi / spring.response;
    const double zeta = spring.dampingFraction;
    const double decay = std::exp(-zeta * omega * h);
    const double turn =
        zeta < 1 ? std::cos(omega * std::sqrt(1 - zeta * zeta) * h) : std::cosh(omega * std::sqrt(zeta * zeta - 1) * h);
    const double damping = 1 - decay * decay;
    const double trace = 2 * decay * turn;
    return {(2 - damping - trace) / h, damping, 1.0};
}

double springStepResponse(SpringResponse spring, double t)
{
    const double omega = 2 * std::numbers::pi / spring.response;
    const double zeta = spring.dampingFraction;
    if (t <= 0) {
        return 0;
    }
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return 1
               - std::exp(-zeta * omega * t)
                     * (std::cos(damped * t) + zeta / std::sqrt(1 - zeta * zeta) * std::sin(damped * t));
    }
    if (zeta == 1) {
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    }
    const double root = std::sqrt(zeta * zeta - 1);
    const double fast = -omega * (zeta + root);
    const double slow = -omega * (zeta - root);
    return 1 - (fast * std::exp(slow * t) - slow * std::exp(fast * t)) / (fast - slow);
}

double springSettlingSeconds(SpringResponse spring, double tolerance)
{
    const double omega = 2 * std::numbers::pi / spring.response;
    // The envelope of an underdamped response is e^(-zeta omega t) / sqrt(1 - zeta^2); a spring
    // damped more than that settles sooner than the bound taken at 0.95.
    const double zeta = std::clamp(spring.dampingFraction, 0.05, 0.95);
    const double envelope = 1 / std::sqrt(1 - zeta * zeta);
    return std::log(envelope / tolerance) / (zeta * omega);
}

} // namespace quenda::uikit
