#include <VeltoProToolsKit/bodies/ClipPaletteEventBodies.h>

namespace ptk {

const std::vector<BodySubscribeToEvents::Subscription>& BodySubscribeToEvents::sessionLifecycle()
{
    static const std::vector<Subscription> subscriptions{
        {"EId_SessionOpened", "{}"},
        {"EId_SessionCreated", "{}"},
        {"EId_SessionClosed", "{}"},
    };
    return subscriptions;
}

} // namespace ptk

namespace sk::coding {

Value Codec<ptk::BodyGetClipList>::encode(const ptk::BodyGetClipList& body)
{
    return ObjectEncoder().set("pagination_request", body.pagination_request).finish();
}

Value Codec<ptk::BodyRenameTargetClip>::encode(const ptk::BodyRenameTargetClip& body)
{
    return ObjectEncoder()
        .set("clip_name", body.clip_name)
        .set("new_name", body.new_name)
        .set("rename_file", body.rename_file)
        .finish();
}

Value Codec<ptk::BodyGetColorPalette>::encode(const ptk::BodyGetColorPalette& body)
{
    return ObjectEncoder().set("color_palette_target", body.color_palette_target).finish();
}

ptk::ColorPaletteReply Codec<ptk::ColorPaletteReply>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {o.optional<std::vector<std::string>>("color_list")};
}

Value Codec<ptk::BodySetTrackColor>::encode(const ptk::BodySetTrackColor& body)
{
    return ObjectEncoder().set("track_names", body.track_names).set("color_index", body.color_index).finish();
}

Value Codec<ptk::BodySubscribeToEvents::Subscription>::encode(
    const ptk::BodySubscribeToEvents::Subscription& subscription)
{
    return ObjectEncoder()
        .set("event_id", subscription.event_id)
        .set("event_data_json", subscription.event_data_json)
        .finish();
}

Value Codec<ptk::BodySubscribeToEvents>::encode(const ptk::BodySubscribeToEvents& body)
{
    return ObjectEncoder().set("events", body.events).finish();
}

} // namespace sk::coding
