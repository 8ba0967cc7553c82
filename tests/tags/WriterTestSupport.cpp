#include "WriterTestSupport.h"

#include <csignal>

namespace sv::test {

std::vector<WrittenFrame> framesOf(const Bytes& file, std::size_t* region) {
    std::vector<WrittenFrame> out;
    EXPECT_GE(file.size(), 10u);
    if (file.size() < 10)
        return out;
    EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "ID3");
    EXPECT_EQ(file[3], 3);
    const std::size_t size = (std::size_t(file[6]) << 21) | (std::size_t(file[7]) << 14) |
                             (std::size_t(file[8]) << 7) | file[9];
    if (region)
        *region = size + 10;
    std::size_t pos = 10;
    while (pos + 10 <= size + 10 && file[pos] != 0) {
        const std::size_t n = (std::size_t(file[pos + 4]) << 24) | (std::size_t(file[pos + 5]) << 16) |
                              (std::size_t(file[pos + 6]) << 8) | file[pos + 7];
        out.push_back({std::string(file.begin() + pos, file.begin() + pos + 4),
                       std::uint16_t((file[pos + 8] << 8) | file[pos + 9]),
                       Bytes(file.begin() + pos + 10, file.begin() + pos + 10 + n)});
        pos += 10 + n;
    }
    return out;
}

Bytes audio(std::size_t size) {
    Bytes a = mpegFrame(418);
    a.reserve(size);
    for (std::size_t i = a.size(); i < size; ++i)
        a.push_back(std::uint8_t(i * 31 + 7));
    return a;
}

Bytes tail(const Bytes& file, std::size_t from) { return Bytes(file.begin() + from, file.end()); }

void expectNoTemporaryFiles(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".sv-"), std::string::npos) << e.path();
}

int killedAtCopy(const std::string& path, const std::function<void(cMP3ID3v2&)>& edit) {
    return inChild([&] {
        ReplacementFile::setStepHook([](const char* step) {
            if (std::string(step) == "copy")
                ::raise(SIGKILL);
            return 0;
        });
        cMP3ID3v2 t;
        t.setMP3File(path);
        edit(t);
        t.Update();
        return 0;
    });
}

}  // namespace sv::test
