/*
 * Translates the uikit helper's answer for the two flags into the enum that QML sees; a value
 * outside the three cases counts as Shown.
 */
#include <Quenda2/ui/ConditionalModifiers.h>

namespace quenda::ui {

ConditionalModifiers::Presentation ConditionalModifiers::hiddenPresentation(bool isHidden, bool remove)
{
    switch (uikit::hiddenPresentation(isHidden, remove)) {
    case uikit::HiddenPresentation::shown:
        return Shown;
    case uikit::HiddenPresentation::hidden:
        return Hidden;
    case uikit::HiddenPresentation::removed:
        return Removed;
    }
    return Shown;
}

} // namespace quenda::ui
