#pragma once
// The song file a tag fuzz target hands to the code under test: the input's bytes in a file of
// this process, in memory where /dev/shm exists.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace sv::fuzz {

// Writes the bytes to the process's scratch file named after the target; false when it
// cannot be written.
inline bool writeScratchFile(const char* target, const std::uint8_t* data, std::size_t size,
                             std::string& path) {
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp")) +
               "/sv-" + target + "-" + std::to_string(getpid()) + ".mp3";
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    if (size > 0)
        std::fwrite(data, 1, size, f);
    return std::fclose(f) == 0;
}

}  // namespace sv::fuzz
