/*
 * Compares queue jobs and their payloads by value, derives a job's module from its kind, and
 * converts jobs to and from coded values. The codecs nest: a job hands its kind to the kind's
 * codec, which writes one case key and passes the payload to that payload's codec, and decoding
 * descends the same way. Each encode and its decode spell out their field names separately, so a
 * renamed key has to change in both.
 */
#include <Quenda2/queue/QueueJob.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/text/Text.h>

namespace quenda {

namespace {

// Canonical equivalence ignores how an accent is built: "é" as one code point equals "e" followed
// by a combining acute accent, though their bytes differ.
bool equalText(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // Comes before the comparison because that dereferences both sides. Two absent texts are
    // equal; an absent one and an empty string are not.
    if (!a || !b) {
        return !a && !b;
    }
    return sk::text::equalCanonical(*a, *b);
}

// Shared by the kind's encode and decode. These are the keys in the coded form, so a value encoded
// under an earlier spelling would no longer match its case.
constexpr std::string_view exportCase = "export";
constexpr std::string_view importJobCase = "importJob";

} // namespace

bool ExportJobPayload::operator==(const ExportJobPayload& other) const
{
    return sk::text::equalCanonical(sessionName, other.sessionName) && equalText(sessionPath, other.sessionPath)
           && exportData == other.exportData;
}

bool ImportJobPayload::operator==(const ImportJobPayload& other) const
{
    return data == other.data && destination == other.destination && isOrganize == other.isOrganize
           && equalText(sessionPath, other.sessionPath);
}

bool QueueJob::operator==(const QueueJob& other) const
{
    // Kinds that hold different payload types are unequal whatever the payloads contain; with the
    // same type, that payload's own operator== decides.
    return id == other.id && sk::text::equalCanonical(title, other.title)
           && sk::text::equalCanonical(subtitle, other.subtitle) && kind == other.kind && createdAt == other.createdAt
           && equalText(failureMessage, other.failureMessage);
}

std::string_view rawValue(SessionModule module)
{
    switch (module) {
    case SessionModule::import_:
        return "import";
    case SessionModule::organize:
        return "organize";
    case SessionModule::export_:
        return "export";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer; the
    // result is then an empty view.
    return {};
}

SessionModule QueueJob::module() const
{
    // The pointer is null for an export, which falls through to the last return. Only an import
    // payload has to be split further, by its isOrganize flag.
    if (const ImportJobPayload* payload = kind.importPayload()) {
        return payload->isOrganize ? SessionModule::organize : SessionModule::import_;
    }
    return SessionModule::export_;
}

} // namespace quenda

using quenda::ExportJobPayload;
using quenda::ImportJobPayload;
using quenda::QueueJob;
using quenda::QueueJobKind;

sk::coding::Value sk::coding::Codec<QueueJob>::encode(const QueueJob& job)
{
    return ObjectEncoder()
        .set("id", job.id)
        .set("title", job.title)
        .set("subtitle", job.subtitle)
        .set("kind", job.kind)
        .set("createdAt", job.createdAt)
        .set("failureMessage", job.failureMessage)
        .finish();
}

QueueJob sk::coding::Codec<QueueJob>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    QueueJob job;
    job.id = o.required<QUuid>("id");
    job.title = o.required<std::string>("title");
    job.subtitle = o.required<std::string>("subtitle");
    job.kind = o.required<QueueJobKind>("kind");
    job.createdAt = o.required<sk::Date>("createdAt");
    job.failureMessage = o.optional<std::string>("failureMessage");
    return job;
}

sk::coding::Value sk::coding::Codec<QueueJobKind>::encode(const QueueJobKind& kind)
{
    if (const ExportJobPayload* payload = kind.exportPayload()) {
        return encodeCase(quenda::exportCase, *payload);
    }
    // With the export ruled out the variant holds the import payload, so the pointer is
    // dereferenced without a test. A third payload type would need its own branch ahead of this
    // line.
    return encodeCase(quenda::importJobCase, *kind.importPayload());
}

QueueJobKind sk::coding::Codec<QueueJobKind>::decode(const Decoder& d)
{
    const CaseDecoder cases(d, {quenda::exportCase, quenda::importJobCase});
    if (cases.is(quenda::exportCase)) {
        return QueueJobKind::export_(cases.value<ExportJobPayload>());
    }
    // Only two case keys are accepted above, so a value that is not an export is read as an import
    // job.
    return QueueJobKind::importJob(cases.value<ImportJobPayload>());
}

sk::coding::Value sk::coding::Codec<ExportJobPayload>::encode(const ExportJobPayload& payload)
{
    return ObjectEncoder()
        .set("sessionName", payload.sessionName)
        .set("sessionPath", payload.sessionPath)
        .set("exportData", payload.exportData)
        .finish();
}

ExportJobPayload sk::coding::Codec<ExportJobPayload>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    ExportJobPayload payload;
    payload.sessionName = o.required<std::string>("sessionName");
    payload.sessionPath = o.optional<std::string>("sessionPath");
    payload.exportData = o.required<quenda::ExportData>("exportData");
    return payload;
}

sk::coding::Value sk::coding::Codec<ImportJobPayload>::encode(const ImportJobPayload& payload)
{
    return ObjectEncoder()
        .set("data", payload.data)
        .set("destination", payload.destination)
        .set("isOrganize", payload.isOrganize)
        .set("sessionPath", payload.sessionPath)
        .finish();
}

ImportJobPayload sk::coding::Codec<ImportJobPayload>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    ImportJobPayload payload;
    payload.data = o.required<quenda::MultiTrackImportData>("data");
    payload.destination = o.required<quenda::ImportDestination>("destination");
    // A value without this key therefore decodes as an import, and module() reports import_ for
    // its job, not organize.
    payload.isOrganize = o.valueOr<bool>("isOrganize", false);
    payload.sessionPath = o.optional<std::string>("sessionPath");
    return payload;
}
