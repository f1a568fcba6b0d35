#pragma once

// The files an import that failed part-way had already put into its session, carried by the error
// it ends with so that the queue can keep them on the job: reopened, the job must not bring them in
// a second time. Beside them, the files of an Import call cut off before Pro Tools answered (the
// connection lost, Pro Tools quit, or the user's stop): they may be in the session or not, and the
// job reopened looks before it brings them in. Any error type that can end an import can carry them.

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

class CarriesImportedFiles {
public:
    virtual ~CarriesImportedFiles() = default;
    // The instruments' `filePath`s, in the order they were imported.
    const std::vector<std::string>& importedFiles() const { return importedFiles_; }
    // The `filePath`s of the call cut off, in the call's order.
    const std::vector<std::string>& mayHaveBeenImportedFiles() const { return mayHaveBeenImportedFiles_; }

protected:
    CarriesImportedFiles(std::vector<std::string> files, std::vector<std::string> mayHaveBeen)
        : importedFiles_(std::move(files))
        , mayHaveBeenImportedFiles_(std::move(mayHaveBeen))
    {
    }

private:
    std::vector<std::string> importedFiles_;
    std::vector<std::string> mayHaveBeenImportedFiles_;
};

// `Error` as it was, with the files beside it; catches of `Error` still take it.
template <class Error> class WithImportedFiles final : public Error, public CarriesImportedFiles {
public:
    WithImportedFiles(const Error& error, std::vector<std::string> files, std::vector<std::string> mayHaveBeen = {})
        : Error(error)
        , CarriesImportedFiles(std::move(files), std::move(mayHaveBeen))
    {
    }
};

// The files `failure` carries; empty when it carries none.
inline std::vector<std::string> importedFilesOf(const std::exception_ptr& failure)
{
    if (!failure) {
        return {};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CarriesImportedFiles& carried) {
        return carried.importedFiles();
    } catch (...) {
        return {};
    }
}

// The files of the call `failure` says was cut off; empty when it names none.
inline std::vector<std::string> mayHaveBeenImportedFilesOf(const std::exception_ptr& failure)
{
    if (!failure) {
        return {};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const CarriesImportedFiles& carried) {
        return carried.mayHaveBeenImportedFiles();
    } catch (...) {
        return {};
    }
}

} // namespace quenda
