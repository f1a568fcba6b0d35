#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/queue/QueueStore.h>

#include "tests/support/FixtureSupport.h"

#include <SystemKit/coding/Codec.h>
#include <SystemKit/logging/Logger.h>

#include "session/tests/SessionTestSupport.h"
#include "session/tests/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
namespace coding = sk::coding;
using test::readBytes;
using test::setAside;
using test::writeBytes;

class QueueStoreTest : public test::StoresTest {};

QueueJob exportJob(std::string title, std::optional<std::string> failureMessage = std::nullopt)
{
    ExportData data;
    data.baseFileName = title;
    return {QUuid::createUuid(),
            title,
            "1 print",
            QueueJobKind::export_({"Song", "/Sessions/Song.ptx", data}),
            sk::Date{787654321.5},
            std::move(failureMessage)};
}

QueueJob organizeJob(std::string title)
{
    MultiTrackImportData data;
    data.name = title;
    return {QUuid::createUuid(),
            title,
            "Organize",
            QueueJobKind::importJob({data, ImportDestination::currentSession(), true, std::nullopt}),
            sk::Date{787654400.0},
            std::nullopt};
}

TEST_F(QueueStoreTest, LivesInTheStoresFolderAndStartsEmptyWithoutAFile)
{
    EXPECT_EQ(QueueStore().fileURL, folder() / "queue.vbin");
    EXPECT_EQ(QueueStore(root_.path() / "q.vbin").fileURL, root_.path() / "q.vbin");

    EXPECT_TRUE(QueueStore().load().empty());
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_FALSE(fs::exists(folder()));

    // without Application Support (here "inside" a regular file) it goes under the private temporary folder
    std::ofstream(root_.path() / "file") << "x";
    SystemInfo::overrideApplicationSupport(root_.path() / "file" / "share");
    EXPECT_EQ(QueueStore().fileURL, *SystemInfo::privateTemporaryFolder() / "com.velto-ai.quenda2" / "queue.vbin");
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(QueueStoreTest, ReadsBackTheJobsInOrderFromABinaryPropertyList)
{
    // GIVEN jobs of each kind, one of them failed
    const std::vector<QueueJob> jobs{exportJob("Mix A"), organizeJob("Drums"),
                                     exportJob("Mix B", "Pro Tools is not reachable.")};
    const QueueStore store;

    // WHEN they are saved, creating the folder, and loaded
    store.save(jobs);
    const std::vector<QueueJob> loaded = store.load();

    // THEN the file is a binary property list holding the list, and the same jobs come back in order
    const sk::Data bytes = readBytes(store.fileURL);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    EXPECT_EQ(coding::readPlist(bytes), coding::encode(jobs));
    EXPECT_EQ(loaded, jobs);
    EXPECT_TRUE(log_.lines().empty());

    // AND an empty queue is saved as an empty list
    store.save({});
    EXPECT_TRUE(store.load().empty());
    EXPECT_TRUE(fs::exists(store.fileURL));
}

TEST_F(QueueStoreTest, OneUnreadableJobEmptiesTheQueueAndTheFileIsMovedAside)
{
    // GIVEN a file whose second job has a kind with both cases
    coding::Value second = coding::encode(organizeJob("Drums"));
    coding::Object kind = *second.as<coding::Object>()->find("kind")->as<coding::Object>();
    kind.set("export", coding::encode(exportJob("x").kind).as<coding::Object>()->members()[0].second);
    second.as<coding::Object>()->set("kind", coding::Value(kind));
    const sk::Data bytes =
        coding::writeBinaryPlist(coding::Value(coding::Array{coding::encode(exportJob("Mix A")), second}));
    struct Case {
        const char* what;
        sk::Data bytes;
        std::string error;
    };
    const std::vector<Case> cases{
        {"a job with two kinds", bytes, "typeMismatch at [1].kind: Invalid number of keys found, expected one."},
        {"zero bytes", {}, ""},
        {"a dictionary at the root", coding::writeBinaryPlist(coding::encode(exportJob("Mix A"))), "typeMismatch at "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder());
        log_.sink().clear();
        const QueueStore store;
        writeBytes(store.fileURL, c.bytes);

        // WHEN the store loads
        const std::vector<QueueJob> loaded = store.load();

        // THEN the queue is empty, the file waits beside under a dated name and both are logged
        EXPECT_TRUE(loaded.empty());
        EXPECT_FALSE(fs::exists(store.fileURL));
        const std::vector<fs::path> aside = setAside(store.fileURL);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), c.bytes);
        const std::vector<std::string> lines = log_.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "QueueStore: unreadable file moved aside to " + aside[0].string());
        const std::string failure = "QueueStore: load failed, resetting to empty — ";
        EXPECT_TRUE(lines[1].starts_with(failure + c.error)) << lines[1];
        EXPECT_GT(lines[1].size(), failure.size()) << "the error is described";

        // AND the next save writes a fresh file
        store.save({exportJob("Mix C")});
        ASSERT_EQ(store.load().size(), 1u);
    }
}

TEST_F(QueueStoreTest, AFailedSaveKeepsThePreviousFileAndLogs)
{
    const QueueStore store;
    const std::vector<QueueJob> jobs{exportJob("Mix A")};
    store.save(jobs);
    const sk::Data before = readBytes(store.fileURL);

    // WHEN a job whose title is not UTF-8 is saved
    store.save({exportJob("Mix\xff")});

    // THEN the file is unchanged and the failure logged
    EXPECT_EQ(readBytes(store.fileURL), before);
    ASSERT_EQ(log_.lines().size(), 1u);
    const std::string failure = "QueueStore: save failed — ";
    EXPECT_TRUE(log_.lines()[0].starts_with(failure)) << log_.lines()[0];
    EXPECT_GT(log_.lines()[0].size(), failure.size());
    EXPECT_EQ(store.load(), jobs);
}

} // namespace
} // namespace quenda
