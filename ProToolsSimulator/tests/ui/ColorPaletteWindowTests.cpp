#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <ProToolsSimulator/model/ColorPalette.h>
#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/ui/ColorPaletteWindow.h>

namespace ptsim::test {
namespace {

using Options = ColorPaletteWindow::Options;

class ColorPaletteWindowTest : public InterfaceTest {
protected:
    // A session with Kick and Snare selected and Bass not, each holding one clip.
    void openSessionWithTracks()
    {
        openSession();
        for (const char* name : {"Kick", "Snare", "Bass"}) {
            createTrack(name);
        }
        sim.proTools.editSession([](Session& session) {
            for (const Track& track : session.tracks) {
                Clip clip;
                clip.id = "clip-" + track.name;
                clip.name = track.name + "_01";
                clip.trackId = track.id;
                clip.length = 48000;
                session.clips.push_back(clip);
            }
        });
        selectTracks({"Kick", "Snare"});
    }

    std::shared_ptr<ColorPaletteWindow> install(Options options = {})
    {
        auto palette = std::make_shared<ColorPaletteWindow>(std::move(options));
        EXPECT_TRUE(ui->addMenuItem(ColorPaletteWindow::menuItem(palette)));
        return palette;
    }

    void pressMenuItem()
    {
        const auto item = menuItemAtPath({"Window", "Color Palette"});
        ASSERT_TRUE(item);
        EXPECT_TRUE(ax::performAction(*item, ax::action::press));
    }

    void clickAt(const ColorPaletteWindow& palette, ax::Point point)
    {
        const auto window = palette.window();
        ASSERT_TRUE(window);
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, {point.x, point.y}),
                  *window);
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseUp, sk::mouseButton::left, {point.x, point.y}),
                  *window);
    }

    // The colour GetColorPalette reports at a 1-based palette index.
    std::string reportedColour(int index)
    {
        const Json palette = sim.expectOk(ptsl::CId_GetColorPalette, {{"color_palette_target", "CPTarget_Tracks"}});
        return palette.at("color_list").at(static_cast<std::size_t>(index - 1)).get<std::string>();
    }

    struct Colours {
        std::map<std::string, std::string> tracks; // name → "#AARRGGBB"
        std::map<std::string, std::string> clips;  // track name → colour, "-" for its track's
    };
    Colours colours() const
    {
        Colours seen;
        sim.proTools.inspect([&](const ProToolsState& state) {
            for (const Track& track : state.session->tracks) {
                seen.tracks[track.name] = colourText(track.argb);
            }
            for (const Clip& clip : state.session->clips) {
                const Track* track = state.session->trackWithId(clip.trackId);
                seen.clips[track != nullptr ? track->name : "?"] = clip.argb ? colourText(*clip.argb) : "-";
            }
        });
        return seen;
    }

    static ax::Point centre(const ax::Element& element)
    {
        const auto position = ax::pointAttribute(element, ax::attribute::position);
        const auto size = ax::sizeAttribute(element, ax::attribute::size);
        EXPECT_TRUE(position && size);
        if (!position || !size) {
            return {};
        }
        return {position->x + size->width / 2, position->y + size->height / 2};
    }
};

TEST_F(ColorPaletteWindowTest, TheMenuItemOpensTheWindowInFrontAndClosesIt)
{
    // GIVEN Pro Tools with a session
    openSessionWithTracks();
    const auto palette = install();

    // WHEN Window > Color Palette is pressed THEN the window opens in front, focused
    pressMenuItem();
    const auto windows = ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{});
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(ax::textAttribute(windows[0], ax::attribute::title), "Color Palette");
    EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), windows[0]);
    ASSERT_TRUE(palette->window());
    EXPECT_EQ(windows[0].id(), *palette->window());

    // AND it stays open while time passes and the state changes
    time.advance(std::chrono::seconds(5));
    selectTracks({"Bass"});
    EXPECT_TRUE(windowTitled("Color Palette"));

    // WHEN it is pressed again THEN the window goes; a third press brings it back
    pressMenuItem();
    EXPECT_FALSE(windowTitled("Color Palette"));
    EXPECT_FALSE(palette->window());
    pressMenuItem();
    EXPECT_TRUE(windowTitled("Color Palette"));
}

