// Effects, volume and music on the headless backend: they behave as on a
// working device, on the virtual clock, and every call lands in the trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/audio.h"
#include "platform/forms.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "platform/runtime.h"
#include "tests/support/sound_files.h"

namespace {

namespace fs = std::filesystem;
constexpr unsigned kEffect = SND_RESOURCE | SND_NODEFAULT | SND_ASYNC;

// The result points into the trace log itself, in the order of the calls, so it is collected after
// the calls under test have run.
std::vector<const TraceRecord*> Events(const std::string& ev) {
    std::vector<const TraceRecord*> out;
    for (const TraceRecord& r : TraceLog())
        if (r.ev == ev) out.push_back(&r);
    return out;
}

class HeadlessAudio : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Start();
        const auto tone = testsound::ToneWave(100);
        RegisterResource("TestTone", "WAVE", tone.data(), tone.size());
        const char junk[] = "not a wave at all";
        // sizeof counts the closing zero too, so 18 bytes are registered: the name is found, and
        // playing it must fail on the content.
        RegisterResource("Broken", "WAVE", junk, sizeof junk);
    }
    void TearDown() override {
        for (const fs::path& f : files_) fs::remove(f);
    }
    // The number of files written so far goes into the name, so the files of one test stay apart;
    // the process id keeps parallel runs apart.
    std::string WriteFile(const std::vector<std::uint8_t>& bytes) {
        const fs::path f = fs::temp_directory_path() /
                           ("zendrik_headless_" + std::to_string(getpid()) + "_" + std::to_string(files_.size()));
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a player can open its path.
        std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        files_.push_back(f);
        return f.string();
    }
    // A tune of 1500 ms: a second at 60 beats a minute, then half a second at 240.
    std::string Tune() {
        using namespace testsound;
        // Times are ticks since the previous event, 96 to a quarter note: 96 ticks at 1,000,000
        // microseconds a quarter take 1000 ms, then 192 ticks at 250,000 take 500 ms.
        return WriteFile(Smf(0, 96, {{Tempo(0, 1000000), NoteOn(0, 60), NoteOff(96, 60), Tempo(0, 250000),
                                      NoteOn(0, 64), NoteOff(192, 64)}}));
    }
    std::vector<fs::path> files_;
};

TEST_F(HeadlessAudio, EffectsPlayKnownWavesAndRecordEveryCall) {
    struct {
        const char* name;
        unsigned flags;
        bool ok;
    } cases[] = {
        {"TestTone", kEffect, true},
        {"testtone", kEffect | SND_LOOP, true},  // names match without regard to case
        {"NoSuchSound", kEffect, false},
        {"Broken", kEffect, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaySound(c.name, c.flags), c.ok) << c.name;
    PlaySound("TestTone", SND_PURGE);

    const auto played = Events("sound.play");
    // Failed plays are recorded too, and the purge adds no play record, so there is exactly one
    // for each case, in the same order.
    ASSERT_EQ(played.size(), std::size(cases));
    for (std::size_t i = 0; i < played.size(); ++i) {
        // The trace keeps strings with their quotes and flags as bare words, and the name as the
        // caller spelled it: "testtone" stays in lower case.
        EXPECT_EQ(played[i]->Get("name"), '"' + std::string(cases[i].name) + '"');
        EXPECT_EQ(played[i]->Get("loop"), cases[i].flags & SND_LOOP ? "true" : "false");
        EXPECT_EQ(played[i]->Get("ok"), cases[i].ok ? "true" : "false");
    }
    const auto stopped = Events("sound.stop");
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0]->Get("name"), "\"TestTone\"");
}

TEST_F(HeadlessAudio, FailuresCanBeForced) {
    // A forced failure lasts until it is switched off; the same sound then plays, which shows the
    // failure came from the switch and not from the resource.
    headless::FailEffects(true);
    EXPECT_FALSE(PlaySound("TestTone", kEffect));
    headless::FailEffects(false);
    EXPECT_TRUE(PlaySound("TestTone", kEffect));

    TMediaPlayer player(nullptr);
    player.FileName = Tune();
    headless::FailMusic(true);
    EXPECT_THROW(player.Open(), EMCIDeviceError);
    headless::FailMusic(false);
    EXPECT_NO_THROW(player.Open());
}

TEST_F(HeadlessAudio, VolumeStartsFullAndReadsBack) {
    EXPECT_EQ(GetWaveVolume(), 0xFFFFFFFFu);
    // 0x0000FFFF has unequal halves, so a swap of the two 16-bit halves would show. The trace
    // writes the value in decimal, 0x40004000 as 1073758208.
    for (std::uint32_t v : {0x40004000u, 0x0000FFFFu, 0u}) {
        SetWaveVolume32(v);
        EXPECT_EQ(GetWaveVolume(), v);
        EXPECT_EQ(TraceLog().back().ev, "volume.set");
        EXPECT_EQ(TraceLog().back().Get("value"), std::to_string(v));
    }
}

