/*
 * Builds two dialogs that change the session's meter and tempo, and the menu items that open them.
 * A press opens its dialog at once or after a delay; the open function reads the session's value,
 * fills a shared Shown with fields, has the interface make the dialog from specFor, then adjusts
 * the new elements in the tree. The confirm button reads the text back from those elements and
 * changes the session through runUserCommand, leaving the dialog open. Fields, identifiers,
 * ControlShown values and elements are matched by index, so they must be added in the same order.
 */
#include <ProToolsSimulator/ui/TimeOperationsDialogs.h>

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>
#include <ProToolsSimulator/ui/internal/StoredTree.h>
#include <ProToolsSimulator/ui/internal/TimeOperationsFields.h>

#include <SystemKit/accessibility/Names.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace ptsim {

namespace {

namespace ax = sk::ax;

constexpr const char* meterItemTitle = "Change Meter...";
constexpr const char* tempoItemTitle = "Constant...";
constexpr double controlWidth = 200;
constexpr double buttonWidth = 90;
constexpr double buttonHeight = 24;
constexpr double margin = 20;

// Built at the first call and kept until the program ends, so the reference stays good. The last
// entry is also the title showItem restores.
const std::vector<std::string>& meterPath()
{
    static const std::vector<std::string> path{"Event", "Time Operations", meterItemTitle};
    return path;
}

const std::vector<std::string>& tempoPath()
{
    static const std::vector<std::string> path{"Event", "Tempo Operations", tempoItemTitle};
    return path;
}

// The condition handed to both menu items. The open functions look for a session again themselves,
// since a delayed opening can come after it has closed.
bool timeSessionOpen(const ProToolsState& state)
{
    return state.session.has_value();
}

// The item's element down its path, whatever title it shows now (none while it is missing).
std::optional<ax::ElementId> itemElement(ProToolsInterface& ui, const std::vector<std::string>& path)
{
    const ax::TreeBackend& tree = *ui.tree();
    const ax::Pid pid = ui.pid();
    std::optional<ax::ElementId> current = ui.menuBar();
    for (std::size_t level = 0; current && level < path.size(); ++level) {
        const bool last = level + 1 == path.size();
        // Below the menu bar an item's children sit inside a menu element, so each level after the
        // first steps through that menu before looking for the title: "Event", its menu, "Time
        // Operations", its menu, "Change Meter...".
        if (level > 0) {
            current = childWith(tree, pid, *current, ax::attribute::role, {std::string(ax::role::menu)});
        }
        if (current) {
            current =
                childWith(tree, pid, *current, ax::attribute::title,
                          last ? std::vector<std::string>{path[level], ""} : std::vector<std::string>{path[level]});
        }
    }
    return current;
}

// Shows the item, or takes its title away: an untitled item reads as a separator, and no path
// reaches it. Kept in the menu bar so that a later behaviour can show it again.
void showItem(ProToolsInterface& ui, const std::vector<std::string>& path, bool shown)
{
    // Does nothing when the item is not in the menu bar, so the item has to be added before this
    // is called.
    if (const auto item = itemElement(ui, path)) {
        ui.tree()->setAttribute(ui.pid(), *item, ax::attribute::title, shown ? path.back() : std::string());
    }
}

// ConfirmButton::none gives an empty title, which addConfirmButton takes to mean that no button is
// wanted.
std::string confirmTitle(ConfirmButton confirm)
{
    switch (confirm) {
    case ConfirmButton::apply:
        return "Apply";
    case ConfirmButton::ok:
        return "OK";
    case ConfirmButton::none:
        break;
    }
    return {};
}

// Without geometry, empty values replace position and size while the control stays in the tree
// with its other attributes and actions. ControlShown::missing is not handled here: callers must
// leave such a control out before this point.
void placeControl(ax::TreeBackend& tree, ax::Pid pid, ax::ElementId control, ax::Point position, ax::Size size,
                  ControlShown shown)
{
    if (shown == ControlShown::withoutGeometry) {
        tree.setAttribute(pid, control, ax::attribute::position, ax::Value());
        tree.setAttribute(pid, control, ax::attribute::size, ax::Value());
        return;
    }
    tree.setAttribute(pid, control, ax::attribute::position, position);
    tree.setAttribute(pid, control, ax::attribute::size, size);
}

// One open dialog: its fields' commits and what Apply reads. The dialog's spec holds it (for the
// commits); Apply's action holds it weakly, so it goes with the dialog.
struct Shown {
    // Not owned; the interface must outlive the dialog, as the confirm action reaches the tree and
    // the session through it.
    ProToolsInterface* ui = nullptr;
    ax::ElementId dialog = 0;
    CommittedFields fields;
    // The field elements by the dialog's field index, once it is built.
    std::vector<ax::ElementId> elements;

