/*
 * Builds and compares the gates that end tour steps, picks the demo pointer's gesture, and holds
 * the list in which blocks are looked up. Each gate factory starts from a default gate and fills
 * in only its kind and, for the valued kinds, the one matching field. Equality relies on that
 * pairing, since it reads just the field that belongs to the kind.
 */
#include <Quenda2/onboarding/OnboardingStep.h>

namespace quenda::onboarding {

OnboardingGate OnboardingGate::navigatedTo(AppState state)
{
    OnboardingGate gate;
    gate.kind = Kind::navigated;
    gate.screen = state;
    return gate;
}

OnboardingGate OnboardingGate::importPaneIs(ImportPane pane)
{
    OnboardingGate gate;
    gate.kind = Kind::importPane;
    gate.importPane = pane;
    return gate;
}

OnboardingGate OnboardingGate::exportPaneIs(ExportPane pane)
{
    OnboardingGate gate;
    gate.kind = Kind::exportPane;
    gate.exportPane = pane;
    return gate;
}

OnboardingGate OnboardingGate::settingsPaneIs(SettingsSection section)
{
    OnboardingGate gate;
    gate.kind = Kind::settingsPane;
    gate.section = section;
    return gate;
}

OnboardingGate OnboardingGate::of(Kind kind)
{
    OnboardingGate gate;
    gate.kind = kind;
    return gate;
}

bool OnboardingGate::operator==(const OnboardingGate& other) const
{
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::navigated:
        return screen == other.screen;
    case Kind::importPane:
        return importPane == other.importPane;
    case Kind::exportPane:
        return exportPane == other.exportPane;
    case Kind::settingsPane:
        return section == other.section;
    // Kinds without a value are equal once the kinds match. A new kind that carries a value needs
    // its own case, or two gates with different values would compare equal here.
    default:
        return true;
    }
}

OnboardingDemoGesture OnboardingStep::demoGesture() const
{
    const auto& overrides = OnboardingTuning::gestureOverrides();
    if (const auto found = overrides.find(id); found != overrides.end()) {
        return found->second;
    }
    return gate.kind == OnboardingGate::Kind::none ? OnboardingDemoGesture::select : OnboardingDemoGesture::click;
}

const std::vector<OnboardingBlock>& OnboardingBlock::all()
{
    // The list holds copies of the blocks, so a pointer from find() differs from the address of
    // importBlock(). It stays valid until program exit because the list is static and const.
    static const std::vector<OnboardingBlock> blocks{importBlock(), organizeBlock(), exportBlock(),
                                                     importSettingsBlock(), exportSettingsBlock()};
    return blocks;
}

const OnboardingBlock* OnboardingBlock::find(std::string_view id)
{
    for (const OnboardingBlock& block : all()) {
        if (block.id == id) {
            return &block;
        }
    }
    return nullptr;
}

} // namespace quenda::onboarding
