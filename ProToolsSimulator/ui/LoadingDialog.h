#pragma once

// The question Pro Tools puts up while a session loads (missing files, a session from a newer
// release, plug-ins to find): a dialog window (subrole "AXDialog") in front of its windows,
// titled with the question, an OK button and a Cancel button. Pro Tools may ask the same
// question again, or one question after another: each show replaces the dialog shown with a new
// one of the given title.

#include <ProToolsSimulator/ui/ModalDialog.h>

#include <SystemKit/accessibility/Element.h>

#include <memory>
#include <optional>
#include <string>

namespace ptsim {

class ProToolsInterface;

class LoadingDialog {
public:
    explicit LoadingDialog(ProToolsInterface& ui);
    ~LoadingDialog();
    LoadingDialog(const LoadingDialog&) = delete;
    LoadingDialog& operator=(const LoadingDialog&) = delete;

    // Puts the question up in place of the one shown; false after Pro Tools quit.
    bool show(const std::string& title);
    // Takes it down as Pro Tools does once the load moves on; false when none is shown.
    bool close();
    // The title of the dialog shown; none when none is (answered, closed, or never shown).
    std::optional<std::string> title() const;
    // How the last dialog was answered; none while one is up or before the first answer.
    std::optional<DialogResult> lastAnswer() const;

private:
    struct Shown;
    ProToolsInterface& ui_;
    std::shared_ptr<Shown> shown_;
};

} // namespace ptsim
