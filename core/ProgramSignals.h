#pragma once
// The signal settings both programs start with.

namespace sv {

// A write past the file-size limit (ulimit -f) would otherwise end the program at once, half
// way through a file; ignored, the write fails with EFBIG instead and the writer's error path
// runs: the file is put back as it was and the failure is reported, as on a full disk.
void setProgramSignals();

}  // namespace sv
