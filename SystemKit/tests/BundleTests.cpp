// An application bundle on disk: whether a folder is one, its localizations and its development
// region, and the platform's choice of localization for a user's languages.

#include <SystemKit/coding/Plist.h>
#include <SystemKit/workspace/Bundle.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sk::Bundle;

class BundleTest : public ::testing::Test {
protected:
    fs::path root() const { return fs::path(temp.path().toStdString()); }

    fs::path makeBundle(const std::vector<std::string>& lprojs = {})
    {
        const fs::path bundle = root() / "Pro Tools.app";
        fs::create_directories(bundle / "Contents" / "Resources");
        for (const std::string& name : lprojs) {
            fs::create_directories(bundle / "Contents" / "Resources" / (name + ".lproj"));
        }
        return bundle;
    }

    static void writeFile(const fs::path& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    QTemporaryDir temp;
};

TEST_F(BundleTest, OnlyAFolderWithContentsOpensAsABundle)
{
    // GIVEN a missing path, a file, a plain folder and a folder with Contents
    fs::create_directories(root() / "Plain");
    writeFile(root() / "file.app", "not a folder");
    const fs::path bundle = makeBundle();
    struct Case {
        fs::path path;
        bool opens;
    };
    const std::vector<Case> cases = {
        {root() / "Missing.app", false},
        {root() / "file.app", false},
        {root() / "Plain", false},
        {bundle, true},
        {fs::path(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // WHEN it is opened THEN only the bundle folder opens, at its path
        const auto opened = Bundle::open(c.path);
        EXPECT_EQ(opened.has_value(), c.opens);
        if (opened) {
            EXPECT_EQ(opened->path(), c.path);
        }
    }
}

TEST_F(BundleTest, LocalizationsAreTheLprojFoldersInPlainCharacterOrder)
{
    // GIVEN a bundle whose resources hold localization folders, a file named like one and other folders
    const fs::path path = makeBundle({"fr", "ja", "en", "Base", "de", "en-GB", "zh_Hans"});
    writeFile(path / "Contents" / "Resources" / "it.lproj", "a file");
    fs::create_directories(path / "Contents" / "Resources" / "Images");
    fs::create_directories(path / "Contents" / "Resources" / ".lproj");
    // WHEN its localizations are read
    const auto bundle = Bundle::open(path);
    ASSERT_TRUE(bundle);
    // THEN they are the folders' names, "Base" included, uppercase before lowercase
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string>{"Base", "de", "en", "en-GB", "fr", "ja", "zh_Hans"}));
}

TEST_F(BundleTest, ABundleWithoutResourcesHasNoLocalizations)
{
    const fs::path path = root() / "Bare.app";
    fs::create_directories(path / "Contents");
    const auto bundle = Bundle::open(path);
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->localizations().empty());
}

TEST_F(BundleTest, TheDevelopmentLocalizationIsTheInfoPlistsRegion)
{
    const auto binary = [](std::optional<sk::coding::Value> region) {
        sk::coding::Object info;
        info.append("CFBundleIdentifier", "com.avid.ProTools");
        if (region) {
            info.append("CFBundleDevelopmentRegion", std::move(*region));
        }
        const sk::Data bytes = sk::coding::writeBinaryPlist(sk::coding::Value(std::move(info)));
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>CFBundleDevelopmentRegion</key><string>en</string></dict></plist>
)";
    struct Case {
        const char* name;
        std::optional<std::string> infoPlist; // none: no file
        std::optional<std::string> region;
    };
    const std::vector<Case> cases = {
        {"xml", xml, "en"},
        {"binary", binary(sk::coding::Value("fr")), "fr"},
        {"regionNotText", binary(sk::coding::Value(3)), std::nullopt},
        {"noRegion", binary(std::nullopt), std::nullopt},
        {"corrupt", std::string("bplist00 broken"), std::nullopt},
        {"noInfoPlist", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a bundle with that Info.plist
        const fs::path path = makeBundle();
        fs::remove(path / "Contents" / "Info.plist");
        if (c.infoPlist) {
            writeFile(path / "Contents" / "Info.plist", *c.infoPlist);
        }
        // WHEN its development localization is read THEN it is the region when it is text
        const auto bundle = Bundle::open(path);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->developmentLocalization(), c.region);
    }
}

TEST(BundlePreferredLocalizations, TheFirstPreferenceWithAMatchDecides)
{
    struct Case {
        std::vector<std::string> localizations;
        std::vector<std::string> preferences;
        std::vector<std::string> chosen;
    };
    const std::vector<Case> cases = {
        // equal ignoring case first, then the same base code
        {{"en", "fr"}, {"fr-CA"}, {"fr"}},
        {{"en", "en-GB", "fr"}, {"EN-gb"}, {"en-GB"}},
        {{"en", "en-GB"}, {"en-AU"}, {"en"}},
        {{"pt_BR", "pt-PT"}, {"pt-PT"}, {"pt-PT"}},
        {{"pt_BR", "de"}, {"pt"}, {"pt_BR"}},
        // a later preference when the first has none
        {{"en", "de"}, {"ja", "de-AT", "en"}, {"de"}},
        // nothing matches, or nothing preferred: the first localization
        {{"ja", "en"}, {"ko"}, {"ja"}},
        {{"de", "en"}, {}, {"de"}},
        // no localizations: no answer
        {{}, {"en"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.localizations) + " for " + ::testing::PrintToString(c.preferences));
        EXPECT_EQ(Bundle::preferredLocalizations(c.localizations, c.preferences), c.chosen);
    }
}

} // namespace
