/*
 * Pins the wire format of the analytics events: the name, the keys, their values and their order.
 * One table pairs each event, built through its factory, with the dictionary written out by hand,
 * and a single loop compares them. Two further tests cover what the table leaves open: reading the
 * nested enumerations back from text, and the helper that leaves out absent values. The two run
 * builders supply the larger inputs for "session_processed".
 */
#include <analytics/events/AnalyticsEvent.h>

#include <analytics/tests/fakes/PropertyLists.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analytics {
namespace {

using analytics::test::keysOf;
using analytics::test::props;
using sk::coding::Array;
using sk::coding::Object;
using sk::coding::Value;

// A failed export with every shared field set away from its default. The numbers 61, 3, 1 and the
// print count 2 all differ, so two values written under each other's keys would show up as a
// mismatch. The formats are given in ascending order without repeats, as ExportRun requires.
SessionProcessedProperties exportRun()
{
    SessionProcessedProperties p;
    p.type = SessionProcessedProperties::RunType::export_;
    p.outcome = SessionProcessedProperties::Outcome::failed;
    p.durationSeconds = 61;
    p.errorCode = "ptsl.timeout";
    p.itemsFailed = 3;
    p.itemsWarning = 1;
    p.exportRun = SessionProcessedProperties::ExportRun{2, {"aiff", "mp3"}, "local"};
    return p;
}

// A completed organise run, which carries its details in importRun just as an import does.
// itemsFailed, itemsWarning and errorCode keep their defaults on purpose: the expected dictionary
// still has both counts as 0 but no "error_code" key. bpmMatch is false between two true flags,
// which shows that a false flag is written and not left out.
SessionProcessedProperties organiseRun()
{
    SessionProcessedProperties p;
    p.type = SessionProcessedProperties::RunType::organize;
    p.outcome = SessionProcessedProperties::Outcome::completed;
    p.durationSeconds = 12;
    p.importRun =
        SessionProcessedProperties::ImportRun{8, "current_session", "Routing Folder", "routing", true, false, true};
    return p;
}

// One row of the table: the label names the row in a failure message, the event is the input, and
// the name and properties are the expected output.
struct EventCase {
    const char* label;
    AnalyticsEvent event;
    std::string name;
    Object properties;
};

// Events with optional parts appear both with and without them, because an absent value must leave
// out its key and not send a null: a first launch has no "days_since_last", and an environment
// without versions gives an empty dictionary. The order inside each props list counts too, so
// "error_code" stands after the five shared keys and before "print_count".
TEST(AnalyticsEvent, EveryCaseHasItsWireNameAndProperties)
{
    using E = AnalyticsEvent;
    const std::vector<EventCase> cases{
        {"first launch", E::appLaunched(true, std::nullopt), "app_launched", props({{"is_first", true}})},
        {"later launch", E::appLaunched(false, 3), "app_launched",
         props({{"is_first", false}, {"days_since_last", std::int64_t{3}}})},
        {"e-mail sign-up", E::signupCompleted(E::SignupMethod::email), "signup_completed",
         props({{"method", "email"}})},
        {"google sign-up", E::signupCompleted(E::SignupMethod::google), "signup_completed",
         props({{"method", "google"}})},
        {"environment, no versions", E::environmentReady(std::nullopt, std::nullopt), "environment_ready", {}},
        {"environment, PTSL only", E::environmentReady(std::nullopt, "2025.6.0"), "environment_ready",
         props({{"ptsl_version", "2025.6.0"}})},
        {"environment, both", E::environmentReady("2024.10.2", "2025.6.0"), "environment_ready",
         props({{"pt_version", "2024.10.2"}, {"ptsl_version", "2025.6.0"}})},
        {"blocked, accessibility", E::onboardingBlocked(BlockReason::accessibilityDenied), "onboarding_blocked",
         props({{"reason", "accessibility_denied"}})},
        {"blocked, no Pro Tools", E::onboardingBlocked(BlockReason::ptMissing), "onboarding_blocked",
         props({{"reason", "pt_missing"}})},
        {"blocked, PTSL", E::onboardingBlocked(BlockReason::ptslUnavailable), "onboarding_blocked",
         props({{"reason", "ptsl_unavailable"}})},
        {"blocked, relocation", E::onboardingBlocked(BlockReason::relocationRequired), "onboarding_blocked",
         props({{"reason", "relocation_required"}})},
        {"export processed", E::sessionProcessed(exportRun()), "session_processed",
         props({{"type", "export"},
                {"outcome", "failed"},
                {"duration_s", std::int64_t{61}},
                {"items_failed", std::int64_t{3}},
                {"items_warning", std::int64_t{1}},
                {"error_code", "ptsl.timeout"},
                {"print_count", std::int64_t{2}},
                {"formats", Array{Value("aiff"), Value("mp3")}},
                {"delivery", "local"}})},
        {"organise processed", E::sessionProcessed(organiseRun()), "session_processed",
         props({{"type", "organize"},
                {"outcome", "completed"},
                {"duration_s", std::int64_t{12}},
                {"items_failed", std::int64_t{0}},
                {"items_warning", std::int64_t{0}},
                {"track_count", std::int64_t{8}},
                {"destination", "current_session"},
                {"placement", "Routing Folder"},
                {"mode", "routing"},
                {"strip_silence", true},
                {"bpm_match", false},
                {"gain_staging", true}})},
        {"first value, bare", E::firstValueReached("import", std::nullopt, std::nullopt), "first_value_reached",
         props({{"run_type", "import"}})},
        {"first value, full", E::firstValueReached("export", 42, 2), "first_value_reached",
         props({{"run_type", "export"},
                {"minutes_since_first_launch", std::int64_t{42}},
                {"days_since_signup", std::int64_t{2}}})},
        {"preset, print", E::presetSaved(PresetType::print), "preset_saved", props({{"preset_type", "print"}})},
        {"preset, import", E::presetSaved(PresetType::importPreset), "preset_saved",
         props({{"preset_type", "import_preset"}})},
        {"preset, favourite", E::presetSaved(PresetType::favouriteSet), "preset_saved",
         props({{"preset_type", "favourite_set"}})},
        {"error", E::appError(E::Severity::error, "session_load", "aaf_unsupported"), "app_error",
         props({{"severity", "error"}, {"domain", "session_load"}, {"code", "aaf_unsupported"}})},
        {"crash", E::appError(E::Severity::crash, "runtime", "generic"), "app_error",
         props({{"severity", "crash"}, {"domain", "runtime"}, {"code", "generic"}})},
    };

    // The checks are EXPECT and not ASSERT, so one wrong row does not hide the rows after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // WHEN the event is turned into what the capture sends
        const auto properties = c.event.properties();
        // THEN the name, the values and the key order are the wire's
        EXPECT_EQ(c.event.name(), c.name);
        EXPECT_EQ(properties, c.properties);
        // The keys are compared once more as plain lists, so their order is checked whatever the
        // equality of Object makes of it.
        EXPECT_EQ(keysOf(properties), keysOf(c.properties));
    }
}

