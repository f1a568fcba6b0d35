// Public objects of the storage: served from the storage folder's buckets, keys that leave their
// bucket refused, and the cut-off body fault.

#include <BackendSimulator/tests/RawRequests.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace backendsim::test {
namespace {

struct StorageWorld {
    QTemporaryDir folder;
    std::filesystem::path root() const { return folder.path().toStdString(); }
    std::unique_ptr<BackendSimProcess> backend;

    StorageWorld()
    {
        std::filesystem::create_directories(root() / "onboarding" / "material");
        std::ofstream(root() / "onboarding" / "material" / "pack.zip") << std::string(1000, 'z');
        std::ofstream(root() / "secret.txt") << "outside every bucket";
        backend = std::make_unique<BackendSimProcess>(
            QStringList{QStringLiteral("--storage"), QString::fromStdString(root().string())});
    }
};

TEST(StorageEndpointTest, APublicObjectIsServedWithItsType)
{
    StorageWorld world;
    const SimResponse got = world.backend->request("GET", "/storage/v1/object/public/onboarding/material/pack.zip");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, std::string(1000, 'z'));
    EXPECT_EQ(got.header("content-type"), "application/zip");
    const SimResponse head = world.backend->request("HEAD", "/storage/v1/object/public/onboarding/material/pack.zip");
    EXPECT_EQ(head.status, 200);
}

TEST(StorageEndpointTest, MissingObjectsBucketsAndEscapingKeysAreRefused)
{
    StorageWorld world;
    struct Row {
        const char* target;
        int status;
    };
    for (const Row& row : {Row{"/storage/v1/object/public/onboarding/material/none.zip", 404},
                           Row{"/storage/v1/object/public/nobucket/pack.zip", 404},
                           Row{"/storage/v1/object/public/onboarding/../secret.txt", 400},
                           Row{"/storage/v1/object/public/onboarding/material/%2e%2e/%2e%2e/secret.txt", 400},
                           Row{"/storage/v1/object/public/onboarding/", 400}}) {
        const SimResponse got = world.backend->request("GET", row.target);
        EXPECT_EQ(got.status, row.status) << row.target;
        EXPECT_EQ(got.body.find("outside every bucket"), std::string::npos) << row.target;
    }
    EXPECT_EQ(world.backend->request("POST", "/storage/v1/object/public/onboarding/material/pack.zip").status, 404);
}

TEST(StorageEndpointTest, ACutOffBodyFaultAppliesToTheNextAnswersOnly)
{
    StorageWorld world;
    world.backend->admin("POST", "/storage", {{"body", "truncated"}, {"count", 1}});
    const SimResponse cut = world.backend->request("GET", "/storage/v1/object/public/onboarding/material/pack.zip");
    EXPECT_LT(cut.body.size(), 1000u);
    const SimResponse whole = world.backend->request("GET", "/storage/v1/object/public/onboarding/material/pack.zip");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body.size(), 1000u);
    EXPECT_THROW(world.backend->admin("POST", "/storage", {{"body", "sideways"}}), std::runtime_error);
}

} // namespace
} // namespace backendsim::test
