/*
 * Checks the stored form, the equality and the two derived queries of the template content. The
 * three stored-form tests hand a fixture to checkStoredForms, which decodes each case and compares
 * either the rewritten value or the failure text. Other tests build contents in code and look at
 * the exact JSON, the file URLs and the route a folder feeds. The equality test starts from
 * sampleContent and alters one thing at a time.
 */
#include <Quenda2/templates/ProToolsTemplateContent.h>

#include "tests/support/FixtureSupport.h"

#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using quenda::ProToolsTemplateContent;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using Folder = ProToolsTemplateContent::Folder;
using FolderKind = ProToolsTemplateContent::Folder::Kind;
using Track = ProToolsTemplateContent::TemplateTrack;
using TrackKind = ProToolsTemplateContent::TemplateTrackKind;

// Throws when the fixture cannot be opened, so that a wrong name fails the test by path and does
// not look like empty JSON.
std::string readTemplateFixture(std::string_view name)
{
    const fs::path path = quenda::test::fixturesFolder() / "templates" / name;
    // Binary mode keeps the line endings as stored, which the byte-for-byte comparison with
    // content-v2.json needs.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every case of a fixture of stored forms: "stored" read and written back must equal
// "written" (key order included), or the read must fail as "fails" says.
template <class T> void checkStoredForms(std::string_view fixture)
{
    namespace ts = quenda::testsupport;
    const sk::coding::Value cases = sk::coding::readJson(readTemplateFixture(fixture));
    // An ASSERT leaves only this function, which must return void for it. The callers do nothing
    // afterwards, so no check runs on a bad fixture.
    ASSERT_TRUE(cases.is<sk::coding::Array>());
    for (const sk::coding::Value& entry : *cases.as<sk::coding::Array>()) {
        const sk::coding::Object& c = ts::object(entry);
        const std::string name = ts::text(c, "case");
        const sk::coding::Value* stored = c.find("stored");
        ASSERT_NE(stored, nullptr) << name;
        // A case with "fails" ends here and needs no "written"; any other case must have one,
        // because the lookup below is dereferenced.
        if (const sk::coding::Value* fails = c.find("fails")) {
            EXPECT_EQ(ts::decodingFailure<T>(*stored), *fails->as<std::string>()) << fixture << ": " << name;
            continue;
        }
        // Decoding errors are caught per case, so one unreadable form is reported under its name
        // and the remaining cases still run.
        try {
            EXPECT_EQ(ts::writtenForm(sk::coding::decode<T>(*stored)), *c.find("written")) << fixture << ": " << name;
        } catch (const sk::coding::DecodingError& error) {
            ADD_FAILURE() << fixture << ": " << name << ": " << error.description();
        }
    }
}

// Each part has a value that the changes in ContentsCompareFieldByField can take away or replace:
// "Drums" is routing by default and has a bus and a colour, "Kick" has a folder, "Verb" is not
// audio. Keep those differences when editing the sample, or a change there may turn into no
// change.
ProToolsTemplateContent sampleContent()
{
    return {.sourcePath = "/home/me/Templates/Band.ptxt",
            .sessionPath = "/home/me/.local/share/Quenda2/velto_templates/Band/Band.ptx",
            .folders = {{.name = "Drums", .inputBus = "Drum Bus", .colorArgb = 0xFFBB0000},
                        {.name = "Misc", .kind = FolderKind::basic}},
            .tracks = {{.name = "Kick", .colorArgb = 0xFFBB0000, .folder = "Drums"},
                       {.name = "Verb", .kind = TrackKind::aux}},
            .routes = {{"Drum Bus", RouteOutputType::bus, "Out 1-2"}}};
}

TEST(ProToolsTemplateContent, TemplateTracksReadAndWriteTheirStoredForm)
{
    checkStoredForms<Track>("TemplateTrack-stored.json");
}

TEST(ProToolsTemplateContent, FoldersReadAndWriteTheirStoredForm)
{
    checkStoredForms<Folder>("Folder-stored.json");
}

TEST(ProToolsTemplateContent, ContentReadsAndWritesItsStoredForm)
{
    checkStoredForms<ProToolsTemplateContent>("ProToolsTemplateContent-stored.json");
}

TEST(ProToolsTemplateContent, AContentFileReadsAndIsWrittenBackByteForByte)
{
    // GIVEN a content file as the template reader writes it (compact, "/" escaped)
    const std::string file = readTemplateFixture("content-v2.json");

    const auto content = sk::coding::fromJson<ProToolsTemplateContent>(file);

    EXPECT_EQ(content.sourcePath, fs::path("/home/me/Pro Tools/Templates/Band.ptxt"));
    EXPECT_EQ(content.sessionPath, fs::path("/home/me/.local/share/Quenda2/velto_templates/Band/Band.ptx"));
    // The size is asserted, not expected, because the lines below index into the vector.
    ASSERT_EQ(content.folders.size(), 3u);
    EXPECT_EQ(content.folders[0], (Folder{"ƒ Drums", FolderKind::routing, "Drum Bus", 0xFFBB0000}));
    EXPECT_EQ(content.folders[2].kind, FolderKind::basic);
    ASSERT_EQ(content.tracks.size(), 5u);
    EXPECT_EQ(content.tracks[2], (Track{"Lead Vox", 0xFF336633, "Σ Vox", TrackKind::audio}));
    EXPECT_EQ(content.tracks[3].kind, TrackKind::aux);
    EXPECT_EQ(content.tracks[4].kind, TrackKind::vca);
    // Route equality leaves the mapped output out, so this line says nothing about the mapped
    // output that was read.
    EXPECT_EQ(content.routes[2], (RouteOutput{"ƒ Drums", RouteOutputType::routingFolder}));
    // Comparing text, not values, also pins the key order, the escaped slashes and the way numbers
    // are written.
    EXPECT_EQ(sk::coding::toJson(content), file);
}

TEST(ProToolsTemplateContent, PathsAreWrittenAsPercentEncodedFileUrlsAndReadBack)
{
    // A blank becomes %20 and "é" its two UTF-8 bytes, %C3%A9. "#" and "?" must be escaped or they
    // would begin a fragment or a query, and "%" becomes %25 so that reading does not take it for
    // an escape. "&" and the apostrophe stay as they are.
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/t/A.ptx", "file:///t/A.ptx"},
        {"/home/me/My Templates/Café #1?.ptxt", "file:///home/me/My%20Templates/Caf%C3%A9%20%231%3F.ptxt"},
        {"/home/me/100%/A.ptx", "file:///home/me/100%25/A.ptx"},
        {"/home/me/Drums & Bass/Rock'n'Roll.ptx", "file:///home/me/Drums%20&%20Bass/Rock'n'Roll.ptx"},
    };
    for (const auto& c : cases) {
        ProToolsTemplateContent content;
        content.sourcePath = c.path;
        content.sessionPath = c.path;

        const sk::coding::Value written = sk::coding::encode(content);

        const auto& object = *written.as<sk::coding::Object>();
        EXPECT_EQ(*object.find("sourcePath"), sk::coding::Value(c.url)) << c.path;
        EXPECT_EQ(*object.find("sessionPath"), sk::coding::Value(c.url)) << c.path;
        // Paths compare by their exact text, so the round trip has to restore each character, not
        // just name the same file.
        EXPECT_EQ(sk::coding::decode<ProToolsTemplateContent>(written), content) << c.path;
    }
}

