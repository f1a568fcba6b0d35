#include <vEditorEngine/audio/StreamingMixPlayer.h>

#include <SystemKit/audio/QtAudioOutput.h>

// Apart from the rest of the player, so that code that always hands the player its output never
// links the system's.

namespace ve {

StreamingMixPlayer::StreamingMixPlayer(MixerConfiguration configuration)
    : StreamingMixPlayer(configuration, sk::audio::makeQtAudioOutput())
{
}

} // namespace ve
