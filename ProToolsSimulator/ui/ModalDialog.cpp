/*
 * Turns a dialog description into accessibility elements and keeps the geometry, field text and
 * focus needed to drive them afterwards. The constructor does all the layout in one pass: rows of
 * text and fields from the top down, then the height they add up to, then the buttons along the
 * bottom edge. The lookups by point or outcome return indexes into the button and field lists, and
 * those lists are filled only during construction. Changing a field's text does not reach the tree
 * until showField is called for it.
 */
#include <ProToolsSimulator/ui/ModalDialog.h>

#include <SystemKit/accessibility/Names.h>

#include <algorithm>

namespace ptsim {

namespace ax = sk::ax;

namespace {

constexpr double width = 480;
constexpr double margin = 20;
constexpr double lineHeight = 24;
constexpr double buttonWidth = 90;
constexpr double buttonHeight = 24;

// Half-open on both axes, so two boxes that share an edge never both claim a point. A button at x
// 370 with width 90 takes 370 up to, but not including, 460.
bool inside(ax::Point point, ax::Point position, ax::Size size)
{
    return point.x >= position.x && point.x < position.x + size.width && point.y >= position.y
           && point.y < position.y + size.height;
}

} // namespace

// The body reads spec_ and not the parameter, which has been moved from by then.
ModalDialog::ModalDialog(ax::TreeBackend& tree, ax::Pid pid, ax::ElementId parent, ax::Point position, DialogSpec spec,
                         DialogCallback onClose)
    : tree_(tree)
    , pid_(pid)
    , parent_(parent)
    , spec_(std::move(spec))
    , onClose_(std::move(onClose))
{
    const bool sheet = spec_.kind == DialogKind::sheet;
    element_ =
        tree_.addChild(pid_, parent_, sheet ? "AXSheet" : std::string(ax::role::window), spec_.title).value_or(0);
    // Element 0 stands for "not made": isBuilt() then reports false, and the button and field
    // lists stay empty, so the lookups find nothing.
    if (element_ == 0) {
        return;
    }
    // Subrole, main and minimized are set on windows only; a sheet is told apart by its role.
    if (!sheet) {
        tree_.setAttribute(pid_, element_, ax::attribute::subrole,
                           spec_.kind == DialogKind::systemDialog ? "AXSystemDialog" : "AXDialog");
        tree_.setAttribute(pid_, element_, ax::attribute::main, false);
        tree_.setAttribute(pid_, element_, ax::attribute::minimized, false);
    }
    tree_.setAttribute(pid_, element_, "AXModal", true);

    // y is the top of the next free row. It starts 30 below the top edge, which leaves room for
    // the close button (4 down, 14 high).
    double y = position.y + 30;
    for (const std::string& text : spec_.texts) {
        const auto id = tree_.addChild(pid_, element_, "AXStaticText").value_or(0);
        tree_.setAttribute(pid_, id, ax::attribute::value, text);
        tree_.setAttribute(pid_, id, ax::attribute::position, ax::Point{position.x + margin, y});
        tree_.setAttribute(pid_, id, ax::attribute::size, ax::Size{width - 2 * margin, lineHeight});
        y += lineHeight;
    }
    for (const DialogSpec::Field& wanted : spec_.fields) {
        TextField field{tree_.addChild(pid_, element_, "AXTextField", wanted.title).value_or(0),
                        EditableText(wanted.value),
                        {position.x + margin, y},
                        {width - 2 * margin, lineHeight}};
        // These three attributes are marked writable so that a client can type into, select in and
        // focus the field through the tree. Applying such a write to the EditableText is left to
        // the dialog's owner.
        for (const auto attribute : {ax::attribute::value, ax::attribute::selectedText, ax::attribute::focused}) {
            tree_.setSettable(pid_, field.element, attribute);
        }
        tree_.setAttribute(pid_, field.element, ax::attribute::position, field.position);
        tree_.setAttribute(pid_, field.element, ax::attribute::size, field.size);
        tree_.setAttribute(pid_, field.element, ax::attribute::focused, false);
        fields_.push_back(std::move(field));
        // Has to follow the push_back, because showField reads the text from fields_ and the local
        // field has been moved from.
        showField(fields_.size() - 1);
        y += lineHeight + 8;
    }

    // Known only once every row is placed. With one text and one field, y ends 30 + 24 + 32 = 86
    // below the top, so the height is 86 + 20 + 24 + 20 = 150 and the buttons start at 106.
    const double height = y - position.y + margin + buttonHeight + margin;
    tree_.setAttribute(pid_, element_, ax::attribute::position, position);
    tree_.setAttribute(pid_, element_, ax::attribute::size, ax::Size{width, height});

    // Buttons from the right edge leftwards: default, cancel, then the others.
    std::vector<std::pair<std::string, DialogOutcome>> wanted;
    if (!spec_.defaultButton.empty()) {
        wanted.emplace_back(spec_.defaultButton, DialogOutcome::defaultButton);
    }
    if (!spec_.cancelButton.empty()) {
        wanted.emplace_back(spec_.cancelButton, DialogOutcome::cancelButton);
    }
    for (const std::string& other : spec_.otherButtons) {
        wanted.emplace_back(other, DialogOutcome::otherButton);
    }
    // Each button is placed leftwards from this edge, then the edge moves by a button and a gap of
    // 10. For a dialog at x 0 it starts at 460, so the first button sits at 370, the second at 270
    // and the third at 170.
    double right = position.x + width - margin;
    const double buttonsY = position.y + height - margin - buttonHeight;
    for (const auto& [title, outcome] : wanted) {
        Button button{tree_.addChild(pid_, element_, "AXButton", title).value_or(0),
                      title,
                      outcome,
                      {right - buttonWidth, buttonsY},
                      {buttonWidth, buttonHeight}};
        right -= buttonWidth + 10;
        buttons_.push_back(std::move(button));
    }
    // Added last and outside the row, in the top left corner. Its title stays empty.
    if (spec_.closeButton) {
        Button button{tree_.addChild(pid_, element_, "AXButton").value_or(0),
                      {},
                      DialogOutcome::closeButton,
                      {position.x + 8, position.y + 4},
                      {14, 14}};
        tree_.setAttribute(pid_, button.element, ax::attribute::subrole, "AXCloseButton");
        buttons_.push_back(std::move(button));
    }
    for (const Button& button : buttons_) {
        tree_.setAttribute(pid_, button.element, ax::attribute::position, button.position);
        tree_.setAttribute(pid_, button.element, ax::attribute::size, button.size);
        tree_.setAttribute(pid_, button.element, "AXEnabled", true);
    }
    // Points the dialog's own attribute at the matching button, and sets nothing when the dialog
    // has no button of that outcome. It must run after buttons_ is complete, since it looks the
    // button up there.
    const auto link = [&](DialogOutcome outcome, std::string_view attribute) {
        if (const auto index = buttonWithOutcome(outcome)) {
            tree_.setAttribute(pid_, element_, attribute, ax::Element(nullptr, pid_, buttons_[*index].element));
        }
    };
    link(DialogOutcome::defaultButton, "AXDefaultButton");
    link(DialogOutcome::cancelButton, "AXCancelButton");
    link(DialogOutcome::closeButton, "AXCloseButton");
    setFocusedField(fields_.empty() ? std::nullopt : std::optional<std::size_t>(0));
}

// The old field is cleared before the new one is set, so at most one field reads as focused, and
// focusing the same field again leaves it focused. An index past the end counts as no field.
void ModalDialog::setFocusedField(std::optional<std::size_t> field)
{
    if (focused_ && *focused_ < fields_.size()) {
        tree_.setAttribute(pid_, fields_[*focused_].element, ax::attribute::focused, false);
    }
    focused_ = field && *field < fields_.size() ? field : std::nullopt;
    if (focused_) {
        tree_.setAttribute(pid_, fields_[*focused_].element, ax::attribute::focused, true);
    }
}

// The count is never reset. With escapesToClose at 2, the first Escape returns false and the
// second returns true. Escapes are not counted when the dialog does not close on them.
bool ModalDialog::escapeCloses()
{
    if (!spec_.closesOnEscape) {
        return false;
    }
    ++escapes_;
    return escapes_ >= spec_.escapesToClose;
}

// Gives the first match. Several buttons can share the otherButton outcome, so for that one it
// finds only the first of them.
std::optional<std::size_t> ModalDialog::buttonWithOutcome(DialogOutcome outcome) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].outcome == outcome) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> ModalDialog::buttonAt(ax::Point point) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (inside(point, buttons_[i].position, buttons_[i].size)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> ModalDialog::fieldAt(ax::Point point) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (inside(point, fields_[i].position, fields_[i].size)) {
            return i;
        }
    }
    return std::nullopt;
}

// Must be called after each change to a field's text, or the tree keeps showing the old value,
// selection and count. An index out of range throws, because of at().
void ModalDialog::showField(std::size_t field)
{
    const TextField& shown = fields_.at(field);
    tree_.setAttribute(pid_, shown.element, ax::attribute::value, shown.text.value());
    tree_.setAttribute(pid_, shown.element, ax::attribute::selectedText, shown.text.selectedText());
    tree_.setAttribute(pid_, shown.element, "AXNumberOfCharacters", static_cast<double>(shown.text.characterCount()));
}

// Copies the field texts as they are at the call, in the order of the spec's fields. The button
// title is taken from the caller unchecked.
DialogResult ModalDialog::result(DialogOutcome outcome, const std::string& button) const
{
    DialogResult result{outcome, button, {}};
    for (const TextField& field : fields_) {
        result.fieldValues.push_back(field.text.value());
    }
    return result;
}

// Only the tree changes: element_ and the lists keep their old ids, so isBuilt() stays true and
// result() still works afterwards.
void ModalDialog::remove()
{
    tree_.removeElement(pid_, element_);
}

} // namespace ptsim
