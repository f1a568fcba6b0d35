/*
 * Checks how file URLs are typed and filtered before an import. The fixture writes real files into
 * a temporary folder, or gives URLs to files that don't exist, so that both the content path and
 * the extension path of contentType are taken. The conformance table then fixes which types count
 * as which others. The filtering test joins the two: a URL is kept when its type conforms to an
 * allowed one, and the result is compared as an ordered list.
 */
#include <uikit-helpers/files/FileImport.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

using namespace quenda::uikit;

namespace {

// A minimal RIFF/WAVE header: enough for the database to read the content.
QByteArray fileImportTestWaveBytes()
{
    QByteArray bytes("RIFF");
    bytes.append(QByteArray::fromHex("24000000"));
    bytes.append("WAVEfmt ");
    // Decoded from hex into a QByteArray because the bytes include zeros, which would end a plain
    // C string early.
    bytes.append(QByteArray::fromHex("10000000010001004"
                                     "4ac0000885801000200100064617461"
                                     "00000000"));
    return bytes;
}

// The test framework makes a new fixture for each test, so each test starts with an empty folder
// of its own.
class FileImportTest : public testing::Test {
protected:
    // The file is closed when the function returns, so the bytes are on disk before the URL is
    // used. The check on open is an EXPECT because an ASSERT can't be used in a function that
    // returns a value.
    QUrl write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }
    // The folder "gone" is never created, so nothing can be read at this URL and only its name is
    // left to go by.
    QUrl missing(const QString& name) const
    {
        return QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone/") + name));
    }

    QTemporaryDir dir;
};

} // namespace

TEST(FileImportModeTests, EachModeOffersItsInputs)
{
    EXPECT_TRUE(opensPickerOnClick(FileImportMode::automatic));
    EXPECT_TRUE(acceptsDrops(FileImportMode::automatic));
    EXPECT_TRUE(opensPickerOnClick(FileImportMode::pickerOnly));
    EXPECT_FALSE(acceptsDrops(FileImportMode::pickerOnly));
    EXPECT_FALSE(opensPickerOnClick(FileImportMode::dropOnly));
    EXPECT_TRUE(acceptsDrops(FileImportMode::dropOnly));
}

TEST_F(FileImportTest, ContentTypesComeFromTheFileThenFromItsExtension)
{
    struct Case {
        std::string name;
        QUrl url;
        std::optional<QString> type;
    };
    // The folder's name looks as if it had an extension, so its case shows that a directory is
    // typed as a directory all the same. An ASSERT, as that case means nothing without the folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder.d")));
    // The write calls run while the array is built, so the files exist before the loop. An unknown
    // extension still gives a type, made from the extension itself: "qzx" becomes
    // application/x-qzx. The dot that starts ".profile" doesn't begin an extension, so that name
    // gives no type.
    const Case cases[] = {
        {"a WAV file by content", write(QStringLiteral("take.wav"), fileImportTestWaveBytes()),
         QStringLiteral("audio/x-wav")},
        {"a WAV file without an extension, by content", write(QStringLiteral("take"), fileImportTestWaveBytes()),
         QStringLiteral("audio/x-wav")},
        {"a text file", write(QStringLiteral("notes.txt"), "hello\n"), QStringLiteral("text/plain")},
        {"a folder", QUrl::fromLocalFile(dir.filePath(QStringLiteral("Folder.d"))), QStringLiteral("inode/directory")},
        {"unreadable, by its AIFF extension", missing(QStringLiteral("kick.aiff")), QStringLiteral("audio/x-aiff")},
        {"unreadable, unknown extension", missing(QStringLiteral("mix.qzx")), QStringLiteral("application/x-qzx")},
        {"unreadable, no extension", missing(QStringLiteral("README")), std::nullopt},
        {"unreadable, a hidden name only", missing(QStringLiteral(".profile")), std::nullopt},
        {"a web address by its extension", QUrl(QStringLiteral("https://example.com/a/b.txt")),
         QStringLiteral("text/plain")},
        {"a web address without one", QUrl(QStringLiteral("https://example.com/a/")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto type = contentType(c.url);
        // Stops on a mismatch, so *c.type below holds a value whenever type does.
        ASSERT_EQ(type.has_value(), c.type.has_value());
        if (type) {
            EXPECT_EQ(type->identifier, *c.type);
        }
    }
}

TEST(FileImportConformanceTests, TypesConformToThemselvesTheirAncestorsTheirClassAndTheItem)
{
    struct Case {
        QString type;
        ContentType to;
        bool conforms;
    };
    // A type unknown to the database still counts as data, but a directory is an item and not
    // data, and neither is all/all.
    const Case cases[] = {
        {"audio/x-wav", ContentType::audio(), true},
        {"audio/x-wav", ContentType::data(), true},
        {"audio/x-wav", ContentType::item(), true},
        {"audio/wav", ContentType{"audio/x-wav"}, true}, // an alias
        {"audio/x-wav", ContentType::text(), false},
        {"text/plain", ContentType::audio(), false},
        {"text/plain", ContentType::data(), true},
        {"application/json", ContentType{"text/*"}, true}, // JSON is text
        {"application/pdf", ContentType{"text/*"}, false},
        {"text/csv", ContentType::text(), true},
        {"inode/directory", ContentType::item(), true},
        {"inode/directory", ContentType::data(), false},
        {"application/x-qzx", ContentType::data(), true},
        {"application/x-qzx", ContentType::audio(), false},
        {"all/all", ContentType::data(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + " -> " + c.to.identifier).toStdString());
        EXPECT_EQ(ContentType{c.type}.conforms(c.to), c.conforms);
    }
}

TEST_F(FileImportTest, FilteringKeepsTheAllowedFilesInOrder)
{
    const QUrl wav = write(QStringLiteral("take.wav"), fileImportTestWaveBytes());
    const QUrl text = write(QStringLiteral("notes.txt"), "hello\n");
    const QUrl aiff = missing(QStringLiteral("kick.aiff"));
    const QUrl untyped = missing(QStringLiteral("README"));
    struct Case {
        std::string name;
        QList<QUrl> urls;
        QList<ContentType> allowed;
        QList<QUrl> kept;
    };
    // README has no type, so it passes only with an empty list or with the item among the allowed
    // types; even data leaves it out. The kept files follow the order of the URLs, not of the
    // allowed types: in the last case the text file stays first though audio is listed first.
    const Case cases[] = {
        {"an empty list passes everything", {text, untyped, wav}, {}, {text, untyped, wav}},
        {"the item passes everything", {untyped, text}, {ContentType::text(), ContentType::item()}, {untyped, text}},
        {"audio keeps the WAV only", {wav, text}, {ContentType::audio()}, {wav}},
        {"only text under audio passes nothing", {text}, {ContentType::audio()}, {}},
        {"an unreadable AIFF passes by its extension", {aiff, text}, {ContentType::audio()}, {aiff}},
        {"no type is left out", {untyped, wav}, {ContentType::data()}, {wav}},
        {"order is kept across types",
         {text, aiff, wav},
         {ContentType::audio(), ContentType::text()},
         {text, aiff, wav}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filteredURLs(c.urls, c.allowed), c.kept);
    }
    // This is the same rule as the first case: no allowed types means the item, which lets untyped
    // URLs through.
    EXPECT_EQ(effectiveAllowedTypes({}), QList<ContentType>{ContentType::item()});
}
