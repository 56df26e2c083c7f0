#pragma once
// Where the driver may write files: only .png files under the working folder or the
// data folder, checked on the real path (symlinks followed, ".." refused).
#include <string>

namespace lr {

struct OutputPath {
    std::string path;  // the real absolute path to write, empty when refused
    const char* kind = "badArgument";  // badArgument, or ioError for a missing folder
    std::string error;
};

/// Checks a screenshot path given to the driver (relative to the working folder).
OutputPath resolveScreenshotPath(const std::string& requested, const std::string& dataDir);

}  // namespace lr
