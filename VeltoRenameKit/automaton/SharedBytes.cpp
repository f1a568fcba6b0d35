/*
 * Provides immutable bytes through one pointer and size, whether they lie in an owned vector or in
 * a mapped file. Mapping is tried first, and reading into a vector is the fallback.
 */
#include <VeltoRenameKit/automaton/SharedBytes.h>

#include <QFile>
#include <QString>

namespace vrk {

// Defined here, with the destructor below it, because destroying the unique_ptr needs the complete
// type.
struct SharedBytes::Mapping {
    QFile file;
};

SharedBytes::~SharedBytes() = default; // the QFile unmaps what it mapped when it closes

std::shared_ptr<const SharedBytes> SharedBytes::owning(std::vector<std::uint8_t> bytes)
{
    std::shared_ptr<SharedBytes> buffer(new SharedBytes);
    buffer->owned_ = std::move(bytes);
    // Taken after the move, so it points into the vector the buffer now holds.
    buffer->data_ = buffer->owned_.data();
    buffer->size_ = buffer->owned_.size();
    return buffer;
}

std::shared_ptr<const SharedBytes> SharedBytes::mapFile(const std::filesystem::path& file)
{
    auto mapping = std::make_unique<Mapping>();
    mapping->file.setFileName(QString::fromStdString(file.string()));
    if (!mapping->file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const qint64 size = mapping->file.size();
    if (size <= 0) {
        // An empty file cannot be mapped; it is a (rejected) image all the same.
        return size == 0 ? owning({}) : nullptr;
    }
    if (uchar* mapped = mapping->file.map(0, size)) {
        std::shared_ptr<SharedBytes> buffer(new SharedBytes);
        buffer->data_ = mapped;
        buffer->size_ = static_cast<std::size_t>(size);
        // Moves only the pointer to the open QFile, so the mapping stays valid.
        buffer->mapping_ = std::move(mapping);
        return buffer;
    }
    const QByteArray contents = mapping->file.readAll();
    // A short or failed read gives nothing rather than a truncated image.
    if (contents.size() != size) {
        return nullptr;
    }
    return owning(std::vector<std::uint8_t>(contents.begin(), contents.end()));
}

bool SharedBytes::isMapped() const
{
    return mapping_ != nullptr;
}

} // namespace vrk