    // Reads the value the element holds in the tree, not the committed text in fields. It gives
    // nothing for a field the dialog lacks, or before adjustFields has filled elements.
    std::optional<std::string> fieldText(std::optional<std::size_t> field) const
    {
        if (!field || *field >= elements.size()) {
            return std::nullopt;
        }
        return storedText(*ui->tree(), ui->pid(), elements[*field], ax::attribute::value);
    }
};

// Copies each field's title and text now, so all fields must have been added to shown before this
// call. The copy keeps their order, which lets the index passed to commitsField serve for
// shown->fields as well.
DialogSpec specFor(const std::string& title, const std::shared_ptr<Shown>& shown)
{
    DialogSpec spec;
    spec.title = title;
    spec.defaultButton.clear(); // Return commits a field; only Apply applies
    spec.cancelButton.clear();
    spec.closesOnEscape = true;
    for (const CommittedFields::Field& field : shown->fields.all()) {
        spec.fields.push_back({field.title, field.committed});
    }
    spec.commitsField = [shown](std::size_t field, EditableText& text) { shown->fields.commit(field, text); };
    return spec;
}

// The dialog's text fields in order, placed or stripped of geometry as `shownAs` says.
void adjustFields(const std::shared_ptr<Shown>& shown, const std::vector<std::string>& identifiers,
                  const std::vector<ControlShown>& shownAs)
{
    ax::TreeBackend& tree = *shown->ui->tree();
    const ax::Pid pid = shown->ui->pid();
    // Picks the text fields out of the dialog's children by role and relies on their order
    // matching the fields. It needs shown->dialog to be set and must run once per dialog, because
    // it appends to elements.
    for (const ax::ElementId child : childIds(tree, pid, shown->dialog)) {
        if (storedText(tree, pid, child, ax::attribute::role) == "AXTextField") {
            shown->elements.push_back(child);
        }
    }
    // Either list may be shorter than elements: a field past its end keeps the identifier or the
    // geometry it already has.
    for (std::size_t i = 0; i < shown->elements.size(); ++i) {
        if (i < identifiers.size() && !identifiers[i].empty()) {
            tree.setAttribute(pid, shown->elements[i], ax::attribute::identifier, identifiers[i]);
        }
        if (i < shownAs.size() && shownAs[i] == ControlShown::withoutGeometry) {
            tree.setAttribute(pid, shown->elements[i], ax::attribute::position, ax::Value());
            tree.setAttribute(pid, shown->elements[i], ax::attribute::size, ax::Value());
        }
    }
}

// The confirm button along the bottom, right-aligned, answering AXPress without closing the dialog.
void addConfirmButton(const std::shared_ptr<Shown>& shown, ConfirmButton confirm,
                      std::function<void(const Shown&)> apply)
{
    const std::string title = confirmTitle(confirm);
    ax::TreeBackend& tree = *shown->ui->tree();
    const ax::Pid pid = shown->ui->pid();
    const auto frame = frameOf(tree, pid, shown->dialog);
    // Without a title or a readable dialog frame there is nothing to name or place the button by,
    // so none is added.
    if (title.empty() || !frame) {
        return;
    }
    const auto button = tree.addChild(pid, shown->dialog, "AXButton", title);
    if (!button) {
        return;
    }
    // Measured back from the dialog's bottom right corner: a dialog at (100, 100) sized 400 by 300
    // puts the button at (390, 356).
    const ax::Point at{frame->position.x + frame->size.width - margin - buttonWidth,
                       frame->position.y + frame->size.height - margin - buttonHeight};
    placeControl(tree, pid, *button, at, {buttonWidth, buttonHeight}, ControlShown::shown);
    tree.setAttribute(pid, *button, "AXEnabled", true);
    // The action owns its copy of apply but not the dialog's data, so a press that comes after
    // Shown is gone does nothing.
    tree.addAction(pid, *button, ax::action::press, [weak = std::weak_ptr<Shown>(shown), apply = std::move(apply)] {
        if (const auto self = weak.lock()) {
            apply(*self);
        }
    });
}

// Unless the behaviour says otherwise under "actp", the pop-up is shown. It sits at the bottom
// left at the confirm button's height: (120, 356) in a dialog at (100, 100) sized 400 by 300.
void addExtentPopUp(const std::shared_ptr<Shown>& shown, const ChangeMeterBehaviour& behaviour)
{
    const auto wanted = behaviour.controls.find("actp");
    const ControlShown shownAs = wanted == behaviour.controls.end() ? ControlShown::shown : wanted->second;
    ax::TreeBackend& tree = *shown->ui->tree();
    const ax::Pid pid = shown->ui->pid();
    const auto frame = frameOf(tree, pid, shown->dialog);
    if (shownAs == ControlShown::missing || !frame) {
        return;
    }
    const auto popUp = tree.addChild(pid, shown->dialog, "AXPopUpButton", "Extent");
    if (!popUp) {
        return;
    }
    tree.setAttribute(pid, *popUp, ax::attribute::identifier, "actp");
    tree.setAttribute(pid, *popUp, ax::attribute::value, behaviour.extent);
    tree.addAction(pid, *popUp, ax::action::press); // its menu is not modelled
    const ax::Point at{frame->position.x + margin, frame->position.y + frame->size.height - margin - buttonHeight};
    placeControl(tree, pid, *popUp, at, {controlWidth, buttonHeight}, shownAs);
}

// The behaviour lists exceptions: an identifier it does not name is shown normally.
ControlShown controlShown(const ChangeMeterBehaviour& behaviour, const std::string& identifier)
{
    const auto found = behaviour.controls.find(identifier);
    return found == behaviour.controls.end() ? ControlShown::shown : found->second;
}

// As with controlShown, an identifier without an entry gets the default, here FieldCommit::keeps.
FieldCommit fieldCommit(const ChangeMeterBehaviour& behaviour, const std::string& identifier)
{
    const auto found = behaviour.commits.find(identifier);
    return found == behaviour.commits.end() ? FieldCommit::keeps : found->second;
}

// Apply in the Change Meter dialog: the meter from the start bar on, when that is bar 1 (the only
// bar whose meter the session keeps) and both numbers are meter numbers.
void applyMeter(const Shown& shown)
{
    // A field the dialog lacks leaves its part of the meter as it is; one holding no such number
    // stops the change.
    struct Read {
        // Tells a field the dialog lacks from one whose text is not a number; number is empty in
        // both cases.
        bool present = false;
        std::optional<long long> number;
    };
    // indexOf gives an empty optional for a missing field, and fieldText passes that on, so no
    // separate check is needed.
    const auto read = [&](const char* identifier) {
        const auto field = shown.fields.indexOf(identifier);
        const auto text = shown.fieldText(field);
        return Read{field.has_value(), text ? positiveWholeNumber(*text) : std::nullopt};
    };
    const Read startBar = read("stbr");
    const Read beats = read("nmnu");
    const Read noteValue = read("nmde");
    // An empty optional also compares unequal to 1, so an unreadable start bar stops the change
    // just as bar 2 does.
    if ((startBar.present && startBar.number != 1) || (beats.present && !beats.number)
        || (noteValue.present && !noteValue.number)) {
        return;
    }
    // The numbers are captured by reference, which relies on the command being run before
    // runUserCommand returns.
    shown.ui->proTools().runUserCommand([&](ProToolsState& state) {
        // The session may have closed while the dialog stayed open, so it is looked for again.
        if (state.session) {
            TimeSignature& meter = state.session->meter;
            // A part without a field keeps the session's own value: a numerator of 7 with no
            // denominator field turns 4/4 into 7/4.
            meter.beats = beats.number.value_or(meter.beats);
            meter.noteValue = noteValue.number.value_or(meter.noteValue);
        }
        return std::vector<SessionEvent>{};
    });
}

// Apply in the Tempo Operations dialog: the constant tempo the tempo field reads.
void applyTempo(const Shown& shown)
{
    // Reads the "tempo" field alone. Text in the BPM field has no effect here, and a dialog built
    // without the tempo field changes nothing.
    const auto text = shown.fieldText(shown.fields.indexOf("tempo"));
    const auto tempo = text ? tempoValue(*text) : std::nullopt;
    if (!tempo) {
        return;
    }
    shown.ui->proTools().runUserCommand([&](ProToolsState& state) {
        if (state.session) {
            state.session->tempo = *tempo;
        }
        return std::vector<SessionEvent>{};
    });
}

// What an item's press holds: the behaviour, and whether a late dialog is on its way (presses
// meanwhile open nothing more).
template <class Behaviour> struct Kept {
    // Shared by pointer because the atomic flag makes the struct uncopyable, and because the press
    // and its delayed opening must see the same flag.
    explicit Kept(Behaviour behaviour) : behaviour(std::move(behaviour)) {}
    const Behaviour behaviour;
    std::atomic<bool> opening = false;
};

// Both dialogs share this press logic; open is a plain function pointer, so capturing it raises no
// lifetime question. The press function owns the Kept object.
template <class Behaviour>
MenuItem menuItem(const std::vector<std::string>& path, Behaviour behaviour,
                  std::optional<ax::ElementId> (*open)(ProToolsInterface&, const Behaviour&))
{
    auto held = std::make_shared<Kept<Behaviour>>(std::move(behaviour));
    return MenuItem::command(
        path,
        [held, open](ProToolsInterface& ui) {
            const Behaviour& wanted = held->behaviour;
            // The press is accepted but has no effect, and the opening flag stays untouched.
            if (!wanted.opens) {
                return;
            }
            // A zero or negative delay opens the dialog within the press itself, without using the
            // opening flag.
            if (wanted.openingDelay <= std::chrono::nanoseconds::zero()) {
                open(ui, wanted);
                return;
            }
            // Sets the flag and reads its old value in one step, so two presses at the same moment
            // cannot both schedule a dialog.
            if (held->opening.exchange(true)) {
                return;
            }
            // Holds Kept weakly: once the press function that owns it is destroyed, a dialog still
            // on its way is dropped. The interface is held by plain pointer and must still exist
            // when the delay ends.
            ui.runLater(wanted.openingDelay, [target = &ui, weak = std::weak_ptr<Kept<Behaviour>>(held), open] {
                if (const auto alive = weak.lock()) {
                    // Cleared before opening, so the item answers again even when open returns
                    // nothing, for instance because the session has closed.
                    alive->opening = false;
                    open(*target, alive->behaviour);
                }
            });
        },
        timeSessionOpen);
}

} // namespace

