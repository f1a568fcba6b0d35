#pragma once

// Shows FileAndFolderPicker.qml, the program's own open panel, for every open request: one item
// or several, files, folders or both (see FileAndFolderPickerModel.h for why not the desktop's).

#include <Quenda2/ui/FileImportModel.h>

namespace quenda::ui {

// The panel over the request's presenter's window, opening in the request's starting folder
// (else Music, else home); `done` runs once, with the chosen items or none on a cancel. Without a
// window to show it in, `done` runs at once with none and the log says why.
void showFileAndFolderPicker(const FileImportRequest& request, FileImportPicker::Completion done);

} // namespace quenda::ui
