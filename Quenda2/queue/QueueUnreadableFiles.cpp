/*
 * Words the question and the failure for import files that cannot be read, and tells by path which
 * tracks they belong to.
 */
#include <Quenda2/queue/QueueUnreadableFiles.h>

#include <algorithm>

namespace quenda {

std::string QueueUnreadableFiles::prompt() const
{
    std::string text;
    for (const ImportFileCheck::UnusableFile& file : files) {
        text += ImportFileCheck::describe(file) + ". ";
    }
    // Each noun follows its own count: importable 1 with two files gives “the other track without
    // them”.
    const std::string others =
        importable == 1 ? "the other track" : "the other " + std::to_string(importable) + " tracks";
    return text + "Import " + others + " without " + (files.size() == 1 ? "it" : "them")
           + ", or stop the import with nothing imported.";
}

std::string QueueUnreadableFiles::stopMessage() const
{
    return ImportFileCheck::stopMessage(files);
}

bool QueueUnreadableFiles::names(const std::string& filePath) const
{
    // Compares exact strings, so another spelling of the same path does not match.
    return std::any_of(files.begin(), files.end(),
                       [&filePath](const ImportFileCheck::UnusableFile& file) { return file.filePath == filePath; });
}

} // namespace quenda
