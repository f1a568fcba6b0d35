#include "DemoPackWriter.h"

#include <ProToolsSimulator/demo/DemoSession.h>

#include <zip.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace demopacks {

namespace fs = std::filesystem;

namespace {

class Zip {
public:
    explicit Zip(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        int error = 0;
        archive_ = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive_) {
            throw std::runtime_error("cannot create " + file.string());
        }
    }
    ~Zip()
    {
        if (archive_) {
            zip_discard(archive_);
        }
    }
    zip_int64_t addBytes(const std::string& name, std::string bytes, bool stored = false)
    {
        keep_.push_back(std::make_unique<std::string>(std::move(bytes)));
        const std::string& data = *keep_.back();
        zip_source_t* source = zip_source_buffer(archive_, data.data(), data.size(), 0);
        const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            throw std::runtime_error(zip_strerror(archive_));
        }
        if (stored) {
            zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        return index;
    }
    void addTree(const fs::path& folder, const std::string& prefix)
    {
        zip_dir_add(archive_, (prefix + "/").c_str(), ZIP_FL_ENC_UTF_8);
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = prefix + "/" + entry.path().lexically_relative(folder).generic_string();
            if (entry.is_directory()) {
                zip_dir_add(archive_, (name + "/").c_str(), ZIP_FL_ENC_UTF_8);
            } else if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                addBytes(name, bytes.str());
            }
        }
    }
    void setUnixMode(zip_int64_t index, unsigned mode)
    {
        zip_file_set_external_attributes(archive_, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(mode) << 16);
    }
    void close()
    {
        if (zip_close(archive_) != 0) {
            throw std::runtime_error(zip_strerror(archive_));
        }
        archive_ = nullptr;
    }

private:
    zip_t* archive_ = nullptr;
    std::vector<std::unique_ptr<std::string>> keep_;
};

// The simulated Pro Tools' demo session, written afresh in a scratch folder as `folderName`.
fs::path scratchSession(const fs::path& scratch, const std::string& folderName)
{
    fs::remove_all(scratch);
    const fs::path session = ptsim::writeDemoSession(scratch);
    const fs::path folder = scratch / folderName;
    fs::rename(session.parent_path(), folder);
    return folder;
}

const std::string zerosEntry = "Quenda Import/zeros.bin";

// Rewrites the expanded size that the local and the central header of `entry` declare; the data
// and its checksum stay as they are.
void understateSize(const fs::path& zipFile, const std::string& entry, std::uint32_t size)
{
    std::fstream file(zipFile, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto signatureAt = [&](std::size_t at, std::string_view signature) {
        return at < bytes.size() && bytes.compare(at, signature.size(), signature) == 0;
    };
    int rewritten = 0;
    for (std::size_t name = bytes.find(entry); name != std::string::npos; name = bytes.find(entry, name + 1)) {
        std::size_t field = std::string::npos;
        if (name >= 30 && signatureAt(name - 30, std::string_view("PK\x03\x04", 4))) {
            field = name - 30 + 22;
        } else if (name >= 46 && signatureAt(name - 46, std::string_view("PK\x01\x02", 4))) {
            field = name - 46 + 24;
        }
        if (field == std::string::npos) {
            continue;
        }
        file.seekp(static_cast<std::streamoff>(field));
        for (int i = 0; i < 4; ++i) {
            file.put(static_cast<char>((size >> (8 * i)) & 0xFF));
        }
        ++rewritten;
    }
    if (rewritten != 2) {
        throw std::runtime_error("the headers of " + entry + " were not found");
    }
}

fs::path scratchFolder(const fs::path& zipFile)
{
    return zipFile.parent_path() / ("." + zipFile.filename().string() + ".scratch");
}

} // namespace

const std::vector<std::string>& packObjectPaths()
{
    static const std::vector<std::string> paths{
        "material/onboarding/quenda/Quenda_Import.zip",
        "material/onboarding/quenda/Quenda_Organize.zip",
        "material/onboarding/quenda/Quenda_Export.zip",
    };
    return paths;
}

