// Reading back what SDL's disk audio driver writes: the mixed output, 16-bit
// stereo frames, in a file that grows while the device plays.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

namespace testsound {

class DiskAudioFile {
public:
    explicit DiskAudioFile(std::filesystem::path path) : path_(std::move(path)) {}

    // Hands each frame written since the last read to each(left, right) until
    // it returns true, waiting for the device to write more. False when ten
    // seconds of waiting did not get there.
    template <class Each>
    bool ReadFrames(Each each) {
        for (int waited = 0; waited < 500; ++waited) {
            std::ifstream in(path_, std::ios::binary);
            in.seekg(read_);
            std::int16_t frame[2];
            while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
                read_ += std::streamoff(sizeof frame);
                if (each(frame[0], frame[1])) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Passes over the whole frames written so far.
    void SkipWritten() {
        std::error_code ec;
        read_ = std::streamoff(std::filesystem::file_size(path_, ec) / 4 * 4);
    }

private:
    std::filesystem::path path_;
    std::streamoff read_ = 0;
};

}  // namespace testsound