TEST_F(ColorPaletteWindowTest, TheBuiltInMenuItemTogglesAPaletteToo)
{
    // GIVEN Pro Tools as it starts WHEN its Window > Color Palette is pressed twice
    pressMenuItem();
    // THEN a palette window opened, holding the palette view, and went again
    const auto window = windowTitled("Color Palette");
    ASSERT_TRUE(window);
    EXPECT_TRUE(childTitled(*window, "Color Palette View"));
    pressMenuItem();
    EXPECT_FALSE(windowTitled("Color Palette"));
}

TEST_F(ColorPaletteWindowTest, CellsAreRowsOfTheReportedPaletteWhereProToolsFixedGeometryPoints)
{
    // GIVEN the palette window open
    const auto palette = install();
    pressMenuItem();
    const auto view = palette->view();
    ASSERT_TRUE(view);

    // THEN its view lists 3 rows of 23 cells (69 reported colours)
    EXPECT_EQ(ColorPaletteWindow::columns(), 23);
    const auto rows = ax::elementListAttribute(element(*view), ax::attribute::rows);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    for (const ax::Element& row : *rows) {
        EXPECT_EQ(ax::textAttribute(row, ax::attribute::role), "AXRow");
        EXPECT_EQ(children(row).size(), 23u);
    }
    // AND each cell's centre lies 20 + 23 × (column − 1) right of and 65 + 17 × (row − 1) below the corner
    const ax::Point corner = palette->frame().position;
    struct Case {
        int row;
        int column;
    };
    for (const Case c : {Case{1, 1}, Case{2, 5}, Case{3, 23}}) {
        SCOPED_TRACE(std::to_string(c.row) + "_" + std::to_string(c.column));
        const ax::Element cell =
            children((*rows)[static_cast<std::size_t>(c.row - 1)]).at(static_cast<std::size_t>(c.column - 1));
        EXPECT_EQ(ax::textAttribute(cell, ax::attribute::role), "AXCell");
        const ax::Point at = centre(cell);
        EXPECT_DOUBLE_EQ(at.x - corner.x, 20 + 23.0 * (c.column - 1));
        EXPECT_DOUBLE_EQ(at.y - corner.y, 65 + 17.0 * (c.row - 1));
    }
}

TEST_F(ColorPaletteWindowTest, PressesAndClicksColourTheSelectedTracksWithTheReportedColour)
{
    struct Case {
        const char* name;
        bool click;             // a click at the control's centre instead of AXPress
        std::optional<int> row; // none: the "None" control
        std::optional<int> column;
    };
    const std::vector<Case> cases = {
        {"pressCell", false, 1, 1},
        {"clickCell", true, 3, 23},
        {"pressNone", false, std::nullopt, std::nullopt},
        {"clickNone", true, std::nullopt, std::nullopt},
    };
    openSessionWithTracks();
    const auto palette = install();
    pressMenuItem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN every track coloured with palette colour 10
        sim.proTools.editSession([](Session& session) {
            for (Track& track : session.tracks) {
                track.colorIndex = 10;
                track.argb = *paletteColour(10);
            }
        });
        const std::string before = colourText(*paletteColour(10));
        // WHEN the cell or None is pressed or clicked
        const auto control = c.row ? palette->cell(*c.row, *c.column) : palette->noneControl();
        ASSERT_TRUE(control);
        if (c.click) {
            clickAt(*palette, centre(element(*control)));
        } else {
            EXPECT_TRUE(ax::performAction(element(*control), ax::action::press));
        }
        // THEN the selected tracks read the colour GetColorPalette reports for that cell (or None's)
        const std::string wanted =
            c.row ? reportedColour(ColorPaletteWindow::paletteIndex(*c.row, *c.column)) : colourText(noneColour);
        const Colours seen = colours();
        EXPECT_EQ(seen.tracks.at("Kick"), wanted);
        EXPECT_EQ(seen.tracks.at("Snare"), wanted);
        EXPECT_EQ(seen.tracks.at("Bass"), before);
        EXPECT_EQ(seen.clips.at("Kick"), "-");
    }
    EXPECT_EQ(palette->applyToGestures(), 0u);
}

