#pragma once

#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/ImportDestination.h>
#include <Quenda2/model/MultiTrackImportData.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/time/Date.h>

#include <QUuid>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quenda {

// An export of prints, with every setting it was committed with.
struct ExportJobPayload {
    std::string sessionName{};
    std::optional<std::string> sessionPath{}; // the session's file, when there was one
    ExportData exportData{};

    // Texts by canonical equivalence; an absent path equals only an absent one.
    bool operator==(const ExportJobPayload& other) const;
};

// An import of audio into a session, or an organise pass over one.
struct ImportJobPayload {
    MultiTrackImportData data{};
    ImportDestination destination{};
    bool isOrganize = false;                  // false: an import
    std::optional<std::string> sessionPath{}; // the file of the session it was queued from

    bool operator==(const ImportJobPayload& other) const;
};

// What a job does, with all its settings.
struct QueueJobKind {
    std::variant<ExportJobPayload, ImportJobPayload> value{ExportJobPayload{}};

    static QueueJobKind export_(ExportJobPayload payload) { return {std::move(payload)}; }
    static QueueJobKind importJob(ImportJobPayload payload) { return {std::move(payload)}; }

    bool isExport() const { return std::holds_alternative<ExportJobPayload>(value); }
    // Null for the other case.
    const ExportJobPayload* exportPayload() const { return std::get_if<ExportJobPayload>(&value); }
    const ImportJobPayload* importPayload() const { return std::get_if<ImportJobPayload>(&value); }

    bool operator==(const QueueJobKind& other) const = default;
};

// The three areas of work; never stored, it follows from a job's kind. Hashable as any enum.
enum class SessionModule { import_, organize, export_ };

inline constexpr std::array allSessionModules{SessionModule::import_, SessionModule::organize, SessionModule::export_};

// "import", "organize", "export"
std::string_view rawValue(SessionModule module);

// One unit of work of the job queue. A plain value: only the copy the queue writes of a failed
// job has `failureMessage` filled in.
struct QueueJob {
    QUuid id{};
    std::string title{};
    std::string subtitle{};
    QueueJobKind kind{};
    sk::Date createdAt{};
    std::optional<std::string> failureMessage{};

    // export for an export; organize or import for an import job, by its payload's isOrganize.
    SessionModule module() const;

    // All six fields, texts by canonical equivalence: the same id with another failure message
    // is another value.
    bool operator==(const QueueJob& other) const;
};

} // namespace quenda

// {"id", "title", "subtitle", "kind", "createdAt" (a date), "failureMessage" (left out when
// none)}: all required but the message.
template <> struct sk::coding::Codec<quenda::QueueJob> {
    static constexpr std::string_view typeName = "QueueJob";
    static Value encode(const quenda::QueueJob& job);
    static quenda::QueueJob decode(const Decoder& d);
};

// {"export": {"_0": payload}} or {"importJob": {"_0": payload}}. Only those two keys count;
// other than exactly one of them is a type mismatch ("Invalid number of keys found, expected
// one.").
template <> struct sk::coding::Codec<quenda::QueueJobKind> {
    static constexpr std::string_view typeName = "QueueJobKind";
    static Value encode(const quenda::QueueJobKind& kind);
    static quenda::QueueJobKind decode(const Decoder& d);
};

// {"sessionName", "sessionPath" (left out when none), "exportData"}.
template <> struct sk::coding::Codec<quenda::ExportJobPayload> {
    static constexpr std::string_view typeName = "ExportJobPayload";
    static Value encode(const quenda::ExportJobPayload& payload);
    static quenda::ExportJobPayload decode(const Decoder& d);
};

// {"data", "destination", "isOrganize" (always written; false when missing), "sessionPath"
// (left out when none)}.
template <> struct sk::coding::Codec<quenda::ImportJobPayload> {
    static constexpr std::string_view typeName = "ImportJobPayload";
    static Value encode(const quenda::ImportJobPayload& payload);
    static quenda::ImportJobPayload decode(const Decoder& d);
};
