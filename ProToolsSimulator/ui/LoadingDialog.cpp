/*
 * Keeps at most one loading question on screen and remembers how it was answered. The state sits
 * in a shared Shown block, which the dialog's callback reaches through a weak pointer, so a late
 * answer finds nothing once the owner is gone. A generation number, raised by each show and close,
 * ties a callback to the dialog it was made for.
 */
#include <ProToolsSimulator/ui/LoadingDialog.h>

#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <mutex>

namespace ptsim {

// Shared with the dialogs' close callbacks, which run on whichever thread answered them.
struct LoadingDialog::Shown {
    mutable std::mutex mutex;
    std::optional<sk::ax::ElementId> dialog;
    std::string title;
    std::optional<DialogResult> answer;
    // The first show raises this to 1 in close and to 2 itself, and its callback keeps 2. The next
    // show makes it 4, so the first callback no longer matches.
    std::uint64_t generation = 0;
};

LoadingDialog::LoadingDialog(ProToolsInterface& ui) : ui_(ui), shown_(std::make_shared<Shown>()) {}

LoadingDialog::~LoadingDialog() = default;

bool LoadingDialog::show(const std::string& title)
{
    close();
    DialogSpec spec;
    spec.kind = DialogKind::dialog;
    spec.title = title;
    spec.texts = {title};
    std::uint64_t generation = 0;
    {
        // The lock covers only the counter and is released before openDialog, because the callback
        // takes the same mutex.
        std::lock_guard lock(shown_->mutex);
        generation = ++shown_->generation;
    }
    std::weak_ptr<Shown> weak = shown_;
    const auto dialog = ui_.openDialog(std::move(spec), [weak, generation](const DialogResult& result) {
        const auto shown = weak.lock();
        if (!shown) {
            return;
        }
        std::lock_guard lock(shown->mutex);
        // A replaced dialog's closing says nothing about the one shown now.
        if (shown->generation == generation) {
            shown->dialog.reset();
            // A dialog taken down by the program is gone but was not answered, so no answer is
            // recorded.
            if (result.outcome != DialogOutcome::closedByProTools) {
                shown->answer = result;
            }
        }
    });
    if (!dialog) {
        return false;
    }
    std::lock_guard lock(shown_->mutex);
    if (shown_->generation == generation) {
        shown_->dialog = dialog;
        shown_->title = title;
        shown_->answer.reset();
    }
    return true;
}

bool LoadingDialog::close()
{
    std::optional<sk::ax::ElementId> dialog;
    {
        std::lock_guard lock(shown_->mutex);
        dialog = shown_->dialog;
        shown_->dialog.reset();
        // Raised before the dialog is closed, so its callback finds another generation and changes
        // nothing.
        ++shown_->generation;
    }
    return dialog && ui_.closeDialog(*dialog);
}

std::optional<std::string> LoadingDialog::title() const
{
    std::lock_guard lock(shown_->mutex);
    if (!shown_->dialog) {
        return std::nullopt;
    }
    return shown_->title;
}

std::optional<DialogResult> LoadingDialog::lastAnswer() const
{
    std::lock_guard lock(shown_->mutex);
    return shown_->answer;
}

} // namespace ptsim
