// How the waveform views lay out channel lanes and which renderer they use, from the request, the
// machine and "VEDITOR_WAVEFORM_BACKEND".

#include <vEditorEngine/document/Waveform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using ve::WaveformRenderingBackend;
using ve::WaveformRenderingBackendResolved;
using ve::ChannelLayout::Lane;
namespace Backends = ve::WaveformRenderingBackends;

const char* const variable = "VEDITOR_WAVEFORM_BACKEND";

TEST(ChannelLayout, LanesShareTheHeightLessTheSpacing)
{
    struct Row {
        int channel;
        int count;
        double height;
        double spacing;
        Lane expected;
    };
    for (const Row& row : {
             Row{0, 1, 80, 10, {0, 80}},
             Row{0, 2, 100, 4, {0, 48}},
             Row{1, 2, 100, 4, {52, 48}},
             Row{2, 3, 90, 0, {60, 30}},
             Row{1, 2, 10, 20, {20, 0}}, // spacing larger than the height: lanes of height 0
             Row{0, 2, 0, 0, {0, 0}},
             Row{0, 0, 100, 4, {0, 0}},
             Row{1, -1, 100, 4, {0, 0}},
         }) {
        const Lane lane = ve::ChannelLayout::lane(row.channel, row.count, row.height, row.spacing);
        EXPECT_EQ(lane, row.expected) << "lane " << row.channel << " of " << row.count << " in " << row.height
                                      << " spaced " << row.spacing << ": " << lane.offset << ", " << lane.height;
    }
}

TEST(WaveformRenderingBackend, ResolvedFromTheVariableTheRequestAndTheMachine)
{
    using R = WaveformRenderingBackend;
    using Resolved = WaveformRenderingBackendResolved;
    struct Row {
        std::optional<std::string> value;
        R requested;
        bool gpu;
        Resolved expected;
    };
    const Row rows[] = {
        // Unset: the GPU renderer when there is one and the view does not ask for shapes.
        {std::nullopt, R::automatic, true, Resolved::metal},
        {std::nullopt, R::metal, true, Resolved::metal},
        {std::nullopt, R::shapeLayers, true, Resolved::shapeLayers},
        {std::nullopt, R::automatic, false, Resolved::shapeLayers},
        {std::nullopt, R::metal, false, Resolved::shapeLayers},
        // "metal" in any case overrides the request, but needs the renderer.
        {"METAL", R::automatic, false, Resolved::shapeLayers},
        {"Metal", R::shapeLayers, true, Resolved::metal},
        {"metal", R::shapeLayers, false, Resolved::shapeLayers},
        // "shape" in any case always gives shapes.
        {"Shape", R::metal, true, Resolved::shapeLayers},
        {"SHAPE", R::automatic, true, Resolved::shapeLayers},
        // Any other word is as if unset.
        {"vulkan", R::automatic, true, Resolved::metal},
        {"vulkan", R::shapeLayers, true, Resolved::shapeLayers},
        {"shapeLayers", R::automatic, true, Resolved::metal},
        {" metal", R::shapeLayers, true, Resolved::shapeLayers},
        {"", R::automatic, true, Resolved::metal},
    };
    for (const Row& row : rows) {
        std::vector<std::string> asked;
        const auto environment = [&](const std::string& name) {
            asked.push_back(name);
            return row.value;
        };
        EXPECT_EQ(Backends::fromEnvironment(row.requested, row.gpu, environment), row.expected)
            << "\"" << row.value.value_or("(unset)") << "\", requested " << static_cast<int>(row.requested)
            << (row.gpu ? ", GPU" : ", no GPU");
        EXPECT_EQ(asked, std::vector<std::string>{variable});
    }
}

TEST(WaveformRenderingBackend, TheDebugOverlayIsOnOnlyForOneExactly)
{
    struct Row {
        std::optional<std::string> value;
        bool expected;
    };
    const Row rows[] = {
        {"1", true}, {std::nullopt, false}, {"0", false}, {"", false}, {" 1", false}, {"1 ", false}, {"true", false},
        {"01", false},
    };
    for (const Row& row : rows) {
        std::vector<std::string> asked;
        const auto environment = [&](const std::string& name) {
            asked.push_back(name);
            return row.value;
        };
        EXPECT_EQ(Backends::debugOverlayFromEnvironment(environment), row.expected)
            << "\"" << row.value.value_or("(unset)") << "\"";
        EXPECT_EQ(asked, std::vector<std::string>{"VEDITOR_WAVEFORM_DEBUG_OVERLAY"});
    }
}

TEST(WaveformRenderingBackend, ProcessEnvironmentReadsTheVariable)
{
    // GIVEN the variable's value before the test, to put back
    const char* before = std::getenv(variable);
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;

    // WHEN the process sets it to "Shape", THEN a view asking for the GPU renderer gets shapes
    ::setenv(variable, "Shape", 1);
    EXPECT_EQ(Backends::processEnvironment(variable), "Shape");
    EXPECT_EQ(Backends::fromEnvironment(WaveformRenderingBackend::metal, true, Backends::processEnvironment),
              WaveformRenderingBackendResolved::shapeLayers);

    // WHEN it is unset, THEN the request holds
    ::unsetenv(variable);
    EXPECT_EQ(Backends::processEnvironment(variable), std::nullopt);
    EXPECT_EQ(Backends::fromEnvironment(WaveformRenderingBackend::metal, true, Backends::processEnvironment),
              WaveformRenderingBackendResolved::metal);

    if (saved) {
        ::setenv(variable, saved->c_str(), 1);
    }
}

} // namespace
