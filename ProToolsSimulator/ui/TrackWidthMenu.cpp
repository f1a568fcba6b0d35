/*
 * Builds the menu items that change track width and the confirmations asked after pastes. Both go
 * through one chain of dialogs, in which each confirming answer opens the next and any other
 * answer ends it. A width item runs its change as a user command at the end of the chain. The
 * paste side follows state changes, compares the paste count with the one it last saw, and starts
 * a chain for each new paste that qualifies.
 */
#include <ProToolsSimulator/ui/TrackWidthMenu.h>

#include <ProToolsSimulator/model/SessionDuplicate.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/ProToolsMenus.h>
#include <ProToolsSimulator/ui/internal/PerInterface.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace ptsim {

namespace {

constexpr const char* widthQuestion =
    "Changing the channel width of the selected tracks cannot be undone. Do you want to continue?";
constexpr const char* pasteNotice =
    "Some of the automation on the clipboard does not match the destination track's automation and was not pasted.";

// The `ok` case leaves the buttons DialogSpec starts with, and `okAndYes` adds "Yes" beside them.
DialogSpec confirmation(const std::string& text, ConfirmationButtons buttons)
{
    DialogSpec spec;
    spec.texts = {text};
    spec.closeButton = false;
    switch (buttons) {
    case ConfirmationButtons::ok:
        break;
    case ConfirmationButtons::yes:
        spec.defaultButton = "Yes";
        spec.cancelButton = "No";
        break;
    case ConfirmationButtons::okAndYes:
        spec.otherButtons = {"Yes"};
        break;
    }
    return spec;
}

bool confirmed(const DialogResult& result)
{
    return result.outcome == DialogOutcome::defaultButton
           || (result.outcome == DialogOutcome::otherButton && result.button == "Yes");
}

// Asks confirmation after confirmation, then runs `then` (not when one is cancelled).
void askInTurn(ProToolsInterface* ui, std::string text, ConfirmationButtons buttons, int left, bool endless,
               std::function<void()> then)
{
    // With `left` at 2, two dialogs are answered before `then` runs; at 0 it runs at once, with no
    // dialog. `endless` skips this exit however low the count falls. Paste chains pass an empty
    // `then`, hence the check.
    if (left <= 0 && !endless) {
        if (then) {
            then();
        }
        return;
    }
    const DialogSpec spec = confirmation(text, buttons);
    // The next dialog is opened from the answer to this one, so a chain has one open at a time.
    // `text` is moved away here, so the spec must be built first. The raw `ui` pointer must
    // outlive the dialog.
    ui->openDialog(spec, [ui, text = std::move(text), buttons, left, endless, then](const DialogResult& result) {
        if (confirmed(result)) {
            askInTurn(ui, text, buttons, left - 1, endless, then);
        }
    });
}

// The item and its open dialogs share the behaviour, so a chain already started keeps its settings
// when new ones are installed.
MenuItem widthItem(std::shared_ptr<const TrackWidthBehaviour> behaviour, TrackFormat width)
{
    return MenuItem::command(
        {"Track", "Change Track Width", width == TrackFormat::mono ? "Mono" : "Stereo"},
        [behaviour, width](ProToolsInterface& ui) {
            ProToolsInterface* target = &ui;
            askInTurn(target, widthQuestion, behaviour->buttons, behaviour->confirmations, behaviour->keepsAsking,
                      [target, behaviour, width] {
                          target->proTools().runUserCommand([behaviour, width](ProToolsState& state) {
                              if (state.session) {
                                  changeSelectedTracksWidth(*state.session, width, behaviour->unchanged);
                              }
                              return std::vector<SessionEvent>{};
                          });
                      });
        },
        hasSelectedTrack);
}

// What an interface asks after pastes, and the pastes it has seen.
struct PasteAsking {
    std::mutex mutex;
    ProToolsInterface* ui = nullptr;
    PasteConfirmations confirmations;
    std::size_t seen = 0;
    int counted = 0;

    // The confirmations to open for the pastes made since the last look.
    int due(std::size_t pastes)
    {
        // Catches up on several pastes at once. If `pastes` holds only 2, a step of `seen` from 5
        // to 7 counts 1 and 2 and gives one chain. Pastes are counted even while perPaste is 0.
        // The lock keeps two calls from counting the same paste.
        std::lock_guard lock(mutex);
        int chains = 0;
        for (; seen < pastes; ++seen) {
            ++counted;
            if (confirmations.pastes.empty() || confirmations.pastes.contains(counted)) {
                ++chains;
            }
        }
        return confirmations.perPaste > 0 ? chains : 0;
    }
};

PerInterface<PasteAsking>& installedWidthMenus()
{
    static PerInterface<PasteAsking> asking;
    return asking;
}

} // namespace

std::vector<MenuItem> trackWidthMenuItems()
{
    const auto behaviour = std::make_shared<const TrackWidthBehaviour>();
    return {widthItem(behaviour, TrackFormat::mono), widthItem(behaviour, TrackFormat::stereo)};
}

void setTrackWidthBehaviour(ProToolsInterface& ui, TrackWidthBehaviour behaviour)
{
    const auto held = std::make_shared<const TrackWidthBehaviour>(std::move(behaviour));
    ui.addMenuItem(widthItem(held, TrackFormat::mono));
    ui.addMenuItem(widthItem(held, TrackFormat::stereo));
}

void setPasteConfirmations(ProToolsInterface& ui, PasteConfirmations confirmations)
{
    // The present count becomes the starting point, so earlier pastes bring no confirmation and
    // the next one is number 1.
    std::size_t pastes = 0;
    ui.proTools().inspect([&](const ProToolsState& state) { pastes = state.pastes; });
    // A later call changes the existing record in place. Following the state a second time would
    // ask twice for each paste.
    if (const auto asking = installedWidthMenus().find(ui)) {
        std::lock_guard lock(asking->mutex);
        asking->confirmations = std::move(confirmations);
        asking->seen = pastes;
        asking->counted = 0;
        return;
    }
    auto asking = std::make_shared<PasteAsking>();
    asking->ui = &ui;
    asking->confirmations = std::move(confirmations);
    asking->seen = pastes;
    installedWidthMenus().set(ui, asking);
    followStateChanges<PasteAsking>(ui.proTools(), asking, [](PasteAsking& self, ProTools& proTools) {
        std::size_t now = 0;
        proTools.inspect([&](const ProToolsState& state) { now = state.pastes; });
        const int chains = self.due(now);
        PasteConfirmations wanted;
        {
            // Copied under the lock and used after it is released, so no dialog is opened while
            // the mutex is held.
            std::lock_guard lock(self.mutex);
            wanted = self.confirmations;
        }
        for (int chain = 0; chain < chains; ++chain) {
            // Each chain starts without waiting for the one before: two due pastes with perPaste 3
            // open two first dialogs, each with two more to follow.
            askInTurn(self.ui, pasteNotice, wanted.buttons, wanted.perPaste, false, {});
        }
    });
    // Held by the interface's handlers, so that it lives as long as the interface.
    ui.addKeyHandler([asking](const sk::PostedEvent&) { return false; });
}

} // namespace ptsim
