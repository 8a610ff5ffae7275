// Sound effects, the program's own output volume, and the music player.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

class TForm;

// Effect flags. One effect sounds at a time; a new one replaces it.
constexpr unsigned SND_ASYNC = 0x0001;
constexpr unsigned SND_NODEFAULT = 0x0002;
constexpr unsigned SND_LOOP = 0x0008;
constexpr unsigned SND_PURGE = 0x0040;
constexpr unsigned SND_RESOURCE = 0x00040004;

// Plays the named "WAVE" resource; with SND_PURGE stops that sound instead.
// Returns false when it cannot play (no audio device, unknown name, data that
// does not decode).
bool PlaySound(const std::string& name, unsigned flags);
// Gets the WAVE resource ready to play in the background (its first play then
// starts without decoding it); nothing when there is no such resource.
void PrepareSound(const std::string& name);

// The program's own effect volume: left channel in the low word, right in the
// high word, 0..65535 each, full (0xFFFFFFFF) at start. Music keeps its level.
std::uint32_t GetWaveVolume();
void SetWaveVolume32(std::uint32_t volume);

struct EMCIDeviceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum TMPDeviceTypes { dtAutoSelect, dtWaveAudio, dtSequencer };
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpOpen };

// A MIDI sequencer. The completion notice reaches the UI thread as a message.
class TMediaPlayer {
public:
    explicit TMediaPlayer(TForm* owner);
    ~TMediaPlayer();
    std::string FileName;  // a bare name is looked up as the music files are
    TMPDeviceTypes DeviceType = dtWaveAudio;
    bool Notify = false;   // post a notice when the next command completes
    std::function<void()> OnNotify;
    int Error() const { return error_; }

    void Open();  // throws EMCIDeviceError: missing, unreadable, not MIDI, no device
    void Play();
    void Stop();
    void Close();
    TMPModes Mode() const;

    void Completed();  // called on the UI thread when a track has ended

private:
    int error_ = 0;
    bool open_ = false;
    bool playing_ = false;
    int handle_ = 0;
};

// Where a bare music file name resolves: the current directory, beside the
// executable, then the installed data directory. "" when none exists.
std::string FindMusicFile(const std::string& bareName);