TEST_F(ColorPaletteWindowTest, WithClipsInTracksTheClipsOfTheSelectedTracksTakeTheColour)
{
    // GIVEN the pop-up reading "Clips in Tracks"
    openSessionWithTracks();
    Options options;
    options.applyTo = "Clips in Tracks";
    const auto palette = install(options);
    pressMenuItem();
    const std::string trackColour = colours().tracks.at("Kick");

    // WHEN cell 2_5 is pressed
    ASSERT_TRUE(palette->cell(2, 5));
    EXPECT_TRUE(ax::performAction(element(*palette->cell(2, 5)), ax::action::press));

    // THEN the selected tracks' clips take colour 28; the tracks and the other clips keep theirs
    const Colours seen = colours();
    EXPECT_EQ(ColorPaletteWindow::paletteIndex(2, 5), 28);
    EXPECT_EQ(seen.clips.at("Kick"), reportedColour(28));
    EXPECT_EQ(seen.clips.at("Snare"), reportedColour(28));
    EXPECT_EQ(seen.clips.at("Bass"), "-");
    EXPECT_EQ(seen.tracks.at("Kick"), trackColour);
}

TEST_F(ColorPaletteWindowTest, TheApplyToPopUpTakesWritesAsConfigured)
{
    struct Case {
        const char* name;
        ColorPaletteWindow::ApplyToWrites writes;
        bool settable;
        bool accepted;
        const char* after;
    };
    using W = ColorPaletteWindow::ApplyToWrites;
    const std::vector<Case> cases = {
        {"stick", W::stick, true, true, "Clips in Tracks"},
        {"refused", W::refused, false, false, "Tracks"},
        {"ignored", W::ignored, true, true, "Tracks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the pop-up reading "Tracks"
        Options options;
        options.applyToWrites = c.writes;
        const auto palette = install(options);
        pressMenuItem();
        ASSERT_TRUE(palette->applyToPopUp());
        const ax::Element popUp = element(*palette->applyToPopUp());
        EXPECT_EQ(ax::textAttribute(popUp, ax::attribute::value), "Tracks");
        // WHEN "Clips in Tracks" is written
        EXPECT_EQ(ax::isAttributeSettable(popUp, ax::attribute::value), c.settable);
        EXPECT_EQ(ax::setAttributeValue(popUp, ax::attribute::value, ax::Value("Clips in Tracks")), c.accepted);
        // THEN it reads as configured, and a value it does not offer is refused
        EXPECT_EQ(ax::textAttribute(popUp, ax::attribute::value), c.after);
        EXPECT_EQ(palette->applyTo(), c.after);
        EXPECT_FALSE(ax::setAttributeValue(popUp, ax::attribute::value, ax::Value("Everything")));
        pressMenuItem();
    }
}

TEST_F(ColorPaletteWindowTest, ThePopUpIsMarkedAsConfiguredAndCountsGestures)
{
    struct Case {
        const char* name;
        ColorPaletteWindow::ApplyToMark mark;
        const char* identifier;
        const char* title;
        const char* description;
    };
    using M = ColorPaletteWindow::ApplyToMark;
    const std::vector<Case> cases = {
        {"identifier", M::identifier, "CPSl", "", nullptr},
        {"selectorTitle", M::selectorTitle, nullptr, "ColorPaletteSelectorView", nullptr},
        {"applyTitle", M::applyTitle, nullptr, "Apply to:", nullptr},
        {"description", M::description, nullptr, "", "Apply to"},
    };
    const auto optionalText = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.applyToMark = c.mark;
        const auto palette = install(options);
        pressMenuItem();
        ASSERT_TRUE(palette->applyToPopUp());
        const ax::Element popUp = element(*palette->applyToPopUp());
        EXPECT_EQ(ax::textAttribute(popUp, ax::attribute::role), "AXPopUpButton");
        EXPECT_EQ(ax::textAttribute(popUp, ax::attribute::identifier), optionalText(c.identifier));
        EXPECT_EQ(ax::textAttribute(popUp, ax::attribute::title), optionalText(c.title));
        EXPECT_EQ(ax::textAttribute(popUp, "AXDescription"), optionalText(c.description));
        EXPECT_TRUE(ax::performAction(popUp, ax::action::press));
        EXPECT_EQ(palette->applyToGestures(), 1u);
        pressMenuItem();
    }
    // AND without a pop-up, none is shown
    Options absent;
    absent.applyToMark = M::absent;
    const auto palette = install(absent);
    pressMenuItem();
    EXPECT_FALSE(palette->applyToPopUp());
    EXPECT_TRUE(childTitles(element(*palette->window()), "AXPopUpButton").empty());
}