// The relative path is resolved against the current folder, so what is read back is absolute and
// differs from what was put in. The expectation asks for the current folder after writing, so
// nothing in between may change it.
TEST(ProToolsTemplateContent, ARelativePathIsWrittenAsTheFileInTheCurrentFolder)
{
    ProToolsTemplateContent content;
    content.sourcePath = "Templates/A.ptxt";
    content.sessionPath = "/t/A.ptx";

    const auto read = sk::coding::fromJson<ProToolsTemplateContent>(sk::coding::toJson(content));

    EXPECT_EQ(read.sourcePath, fs::current_path() / "Templates/A.ptxt");
    EXPECT_EQ(read.sessionPath, fs::path("/t/A.ptx"));
}

TEST(ProToolsTemplateContent, ABlankContentIsWrittenWithEveryKeyInOrder)
{
    ProToolsTemplateContent content;
    content.sourcePath = "/a.ptxt";
    content.sessionPath = "/a.ptx";
    // The two raw literals join into one string. Inside them \/ is two characters, the escaped
    // slash as toJson writes it. Empty lists appear as [] and are not left out, since reading
    // requires every key.
    EXPECT_EQ(sk::coding::toJson(content), R"({"sourcePath":"file:\/\/\/a.ptxt","sessionPath":"file:\/\/\/a.ptx",)"
                                           R"("folders":[],"tracks":[],"routes":[]})");
}

