/*
 * Gives the stereo actions their display titles, tells whether stereo analysis is needed, and
 * converts the small option records to and from JSON values. The records differ in strictness:
 * naming and Pro Tools options fail on a missing or unreadable key, while the stereo rules replace
 * such a key with its default. The stereo reader also accepts an older on/off switch, which it
 * applies after the single rules so that it overrides them.
 */
#include <Quenda2/settings/ImportRecords.h>

namespace quenda {

// These are display texts, kept apart from the case texts in EnumCases, so rewording a title
// leaves the stored names alone.
std::string_view VeltoIterableItem<StereoContentAction>::title(StereoContentAction item)
{
    switch (item) {
    case StereoContentAction::noConversion:
        return "No Conversion";
    case StereoContentAction::monoSum:
        return "Convert (Mono Sum)";
    case StereoContentAction::monoLeft:
        return "Convert (Mono Left)";
    case StereoContentAction::monoRight:
        return "Convert (Mono Right)";
    case StereoContentAction::splitStereo:
        return "Convert (Split Stereo)";
    case StereoContentAction::interleavedStereo:
        return "Convert (Interleaved Stereo)";
    }
    // Reached only by a value outside the enumeration. With no default label in the switch,
    // compilers can warn when a new action lacks a title.
    return {};
}

// A record holding only a split-stereo action gives false. That is the result of reading the older
// switch as off: the three rules tested here become noConversion while splitStereoContent may
// still be interleavedStereo.
bool StereoContentRules::hasActiveRule() const
{
    return monoContent != StereoContentAction::noConversion || hardLeft != StereoContentAction::noConversion
           || hardRight != StereoContentAction::noConversion;
}

} // namespace quenda

namespace sk::coding {

Value Codec<quenda::NamingAndColour>::encode(const quenda::NamingAndColour& record)
{
    return ObjectEncoder()
        .set("rename", record.rename)
        .set("namingStyle", record.namingStyle)
        .set("colourStyle", record.colourStyle)
        .finish();
}

quenda::NamingAndColour Codec<quenda::NamingAndColour>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    quenda::NamingAndColour record;
    // One at a time, so that the first unreadable key is the one reported.
    record.rename = o.required<quenda::RenameMode>("rename");
    record.namingStyle = o.required<quenda::NamingStyle>("namingStyle");
    record.colourStyle = o.required<quenda::ColourStyle>("colourStyle");
    return record;
}

Value Codec<quenda::ProToolsImportOptions>::encode(const quenda::ProToolsImportOptions& options)
{
    return ObjectEncoder()
        .set("importAudio", options.importAudio)
        .set("clipRenaming", options.clipRenaming)
        .set("trackHeight", options.trackHeight)
        .finish();
}

// Keys are read in separate statements here too, so a record with several bad keys reports the
// first in this order. The initial values of the record never stand in for a missing key.
quenda::ProToolsImportOptions Codec<quenda::ProToolsImportOptions>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    quenda::ProToolsImportOptions options;
    options.importAudio = o.required<quenda::ImportAudioMode>("importAudio");
    options.clipRenaming = o.required<quenda::ClipRenaming>("clipRenaming");
    options.trackHeight = o.required<quenda::TrackHeight>("trackHeight");
    return options;
}

Value Codec<quenda::StereoContentRules>::encode(const quenda::StereoContentRules& rules)
{
    return ObjectEncoder()
        .set("monoContent", rules.monoContent)
        .set("hardLeft", rules.hardLeft)
        .set("hardRight", rules.hardRight)
        .set("splitStereoContent", rules.splitStereoContent)
        .finish();
}

quenda::StereoContentRules Codec<quenda::StereoContentRules>::decode(const Decoder& d)
{
    using quenda::caseOr;
    using quenda::StereoContentAction;
    const Object& object = d.object().members();
    // A default record supplies the fallbacks, so they follow the initialisers in the struct: a
    // missing "monoContent" becomes monoSum and a missing "hardLeft" becomes monoLeft.
    const quenda::StereoContentRules defaults;
    quenda::StereoContentRules rules{
        .monoContent = caseOr(object.find("monoContent"), defaults.monoContent),
        .hardLeft = caseOr(object.find("hardLeft"), defaults.hardLeft),
        .hardRight = caseOr(object.find("hardRight"), defaults.hardRight),
        .splitStereoContent = caseOr(object.find("splitStereoContent"), defaults.splitStereoContent),
    };
    // The older form's one switch for the conversions of stereo files: off means none converts.
    const Value* isActive = object.find("isActive");
    // Only a real boolean false counts; a missing key, true, the number 0 or the text "false"
    // leaves the rules as read. The type test must come before the value is dereferenced.
    if (isActive && isActive->is<bool>() && !*isActive->as<bool>()) {
        // This has to follow the reading of the rules, because absent keys have just been filled
        // with converting defaults. For {"isActive": false} alone, monoContent goes from monoSum
        // to noConversion, while splitStereoContent stays interleavedStereo.
        rules.monoContent = StereoContentAction::noConversion;
        rules.hardLeft = StereoContentAction::noConversion;
        rules.hardRight = StereoContentAction::noConversion;
    }
    return rules;
}

} // namespace sk::coding
