// What a bounce on the scripting route asks of Pro Tools' ExportMix, and the format as the bounce's
// opening log line describes it. Pure.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/model/SessionTimelineBounds.h>

#include <SystemKit/coding/EnumCoding.h>

namespace quenda {

namespace {

// The switch names each format and has no default, so a compiler can warn when an enumerator is
// added without a case here. A value outside the enumerators falls through to the last return and
// is exported as WAV.
ptk::PTSLExportFileType exportFileType(AudioFormat format)
{
    switch (format) {
    case AudioFormat::aiff:
        return ptk::PTSLExportFileType::aiff;
    case AudioFormat::wav:
        return ptk::PTSLExportFileType::wav;
    case AudioFormat::mp3:
        return ptk::PTSLExportFileType::mp3;
    }
    return ptk::PTSLExportFileType::wav;
}

// One file per channel when asked; otherwise the print's own channels decide.
ptk::PTSLExportFormat exportFormat(FileFormat format, Channel channel)
{
    // Tested before the channel, so a stereo bounce asked for as multiple mono is sent as
    // multipleMono, never as interleaved.
    if (format == FileFormat::multipleMono) {
        return ptk::PTSLExportFormat::multipleMono;
    }
    return channel == Channel::stereo ? ptk::PTSLExportFormat::interleaved : ptk::PTSLExportFormat::mono;
}

// Total over all integers and never throws: 16 and 32 have their own cases, and any other number,
// such as 24, 20 or 0, becomes 24-bit. 32 means floating point here.
ptk::PTSLBitDepth exportBitDepth(std::int64_t bitDepth)
{
    switch (bitDepth) {
    case 16:
        return ptk::PTSLBitDepth::bit16;
    case 32:
        return ptk::PTSLBitDepth::bit32Float;
    default:
        return ptk::PTSLBitDepth::bit24;
    }
}

// Medium and high differ only in bit rate, 256 against 320 kbps; low also drops the encoder
// quality. The return after the switch repeats the high setting for a value outside the
// enumerators.
ptk::ExportMP3EncodingOptions mp3Options(MP3Quality quality)
{
    switch (quality) {
    case MP3Quality::low:
        return {ptk::PTSLMP3BitRate::kbps128, ptk::PTSLMP3Quality::low};
    case MP3Quality::medium:
        return {ptk::PTSLMP3BitRate::kbps256, ptk::PTSLMP3Quality::highest};
    case MP3Quality::high:
        return {ptk::PTSLMP3BitRate::kbps320, ptk::PTSLMP3Quality::highest};
    }
    return {ptk::PTSLMP3BitRate::kbps320, ptk::PTSLMP3Quality::highest};
}

// The notation of a range end as its text is written; a text of no known notation is sent as
// timecode.
ptk::PTSLTimelineLocation timelineLocation(const std::string& text)
{
    ptk::PTSLTimelineLocationType type = ptk::PTSLTimelineLocationType::timeCode;
    switch (TimeStringOrder::detect(text)) {
    case TimeStringOrder::Kind::barsBeats:
        type = ptk::PTSLTimelineLocationType::barsBeats;
        break;
    case TimeStringOrder::Kind::minSecs:
        type = ptk::PTSLTimelineLocationType::minSecs;
        break;
    case TimeStringOrder::Kind::samples:
        type = ptk::PTSLTimelineLocationType::samples;
        break;
    case TimeStringOrder::Kind::timeCode:
    case TimeStringOrder::Kind::unrecognised:
        type = ptk::PTSLTimelineLocationType::timeCode;
        break;
    }
    // The text goes out unchanged; the type only tells Pro Tools how to read it, so nothing is
    // converted.
    return {text, type};
}

} // namespace

ptk::BodyExportMix ProToolsExport::exportMixBody(const IsolatedBounceRequest& bounce)
{
    const FormatBounceRequest& request = bounce.request;
    ptk::BodyExportMix body;
    body.file_name = bounce.fileName;
    body.file_type = exportFileType(request.audioFormat);
    body.audio_info.export_format = exportFormat(request.fileFormat, bounce.channel);
    body.audio_info.bit_depth = exportBitDepth(request.bitDepth);
    body.audio_info.sample_rate = ptslSampleRate(request.sampleRate);
    body.audio_info.pad_to_frame_boundary = ptk::PTSLTripleBool::off;
    body.audio_info.delivery_format = ptk::PTSLDeliveryFormat::singleFile;
    body.video_info.include_video = ptk::PTSLTripleBool::off;
    body.location_info.file_destination = ptk::PTSLFileDestination::sessionFolder;
    body.location_info.directory.clear();
    body.location_info.import_after_bounce = ptk::PTSLTripleBool::off;
    // Offline needs both conditions: forceOnline overrides whatever method was chosen, and without
    // it every method but online bounces offline.
    const bool offline = bounce.method != Method::online && !bounce.forceOnline;
    body.offline_bounce = offline ? ptk::PTSLTripleBool::on : ptk::PTSLTripleBool::off;
    body.mix_source_list = bounce.mixSources;
    // For the other formats the encoding options stay as the body was constructed.
    if (request.audioFormat == AudioFormat::mp3) {
        body.audio_encoding_options = ptk::ExportAudioEncodingOptions{mp3Options(request.mp3Quality)};
    }
    // As on the dialog route, a range is one with a start.
    if (bounce.timelineStart) {
        body.start_time = timelineLocation(*bounce.timelineStart);
        // Looked at only once there is a start, so a stop alone is dropped and no range is sent. A
        // start alone leaves end_time as constructed. Each end has its notation detected
        // separately.
        if (bounce.timelineStop) {
            body.end_time = timelineLocation(*bounce.timelineStop);
        }
    }
    return body;
}

// The text begins with a space so that it can follow other words in the log line. The numbers are
// the request's own: stereo, not multiple mono, at 48000 and 24 gives "2ch 48000Hz 24-bit" after
// the format's label.
std::string ProToolsExport::bounceFormatDescription(const FormatBounceRequest& request, Channel channel)
{
    const std::string layout = request.fileFormat == FileFormat::multipleMono
                                   ? std::string("multi-mono")
                                   : std::string(channel == Channel::stereo ? "2" : "1") + "ch";
    return " format=" + std::string(label(request.audioFormat)) + " " + layout + " "
           + std::to_string(request.sampleRate) + "Hz " + std::to_string(request.bitDepth) + "-bit ("
           + std::string(sk::coding::rawValue(request.fileFormat)) + ")";
}

} // namespace quenda
