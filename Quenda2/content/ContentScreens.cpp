/*
 * Turns QML's integers into AppState, clamping strays: -1 gives the first state, 99 the last.
 */
#include <Quenda2/content/ContentScreens.h>

#include <algorithm>

namespace quenda::content {

AppState ContentScreen::state(int value)
{
    return allAppStates[static_cast<std::size_t>(std::clamp(value, 0, int(allAppStates.size()) - 1))];
}

std::string_view analyticsScreenName(AppState state)
{
    return caseName(state);
}

} // namespace quenda::content