TEST_F(HeadlessAudio, TrackEndsAfterItsLengthAndNotifiesThroughTheLoop) {
    TMediaPlayer player(nullptr);
    player.FileName = Tune();
    player.DeviceType = dtSequencer;
    player.Notify = true;
    std::int64_t notifiedAt = -1;
    player.OnNotify = [&] { notifiedAt = ProgramMs(); };
    player.Open();
    EXPECT_EQ(player.Mode(), mpStopped);
    const std::int64_t start = ProgramMs();
    player.Play();
    headless::Advance(1490);
    EXPECT_EQ(player.Mode(), mpPlaying);
    EXPECT_EQ(notifiedAt, -1);
    EXPECT_TRUE(headless::AdvanceUntil([&] { return notifiedAt >= 0; }, 1000));
    // The notice may come up to 10 ms late but not early, since it is delivered through the loop
    // and not at the very end of the track.
    EXPECT_GE(notifiedAt - start, 1500);
    EXPECT_LE(notifiedAt - start, 1510);
    EXPECT_EQ(player.Mode(), mpStopped);
    for (const char* ev : {"music.open", "music.play", "music.notify"}) EXPECT_EQ(Events(ev).size(), 1u) << ev;
    EXPECT_EQ(Events("music.open")[0]->Get("ok"), "true");

    // Played again, the track runs from its start.
    notifiedAt = -1;
    player.Play();
    headless::Advance(1000);
    EXPECT_EQ(player.Mode(), mpPlaying);
    EXPECT_TRUE(headless::AdvanceUntil([&] { return notifiedAt >= 0; }, 1000));
}

TEST_F(HeadlessAudio, StoppedClosedOrDestroyedPlayersAreNotNotified) {
    int notices = 0;
    TMediaPlayer stopped(nullptr), closed(nullptr);
    auto* destroyed = new TMediaPlayer(nullptr);
    for (TMediaPlayer* p : {&stopped, &closed, destroyed}) {
        p->FileName = Tune();
        p->Notify = true;
        p->OnNotify = [&] { ++notices; };
        p->Open();
    }
    stopped.Play();
    headless::Advance(500);
    stopped.Stop();
    EXPECT_EQ(stopped.Mode(), mpStopped);
    closed.Play();
    headless::Advance(500);
    closed.Close();
    EXPECT_EQ(closed.Mode(), mpNotReady);
    destroyed->Play();
    headless::Advance(500);
    delete destroyed;
    // Each of the three tunes had 1000 ms left to run, so a notice still pending would arrive
    // within this time.
    headless::Advance(3000);
    EXPECT_EQ(notices, 0);
    // Counted while the first two players still exist: closing a playing track adds no stop
    // record, and deleting a player adds neither of the two.
    EXPECT_EQ(Events("music.stop").size(), 1u);
    EXPECT_EQ(Events("music.close").size(), 1u);
}

TEST_F(HeadlessAudio, OpenRefusesWhatItCannotPlay) {
    std::vector<std::uint8_t> cut = testsound::ShortTune();
    cut.erase(cut.end() - 5, cut.end());
    // A name with no file, a RIFF header with no sound in it, a MIDI file whose last 5 bytes are
    // gone, and no name at all.
    const std::string files[] = {"zendrikss.nosuch", WriteFile({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}),
                                 WriteFile(cut), ""};
    for (const std::string& name : files) {
        TMediaPlayer player(nullptr);
        player.FileName = name;
        EXPECT_THROW(player.Open(), EMCIDeviceError) << name;
        EXPECT_EQ(player.Mode(), mpNotReady);
        EXPECT_NE(player.Error(), 0);
        EXPECT_EQ(TraceLog().back().ev, "music.open");
        EXPECT_EQ(TraceLog().back().Get("ok"), "false");
    }
}

TEST_F(HeadlessAudio, OpeningAnOpenPlayerClosesItFirst) {
    TMediaPlayer player(nullptr);
    player.FileName = Tune();
    player.Open();
    player.Play();
    player.Open();
    EXPECT_EQ(player.Mode(), mpStopped);
    EXPECT_EQ(Events("music.close").size(), 1u);
    EXPECT_EQ(player.Error(), 0);
}

TEST(FindMusicFile, LooksInTheWorkingDirectoryThenBesideTheProgram) {
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path work = fs::temp_directory_path() / ("zendrik_cwd_" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path old = fs::current_path();
    fs::current_path(work);
    const std::string both = "zendrikss.both" + std::to_string(getpid());
    const std::string besideOnly = "zendrikss.beside" + std::to_string(getpid());
    // One name lies in both directories and the other only beside the program, so the first lookup
    // shows the order and the second the fallback.
    for (const fs::path& f : {work / both, exeDir / both, exeDir / besideOnly}) std::ofstream(f) << "x";

    EXPECT_EQ(fs::path(FindMusicFile(both)), work / both);
    EXPECT_EQ(fs::path(FindMusicFile(besideOnly)), exeDir / besideOnly);
    EXPECT_EQ(FindMusicFile("zendrikss.nowhere"), "");

    // Go back before the directory is deleted; otherwise this process, and the tests after this
    // one, would be left in a directory that no longer exists.
    fs::current_path(old);
    fs::remove_all(work);
    fs::remove(exeDir / both);
    fs::remove(exeDir / besideOnly);
}

}  // namespace
