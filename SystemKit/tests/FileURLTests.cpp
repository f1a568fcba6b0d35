/*
 * Pins down how a file URL wraps a filesystem path: equality follows the path's components without
 * touching the disk, the path comes back as given, and copies share one stored path that lives as
 * long as one of them does.
 */
#include <SystemKit/files/FileURL.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

using sk::FileURL;
using std::filesystem::path;

struct EqualityCase {
    FileURL a;
    FileURL b;
    bool equal;
};

TEST(FileURL, EqualWhenThePathsAreEqual)
{
    // A trailing slash adds an empty last component, so "/S/a.wav/" has one more than "/S/a.wav"
    // and differs, while a doubled slash adds none.
    const EqualityCase cases[] = {
        {FileURL("/S/Audio Files/a.wav"), FileURL(path("/S/Audio Files/a.wav")), true},
        {FileURL(std::string("/S/a.wav")), FileURL("/S/a.wav"), true},
        {FileURL("/S//a.wav"), FileURL("/S/a.wav"), true}, // paths compare component by component
        {FileURL("/S/a.wav"), FileURL("/S/A.wav"), false},
        {FileURL("/S/a.wav"), FileURL("/S/a.wav/"), false},
        {FileURL("/S/./a.wav"), FileURL("/S/a.wav"), false}, // nothing is resolved
        {FileURL(), FileURL(""), true},
        {FileURL(), FileURL("/"), false},
    };
    for (const auto& c : cases) {
        // Each pair is compared both ways round, so an equality that depends on the order of its
        // operands fails here.
        EXPECT_EQ(c.a == c.b, c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(c.b == c.a, c.equal) << c.b << " vs " << c.a;
    }
}

TEST(FileURL, GivesBackThePathItWasMadeOf)
{
    const FileURL url(path("/Volumes/Data/Take 1.wav"));
    EXPECT_EQ(url.path(), path("/Volumes/Data/Take 1.wav"));
    EXPECT_EQ(url.native(), "/Volumes/Data/Take 1.wav");
    EXPECT_TRUE(FileURL().path().empty());
    std::ostringstream printed;
    printed << url;
    // The quotes belong to the printed form, as when a std::filesystem::path is streamed; native()
    // has none.
    EXPECT_EQ(printed.str(), "\"/Volumes/Data/Take 1.wav\"");
}

TEST(FileURL, ACopySharesTheStoredPathAndOutlivesTheOriginal)
{
    // GIVEN a file URL, a copy and an assigned copy
    auto original = std::make_unique<FileURL>("/S/a.wav");
    const FileURL copy = *original;
    FileURL assigned;
    assigned = copy;

    // THEN they read one stored path, which stays when the original is gone
    EXPECT_EQ(&copy.path(), &original->path());
    // Addresses are compared, not text, since a separate copy of the path would also compare equal
    // by value.
    EXPECT_EQ(&assigned.path(), &original->path());
    original.reset();
    EXPECT_EQ(copy.native(), "/S/a.wav");
    EXPECT_EQ(assigned, FileURL("/S/a.wav"));
}

} // namespace
