#pragma once

#include <SystemKit/errors/UserFacingError.h>

#include <string>

namespace vrk {

// The module's own error: the shipped vocabulary could not be found.
class VeltoRenameError : public sk::UserFacingError {
public:
    enum class Case { resourceNotFound };

    static VeltoRenameError resourceNotFound(std::string fileName);

    Case errorCase() const { return case_; }
    const std::string& fileName() const { return fileName_; }

private:
    VeltoRenameError(Case errorCase, std::string fileName, std::string message);

    Case case_;
    std::string fileName_;
};

} // namespace vrk