std::vector<MenuItem> timeOperationsMenuItems()
{
    return {menuItem(meterPath(), ChangeMeterBehaviour{}, &openChangeMeterDialog),
            menuItem(tempoPath(), TempoOperationsBehaviour{}, &openTempoOperationsDialog)};
}

void setChangeMeterBehaviour(ProToolsInterface& ui, ChangeMeterBehaviour behaviour)
{
    // Read before behaviour is moved into the new item, after which its contents can no longer be
    // relied on.
    const bool shown = behaviour.menuItem;
    ui.addMenuItem(menuItem(meterPath(), std::move(behaviour), &openChangeMeterDialog));
    // Comes after addMenuItem so that the title is set or taken away on the element of the item
    // just added.
    showItem(ui, meterPath(), shown);
}

void setTempoOperationsBehaviour(ProToolsInterface& ui, TempoOperationsBehaviour behaviour)
{
    // The same order as in setChangeMeterBehaviour: read the flag, add the item, then show or hide
    // it.
    const bool shown = behaviour.menuItem;
    ui.addMenuItem(menuItem(tempoPath(), std::move(behaviour), &openTempoOperationsDialog));
    showItem(ui, tempoPath(), shown);
}

// Returns nothing without a session or when the interface opens no dialog. The fields start from
// the session's current meter, read once here, so a later change of the meter does not reach an
// open dialog.
std::optional<ax::ElementId> openChangeMeterDialog(ProToolsInterface& ui, const ChangeMeterBehaviour& behaviour)
{
    const auto meter = sessionMeter(ui.proTools());
    if (!meter) {
        return std::nullopt;
    }
    auto shown = std::make_shared<Shown>();
    shown->ui = &ui;
    std::vector<std::string> identifiers;
    std::vector<ControlShown> shownAs;
    // Adds to the three lists together so that their indexes agree. A missing field goes into none
    // of them and the later ones move up: without "stbr", "nmnu" has index 0, which is why
    // applyMeter looks fields up by identifier.
    const auto addField = [&](const char* identifier, const char* title, std::string value) {
        if (controlShown(behaviour, identifier) == ControlShown::missing) {
            return;
        }
        shown->fields.add(
            {identifier, title, std::move(value), FieldEntry::positiveWholeNumber, fieldCommit(behaviour, identifier)});
        identifiers.emplace_back(identifier);
        shownAs.push_back(controlShown(behaviour, identifier));
    };
    addField("stbr", "Start Bar", "1");
    addField("nmnu", "Numerator", std::to_string(meter->beats));
    addField("nmde", "Denominator", std::to_string(meter->noteValue));
    const auto dialog = ui.openDialog(specFor(behaviour.title, shown));
    if (!dialog) {
        return std::nullopt;
    }
    // The helpers below find the dialog's frame and children through this id, so it is set first.
    shown->dialog = *dialog;
    adjustFields(shown, identifiers, shownAs);
    addExtentPopUp(shown, behaviour);
    addConfirmButton(shown, behaviour.confirm, applyMeter);
    return dialog;
}

