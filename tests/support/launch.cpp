/*
 * Runs a program through the shell, with files in the working folder carrying its input and
 * outputs, and returns once it has ended, leaving the output lines ready for jsonLines to parse.
 */
#include "support/launch.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lr::test {

Launch launchBinary(const std::filesystem::path& dir, const std::string& args, const std::string& input) {
    return launchProgram(LR_BINARY_PATH, dir, args, input, "");
}

Launch launchProgram(const std::filesystem::path& binary, const std::filesystem::path& dir, const std::string& args,
                     const std::string& input, const std::string& env) {
    // The temporary stream is flushed and closed at the end of this statement, before the shell
    // opens the file.
    std::ofstream(dir / "in.txt") << input;
    Launch r;
    r.command = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + env + " '" +
                binary.string() + "' " + args + " < in.txt > out.txt 2> err.txt";
    r.status = std::system(r.command.c_str());
    r.exitCode = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
    std::ifstream out(dir / "out.txt");
    for (std::string line; std::getline(out, line);) r.lines.push_back(line);
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    r.err = err.str();
    return r;
}

std::vector<nlohmann::json> jsonLines(const Launch& run) {
    std::vector<nlohmann::json> replies;
    // parse throws on a line that is not valid JSON, which fails the calling test.
    for (const auto& line : run.lines) replies.push_back(nlohmann::json::parse(line));
    return replies;
}

}  // namespace lr::test
