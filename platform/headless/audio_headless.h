// The headless sound backend's side doors: the music clock the headless loop
// runs, and the length of a Standard MIDI File.
#pragma once
#include <cstdint>
#include <vector>

namespace headless {

// Program ms at which the playing track ends; -1 when none plays. The loop
// treats it as one more due time beside its timers.
std::int64_t MusicDueMs();
// Run by the loop once program time has reached MusicDueMs().
void MusicDue();
// As at start: effects and music work, nothing plays, full volume.
void ResetAudio();

// How long a Standard MIDI File plays, in ms, through its tempo map.
// Throws std::runtime_error when the file is malformed.
std::int64_t MidiFileLengthMs(const std::vector<std::uint8_t>& smf);

}  // namespace headless
