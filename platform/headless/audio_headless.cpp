// Sound with no device: effects and music behave as on a working device and
// play into nothing. A track ends after its real length on the program clock.
#include "platform/headless/audio_headless.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/audio.h"
#include "platform/audio_backend.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/runtime.h"

namespace {

// Plays no sound but keeps the books of a device: effects are accepted or refused at once, and a
// track is a handle with a length and an end time on the program clock. Opening music measures the
// MIDI bytes through SmfReader, ReadTrack and TicksToUs. Playing turns that length into an end
// time and has the loop poll MusicDue, which reports the end once and stops the polling. All this
// state sits in the single object behind Backend(), and a track must be opened before it is
// played, because playing looks its length up by handle.
void MusicDue();

class HeadlessBackend : public AudioBackend {
public:
    bool failEffects = false, failMusic = false;
    int playing = 0;  // handle of the track still to end, 0 when none
    std::int64_t endMs = 0;
    std::function<void()> ended;
    int loopSource = 0;  // the loop looks for the track's end while one plays

    // Repeating the same value does nothing, as loopSource is 0 exactly while no source is held.
    // PlayMusic can therefore replace a running track without adding a second source.
    void Watch(bool on) {
        if (on && !loopSource) loopSource = platform::AddLoopSource(MusicDue);
        if (!on && loopSource) {
            platform::RemoveLoopSource(loopSource);
            loopSource = 0;
        }
    }

    bool PlayEffect(const Resource& wave, bool) override {
        if (failEffects) return false;
        // The size test comes first so that both compares stay inside the data: they read bytes 0
        // to 3 and 8 to 11.
        return wave.size >= 12 && std::memcmp(wave.data, "RIFF", 4) == 0 &&
               std::memcmp(wave.data + 8, "WAVE", 4) == 0;
    }
    void StopEffect() override {}
    void SetEffectVolume(std::uint16_t, std::uint16_t) override {}

    int OpenMusic(const std::string& path, std::vector<std::uint8_t> bytes) override {
        if (failMusic) throw EMCIDeviceError("no MIDI device");
        std::int64_t length = 0;
        try {
            length = headless::MidiFileLengthMs(bytes);
        } catch (const std::runtime_error& e) {
            // The parser's errors become the same type as a missing device, so a caller handles
            // one kind of failure. No handle is used up.
            throw EMCIDeviceError("cannot play " + path + ": " + e.what());
        }
        lengths_[nextHandle_] = length;
        return nextHandle_++;
    }

    void PlayMusic(int handle, std::function<void()> onEnd) override {
        auto it = lengths_.find(handle);
        // An unknown or closed handle is ignored and leaves the current track alone. A known one
        // replaces it, and the replaced track's callback is dropped without being called.
        if (it == lengths_.end()) return;
        playing = handle;
        endMs = ProgramMs() + it->second;
        ended = std::move(onEnd);
        Watch(true);
    }

    bool MusicPlaying(int handle) const override {
        // Goes by the clock as well as the handle, so it turns false at the end time even if
        // MusicDue has not run yet.
        return handle != 0 && playing == handle && ProgramMs() < endMs;
    }

    void StopMusic(int handle) override {
        // Only the current track can be stopped; its callback is discarded, since a stopped track
        // has not ended by itself.
        if (playing != handle) return;
        playing = 0;
        ended = nullptr;
        Watch(false);
    }

    void CloseMusic(int handle) override {
        StopMusic(handle);
        lengths_.erase(handle);
    }

private:
    std::map<int, std::int64_t> lengths_;
    int nextHandle_ = 1000001;  // apart from the device's handles
};

HeadlessBackend& Backend() {
    // Never deleted, so the reference that HeadlessAudio hands out stays valid through static
    // destruction.
    static HeadlessBackend* backend = new HeadlessBackend;
    return *backend;
}

// Polled by the loop while a track plays: reports its end once program time
// has reached it.
void MusicDue() {
    HeadlessBackend& b = Backend();
    if (!b.playing || ProgramMs() < b.endMs) return;
    b.playing = 0;
    // The callback is taken out and the state cleared before the call, because the callback may
    // start another track; clearing afterwards would wipe out the new one.
    std::function<void()> report = std::move(b.ended);
    b.ended = nullptr;
    b.Watch(false);
    if (report) report();
}

// Reads the big-endian, variable-length world of a MIDI file, refusing to
// run past its end.
struct SmfReader {
    const std::uint8_t* p;
    const std::uint8_t* end;

    void Need(std::size_t n) const {
        // Compares against the bytes left instead of forming p + n, which could point past the
        // buffer for a large n.
        if (std::size_t(end - p) < n) throw std::runtime_error("the MIDI file ends early");
    }
    std::uint32_t Fixed(int n) {
        Need(std::size_t(n));
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | *p++;
        return v;
    }
    // Seven bits a byte, highest first, with the top bit set while more follow: 81 48 gives 1 << 7
    // | 0x48 = 200. A fourth byte that still has its top bit set is refused.
    std::uint32_t Variable() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t b = Fixed(1);
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        throw std::runtime_error("bad variable-length number in the MIDI file");
    }
    void Skip(std::size_t n) {
        Need(n);
        p += n;
    }
    bool Id(const char* id) {
        Need(4);
        const bool same = std::memcmp(p, id, 4) == 0;
        p += 4;
        return same;
    }
};

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t usPerQuarter;
};

