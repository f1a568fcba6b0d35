/*
 * Checks how a queued job is stored, read back and compared. Small builders make export and import
 * jobs with fixed contents, and the tests send them through the coder, either as a nested object
 * value or as binary property list bytes. One group of tests fixes the written keys and nesting.
 * Another alters a stored form before reading it and expects either the base job or a particular
 * decoding error. The rest cover the module derived from a job's kind and what makes two jobs
 * equal.
 */
#include <Quenda2/queue/QueueJob.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/coding/CodingError.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda {

// A failed comparison shows the jobs as their stored forms.
static void PrintTo(const QueueJob& job, std::ostream* out)
{
    *out << sk::coding::toJson(job);
}

namespace {

namespace coding = sk::coding;
using coding::DecodingError;
using coding::Object;
using coding::Value;

// Passing std::nullopt gives a payload without a session path; leaving the argument out gives one
// with a path. The prints stay empty, so two calls with the same argument encode alike.
ExportJobPayload exportPayload(std::optional<std::string> sessionPath = "/Sessions/Song/Song.ptx")
{
    ExportData data;
    data.baseFileName = "Song";
    data.sampleRate = 48000;
    data.fileSuffixes = "_mix";
    return {"Song", std::move(sessionPath), data};
}

// Here the session path is absent by default, the reverse of exportPayload. isOrganize has no
// default because it decides which module the job belongs to.
ImportJobPayload importPayload(bool isOrganize, std::optional<std::string> sessionPath = std::nullopt)
{
    MultiTrackImportData data;
    data.path = "/Audio/Stems";
    data.name = "Stems";
    data.routing = true;
    return {data, ImportDestination::newSession("New Song", "/Sessions/New Song"), isOrganize, std::move(sessionPath)};
}

// Each call draws a new random id, so two jobs built here differ even with the same arguments;
// equality checks need a copy or a job read back. The fraction .125 is one eighth, which a double
// holds exactly, so the time can be compared without a tolerance.
QueueJob job(QueueJobKind kind, std::optional<std::string> failureMessage = std::nullopt)
{
    return {QUuid::createUuid(), "Export Song",           "2 prints · WAV",
            std::move(kind),     sk::Date{787654321.125}, std::move(failureMessage)};
}

// Nothing is caught here: a job that cannot be decoded throws out of the helper and fails the
// calling test.
QueueJob viaPropertyList(const QueueJob& written)
{
    return coding::fromPlist<QueueJob>(coding::toPlist(written));
}

// The member `key` of an object value; fails the test when missing.
const Value& member(const Value& value, std::string_view key)
{
    // Returned when the key is missing, so that the test records the failure and goes on. It is
    // static because the caller gets a reference. A found member is a reference into `value`
    // itself, which therefore has to outlive its use: a temporary lasts only to the end of the
    // full expression.
    static const Value missing;
    const Object* object = value.as<Object>();
    // A value that is not an object takes the same path as a missing key.
    const Value* found = object ? object->find(key) : nullptr;
    EXPECT_NE(found, nullptr) << "no key " << key;
    return found ? *found : missing;
}

// The value must hold an object, as the pointer is not checked. The result refers into `value`, so
// changes made through it change the stored form in place.
Object& objectOf(Value& value)
{
    return *value.as<Object>();
}

// ---

TEST(QueueJob, EveryKindOfJobReadsBackEqualToTheJobWritten)
{
    const std::vector<QueueJob> jobs{
        job(QueueJobKind::export_(exportPayload())),
        job(QueueJobKind::export_(exportPayload(std::nullopt)), "Pro Tools is not reachable."),
        job(QueueJobKind::importJob(importPayload(false, "/Sessions/Old/Old.ptx"))),
        job(QueueJobKind::importJob(importPayload(true)), "The track “Kick” could not be renamed."),
    };
    for (const QueueJob& written : jobs) {
        // Two of the jobs share the trace "no failure"; the printed stored forms tell them apart.
        SCOPED_TRACE(written.failureMessage.value_or("no failure"));
        // WHEN the job goes through a binary property list and back
        const QueueJob read = viaPropertyList(written);
        // THEN it is the same job, its creation time to the fraction of a second included
        EXPECT_EQ(read, written);
        // Checked apart from the whole job, so a time cut to 787654321 is reported as just that.
        EXPECT_EQ(read.createdAt.secondsSinceReferenceDate, 787654321.125);
    }
}

TEST(QueueJob, AnExportsPrintsComeBackWithTheirSettingsAndFreshIds)
{
    // GIVEN an export job with a print (a print's id is never stored)
    ExportJobPayload payload = exportPayload();
    Print verse;
    verse.name = "Verse";
    verse.startTime = "0:10";
    payload.exportData.prints = {verse};
    const QueueJob written = job(QueueJobKind::export_(payload));

    // The encoded forms are compared instead of the jobs, because a print gets a new id when read
    // and the encoding leaves that id out.
    const QueueJob read = viaPropertyList(written);

    // THEN everything stored comes back
    EXPECT_EQ(coding::encode(read), coding::encode(written));
    // An assertion that ends the test, since the next line indexes the first print.
    ASSERT_EQ(read.kind.exportPayload()->exportData.prints.size(), 1u);
    EXPECT_EQ(read.kind.exportPayload()->exportData.prints[0].identity(), verse.identity());
}

TEST(QueueJob, IsWrittenAsADictionaryWithTheKindNestedUnderItsCaseAndUnderscoreZero)
{
    // GIVEN an export job without failure message and an import job without session path
    const QueueJob exportJob = job(QueueJobKind::export_(exportPayload()));
    const QueueJob importJob = job(QueueJobKind::importJob(importPayload(false)));

    // Kept in locals because the members looked up below are references into these values.
    const Value exportValue = coding::encode(exportJob);
    const Value importValue = coding::encode(importJob);

    // THEN the id is its upper-case text, the creation time a date, and absent texts leave their keys out
    EXPECT_EQ(*member(exportValue, "id").as<std::string>(),
              exportJob.id.toString(QUuid::WithoutBraces).toUpper().toStdString());
    // 32 hexadecimal digits and 4 hyphens, without braces.
    EXPECT_EQ(member(exportValue, "id").as<std::string>()->size(), 36u);
    EXPECT_EQ(member(exportValue, "title"), Value("Export Song"));
    EXPECT_EQ(member(exportValue, "subtitle"), Value("2 prints · WAV"));
    EXPECT_EQ(member(exportValue, "createdAt"), Value(sk::Date{787654321.125}));
    EXPECT_FALSE(exportValue.as<Object>()->contains("failureMessage"));

    const Value& exportKind = member(exportValue, "kind");
    // The case name is the only key at this level, and "_0" the only one below it. Reading refuses
    // a kind that holds both cases, so writing a second one would make the job unreadable.
    EXPECT_EQ(exportKind.as<Object>()->size(), 1u);
    const Value& exportCase = member(exportKind, "export");
    EXPECT_EQ(exportCase.as<Object>()->size(), 1u);
    const Value& exported = member(exportCase, "_0");
    EXPECT_EQ(member(exported, "sessionName"), Value("Song"));
    EXPECT_EQ(member(exported, "sessionPath"), Value("/Sessions/Song/Song.ptx"));
    EXPECT_EQ(member(exported, "exportData"), coding::encode(exportPayload().exportData));

    const Value& imported = member(member(member(importValue, "kind"), "importJob"), "_0");
    EXPECT_EQ(member(imported, "isOrganize"), Value(false)); // always written
    EXPECT_FALSE(imported.as<Object>()->contains("sessionPath"));
    EXPECT_EQ(member(imported, "data"), coding::encode(importPayload(false).data));
    EXPECT_EQ(member(imported, "destination"), coding::encode(importPayload(false).destination));

    // AND a failure message is written when there is one
    const QueueJob failed = job(QueueJobKind::export_(exportPayload()), "Bounce failed");
    EXPECT_EQ(member(coding::encode(failed), "failureMessage"), Value("Bounce failed"));
}

TEST(QueueJob, StoredForms)
{
    // No session path and no failure message, so the case that changes nothing really reads a form
    // without those keys. Both jobs must outlive the cases, which hold references to them.
    const QueueJob exportJob = job(QueueJobKind::export_(exportPayload(std::nullopt)));
    // isOrganize is false here on purpose: with the key removed it reads as false, so the result
    // can still equal the base job.
    const QueueJob importJob = job(QueueJobKind::importJob(importPayload(false)));
    const Value exportPayloadValue = coding::encode(*exportJob.kind.exportPayload());
    const Value importPayloadValue = coding::encode(*importJob.kind.importPayload());
    // Wraps a payload as the object {"_0": payload}, which the cases then put under a case name.
    const auto caseValue = [](const Value& payload) {
        Object inner;
        inner.set("_0", payload);
        return Value(inner);
    };

    struct Case {
        const char* what;
        const QueueJob& base;
        std::function<void(Object& job)> change;
        // none: reads back as the base job
        std::optional<DecodingError::Kind> error;
        // Left empty in most cases, and then only the error's kind is checked. When set, the
        // error's path is checked too.
        std::string debugDescription{};
    };
    // Only the known cases count towards the one expected. "export" with "importJob" gives two and
    // fails, "organize" alone gives none and fails, while "export" with "organize" gives one and
    // reads.
    const std::string wrongKeys = "Invalid number of keys found, expected one.";
    const std::vector<Case> cases{
        {"an import payload without isOrganize reads as an import", importJob,
         [&](Object& o) {
             // A copy, as the encoded payload is shared with other cases.
             Object payload = *importPayloadValue.as<Object>();
             payload.remove("isOrganize");
             Object kind;
             kind.set("importJob", caseValue(Value(payload)));
             o.set("kind", Value(kind));
         },
         std::nullopt},
        {"a kind with both cases", exportJob,
         [&](Object& o) {
             Object kind;
             kind.set("export", caseValue(exportPayloadValue));
             kind.set("importJob", caseValue(importPayloadValue));
             o.set("kind", Value(kind));
         },
         DecodingError::Kind::typeMismatch, wrongKeys},
        {"a kind with neither case", exportJob, [&](Object& o) { o.set("kind", Value(Object{})); },
         DecodingError::Kind::typeMismatch, wrongKeys},
        {"a kind with only another key", exportJob,
         [&](Object& o) {
             Object kind;
             // "organize" is no case name of its own: an organize job is stored as "importJob"
             // with isOrganize true.
             kind.set("organize", caseValue(importPayloadValue));
             o.set("kind", Value(kind));
         },
         DecodingError::Kind::typeMismatch, wrongKeys},
        {"a kind with export and another key reads as the export", exportJob,
         [&](Object& o) {
             Object kind;
             kind.set("export", caseValue(exportPayloadValue));
             kind.set("organize", caseValue(importPayloadValue));
             o.set("kind", Value(kind));
         },
         std::nullopt},
        {"an export case without _0", exportJob,
         [&](Object& o) {
             Object inner;
             // The payload is there but under another name, which counts as a missing key.
             inner.set("payload", exportPayloadValue);
             Object kind;
             kind.set("export", Value(inner));
             o.set("kind", Value(kind));
         },
         DecodingError::Kind::keyNotFound},
        {"no failureMessage and no sessionPath read as none", exportJob, [](Object&) {}, std::nullopt},
        {"a key the job does not know is ignored", exportJob, [](Object& o) { o.set("priority", Value(3)); },
         std::nullopt},
        {"no id", exportJob, [](Object& o) { o.remove("id"); }, DecodingError::Kind::keyNotFound},
        {"no title", exportJob, [](Object& o) { o.remove("title"); }, DecodingError::Kind::keyNotFound},
        {"no subtitle", exportJob, [](Object& o) { o.remove("subtitle"); }, DecodingError::Kind::keyNotFound},
        {"no kind", exportJob, [](Object& o) { o.remove("kind"); }, DecodingError::Kind::keyNotFound},
        {"no createdAt", exportJob, [](Object& o) { o.remove("createdAt"); }, DecodingError::Kind::keyNotFound},
        {"an id that is no UUID", exportJob, [](Object& o) { o.set("id", Value("not-a-uuid")); },
         DecodingError::Kind::dataCorrupted},
        {"a title of the wrong type", exportJob, [](Object& o) { o.set("title", Value(7)); },
         DecodingError::Kind::typeMismatch},
        {"a failure message of the wrong type", exportJob, [](Object& o) { o.set("failureMessage", Value(true)); },
         DecodingError::Kind::typeMismatch},
        {"an export payload without sessionName", exportJob,
         [&](Object& o) {
             Object payload = *exportPayloadValue.as<Object>();
             payload.remove("sessionName");
             Object kind;
             kind.set("export", caseValue(Value(payload)));
             o.set("kind", Value(kind));
         },
         DecodingError::Kind::keyNotFound},
        {"an import payload without destination", importJob,
         [&](Object& o) {
             Object payload = *importPayloadValue.as<Object>();
             payload.remove("destination");
             Object kind;
             kind.set("importJob", caseValue(Value(payload)));
             o.set("kind", Value(kind));
         },
         DecodingError::Kind::keyNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GIVEN the stored form of the job with one change
        Value stored = coding::encode(c.base);
        c.change(objectOf(stored));
        // The change has to come before this step, because only the bytes are read back.
        const sk::Data bytes = coding::writeBinaryPlist(stored);

        // WHEN it is read
        if (!c.error) {
            // THEN it reads as the job
            const QueueJob read = coding::fromPlist<QueueJob>(bytes);
            EXPECT_EQ(read, c.base);
            continue;
        }
        // THEN it fails with the platform coder's error
        try {
            coding::fromPlist<QueueJob>(bytes);
            // Reached only when decoding did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), *c.error) << error.description();
            if (!c.debugDescription.empty()) {
                EXPECT_EQ(error.debugDescription(), c.debugDescription);
                // The miscounted keys are reported at the kind itself, not at a case inside it.
                EXPECT_EQ(error.pathText(), "kind");
            }
        }
    }
}

// Starts from an organize job, so the false read back can only come from the missing key and not
// from a value that was kept.
TEST(QueueJob, AnImportWithoutIsOrganizeBelongsToImportAndIsWrittenBackWithFalse)
{
    // GIVEN an import job stored before "isOrganize" was written
    const QueueJob importJob = job(QueueJobKind::importJob(importPayload(true)));
    Value stored = coding::encode(importJob);
    // References into `stored`, so the removal below reaches the value that is decoded.
    Object& kind = *objectOf(stored).find("kind")->as<Object>();
    Object& inner = *kind.find("importJob")->as<Object>();
    inner.find("_0")->as<Object>()->remove("isOrganize");

    // WHEN it is read and written again
    const QueueJob read = coding::decode<QueueJob>(stored);
    const Value rewritten = coding::encode(read);

    // THEN it is an import, and it carries "isOrganize" false
    EXPECT_FALSE(read.kind.importPayload()->isOrganize);
    EXPECT_EQ(read.module(), SessionModule::import_);
    EXPECT_EQ(member(member(member(member(rewritten, "kind"), "importJob"), "_0"), "isOrganize"), Value(false));
}

TEST(QueueJob, TheModuleFollowsFromTheKind)
{
    // The last two rows have the same kind case and differ only in isOrganize.
    const struct {
        QueueJobKind kind;
        SessionModule module;
        std::string_view raw;
    } cases[] = {
        {QueueJobKind::export_(exportPayload()), SessionModule::export_, "export"},
        {QueueJobKind::importJob(importPayload(true)), SessionModule::organize, "organize"},
        {QueueJobKind::importJob(importPayload(false)), SessionModule::import_, "import"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(job(c.kind).module(), c.module);
        EXPECT_EQ(rawValue(c.module), c.raw);
    }
}

TEST(QueueJob, EqualityTakesEveryField)
{
    const QueueJob base = job(QueueJobKind::export_(exportPayload()));
    // Changes a copy of the base, id and creation time included, so the change made is the only
    // difference.
    const auto with = [&](std::function<void(QueueJob&)> change) {
        QueueJob changed = base;
        change(changed);
        return changed;
    };
    // the same id with another failure message is another job
    EXPECT_NE(with([](QueueJob& j) { j.failureMessage = "Failed"; }), base);
    // An empty message is still a message, unlike an absent one.
    EXPECT_NE(with([](QueueJob& j) { j.failureMessage = ""; }), base);
    // Doubles of this size lie about 0.0000001 apart, so a millisecond is not lost in rounding.
    EXPECT_NE(with([](QueueJob& j) { j.createdAt = j.createdAt.addingSeconds(0.001); }), base);
    EXPECT_NE(with([](QueueJob& j) { j.id = QUuid::createUuid(); }), base);
    EXPECT_NE(with([](QueueJob& j) { j.kind = QueueJobKind::importJob(importPayload(false)); }), base);
    // an absent session path equals only an absent one
    EXPECT_NE(job(QueueJobKind::export_(exportPayload(""))).kind,
              job(QueueJobKind::export_(exportPayload(std::nullopt))).kind);
    // Payloads are compared here, and kinds above, because whole jobs from two calls would differ
    // by their ids whatever the path.
    EXPECT_NE(importPayload(false, ""), importPayload(false));
    EXPECT_NE(importPayload(true), importPayload(false));
    // texts compare as the user reads them: a precomposed é equals e and a combining accent
    EXPECT_EQ(with([](QueueJob& j) { j.title = "Caf\u00e9"; }), with([](QueueJob& j) { j.title = "Cafe\u0301"; }));
    EXPECT_EQ(base, base);
}

} // namespace
} // namespace quenda
