// Small sound files written by the tests themselves: 8-bit PCM WAVs and
// Standard MIDI Files.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsound {

// Builds WAV and Standard MIDI File images in memory by appending bytes to a vector. The integer
// form of Put writes little-endian for the RIFF fields and big-endian for the MIDI ones, while the
// other form writes four-character tags. Sizes come before the data they measure, so ToneWave
// works out its frame count first and Smf gathers each track's events in a separate body before
// writing the track header.
inline void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
        out.push_back(std::uint8_t(v >> shift));
    }
}
inline void Put(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

// A mono 8-bit RIFF WAVE holding a sine tone, starting at phase (radians).
inline std::vector<std::uint8_t> ToneWave(int ms, double hz = 440, int rate = 22050, double amplitude = 100,
                                          double phase = 0) {
    // Integer arithmetic rounds down, and rate * ms must fit an int. The default rate gives 2205
    // frames for 100 ms.
    const std::uint32_t frames = std::uint32_t(rate * ms / 1000);
    std::vector<std::uint8_t> w;
    Put(w, "RIFF");
    // 36 covers what lies between this field and the samples: 4 for WAVE, 24 for the fmt chunk, 8
    // for the data header.
    Put(w, 36 + frames, 4, false);
    Put(w, "WAVE");
    Put(w, "fmt ");
    Put(w, 16, 4, false);
    Put(w, 1, 2, false);  // PCM
    Put(w, 1, 2, false);  // mono
    Put(w, std::uint32_t(rate), 4, false);
    Put(w, std::uint32_t(rate), 4, false);
    Put(w, 1, 2, false);
    Put(w, 8, 2, false);
    Put(w, "data");
    Put(w, frames, 4, false);
    // Samples are unsigned with silence at 128, so an amplitude above 127 can wrap in the cast.
    for (std::uint32_t i = 0; i < frames; ++i)
        w.push_back(std::uint8_t(128 + std::lround(amplitude * std::sin(6.283185307 * hz * i / rate + phase))));
    // RIFF chunks are padded to an even length; the data size leaves the pad out.
    if (frames % 2) w.push_back(128);
    return w;
}

struct MidiEvent {
    std::uint32_t delta;  // ticks since the previous event
    std::vector<std::uint8_t> bytes;
};
// The tempo is three bytes, high byte first: 500000 becomes 07 A1 20.
inline MidiEvent Tempo(std::uint32_t delta, std::uint32_t usPerQuarter) {
    return {delta, {0xFF, 0x51, 0x03, std::uint8_t(usPerQuarter >> 16), std::uint8_t(usPerQuarter >> 8),
                    std::uint8_t(usPerQuarter)}};
}
inline MidiEvent NoteOn(std::uint32_t delta, int key, int velocity = 100) {
    return {delta, {0x90, std::uint8_t(key), std::uint8_t(velocity)}};
}
inline MidiEvent NoteOff(std::uint32_t delta, int key) { return {delta, {0x80, std::uint8_t(key), 0}}; }

// Seven-bit groups are collected lowest first and written in reverse, with the top bit set on all
// but the last: 240 becomes 81 70. Zero still yields one byte.
inline void PutVariable(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = std::uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--) out.push_back(std::uint8_t(groups[n] | (n ? 0x80 : 0)));
}

// Each track gets its end-of-track event after lastDelta more ticks.
inline std::vector<std::uint8_t> Smf(int format, std::uint16_t division,
                                     const std::vector<std::vector<MidiEvent>>& tracks,
                                     std::uint32_t lastDelta = 0) {
    std::vector<std::uint8_t> f;
    Put(f, "MThd");
    Put(f, 6, 4, true);
    Put(f, std::uint32_t(format), 2, true);
    Put(f, std::uint32_t(tracks.size()), 2, true);
    Put(f, division, 2, true);
    for (const auto& track : tracks) {
        std::vector<std::uint8_t> body;
        for (const MidiEvent& e : track) {
            PutVariable(body, e.delta);
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        PutVariable(body, lastDelta);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        Put(f, "MTrk");
        Put(f, std::uint32_t(body.size()), 4, true);
        f.insert(f.end(), body.begin(), body.end());
    }
    return f;
}

// A short tune: a piano playing four notes in one second (120 beats a minute).
inline std::vector<std::uint8_t> ShortTune() {
    std::vector<MidiEvent> t = {{0, {0xC0, 0x00}}};
    for (int key : {60, 64, 67, 72}) {
        t.push_back(NoteOn(0, key));
        t.push_back(NoteOff(240, key));
    }
    // With no tempo event, MIDI's default of 500000 microseconds per quarter applies, so 240 of
    // 480 ticks last a quarter second.
    return Smf(0, 480, {t});
}

}  // namespace testsound