std::optional<ax::ElementId> openTempoOperationsDialog(ProToolsInterface& ui, const TempoOperationsBehaviour& behaviour)
{
    const auto tempo = sessionTempo(ui.proTools());
    if (!tempo) {
        return std::nullopt;
    }
    auto shown = std::make_shared<Shown>();
    shown->ui = &ui;
    shown->fields.add({"start", "Start", "1|1|000", FieldEntry::anyText, FieldCommit::keeps});
    // The BPM field starts with the tempo as wholeTempoText writes it, while the optional Tempo
    // field uses tempoText and is the one Apply reads.
    shown->fields.add({"bpm", "BPM", wholeTempoText(*tempo), FieldEntry::positiveWholeNumber, FieldCommit::keeps});
    // One entry each for Start and BPM, so that the tempo field's entry lands at index 2, matching
    // its element.
    std::vector<ControlShown> shownAs{ControlShown::shown, ControlShown::shown};
    if (behaviour.tempoField != ControlShown::missing) {
        shown->fields.add({"tempo", "Tempo", tempoText(*tempo), FieldEntry::tempo, behaviour.tempoCommit});
        shownAs.push_back(behaviour.tempoField);
    }
    const auto dialog = ui.openDialog(specFor(behaviour.title, shown));
    if (!dialog) {
        return std::nullopt;
    }
    shown->dialog = *dialog;
    adjustFields(shown, {}, shownAs); // Pro Tools gives these fields no identifiers
    addConfirmButton(shown, behaviour.confirm, applyTempo);
    return dialog;
}

