// The preset document: its content types, reading whole files (and nothing from a folder),
// writing exactly its bytes, and the round trip through the preset codec.
#include <Quenda2/export/ExportPresetDocument.h>

#include <SystemKit/errors/UserFacingError.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>

using namespace quenda;
using namespace quenda::exportscreens;

namespace {

// Reads the file through a plain stream instead of ExportPresetDocument::read, so a mistake shared
// by write and read can't hide in the comparison.
sk::Data presetDocumentBytesOf(const std::filesystem::path& file)
{
    // Binary mode stops the platform from translating line endings. A file that can't be opened
    // gives empty data here, not an error.
    std::ifstream in(file, std::ios::binary);
    // The streambuf iterators take raw characters; istream_iterator would skip white space and
    // lose the newline of the "text" case.
    return sk::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ExportPresetDocumentTests, ReadsJsonAndWritesThePresetTypeThenJson)
{
    EXPECT_EQ(ExportPresetDocument::readableContentTypes(), std::vector<ui::UTType>{ui::UTType::json()});
    const std::vector<ui::UTType> writable = ExportPresetDocument::writableContentTypes();
    // Stops the test here when the size is wrong, because the lines below index both entries.
    ASSERT_EQ(writable.size(), 2u);
    EXPECT_EQ(writable[0], ExportPresetDocument::presetType());
    EXPECT_EQ(writable[0].preferredFilenameExtension, QStringLiteral("vbus"));
    EXPECT_EQ(writable[1], ui::UTType::json());
    // Compares addresses, not values: both calls must return a reference to the same object.
    EXPECT_EQ(&ExportPresetDocument::presetType(), &ExportPresetDocument::presetType()) << "made once";
}

TEST(ExportPresetDocumentTests, WithoutASystemTypeForVbusJsonTakesItsPlace)
{
    // The list keeps its two places when there is no type for the extension, so JSON appears
    // twice.
    EXPECT_EQ(ExportPresetDocument::writableContentTypes(std::nullopt),
              (std::vector<ui::UTType>{ui::UTType::json(), ui::UTType::json()}));
    const ui::UTType vbus{QStringLiteral("application/x-vbus"), QStringLiteral("vbus"),
                          QStringLiteral("application/octet-stream")};
    EXPECT_EQ(ExportPresetDocument::writableContentTypes(vbus), (std::vector<ui::UTType>{vbus, ui::UTType::json()}));
}

TEST(ExportPresetDocumentTests, WritesExactlyItsBytesAndReadsThemBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    struct Case {
        const char* name;
        sk::Data data;
    };
    // "empty" shows that a document without bytes still makes a file. "binary" starts and ends
    // with a zero byte, so code that stops at a terminator would lose data.
    const Case cases[] = {
        {"empty", {}},
        {"text", sk::Data{'{', '}', '\n'}},
        {"binary", sk::Data{0x00, 0xFF, 0x10, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / (std::string(c.name) + ".vbus");
        // Replaces what was there.
        std::ofstream(file) << "older and longer contents";
        // The old contents are 25 bytes and the longest case is 4, so a write that didn't truncate
        // would leave a tail. The temporary stream above closes at the end of its statement, which
        // puts the old bytes on disk first.
        ExportPresetDocument{c.data}.write(file);
        // The byte comparison alone can't catch a missing file in the "empty" case, since that
        // also reads as no bytes.
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(presetDocumentBytesOf(file), c.data);
        EXPECT_EQ(ExportPresetDocument::read(file).data, c.data);
    }
}

TEST(ExportPresetDocumentTests, AFolderOrAMissingFileReadsAsEmptyData)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    // The folder carries the preset's extension, so the name gives no hint that there is nothing
    // to read.
    std::filesystem::create_directories(folder / "Package.vbus");
    EXPECT_TRUE(ExportPresetDocument::read(folder / "Package.vbus").data.empty());
    EXPECT_TRUE(ExportPresetDocument::read(folder / "missing.vbus").data.empty());
}

TEST(ExportPresetDocumentTests, AFileThatCannotBeWrittenThrowsForThePresetBar)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "no" is not created, so the file can't be opened for writing.
    const std::filesystem::path inMissingFolder = std::filesystem::path(dir.path().toStdString()) / "no" / "x.vbus";
    const ExportPresetDocument document{sk::Data{'x'}};
    EXPECT_THROW(document.write(inMissingFolder), sk::UserFacingError);
}

TEST(ExportPresetDocumentTests, CarriesTheCodecsBytesBothWays)
{
    ImportDefaults defaults;
    defaults.templateName = "Velto_Template";
    ExportCategory drums;
    drums.id = "drums";
    drums.categoryName = "Drums";
    drums.folders = {"DRUMS"};
    const ExportPresetDocument document =
        ExportPresetDocument::encoding(defaults, {drums}, ExportCategorySourceMode::folders);
    EXPECT_FALSE(document.data.empty());

    const ImportPresetCodec::Contents contents = document.decoded();
    // The optional must hold a value before the lines below dereference it.
    ASSERT_TRUE(contents.export_.has_value());
    EXPECT_EQ(contents.export_->categories, std::vector<ExportCategory>{drums});
    EXPECT_EQ(contents.export_->sourceMode, ExportCategorySourceMode::folders);
    EXPECT_EQ(contents.defaults.templateName, std::optional<std::string>("Velto_Template"));

    // Building a document from bytes that are not a preset succeeds; the error comes when they are
    // decoded.
    const ExportPresetDocument junk{sk::Data{'n', 'o'}};
    EXPECT_ANY_THROW(junk.decoded());
}
