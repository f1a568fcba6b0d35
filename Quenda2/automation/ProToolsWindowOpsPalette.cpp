/*
 * Gives the Color Palette operations fixed results without reading or clicking anything: opening
 * yields no element, and colouring, aligning the target and clicking a cell report false.
 */
#include <Quenda2/automation/ProToolsWindowOps.h>

namespace quenda {

// --- Stubs until the Color Palette operations land ---

QCoro::Task<std::optional<sk::ax::Element>> ProToolsWindowOps::openColorPalette(std::stop_token)
{
    co_return std::nullopt;
}

QCoro::Task<bool> ProToolsWindowOps::colorSelection(int, int, PaletteApplyTarget, std::stop_token)
{
    co_return false;
}

QCoro::Task<bool> ProToolsWindowOps::colorSelectionNone(PaletteApplyTarget, std::stop_token)
{
    co_return false;
}

QCoro::Task<bool> ProToolsWindowOps::closeColorPalette(std::stop_token)
{
    // Unlike the other operations here this reports true, so a caller's clean-up step sees the
    // palette as closed.
    co_return true;
}

QCoro::Task<bool> ProToolsWindowOps::alignApplyToPopUp(PaletteApplyTarget, sk::ax::Element, std::stop_token)
{
    co_return false;
}

bool ProToolsWindowOps::clickPaletteCell(const sk::ax::Element&, int, int, std::stop_token)
{
    return false;
}

} // namespace quenda
