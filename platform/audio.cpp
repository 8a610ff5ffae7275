// Effects, the program's own output volume and the music player: the rules
// every backend shares. The backends only make (or pretend to make) sound.
#include "platform/audio.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "platform/audio_backend.h"
#include "platform/backend.h"
#include "platform/forms.h"
#include "platform/runtime.h"

namespace {

AudioBackend* forcedBackend = nullptr;

AudioBackend& Backend() {
    if (forcedBackend) return *forcedBackend;
    return platform::CurrentEntry().audio();
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The effect last started, upper case; "" when none.
std::string currentEffect;
std::atomic<std::uint32_t> waveVolume{0xFFFFFFFFu};

// Open players by their backend handle, so a late end-of-play notice finds
// its player only while it still exists and still has that track open.
std::map<int, TMediaPlayer*>& OpenPlayers() {
    static std::map<int, TMediaPlayer*> players;
    return players;
}

[[noreturn]] void OpenFailed(const std::string& file, const std::string& why) {
    TraceEvent("music.open", {F("file", file), F("ok", false)});
    throw EMCIDeviceError(why);
}

}  // namespace

void UseAudioBackend(AudioBackend* backend) { forcedBackend = backend; }

void ResetAudioState() {
    currentEffect.clear();
    waveVolume = 0xFFFFFFFFu;
}

void PrepareSound(const std::string& name) {
    if (const Resource* wave = FindResource(name, "WAVE")) Backend().PrepareEffect(*wave);
}

bool PlaySound(const std::string& name, unsigned flags) {
    AudioBackend& backend = Backend();
    if (flags & SND_PURGE) {
        TraceEvent("sound.stop", {F("name", name)});
        if (!currentEffect.empty() && Upper(name) == currentEffect) {
            backend.StopEffect();
            currentEffect.clear();
        }
        return true;
    }
    const bool loop = (flags & SND_LOOP) != 0;
    const Resource* wave = FindResource(name, "WAVE");
    // Asking for a new effect ends the old one even when the new one fails.
    const bool ok = wave && backend.PlayEffect(*wave, loop);
    if (ok) {
        currentEffect = Upper(name);
    } else {
        backend.StopEffect();
        currentEffect.clear();
    }
    TraceEvent("sound.play", {F("name", name), F("loop", loop), F("ok", ok)});
    return ok;
}

std::uint32_t GetWaveVolume() {
    std::uint32_t volume = 0;
    if (Backend().ReadEffectVolume(volume)) return volume;
    return waveVolume;
}

void SetWaveVolume32(std::uint32_t volume) {
    waveVolume = volume;
    Backend().SetEffectVolume(std::uint16_t(volume & 0xFFFF), std::uint16_t(volume >> 16));
    TraceEvent("volume.set", {F("value", static_cast<unsigned long>(volume))});
}

TMediaPlayer::TMediaPlayer(TForm*) {}

TMediaPlayer::~TMediaPlayer() {
    if (!open_) return;
    OpenPlayers().erase(handle_);
    Backend().CloseMusic(handle_);
}

void TMediaPlayer::Open() {
    if (open_) Close();
    error_ = 1;
    if (FileName.empty()) OpenFailed(FileName, "no music file name given");
    const std::string path = FindMusicFile(FileName);
    if (path.empty()) OpenFailed(FileName, "music file not found: " + FileName);
    std::ifstream in(path, std::ios::binary);
    if (!in) OpenFailed(FileName, "cannot read music file: " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) OpenFailed(FileName, "cannot read music file: " + path);
    static const char kMagic[4] = {'M', 'T', 'h', 'd'};
    if (bytes.size() < 14 || !std::equal(kMagic, kMagic + 4, bytes.begin()))
        OpenFailed(FileName, "not a Standard MIDI File: " + path);
    try {
        handle_ = Backend().OpenMusic(path, std::move(bytes));
    } catch (const EMCIDeviceError& e) {
        OpenFailed(FileName, e.what());
    }
    error_ = 0;
    open_ = true;
    playing_ = false;
    OpenPlayers()[handle_] = this;
    TraceEvent("music.open", {F("file", FileName), F("ok", true)});
}

void TMediaPlayer::Play() {
    if (!open_) throw EMCIDeviceError("the media player is not open");
    const int handle = handle_;
    // Runs on the audio thread; the player is looked up again on the UI
    // thread, where it may have been closed or destroyed meanwhile.
    Backend().PlayMusic(handle, [handle] {
        if (!Application) return;
        Application->QueueCall([handle] {
            auto it = OpenPlayers().find(handle);
            if (it != OpenPlayers().end()) it->second->Completed();
        });
    });
    playing_ = true;
    TraceEvent("music.play", {F("file", FileName)});
}

void TMediaPlayer::Stop() {
    if (!open_) return;
    Backend().StopMusic(handle_);
    playing_ = false;
    TraceEvent("music.stop", {F("file", FileName)});
}

void TMediaPlayer::Close() {
    if (!open_) return;
    OpenPlayers().erase(handle_);
    Backend().CloseMusic(handle_);
    open_ = false;
    playing_ = false;
    handle_ = 0;
    TraceEvent("music.close", {F("file", FileName)});
}

TMPModes TMediaPlayer::Mode() const {
    if (!open_) return mpNotReady;
    return playing_ && Backend().MusicPlaying(handle_) ? mpPlaying : mpStopped;
}

void TMediaPlayer::Completed() {
    // A notice from before a Stop and a new Play is stale: the track plays.
    if (!open_ || !playing_ || Backend().MusicPlaying(handle_)) return;
    playing_ = false;
    TraceEvent("music.notify", {F("file", FileName)});
    if (Notify && OnNotify) OnNotify();
}

std::string FindMusicFile(const std::string& bareName) {
    namespace fs = std::filesystem;
    if (bareName.empty()) return "";
    std::error_code ec;
    auto isFile = [&ec](const fs::path& p) { return fs::is_regular_file(p, ec); };
    if (bareName.find_first_of("/\\") != std::string::npos) return isFile(bareName) ? bareName : "";

    std::vector<fs::path> dirs = {fs::current_path(ec)};
    const fs::path exe = ExecutablePath();
    if (!exe.empty()) {
        dirs.push_back(exe.parent_path());
        // An installation moved elsewhere keeps bin/ and share/ side by side.
        dirs.push_back(exe.parent_path().parent_path() / "share" / "zendrikss");
    }
    dirs.push_back(ZENDRIK_DATADIR);
    for (const fs::path& dir : dirs) {
        if (dir.empty()) continue;
        const fs::path candidate = dir / bareName;
        if (isFile(candidate)) return candidate.string();
    }
    return "";
}
