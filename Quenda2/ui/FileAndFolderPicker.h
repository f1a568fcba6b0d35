#pragma once

// Shows FileAndFolderPicker.qml, the program's own open panel, for a request the desktop's file
// dialog cannot serve: several items at once, or folders among files (see
// FileAndFolderPickerModel.h for why).

#include <Quenda2/ui/FileImportModel.h>

namespace quenda::ui {

// Whether the request needs the program's own panel rather than the desktop's file dialog.
bool needsFileAndFolderPicker(const FileImportRequest& request);

// The panel over the request's presenter's window, opening in the request's starting folder
// (else Music, else home); `done` runs once, with the chosen items or none on a cancel. Without a
// window to show it in, `done` runs at once with none and the log says why.
void showFileAndFolderPicker(const FileImportRequest& request, FileImportPicker::Completion done);

} // namespace quenda::ui