// Copies the meter out inside inspect, so the caller holds no reference into the session's state.
// Empty when no session is open.
std::optional<TimeSignature> sessionMeter(const ProTools& proTools)
{
    std::optional<TimeSignature> meter;
    proTools.inspect([&](const ProToolsState& state) {
        if (state.session) {
            meter = state.session->meter;
        }
    });
    return meter;
}

std::optional<double> sessionTempo(const ProTools& proTools)
{
    std::optional<double> tempo;
    proTools.inspect([&](const ProToolsState& state) {
        if (state.session) {
            tempo = state.session->tempo;
        }
    });
    return tempo;
}

// Returns false and changes nothing when no session is open. The meter is stored as given, without
// the number checks applyMeter makes on field text, so the caller must pass usable values.
bool setSessionMeter(ProTools& proTools, TimeSignature meter)
{
    bool set = false;
    proTools.runUserCommand([&](ProToolsState& state) {
        if (state.session) {
            state.session->meter = meter;
            set = true;
        }
        return std::vector<SessionEvent>{};
    });
    return set;
}

// Works like setSessionMeter: the flag is set inside the command, so true means the tempo was
// really stored. The value itself is not checked.
bool setSessionTempo(ProTools& proTools, double tempo)
{
    bool set = false;
    proTools.runUserCommand([&](ProToolsState& state) {
        if (state.session) {
            state.session->tempo = tempo;
            set = true;
        }
        return std::vector<SessionEvent>{};
    });
    return set;
}

} // namespace ptsim
