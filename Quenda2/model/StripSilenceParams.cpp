/*
 * Writes and reads the four Strip Silence settings as one object, using the same key names both
 * ways.
 */
#include <Quenda2/model/StripSilenceParams.h>

namespace sk::coding {

Value Codec<quenda::StripSilenceParams>::encode(const quenda::StripSilenceParams& params)
{
    return ObjectEncoder()
        .set("thresholdDBFS", params.thresholdDBFS)
        .set("minDurationSeconds", params.minDurationSeconds)
        .set("startPadMs", params.startPadMs)
        .set("endPadMs", params.endPadMs)
        .finish();
}

quenda::StripSilenceParams Codec<quenda::StripSilenceParams>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    // A default-constructed value supplies the fallbacks, so the numbers stay in the struct alone:
    // {"startPadMs": 20} reads as -50, 0.1, 20 and 0.
    const quenda::StripSilenceParams defaults;
    return {
        .thresholdDBFS = o.valueOr("thresholdDBFS", defaults.thresholdDBFS),
        .minDurationSeconds = o.valueOr("minDurationSeconds", defaults.minDurationSeconds),
        .startPadMs = o.valueOr("startPadMs", defaults.startPadMs),
        .endPadMs = o.valueOr("endPadMs", defaults.endPadMs),
    };
}

} // namespace sk::coding