TEST(ProToolsTemplateContent, RoutingFoldersKeepTemplateOrderAndLeaveBasicFoldersOut)
{
    ProToolsTemplateContent content;
    content.folders = {{.name = "A"}, {.name = "B", .kind = FolderKind::basic}, {.name = "C"}};
    const std::vector<Folder> routing = content.routingFolders();
    ASSERT_EQ(routing.size(), 2u);
    EXPECT_EQ(routing[0].name, "A");
    EXPECT_EQ(routing[1].name, "C");

    // With basic folders alone the result is an empty list.
    content.folders = {{.name = "B", .kind = FolderKind::basic}};
    EXPECT_TRUE(content.routingFolders().empty());
}

// Blanks decide only whether the bus counts as empty; they are never trimmed from the result. "
// Drum Bus" therefore keeps its blank, while "   " gives way to the folder's name.
TEST(ProToolsTemplateContent, BusNameIsTheInputBusWhenItHoldsMoreThanBlanksElseTheName)
{
    const struct {
        std::optional<std::string> inputBus;
        const char* busName;
    } cases[] = {
        {std::nullopt, "Drums"},
        {"Drum Bus", "Drum Bus"},
        {" Drum Bus", " Drum Bus"}, // as stored, blank included
        {"Drum Bus\t", "Drum Bus\t"},
        {"", "Drums"},
        {"   ", "Drums"},
        {" \t ", "Drums"},
        {"\n", "\n"}, // only blanks and tabs count as empty
    };
    for (const auto& c : cases) {
        const Folder folder{.name = "Drums", .inputBus = c.inputBus};
        EXPECT_EQ(folder.busName(), c.busName) << c.inputBus.value_or("(none)");
    }
}

TEST(ProToolsTemplateContent, ContentsCompareFieldByField)
{
    const ProToolsTemplateContent base = sampleContent();
    EXPECT_EQ(base, sampleContent());

    // names compare by canonical equivalence
    ProToolsTemplateContent composedA = base;
    ProToolsTemplateContent composedB = base;
    // One name holds a single scalar for "é", the other an "e" followed by a combining acute
    // accent. Their bytes differ, so a plain string comparison would fail here.
    composedA.tracks[0].name = "Caf\u00E9";
    composedB.tracks[0].name = "Cafe\u0301";
    EXPECT_EQ(composedA, composedB);

    // a route's mapped output is not part of its identity
    ProToolsTemplateContent remapped = base;
    remapped.routes[0].mappedOutput = "Out 3-4";
    EXPECT_EQ(base, remapped);

    // Each entry makes one difference that equality must notice, so a field forgotten in an
    // operator== shows up as its own failing entry. Add an entry when a type gains a field that
    // counts. The swap shows that folder order matters, "Kick " that a trailing blank does, and
    // the added "/" that paths are not normalised.
    const std::vector<void (*)(ProToolsTemplateContent&)> changes{
        [](ProToolsTemplateContent& c) { c.sourcePath = "/home/me/Templates/Band2.ptxt"; },
        [](ProToolsTemplateContent& c) { c.sessionPath = "/home/me/.local/share/Quenda2/velto_templates/Band/"; },
        [](ProToolsTemplateContent& c) { c.sessionPath += "/"; },
        [](ProToolsTemplateContent& c) { std::swap(c.folders[0], c.folders[1]); },
        [](ProToolsTemplateContent& c) { c.folders.pop_back(); },
        [](ProToolsTemplateContent& c) { c.folders[0].name = "drums"; },
        [](ProToolsTemplateContent& c) { c.folders[0].kind = FolderKind::basic; },
        [](ProToolsTemplateContent& c) { c.folders[0].inputBus.reset(); },
        [](ProToolsTemplateContent& c) { c.folders[0].colorArgb = ProToolsTemplateContent::noColour; },
        [](ProToolsTemplateContent& c) { c.tracks[0].name = "Kick "; },
        [](ProToolsTemplateContent& c) { c.tracks[0].colorArgb = 0xFFBB0001; },
        [](ProToolsTemplateContent& c) { c.tracks[0].folder.reset(); },
        [](ProToolsTemplateContent& c) { c.tracks[0].folder = "Misc"; },
        [](ProToolsTemplateContent& c) { c.tracks[1].kind = TrackKind::vca; },
        [](ProToolsTemplateContent& c) { c.tracks.push_back({.name = "Snare"}); },
        [](ProToolsTemplateContent& c) { c.routes[0].type = RouteOutputType::output; },
        [](ProToolsTemplateContent& c) { c.routes.clear(); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy for every entry keeps the changes from adding up, which would hide one that
        // has no effect. The printed index counts from 0, so "change 3" is the folder swap.
        ProToolsTemplateContent changed = base;
        changes[i](changed);
        EXPECT_NE(base, changed) << "change " << i;
    }
}

} // namespace
