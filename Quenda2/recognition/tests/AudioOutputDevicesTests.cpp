// The output-device picker's model: the outputs and the default as the system reports them, kept
// current by one refresh per change, with each row's symbol.

#include <Quenda2/recognition/AudioOutputDevices.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QVariantMap>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
// googletest finds this overload by argument-dependent lookup, so it has to stay in the enum's own
// namespace. A failed comparison then prints the transport's number, the same form the table tests
// below stream in their messages.
void PrintTo(AudioDeviceTransport transport, std::ostream* out)
{
    *out << static_cast<int>(transport);
}
} // namespace quenda

namespace {

using quenda::AudioDeviceTransport;
using quenda::AudioOutputDevice;
using quenda::AudioOutputDevices;
using sk::audio::FakeOutputDeviceSource;
using sk::audio::OutputDeviceInfo;

// The fields are the id, the name and the channel count. The model reports the id as the device's
// uid and works out the transport from it, so the beginning of each id here matters as much as the
// name.
const OutputDeviceInfo speakers{"alsa_output.pci-0000_00_1f.3.analog-stereo", "Built-in Audio Analog Stereo", 2};
const OutputDeviceInfo airPods{"bluez_output.AA_BB_CC_DD_EE_FF.1", "Sam\u2019s AirPods Pro", 2};
// This one is absent at first in the tests below and turns up in a later list, standing for a
// newly connected output.
const OutputDeviceInfo interface {
    "alsa_output.usb-Focusrite_Scarlett_2i2-00.analog-stereo", "Scarlett 2i2", 2
};

// Keeps the order of the list, so comparing the result checks which devices are present and where
// each one stands.
std::vector<std::string> uids(const std::vector<AudioOutputDevice>& devices)
{
    std::vector<std::string> result;
    for (const auto& device : devices) {
        result.push_back(device.uid);
    }
    return result;
}

// googletest builds a new fixture for each test, so every source starts without outputs or
// subscribers left over from another test.
class AudioOutputDevicesModel : public ::testing::Test {
protected:
    // Shared with the model, so a test can change the outputs behind a living model and still
    // count the subscribers after the model is gone.
    std::shared_ptr<FakeOutputDeviceSource> source = std::make_shared<FakeOutputDeviceSource>();
};

TEST_F(AudioOutputDevicesModel, ListsTheOutputsAndTheDefaultOnceMade)
{
    // The source is filled before the model is made. No refresh or event loop run follows, so what
    // is checked below must have been read during construction.
    source->setOutputs({speakers, airPods});
    source->setDefaultOutputId(airPods.id);

    AudioOutputDevices model(source);

    EXPECT_TRUE(model.isLoaded());
    ASSERT_EQ(uids(model.devices()), (std::vector<std::string>{speakers.id, airPods.id}));
    EXPECT_EQ(model.devices()[0].name, "Built-in Audio Analog Stereo");
    EXPECT_EQ(model.devices()[0].transport, AudioDeviceTransport::builtIn);
    EXPECT_EQ(model.devices()[1].name, "Sam\u2019s AirPods Pro");
    EXPECT_EQ(model.devices()[1].transport, AudioDeviceTransport::bluetooth);
    EXPECT_EQ(model.systemDefaultUID(), airPods.id);
    // Property names are looked up at run time: a misspelt or renamed one still compiles and gives
    // an invalid QVariant, which reads as an empty string. The properties are therefore checked
    // beside the C++ getters.
    EXPECT_EQ(model.property("systemDefaultUID").toString().toStdString(), airPods.id);

    const QVariantList rows = model.property("devices").toList();
    // Asserted rather than expected, because rows[1] below would be out of range in a shorter
    // list.
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap row = rows[1].toMap();
    EXPECT_EQ(row.value("id").toUInt(), model.devices()[1].id);
    EXPECT_EQ(row.value("uid").toString().toStdString(), airPods.id);
    EXPECT_EQ(row.value("name").toString().toStdString(), "Sam\u2019s AirPods Pro");
    // The source supplies no symbol. It is derived from the name, with the owner's name in front
    // of the product's not getting in the way.
    EXPECT_EQ(row.value("symbolName").toString().toStdString(), "airpodspro");
}

TEST_F(AudioOutputDevicesModel, WithoutADefaultTheDefaultIsAbsent)
{
    source->setOutputs({speakers});

    AudioOutputDevices model(source);

    // The getter tells an absent default apart as nullopt, while the property has only an empty
    // string for it.
    EXPECT_EQ(model.systemDefaultUID(), std::nullopt);
    EXPECT_TRUE(model.property("systemDefaultUID").toString().isEmpty());
}

TEST_F(AudioOutputDevicesModel, LeavesOutOutputsWithoutChannelsOrIdAndNamesNamelessOnesByTheirId)
{
    // Four outputs go in and two come out: the first is dropped for its zero channels, the second
    // for its empty id. The third has both an id and channels, so it stays and takes its id as its
    // name.
    source->setOutputs({{"alsa_output.silent", "No Channels", 0},
                        {"", "No Id", 2},
                        {"alsa_output.usb-Nameless-00.analog-stereo", "", 2},
                        speakers});

    AudioOutputDevices model(source);

    ASSERT_EQ(uids(model.devices()),
              (std::vector<std::string>{"alsa_output.usb-Nameless-00.analog-stereo", speakers.id}));
    EXPECT_EQ(model.devices()[0].name, "alsa_output.usb-Nameless-00.analog-stereo");
}

TEST_F(AudioOutputDevicesModel, EachChangeIsOneRefreshOnTheEventLoopListThenDefault)
{
    source->setOutputs({speakers});
    source->setDefaultOutputId(speakers.id);
    // Made before the signals are connected, so only later refreshes are recorded in `published`.
    AudioOutputDevices model(source);
    std::vector<std::string> published;
    QObject::connect(&model, &AudioOutputDevices::devicesChanged, [&] { published.push_back("devices"); });
    QObject::connect(&model, &AudioOutputDevices::systemDefaultUIDChanged, [&] { published.push_back("default"); });

    source->setOutputs({speakers, interface});
    source->setDefaultOutputId(interface.id);
    // Two notifications with the same state behind them: they must not be merged into one refresh,
    // nor may the second be skipped because it finds nothing new.
    source->changed();
    source->changed();
    // The notification only queues the refresh; nothing may be published from inside the source's
    // own call.
    EXPECT_TRUE(published.empty());

    quenda::test::drainEvents();

    // Two refreshes with two signals each make four entries. Within a refresh the list comes
    // first, so a listener told of a new default can already find that device in the list.
    EXPECT_EQ(published, (std::vector<std::string>{"devices", "default", "devices", "default"}));
    EXPECT_EQ(uids(model.devices()), (std::vector<std::string>{speakers.id, interface.id}));
    EXPECT_EQ(model.systemDefaultUID(), interface.id);
}

TEST_F(AudioOutputDevicesModel, RefreshPublishesBothEvenWhenNothingChanged)
{
    source->setOutputs({speakers});
    AudioOutputDevices model(source);
    int devicesPublished = 0;
    int defaultsPublished = 0;
    QObject::connect(&model, &AudioOutputDevices::devicesChanged, [&] { ++devicesPublished; });
    QObject::connect(&model, &AudioOutputDevices::systemDefaultUIDChanged, [&] { ++defaultsPublished; });

    // A direct call publishes before it returns, so no event loop run is needed here. The default
    // is announced too, although this source has none.
    model.refresh();

    EXPECT_EQ(devicesPublished, 1);
    EXPECT_EQ(defaultsPublished, 1);
}

TEST_F(AudioOutputDevicesModel, IdsStayWithTheirUidAcrossRefreshesAndModels)
{
    source->setOutputs({speakers, airPods});
    AudioOutputDevices first(source);
    // Copied out as numbers, because the refresh below replaces the list they come from.
    const std::uint32_t speakersId = first.devices()[0].id;
    const std::uint32_t airPodsId = first.devices()[1].id;
    EXPECT_NE(speakersId, airPodsId);
    // Ids start at 1 or above, so zero does not stand for a device.
    EXPECT_GE(speakersId, 1U);

    // The new device goes in front and the old ones change places: speakers move from index 0 to
    // 2. An id taken from the position in the list would fail here.
    source->setOutputs({interface, airPods, speakers});
    first.refresh();
    // A separate source with a separate model: the same uid must still give the same id, so the
    // ids cannot be numbered afresh by each model.
    auto other = std::make_shared<FakeOutputDeviceSource>();
    other->setOutputs({airPods, speakers});
    AudioOutputDevices second(other);

    EXPECT_EQ(first.devices()[1].id, airPodsId);
    EXPECT_EQ(first.devices()[2].id, speakersId);
    // The newcomer must not take over an id already given to another uid, even though it now has
    // the first place.
    EXPECT_NE(first.devices()[0].id, speakersId);
    EXPECT_NE(first.devices()[0].id, airPodsId);
    EXPECT_EQ(second.devices()[0].id, airPodsId);
    EXPECT_EQ(second.devices()[1].id, speakersId);
}

TEST_F(AudioOutputDevicesModel, ListeningEndsWithTheModel)
{
    source->setOutputs({speakers});
    // Held by pointer so that the model can be destroyed in the middle of the test while the
    // source lives on.
    auto model = std::make_unique<AudioOutputDevices>(source);
    EXPECT_EQ(source->subscriberCount(), 1);

    source->changed(); // delivered, its refresh not yet run
    // Destroyed with a refresh still queued. The event loop run below must drop that refresh, not
    // run it on a model that no longer exists.
    model.reset();
    EXPECT_EQ(source->subscriberCount(), 0);
    source->changed();
    quenda::test::drainEvents();

    EXPECT_EQ(source->subscriberCount(), 0);
}

TEST(AudioOutputDevicesOfTheSystem, AreReadWhenMadeWhateverSoundServerThereIs)
{
    // Without a session's runtime folder the sound server's client would make one of its own in
    // /tmp and leave it there.
    const QTemporaryDir runtime;
    // Set before the model is made, since its construction is what reaches the sound server. The
    // folder is declared before the model and so outlives it.
    qputenv("PULSE_RUNTIME_PATH", runtime.path().toUtf8());
    const AudioOutputDevices model;

    EXPECT_TRUE(model.isLoaded());
    // A machine may have no outputs at all, and the loop then checks nothing. Whatever is listed
    // must have a uid and a name, in keeping with the filtering and naming tested above.
    for (const AudioOutputDevice& device : model.devices()) {
        EXPECT_FALSE(device.uid.empty());
        EXPECT_FALSE(device.name.empty()) << device.uid;
    }
}

TEST(AudioOutputDevice, DevicesAreEqualWhenTheirUidsAre)
{
    // `sameUid` differs from this in every field but the uid, and `otherUid` in the uid alone, so
    // the two checks together show that nothing else counts.
    const AudioOutputDevice a{1, "uid-1", "Speakers", AudioDeviceTransport::builtIn};
    const AudioOutputDevice sameUid{7, "uid-1", "Other Name", AudioDeviceTransport::usb};
    const AudioOutputDevice otherUid{1, "uid-2", "Speakers", AudioDeviceTransport::builtIn};

    EXPECT_EQ(a, sameUid);
    EXPECT_FALSE(a == otherUid);
}

// One name and transport with the symbol expected for them. A recognised name decides whatever the
// transport, as the upper-case row under `other` shows; a name that says nothing falls back to the
// transport, so "Monitor" over hdmi gives "tv".
struct SymbolCase {
    const char* name;
    AudioDeviceTransport transport;
    const char* symbol;
};

// clang-format off
const SymbolCase symbolCases[] = {
    {"AirPods Max", AudioDeviceTransport::bluetooth, "airpodsmax"},
    {"Sam\u2019s AirPods Pro", AudioDeviceTransport::bluetooth, "airpodspro"},
    {"AirPods Gen 4", AudioDeviceTransport::bluetooth, "airpods.gen4"},
    {"AirPods Gen 3", AudioDeviceTransport::bluetooth, "airpods.gen3"},
    {"Sam\u2019s AirPods", AudioDeviceTransport::bluetooth, "airpods"},
    {"AIRPODS MAX", AudioDeviceTransport::other, "airpodsmax"},
    {"USB Headphones", AudioDeviceTransport::usb, "headphones"},
    {"MacBook Pro Speakers", AudioDeviceTransport::builtIn, "macbook"},
    {"iMac Speakers", AudioDeviceTransport::builtIn, "desktopcomputer"},
    {"Mac mini Gen 3", AudioDeviceTransport::builtIn, "macmini.gen3"},
    {"Mac mini Gen 2", AudioDeviceTransport::builtIn, "macmini.gen2"},
    {"Mac mini Speakers", AudioDeviceTransport::builtIn, "macmini"},
    {"Mac Studio Speakers", AudioDeviceTransport::builtIn, "macstudio"},
    {"Mac Pro Gen 3", AudioDeviceTransport::builtIn, "macpro.gen3"},
    {"Mac Pro Gen 2", AudioDeviceTransport::builtIn, "macpro.gen2"},
    {"Mac Pro Gen 1", AudioDeviceTransport::builtIn, "macpro.gen1"},
    {"Mac Pro Speakers", AudioDeviceTransport::builtIn, "laptopcomputer"},
    {"Built-in Audio Analog Stereo", AudioDeviceTransport::builtIn, "laptopcomputer"},
    {"Scarlett 2i2", AudioDeviceTransport::usb, "speaker.wave.2.fill"},
    {"Soundbar", AudioDeviceTransport::bluetooth, "hifispeaker.fill"},
    {"Monitor", AudioDeviceTransport::hdmi, "tv"},
    {"Monitor", AudioDeviceTransport::displayPort, "tv"},
    {"Living Room", AudioDeviceTransport::airPlay, "airplayaudio"},
    {"Simultaneous Output", AudioDeviceTransport::aggregate, "speaker.wave.2.fill"},
    {"Null Output", AudioDeviceTransport::virtual_, "speaker.wave.2.fill"},
    {"Unknown Thing", AudioDeviceTransport::other, "speaker.wave.2.fill"},
};
// clang-format on

TEST(AudioOutputDevice, SymbolByNameThenByTransport)
{
    for (const SymbolCase& c : symbolCases) {
        const AudioOutputDevice device{1, "uid", c.name, c.transport};
        // The message carries both inputs, since the loop alone would not tell which row failed.
        EXPECT_EQ(device.symbolName(), c.symbol) << c.name << " / " << static_cast<int>(c.transport);
    }
}

// One sink name with the transport expected for it. Case does not matter, and where several hints
// meet, usb wins over hdmi and hdmi over pci. "alsa_output" counts only at the front: the tunnel
// row ends with it and is still `other`.
struct TransportCase {
    const char* id;
    AudioDeviceTransport transport;
};

// clang-format off
const TransportCase transportCases[] = {
    {"alsa_output.pci-0000_00_1f.3.analog-stereo", AudioDeviceTransport::builtIn},
    {"alsa_output.platform-bcm2835_audio.analog-stereo", AudioDeviceTransport::builtIn},
    {"alsa_output.pci-0000_01_00.1.hdmi-stereo", AudioDeviceTransport::hdmi},
    {"alsa_output.pci-0000_00_1f.3.hdmi-stereo-extra1", AudioDeviceTransport::hdmi},
    {"alsa_output.usb-Focusrite_Scarlett_2i2_USB-00.analog-stereo", AudioDeviceTransport::usb},
    {"ALSA_OUTPUT.USB-Focusrite-00.analog-stereo", AudioDeviceTransport::usb},
    {"alsa_output.usb-Generic_HDMI_Capture-00.analog-stereo", AudioDeviceTransport::usb},
    {"bluez_output.AA_BB_CC_DD_EE_FF.1", AudioDeviceTransport::bluetooth},
    {"bluez_sink.AA_BB_CC_DD_EE_FF.a2dp_sink", AudioDeviceTransport::bluetooth},
    {"raop_sink.Living-Room.local.192.168.1.20.7000", AudioDeviceTransport::airPlay},
    {"combined", AudioDeviceTransport::aggregate},
    {"combine_sink", AudioDeviceTransport::aggregate},
    {"auto_null", AudioDeviceTransport::virtual_},
    {"virtual_speaker", AudioDeviceTransport::virtual_},
    {"loopback-1234-13", AudioDeviceTransport::virtual_},
    {"tunnel.studio.local.alsa_output", AudioDeviceTransport::other},
    {"specialsink", AudioDeviceTransport::other},
    {"", AudioDeviceTransport::other},
};
// clang-format on

TEST(AudioOutputDevice, TransportFromTheSinkName)
{
    for (const TransportCase& c : transportCases) {
        // The empty id in the last row must give `other` like any unknown name, without failing.
        EXPECT_EQ(quenda::transportFromDeviceId(c.id), c.transport) << c.id;
    }
}

} // namespace
