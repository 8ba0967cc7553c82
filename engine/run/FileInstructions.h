#pragma once
// The two download instructions: a file for the user into the "download" folder, and the
// song's cover, which is shown in the runner and saved into the covers folder.

#include "engine/Dialect.h"

namespace sv {

class Interpreter;
class RunHost;
struct RunSettings;

class FileInstructions {
public:
    FileInstructions(RunHost& host, const RunSettings& settings) : host_(host), settings_(settings) {}

    // Runs `op` (TakeFile or TakePoster) on the interpreter's current line.
    void run(Interpreter& ip, Op op);

    static constexpr const char* kCoverBuffer = "buffercover.jpg";

private:
    void takeFile(Interpreter& ip);
    void takePoster(Interpreter& ip);

    RunHost& host_;
    const RunSettings& settings_;
};

}  // namespace sv