// A round trip shows only that the two directions agree with each other; the texts themselves,
// such as "google" and "crash", are pinned by the table above.
TEST(AnalyticsEvent, NestedEnumerationsReadBackFromTheirRawValues)
{
    // The enumerators are listed by hand here and below, so a new one is covered only once it is
    // added to the list.
    for (const auto method : {AnalyticsEvent::SignupMethod::email, AnalyticsEvent::SignupMethod::google}) {
        EXPECT_EQ(signupMethodFromRaw(rawValue(method)), method);
    }
    for (const auto severity : {AnalyticsEvent::Severity::error, AnalyticsEvent::Severity::crash}) {
        EXPECT_EQ(severityFromRaw(rawValue(severity)), severity);
    }
    // Matching is exact: "Google" differs from the wire text only in its capital letter and still
    // gives nothing, and an unknown severity gives nothing instead of falling back to a default.
    EXPECT_EQ(signupMethodFromRaw("Google"), std::nullopt);
    EXPECT_EQ(severityFromRaw("fatal"), std::nullopt);
}

// Four entries go in and two come out. One gap lies between present values and the other at the
// end, so both positions are covered.
TEST(AnalyticsEvent, DroppingAbsentValuesKeepsTheOthersInOrder)
{
    // GIVEN entries with absent values between present ones
    const auto out = dropAbsentValues({{"a", Value(1)}, {"b", std::nullopt}, {"c", Value("x")}, {"d", std::nullopt}});
    // THEN neither a key nor a null is left for the absent ones
    EXPECT_EQ(out, props({{"a", 1}, {"c", "x"}}));
    EXPECT_EQ(keysOf(out), (std::vector<std::string>{"a", "c"}));
}

} // namespace
} // namespace analytics
