// The headless sound backend, and its side doors: a fresh start for tests,
// and the length of a Standard MIDI File.
#pragma once
#include <cstdint>
#include <vector>

class AudioBackend;

// The headless sound backend: plays into nothing, records every call.
AudioBackend& HeadlessAudio();

namespace headless {

// As at start: effects and music work, nothing plays, full volume.
void ResetAudio();

// How long a Standard MIDI File plays, in ms, through its tempo map.
// Throws std::runtime_error when the file is malformed.
std::int64_t MidiFileLengthMs(const std::vector<std::uint8_t>& smf);

}  // namespace headless
