#pragma once
// A folder of the test's own under the system's temporary folder, removed with all it
// holds when the object goes. ctest runs tests as parallel processes at once, so each
// folder is a fresh mkdtemp name, never a fixed one.
#include <filesystem>
#include <string>

namespace lr::test {

class TempDir {
public:
    /// Makes `<tmp>/<prefix>XXXXXX`; throws std::runtime_error when it cannot.
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace lr::test