// Walks one track chunk's events; returns its last tick.
std::uint64_t ReadTrack(SmfReader r, std::vector<TempoChange>& tempos) {
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    while (r.p < r.end) {
        tick += r.Variable();
        r.Need(1);
        // Running status: a byte below 0x80 is already data, so it is not consumed and the
        // previous channel status applies again. After 90 3C 40, the event 00 3E 40 is a delta of
        // 0 and another 0x90 message.
        if (*r.p & 0x80) status = *r.p++;
        else if (status == 0) throw std::runtime_error("running status with no status in the MIDI file");

        if (status == 0xFF) {
            const std::uint32_t type = r.Fixed(1), length = r.Variable();
            if (type == 0x2F) return tick;
            if (type == 0x51 && length == 3) tempos.push_back({tick, r.Fixed(3)});
            else r.Skip(length);
            // Meta and system exclusive events end running status, so the next event must bring
            // its own status byte.
            status = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            r.Skip(r.Variable());
            status = 0;
        } else if (status >= 0xF0) {
            throw std::runtime_error("unexpected system message in the MIDI file");
        } else {
            const std::uint8_t kind = status & 0xF0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            r.Skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2);
        }
    }
    return tick;
}

// Time from tick 0 to endTick, microseconds, under the given tempo changes.
std::int64_t TicksToUs(std::vector<TempoChange> tempos, std::uint64_t endTick, std::uint16_t division) {
    if (division & 0x8000) {
        // The high byte holds the negated frame rate: 0xE728 gives 25 frames of 40 ticks, so 1000
        // ticks a second. Tempo changes play no part here.
        const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        if (framesPerSecond <= 0 || ticksPerFrame == 0) throw std::runtime_error("bad SMPTE division in the MIDI file");
        return std::int64_t(endTick * 1000000 / std::uint64_t(framesPerSecond * ticksPerFrame));
    }
    if (division == 0) throw std::runtime_error("zero ticks per quarter note in the MIDI file");
    // Tracks append their changes one after another, so the list is not in time order. Stability
    // lets the later entry win when two share a tick.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    std::uint64_t at = 0, usPerQuarter = 500000, us = 0;  // 120 beats a minute until told
    for (const TempoChange& t : tempos) {
        if (t.tick >= endTick) break;
        // Each stretch is charged at the tempo in force before the change. With division 480, 960
        // ticks at 500000 and 960 more at 250000 give 1000000 + 500000 microseconds.
        us += (t.tick - at) * usPerQuarter / division;
        at = t.tick;
        usPerQuarter = t.usPerQuarter;
    }
    us += (endTick - at) * usPerQuarter / division;
    return std::int64_t(us);
}

}  // namespace

AudioBackend& HeadlessAudio() { return Backend(); }

namespace headless {

void FailEffects(bool fail) { Backend().failEffects = fail; }
void FailMusic(bool fail) { Backend().failMusic = fail; }

void ResetAudio() {
    HeadlessBackend& b = Backend();
    b.failEffects = b.failMusic = false;
    b.playing = 0;
    // Dropped without being called. Opened handles keep their lengths, and the handle counter runs
    // on.
    b.ended = nullptr;
    b.Watch(false);
    ResetAudioState();
}

std::int64_t MidiFileLengthMs(const std::vector<std::uint8_t>& smf) {
    SmfReader r{smf.data(), smf.data() + smf.size()};
    if (!r.Id("MThd")) throw std::runtime_error("not a Standard MIDI File");
    const std::uint32_t headerLength = r.Fixed(4);
    if (headerLength < 6) throw std::runtime_error("short MIDI file header");
    const std::uint32_t format = r.Fixed(2), trackCount = r.Fixed(2);
    const auto division = std::uint16_t(r.Fixed(2));
    r.Skip(headerLength - 6);
    if (format > 2) throw std::runtime_error("unknown MIDI file format");

    std::vector<TempoChange> tempos;
    std::uint64_t lastTick = 0;
    std::int64_t sequentialUs = 0;  // format 2: the tracks play one after another
    // Only MTrk chunks count, so a file with fewer tracks than its header promises runs out of
    // bytes and throws.
    for (std::uint32_t found = 0; found < trackCount;) {
        const bool track = r.Id("MTrk");
        const std::uint32_t length = r.Fixed(4);
        // Checked before the body's end pointer is formed from the length.
        r.Need(length);
        SmfReader body{r.p, r.p + length};
        r.p += length;
        if (!track) continue;  // chunks of unknown kinds are skipped
        ++found;
        if (format == 2) {
            std::vector<TempoChange> own;
            const std::uint64_t end = ReadTrack(body, own);
            sequentialUs += TicksToUs(own, end, division);
        } else {
            // These tracks sound together and share one tempo list, so the longest one sets the
            // end, and times can be worked out only after all are read.
            lastTick = std::max(lastTick, ReadTrack(body, tempos));
        }
    }
    const std::int64_t us = format == 2 ? sequentialUs : TicksToUs(tempos, lastTick, division);
    // Rounds up, so a track does not end early: 1500001 microseconds become 1501 ms.
    return (us + 999) / 1000;
}

}  // namespace headless
