// The link against the meter model in virtual time, at the pace of a 9600 baud line.
#include "LinkFixture.h"

#include "sim/MeterModel.h"

#include <gtest/gtest.h>

namespace {

struct MeterFixture : LinkFixture {
    MeterModel meter;

    explicit MeterFixture(MeterOptions options = {}) : meter(options)
    {
        port.addDevice("ttyUSB0", &meter);
        link.setPortList(port.listPorts());
        link.StartLink();
        clock.runFor(2000);
    }
};

} // namespace

TEST(MeterConversation, StartFindsTheMeterAndFollowsItsStream)
{
    MeterFixture f;
    ASSERT_TRUE(f.link.connected());
    const std::size_t before = f.view.readings.size();
    f.clock.runFor(5000);
    EXPECT_NEAR(double(f.view.readings.size() - before), 20.0, 1.0) << "a frame every 250 ms";
    EXPECT_EQ(f.link.badFrames(), 0u);
    EXPECT_TRUE(f.link.connected());
}

TEST(MeterConversation, EveryKeyIsPerformedOnceWhileTheMeterStreams)
{
    MeterFixture f;
    ASSERT_TRUE(f.link.connected());
    // Keys pressed at every phase of the stream, so some land in the middle of a frame.
    for (int i = 0; i < 12; ++i) {
        const bool fastBefore = f.meter.state().fast;
        const bool recordingBefore = f.meter.state().recording;
        EXPECT_TRUE(f.link.SendKeyCommand('F')) << i;
        EXPECT_NE(f.meter.state().fast, fastBefore) << i;
        EXPECT_TRUE(f.link.SendKeyCommand('E')) << i;
        EXPECT_NE(f.meter.state().recording, recordingBefore) << i;
        f.clock.runFor(37 + 13 * i);
    }
    f.clock.runFor(1000);
    EXPECT_TRUE(f.link.connected());
    EXPECT_EQ(f.view.readings.back().fastWeighting, f.meter.state().fast);
}

TEST(MeterConversation, FaultsOnTheLine)
{
    struct Case {
        const char* name;
        void (*fault)(MeterOptions&);
        bool connected;
        bool someBad;
    };
    const Case cases[] = {
        {"noise between frames", [](MeterOptions& o) { o.noiseBytes = 7; }, true, false},
        {"every third checksum wrong", [](MeterOptions& o) { o.badChecksumEvery = 3; }, true, true},
        {"wrong identification: found later by its frames", [](MeterOptions& o) { o.wrongIdentification = true; },
            true, false},
        {"silent after a second", [](MeterOptions& o) { o.silentAfterSeconds = 1.0; }, false, false},
    };
    for (const Case& c : cases) {
        MeterOptions options;
        c.fault(options);
        MeterFixture f(options);
        f.clock.runFor(6000);
        EXPECT_EQ(f.link.connected(), c.connected) << c.name;
        EXPECT_EQ(f.link.badFrames() > 0, c.someBad) << c.name;
        EXPECT_LT(f.link.receiveBuffer().size(), kLiveFrameSize) << c.name;
    }
}
