#include <ProToolsSimulator/ui/SessionImportDialog.h>

#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/PerInterface.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace ptsim {

namespace {

// What an interface leaves up after imports, and the imports it has seen.
struct ImportReporting {
    std::mutex mutex;
    ProToolsInterface* ui = nullptr;
    std::optional<DialogSpec> dialog;
    std::size_t seen = 0;

    // The dialog to open for the imports made since the last look, if any.
    std::optional<DialogSpec> due(std::size_t imports)
    {
        std::lock_guard lock(mutex);
        const bool more = imports > seen;
        seen = imports;
        return more ? dialog : std::nullopt;
    }
};

PerInterface<ImportReporting>& installed()
{
    static PerInterface<ImportReporting> reporting;
    return reporting;
}

std::size_t importsSoFar(ProTools& proTools)
{
    std::size_t imports = 0;
    proTools.inspect([&](const ProToolsState& state) { imports = state.sessionDataImports; });
    return imports;
}

} // namespace

DialogSpec sessionImportReport()
{
    DialogSpec spec;
    spec.title = "Import Session Data";
    spec.texts = {"The session data was imported.", "Some playlists were not imported."};
    return spec;
}

void leaveDialogAfterSessionImport(ProToolsInterface& ui, std::optional<DialogSpec> dialog)
{
    const std::size_t imports = importsSoFar(ui.proTools());
    if (const auto reporting = installed().find(ui)) {
        std::lock_guard lock(reporting->mutex);
        reporting->dialog = std::move(dialog);
        reporting->seen = imports;
        return;
    }
    auto reporting = std::make_shared<ImportReporting>();
    reporting->ui = &ui;
    reporting->dialog = std::move(dialog);
    reporting->seen = imports;
    installed().set(ui, reporting);
    const std::weak_ptr<ImportReporting> weak = reporting;
    // The observer takes itself off once the interface (which holds the reporting) has gone.
    auto token = std::make_shared<std::atomic<std::size_t>>(0);
    token->store(ui.proTools().addStateObserver([weak, token, proTools = &ui.proTools()] {
        const auto self = weak.lock();
        if (!self) {
            proTools->removeStateObserver(token->load());
            return;
        }
        if (std::optional<DialogSpec> spec = self->due(importsSoFar(*proTools))) {
            self->ui->openDialog(std::move(*spec));
        }
    }));
    // Held by the interface's handlers, so that it lives as long as the interface.
    ui.addKeyHandler([reporting](const sk::PostedEvent&) { return false; });
}

} // namespace ptsim
