#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <filesystem>
#include <string>
#include <utility>

namespace quenda {

// The folder a bounce was being written into went while Pro Tools rendered: no file can settle
// there, and Pro Tools does not make the folder again. The user reads the file and the cause as for
// a bounce Pro Tools itself could not write.
class BounceFolderGone : public sk::UserFacingError {
public:
    // `fileName`: the bounced file's name with its extension ("Keys.wav").
    BounceFolderGone(std::string fileName, std::filesystem::path folder)
        : sk::UserFacingError("The bounce of \u201c" + fileName
                              + "\u201d could not be written: the folder no longer exists.")
        , fileName_(std::move(fileName))
        , folder_(std::move(folder))
    {
    }

    const std::string& fileName() const { return fileName_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::string fileName_;
    std::filesystem::path folder_;
};

} // namespace quenda
