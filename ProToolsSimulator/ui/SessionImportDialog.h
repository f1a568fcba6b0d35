#pragma once

// A dialog Pro Tools leaves up once Import Session Data has finished, in the way of whatever the
// driver does next. A switchable variant for tests.

#include <ProToolsSimulator/ui/ModalDialog.h>

#include <optional>

namespace ptsim {

class ProToolsInterface;

// "Import Session Data" telling what was brought in, with "OK" and "Cancel".
DialogSpec sessionImportReport();

// From now on every Import Session Data that succeeds (over PTSL) leaves `dialog` up when it is
// done; none stops it. Once set, it watches for the life of the interface.
void leaveDialogAfterSessionImport(ProToolsInterface& ui, std::optional<DialogSpec> dialog);

} // namespace ptsim
