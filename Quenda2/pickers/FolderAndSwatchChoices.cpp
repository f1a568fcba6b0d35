/*
 * Works out the folder picker's text, filter and toggling, and cuts the palette into named swatch
 * cells. The functions keep no state: each returns a new value, so the caller holds the selection
 * and puts the result of toggledFolders in its place.
 */
#include <Quenda2/pickers/FolderAndSwatchChoices.h>

#include <Quenda2/pickers/RoutePickerList.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <QString>

#include <algorithm>
#include <set>

namespace quenda::pickers {

std::string folderSummary(const std::vector<std::string>& selection)
{
    if (selection.empty()) {
        return "Select folders";
    }
    if (selection.size() == 1) {
        return selection.front();
    }
    return std::to_string(selection.size()) + " folders";
}

std::vector<std::string> filteredFolders(const std::vector<std::string>& options, std::string_view query)
{
    const std::string trimmed = trimmedQuery(query);
    if (trimmed.empty()) {
        return options;
    }
    const QString needle = QString::fromStdString(trimmed);
    std::vector<std::string> kept;
    std::copy_if(options.begin(), options.end(), std::back_inserter(kept), [&needle](const std::string& option) {
        return QString::fromStdString(option).contains(needle, Qt::CaseInsensitive);
    });
    return kept;
}

std::vector<std::string> toggledFolders(const std::vector<std::string>& options,
                                        const std::vector<std::string>& selection, const std::string& name)
{
    std::set<std::string> chosen(selection.begin(), selection.end());
    // erase returns how many it removed, so 0 means the name was not ticked and is added now.
    if (!chosen.erase(name)) {
        chosen.insert(name);
    }
    std::vector<std::string> next;
    for (const std::string& option : options) {
        // The find keeps a name that is offered twice from being listed twice. Options A, B, C
        // with selection C, X and name A give A, C here, and the next loop adds X.
        if (chosen.count(option) != 0 && std::find(next.begin(), next.end(), option) == next.end()) {
            next.push_back(option);
        }
    }
    // Walks the old selection rather than the set, which is sorted and would lose the previous
    // order. A newly ticked name that is not offered is in neither list, so it is left out.
    for (const std::string& previous : selection) {
        const bool offered = std::find(options.begin(), options.end(), previous) != options.end();
        if (!offered && chosen.count(previous) != 0) {
            next.push_back(previous);
        }
    }
    return next;
}

std::vector<std::vector<Swatch>> swatchGrid(std::span<const std::uint32_t> storedPalette)
{
    std::vector<std::vector<Swatch>> grid;
    int row = 1;
    for (const auto& colours : ProToolsPalette::swatches(storedPalette)) {
        std::vector<Swatch> swatches;
        int column = 1;
        for (std::uint32_t argb : colours) {
            swatches.push_back({argb, std::to_string(row) + "_" + std::to_string(column)});
            ++column;
        }
        grid.push_back(std::move(swatches));
        ++row;
    }
    return grid;
}

} // namespace quenda::pickers
