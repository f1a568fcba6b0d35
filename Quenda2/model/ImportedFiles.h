#pragma once

// The files an import that failed part-way had already put into its session, carried by the error
// it ends with so that the queue can keep them on the job: reopened, the job must not bring them in
// a second time. Any error type that can end an import can carry them.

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

protected:
    explicit CarriesImportedFiles(std::vector<std::string> files) : importedFiles_(std::move(files)) {}

private:
    std::vector<std::string> importedFiles_;
};

// `Error` as it was, with the files beside it; catches of `Error` still take it.
template <class Error> class WithImportedFiles final : public Error, public CarriesImportedFiles {
public:
    WithImportedFiles(const Error& error, std::vector<std::string> files)
        : Error(error)
        , CarriesImportedFiles(std::move(files))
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

} // namespace quenda
