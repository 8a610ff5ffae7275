// How long a Standard MIDI File plays: the headless player reports the end of
// a track after exactly this time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/audio_headless.h"
#include "tests/support/sound_files.h"

namespace {

using namespace testsound;

// The expected times follow from ticks, division and tempo. Tempo track: 480 ticks at 600 ms a
// quarter and 480 at 300 ms make 900 ms, though the notes are in the other track. Running status:
// 240 + 240 + 480 ticks are two quarters of 500 ms. SMPTE: 0xE728 holds -25 and 40, so 1000 ticks
// make a second. Format 2: 1000 ms for the first track, then 500 ms, as its tempo does not carry
// over to the second.
TEST(MidiFileLength, FollowsTheTempoMap) {
    const MidiEvent sysex{0, {0xF0, 0x03, 0x7E, 0x09, 0xF7}};
    struct {
        const char* what;
        std::vector<std::uint8_t> file;
        std::int64_t wantMs;
    } cases[] = {
        {"four quarter notes at the default tempo", ShortTune(), 1000},
        {"a tempo change halfway", Smf(0, 96, {{Tempo(0, 1000000), NoteOn(0, 60), NoteOff(96, 60), Tempo(0, 250000),
                                              NoteOn(0, 62), NoteOff(192, 62)}}), 1500},
        {"the tempo track governs the other tracks",
         Smf(1, 480, {{Tempo(0, 600000), Tempo(480, 300000)}, {NoteOn(0, 60), NoteOff(960, 60)}}), 900},
        {"running status, a sysex and a rest before the end",
         Smf(0, 480, {{NoteOn(0, 60), {240, {62, 90}}, {240, {60, 0}}, {0, {62, 0}}, sysex}}, 480), 1000},
        {"SMPTE time: 25 frames of 40 ticks", Smf(0, std::uint16_t(0xE728), {{NoteOn(0, 60), NoteOff(2500, 60)}}), 2500},
        {"format 2 tracks play one after another",
         Smf(2, 480, {{Tempo(0, 1000000), NoteOn(0, 60), NoteOff(480, 60)}, {NoteOn(0, 60), NoteOff(480, 60)}}), 1500},
    };
    for (const auto& c : cases) EXPECT_EQ(headless::MidiFileLengthMs(c.file), c.wantMs) << c.what;
}

TEST(MidiFileLength, RejectsBrokenFiles) {
    std::vector<std::uint8_t> cut = ShortTune();
    cut.erase(cut.end() - 6, cut.end());  // the last track ends early
    // The first event is data bytes without a status byte, and there is no earlier status for them
    // to continue.
    std::vector<std::uint8_t> noStatus = Smf(0, 480, {{{0, {60, 100}}}});
    // With a division of 0 ticks to the quarter, no tick has a length.
    std::vector<std::uint8_t> zeroDivision = Smf(0, 0, {{NoteOn(0, 60), NoteOff(10, 60)}});
    for (const auto& file : {cut, noStatus, zeroDivision})
        EXPECT_THROW(headless::MidiFileLengthMs(file), std::runtime_error);
}

}  // namespace