TEST_F(ColorPaletteWindowTest, VariantsHideRowsFramesAndTheNoneButton)
{
    // GIVEN a palette whose view has no rows, one whose cells have no frame and cannot be pressed,
    // and one whose None is a static text
    openSessionWithTracks();
    {
        Options options;
        options.viewHasRows = false;
        options.viewFrame = WindowFrame{{8, 50}, {460, 60}};
        const auto palette = install(options);
        pressMenuItem();
        ASSERT_TRUE(palette->view());
        const ax::Element view = element(*palette->view());
        EXPECT_FALSE(ax::elementListAttribute(view, ax::attribute::rows));
        EXPECT_TRUE(children(view).empty());
        EXPECT_EQ(ax::pointAttribute(view, ax::attribute::position), (ax::Point{408, 350}));
        EXPECT_EQ(ax::sizeAttribute(view, ax::attribute::size), (ax::Size{460, 60}));
        // WHEN the drawn grid is clicked at cell 2_5's middle THEN the tracks take colour 28
        clickAt(*palette, {408 + 90, 350 + 30});
        EXPECT_EQ(colours().tracks.at("Kick"), reportedColour(28));
        pressMenuItem();
    }
    {
        Options options;
        options.cellsHaveFrames = false;
        options.cellsPressable = false;
        options.cellRole = "AXButton";
        const auto palette = install(options);
        pressMenuItem();
        ASSERT_TRUE(palette->cell(1, 1));
        const ax::Element cell = element(*palette->cell(1, 1));
        EXPECT_EQ(ax::textAttribute(cell, ax::attribute::role), "AXButton");
        EXPECT_FALSE(ax::pointAttribute(cell, ax::attribute::position));
        EXPECT_FALSE(ax::sizeAttribute(cell, ax::attribute::size));
        EXPECT_FALSE(ax::performAction(cell, ax::action::press));
        pressMenuItem();
    }
    {
        Options options;
        options.noneRole = "AXStaticText";
        options.noneTitle = " None ";
        options.hasView = false;
        const auto palette = install(options);
        pressMenuItem();
        ASSERT_TRUE(palette->noneControl());
        EXPECT_EQ(ax::textAttribute(element(*palette->noneControl()), ax::attribute::role), "AXStaticText");
        EXPECT_EQ(ax::textAttribute(element(*palette->noneControl()), ax::attribute::title), " None ");
        EXPECT_FALSE(childTitled(element(*palette->window()), "Color Palette View"));
        // WHEN the fixed geometry's cell 3_23 is clicked THEN the palette is drawn there all the same
        const ax::Point corner = palette->frame().position;
        clickAt(*palette, {corner.x + 526, corner.y + 99});
        EXPECT_EQ(colours().tracks.at("Snare"), reportedColour(69));
        EXPECT_EQ(palette->clicks(), (std::vector<ax::Point>{{corner.x + 526, corner.y + 99}}));
    }
}

} // namespace
} // namespace ptsim::test
