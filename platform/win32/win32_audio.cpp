// Sound on Windows: effects are the executable's "WAVE" resources played with
// PlaySound, the effect volume is the wave mapper's volume (read and set),
// and music is the MCI sequencer, whose end of play arrives as MM_MCINOTIFY
// at a window of ours. Without a wave device PlaySound is not asked at all:
// the saver then runs silently.
#include "platform/audio_backend.h"
#include "platform/win32/win32_parts.h"

#include <map>
#include <string>

#include "platform/audio.h"
#include "platform/runtime.h"
#include "platform/win32/win32.h"

#include <mmsystem.h>

namespace {

const char kNotifyClass[] = "ZendrikSSMusic";

std::string MciError(MCIERROR code) {
    char text[256] = "";
    if (!mciGetErrorStringA(code, text, sizeof text)) return "MCI error " + std::to_string(code);
    return text;
}

class Win32AudioBackend : public AudioBackend {
public:
    bool PlayEffect(const Resource& wave, bool loop) override {
        if (waveOutGetNumDevs() == 0) return false;
        DWORD flags = SND_ASYNC | SND_NODEFAULT | (loop ? SND_LOOP : 0);
        // Our own resources play by name; one a test added plays from memory.
        const Resource* own = FindBuiltInResource(wave.name, "WAVE");
        if (own && own->data == wave.data)
            return PlaySoundA(wave.name, GetModuleHandleA(nullptr), flags | SND_RESOURCE) != FALSE;
        return PlaySoundA(reinterpret_cast<LPCSTR>(wave.data), nullptr, flags | SND_MEMORY) != FALSE;
    }

    void StopEffect() override { PlaySoundA(nullptr, nullptr, 0); }

    void SetEffectVolume(std::uint16_t left, std::uint16_t right) override {
        waveOutSetVolume(reinterpret_cast<HWAVEOUT>(WAVE_MAPPER), DWORD(left) | (DWORD(right) << 16));
    }

    // The wave mapper's own volume, so the envelopes start from and go back
    // to what the user had; without a wave device the last value set stands.
    bool ReadEffectVolume(std::uint32_t& volume) override {
        DWORD value = 0;
        if (waveOutGetNumDevs() == 0) return false;
        if (waveOutGetVolume(reinterpret_cast<HWAVEOUT>(WAVE_MAPPER), &value) != MMSYSERR_NOERROR) return false;
        volume = value;
        return true;
    }

    int OpenMusic(const std::string& path, std::vector<std::uint8_t>) override {
        std::string file = path;
        for (char& c : file)
            if (c == '/') c = '\\';
        const int handle = nextHandle_++;
        const std::string alias = Alias(handle);
        const MCIERROR err = mciSendStringA(("open \"" + file + "\" type sequencer alias " + alias).c_str(), nullptr, 0,
                                            nullptr);
        if (err) throw EMCIDeviceError("Cannot open " + path + ": " + MciError(err));
        ended_[handle] = nullptr;
        return handle;
    }

    void PlayMusic(int handle, std::function<void()> ended) override {
        // One track at a time.
        for (auto& [other, callback] : ended_)
            if (other != handle) mciSendStringA(("stop " + Alias(other)).c_str(), nullptr, 0, nullptr);
        ended_[handle] = std::move(ended);
        const std::string alias = Alias(handle);
        mciSendStringA(("seek " + alias + " to start").c_str(), nullptr, 0, nullptr);
        mciSendStringA(("play " + alias + " notify").c_str(), nullptr, 0, NotifyWindow());
    }

    bool MusicPlaying(int handle) const override {
        char mode[64] = "";
        if (mciSendStringA(("status " + Alias(handle) + " mode").c_str(), mode, sizeof mode, nullptr)) return false;
        return std::string(mode) == "playing";
    }

    void StopMusic(int handle) override {
        auto it = ended_.find(handle);
        if (it != ended_.end()) it->second = nullptr;  // a stopped track reports no end
        mciSendStringA(("stop " + Alias(handle)).c_str(), nullptr, 0, nullptr);
    }

    void CloseMusic(int handle) override {
        ended_.erase(handle);
        mciSendStringA(("close " + Alias(handle)).c_str(), nullptr, 0, nullptr);
    }

    // MM_MCINOTIFY: lParam is the device that finished.
    void Notified(WPARAM status, LPARAM device) {
        if (status != MCI_NOTIFY_SUCCESSFUL) return;
        for (auto& [handle, callback] : ended_) {
            if (mciGetDeviceIDA(Alias(handle).c_str()) != MCIDEVICEID(device) || !callback) continue;
            auto call = callback;
            callback = nullptr;
            call();
            return;
        }
    }

private:
    static std::string Alias(int handle) { return "zendrikmusic" + std::to_string(handle); }

    static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND NotifyWindow() {
        if (notify_) return notify_;
        WNDCLASSA wc{};
        wc.lpfnWndProc = NotifyProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kNotifyClass;
        RegisterClassA(&wc);
        notify_ = CreateWindowExA(0, kNotifyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        return notify_;
    }

    int nextHandle_ = 1;
    std::map<int, std::function<void()>> ended_;
    HWND notify_ = nullptr;
};

Win32AudioBackend& Instance() {
    static Win32AudioBackend* backend = new Win32AudioBackend();  // lives for the process
    return *backend;
}

LRESULT CALLBACK Win32AudioBackend::NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_MCINOTIFY) {
        Instance().Notified(wParam, lParam);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

AudioBackend& platform::win32::Audio() { return Instance(); }
