/*
 * Builds the nested request JSON from a few arguments; the remaining members are fixed, so tests
 * vary only the file name, formats, rate and offline flag.
 */
#pragma once

// An ExportMix body as a client sends it: one file from "Out 1-2" into the session's folder.

#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <string>

namespace ptsim::test {

inline Json exportBody(const std::string& fileName, const char* fileType, const char* format, const char* bitDepth,
                       const char* sampleRate, const char* offline = "TB_True")
{
    // Braced pairs that start with a string become JSON objects. The extra braces around the mix
    // source make a list of one object, and yes-or-no members are schema words, not JSON booleans.
    return {{"file_name", fileName},
            {"file_type", fileType},
            {"audio_info",
             {{"export_format", format},
              {"bit_depth", bitDepth},
              {"sample_rate", sampleRate},
              {"pad_to_frame_boundary", "TB_False"},
              {"delivery_format", "EM_DF_SingleFile"}}},
            {"video_info", {{"include_video", "TB_False"}}},
            {"location_info",
             {{"file_destination", "EM_FD_SessionFolder"}, {"directory", ""}, {"import_after_bounce", "TB_False"}}},
            {"offline_bounce", offline},
            {"mix_source_list", {{{"source_type", "Output"}, {"name", "Out 1-2"}}}}};
}

} // namespace ptsim::test
