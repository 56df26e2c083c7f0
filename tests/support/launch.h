#pragma once
// Runs the game binary (LR_BINARY_PATH) as a player's shell would: headless drivers for
// video and audio, a working folder of the test's own, a script on standard input, and
// what it wrote kept as files in that folder (in.txt, out.txt, err.txt) for a failing
// test to point at.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace lr::test {

struct Launch {
    int status = -1;    // as std::system returns it
    int exitCode = -1;  // the exit code, -1 when the binary did not exit by itself
    std::string command;
    std::vector<std::string> lines;  // standard output, line by line
    std::string err;                 // standard error, whole

    /// The process exited by itself with code 0.
    bool clean() const { return exitCode == 0; }
};

/// Runs `LR_BINARY_PATH args` in `dir` with `input` on its standard input.
Launch launchBinary(const std::filesystem::path& dir, const std::string& args, const std::string& input = "");
/// The same with another binary, and `env` ("NAME=value ...", shell words) added to
/// its environment.
Launch launchProgram(const std::filesystem::path& binary, const std::filesystem::path& dir, const std::string& args,
                     const std::string& input, const std::string& env);

/// The driver's replies: each output line parsed as one JSON object.
std::vector<nlohmann::json> jsonLines(const Launch& run);

}  // namespace lr::test