void writeSessionPack(const fs::path& zipFile, const std::string& folderName)
{
    const fs::path scratch = scratchFolder(zipFile);
    const fs::path folder = scratchSession(scratch, folderName);
    Zip zip(zipFile);
    zip.addTree(folder, folderName);
    zip.close();
    fs::remove_all(scratch);
}

void writeDemoPacks(const fs::path& bucketFolder)
{
    const std::vector<std::string> folders{"Quenda Import", "Quenda Organize", "Quenda Export"};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        writeSessionPack(bucketFolder / packObjectPaths()[i], folders[i]);
    }
}

const std::vector<Hostility>& allHostilities()
{
    static const std::vector<Hostility> all{
        Hostility::absolutePath, Hostility::parentPath,  Hostility::symbolicLink,
        Hostility::device,       Hostility::tooManyEntries, Hostility::tooLarge,
        Hostility::understated,  Hostility::badChecksum, Hostility::noSession};
    return all;
}

std::string nameOf(Hostility hostility)
{
    switch (hostility) {
    case Hostility::absolutePath:
        return "absolute-path";
    case Hostility::parentPath:
        return "parent-path";
    case Hostility::symbolicLink:
        return "symbolic-link";
    case Hostility::device:
        return "device";
    case Hostility::tooManyEntries:
        return "too-many-entries";
    case Hostility::tooLarge:
        return "too-large";
    case Hostility::understated:
        return "understated";
    case Hostility::badChecksum:
        return "bad-checksum";
    case Hostility::noSession:
        return "no-session";
    }
    return "unknown";
}

void writeHostilePack(const fs::path& zipFile, Hostility hostility)
{
    const fs::path scratch = scratchFolder(zipFile);
    Zip zip(zipFile);
    if (hostility != Hostility::noSession) {
        zip.addTree(scratchSession(scratch, "Quenda Import"), "Quenda Import");
    }
    const std::string marker = "QUENDA-HOSTILE-ENTRY-CONTENT-0123456789";
    switch (hostility) {
    case Hostility::absolutePath:
        zip.addBytes("/tmp/quenda-escaped.txt", marker);
        break;
    case Hostility::parentPath:
        zip.addBytes("Quenda Import/../../quenda-escaped.txt", marker);
        break;
    case Hostility::symbolicLink:
        zip.setUnixMode(zip.addBytes("Quenda Import/escape", "/tmp"), S_IFLNK | 0777);
        zip.addBytes("Quenda Import/escape/quenda-escaped.txt", marker);
        break;
    case Hostility::device:
        zip.setUnixMode(zip.addBytes("Quenda Import/null", ""), S_IFCHR | 0666);
        break;
    case Hostility::tooManyEntries:
        for (int i = 0; i < 20'001; ++i) {
            zip.addBytes("Quenda Import/many/" + std::to_string(i), "");
        }
        break;
    case Hostility::tooLarge:
    case Hostility::understated:
        zip.addBytes(zerosEntry, std::string(largeBytes + 1, '\0'));
        break;
    case Hostility::badChecksum:
        zip.addBytes("Quenda Import/notes.txt", marker, true);
        break;
    case Hostility::noSession:
        zip.addBytes("Readme.txt", marker);
        break;
    }
    zip.close();
    fs::remove_all(scratch);
    if (hostility == Hostility::badChecksum) {
        // Flip a byte of the stored data: the archive still reads, its entry fails its CRC.
        std::fstream file(zipFile, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t at = bytes.find(marker);
        if (at == std::string::npos) {
            throw std::runtime_error("the stored entry was not found");
        }
        file.seekp(static_cast<std::streamoff>(at));
        file.put('X');
    }
    if (hostility == Hostility::understated) {
        understateSize(zipFile, zerosEntry, 1024);
    }
}

} // namespace demopacks
