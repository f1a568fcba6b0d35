// The finale's greeting and its one action, and showing demo files in the file manager.

#include "OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingFileReveal.h>
#include <Quenda2/onboarding/OnboardingFinaleModel.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace quenda::onboarding;

namespace {

// Tests the end of the tour, meaning the greeting name and the button that completes it, and the
// functions that show demo files in a file manager. The file tests pass in callbacks that record
// their arguments and return an answer the test picks, so no real file manager opens. Their files
// live in a QTemporaryDir, which removes them when the test ends.
TEST(OnboardingFinale, GreetsByTheFirstWordOfTheNameElseTheMailboxElseMaestro)
{
    struct Case {
        const char* name;
        std::optional<FinaleProfile> profile;
        const char* greeting;
    };
    const Case cases[] = {
        {"two words", FinaleProfile{std::string("Ada Lovelace"), "ada@example.com"}, "ada"},
        {"spaces only", FinaleProfile{std::string("   "), "Grace.H@example.com"}, "grace.h"},
        {"no name", FinaleProfile{std::nullopt, "LIN@example.com"}, "lin"},
        {"no at sign", FinaleProfile{std::nullopt, "Someone"}, "someone"},
        {"empty e-mail", FinaleProfile{std::nullopt, ""}, "maestro"},
        {"signed out", std::nullopt, "maestro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(onboardingGreetingName(c.profile), QString::fromLatin1(c.greeting));
    }
}

TEST(OnboardingFinale, StartWorkingFinishesTheTourAndStoresIt)
{
    quenda::onboarding::test::TourHarness tour;
    OnboardingFinaleModel finale;
    finale.setState(tour.state.get());
    // Called before the finale is shown, this must change nothing; the same call after
    // setFinaleVisible hides the finale and completes the tour.
    finale.startWorking();
    EXPECT_FALSE(tour.state->hasCompletedOnboarding()) << "nothing to finish while it is not shown";
    tour.state->setFinaleVisible(true);
    EXPECT_TRUE(finale.visible());
    finale.startWorking();
    EXPECT_FALSE(finale.visible());
    EXPECT_TRUE(tour.state->hasCompletedOnboarding());
}

TEST(OnboardingFileReveal, ShowsExistingFilesSelectedElseOpensTheirFolder)
{
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::ofstream(root / "kick.wav") << "x";
    std::ofstream(root / "snare.wav") << "x";
    // A folder with an audio file's name: it exists but has to be left out, so the file type
    // decides and not the extension.
    std::filesystem::create_directory(root / "folder.wav");
    std::vector<QStringList> shown;
    std::vector<std::filesystem::path> opened;
    // Captured by reference, so changing it later changes what the same callback answers.
    bool managerAnswers = true;
    FileRevealPorts ports;
    ports.showItems = [&](const QStringList& urls) {
        shown.push_back(urls);
        return managerAnswers;
    };
    ports.openFolder = [&](const std::filesystem::path& folder) {
        opened.push_back(folder);
        return true;
    };
    const std::vector<std::filesystem::path> files{root / "kick.wav", root / "missing.wav", root / "folder.wav",
                                                   root / "snare.wav"};
    EXPECT_TRUE(revealFiles(files, ports));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].size(), 2) << "only the regular files that exist";
    EXPECT_TRUE(shown[0][0].startsWith(QStringLiteral("file://")));
    EXPECT_TRUE(opened.empty());

    // When the file manager refuses to show the items, the folder that holds them is opened
    // instead, and that still counts as success. The path is compared in canonical form, as the
    // temporary folder may be reached through a symbolic link.
    managerAnswers = false;
    EXPECT_TRUE(revealFiles(files, ports));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::filesystem::canonical(root));

    EXPECT_FALSE(revealFiles({root / "missing.wav"}, ports));
}

TEST(OnboardingFileReveal, ShowDemoAudioOpensTheFolderOfItsFirstFileThereAndSaysWhatCameOfIt)
{
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_directory(root / "Demo");
    std::ofstream(root / "Demo" / "kick.wav") << "x";
    // Has to exist before the first call, since the log lines of all three calls are compared at
    // the end.
    sk::log::ScopedCapture log;
    std::vector<std::filesystem::path> opened;
    bool opens = true;
    const auto openFolder = [&](const std::filesystem::path& folder) {
        opened.push_back(folder);
        return opens;
    };

    // The missing first path is skipped, and the folder comes from the next file that exists.
    EXPECT_TRUE(openDemoAudioFolder({root / "missing.wav", root / "Demo" / "kick.wav"}, openFolder));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::filesystem::canonical(root / "Demo"));

    opens = false;
    EXPECT_FALSE(openDemoAudioFolder({root / "Demo" / "kick.wav"}, openFolder));
    EXPECT_FALSE(openDemoAudioFolder({root / "missing.wav"}, openFolder));
    // The refused attempt was recorded as the second entry; the call with only a missing file
    // never reached the callback.
    EXPECT_EQ(opened.size(), 2u) << "nothing to open without a file";

    const std::string folder = std::filesystem::canonical(root / "Demo").string();
    const std::vector<std::string> expected{
        "Demo audio: opened its folder in the file manager: " + folder,
        "Demo audio: the file manager did not open its folder: " + folder,
        "Demo audio: none of its files is there to show",
    };
    // One line per call in call order: opened, refused, nothing to show.
    EXPECT_EQ(log.lines("com.velto.Quenda2", "general"), expected);
}

} // namespace
