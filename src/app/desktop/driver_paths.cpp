/*
 * Turns a requested screenshot name into a real absolute path or a refusal. The name is checked as
 * text first, then its folder is resolved and links at the last element are followed one by one.
 * The containment and extension checks run on what that yields, and nothing is opened or created
 * here.
 */
#include "app/desktop/driver_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace lr {
namespace fs = std::filesystem;
namespace {

// Compares whole path elements, not characters: with root /a/b, /a/b/c.png is inside but
// /a/bc/c.png is not, as b and bc differ.
bool isUnder(const fs::path& p, const fs::path& root) {
    // An empty root would match at once and let every path in; realFolder returns one for a folder
    // it cannot resolve.
    if (root.empty()) return false;
    auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    // A trailing empty element (root given with a final slash) still counts as inside.
    return r == root.end() || (std::next(r) == root.end() && r->empty());
}

fs::path realFolder(const std::string& dir) {
    std::error_code ec;
    if (dir.empty()) return {};
    fs::path p = fs::canonical(dir, ec);
    return ec ? fs::path() : p;
}

OutputPath refused(const char* kind, std::string error) {
    OutputPath o;
    o.kind = kind;
    o.error = std::move(error);
    return o;
}

}  // namespace

OutputPath resolveScreenshotPath(const std::string& requested, const std::string& dataDir) {
    const fs::path given(requested);
    std::string ext = given.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (requested.empty() || ext != ".png" || given.stem().empty() || given.filename() == ".png")
        return refused("badArgument", "screenshot files must be named *.png, got '" + requested + "'");
    for (const auto& part : given)
        if (part == "..")
            return refused("badArgument", "screenshot path '" + requested + "' may not contain '..'");

    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) return refused("ioError", "the working folder cannot be read: " + ec.message());
    const fs::path abs = given.is_absolute() ? given : cwd / given;
    const fs::path parent = abs.parent_path();
    if (!fs::is_directory(parent, ec))
        return refused("ioError", "folder '" + parent.string() + "' of screenshot '" + requested + "' does not exist");
    // Only the folder is made canonical, since the file itself may not exist yet and canonical
    // fails on a missing path.
    fs::path target = fs::canonical(parent, ec) / abs.filename();
    if (ec) return refused("ioError", "folder '" + parent.string() + "' cannot be resolved: " + ec.message());
    // Follow the links by hand: a dangling one would otherwise be written through.
    for (int hops = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
        if (hops == 32) return refused("badArgument", "screenshot path '" + requested + "' loops through links");
        fs::path next = fs::read_symlink(target, ec);
        if (ec) return refused("ioError", "link '" + target.string() + "' cannot be read: " + ec.message());
        // A relative link counts from the folder holding it: /w/a/s.png pointing to x.png means
        // /w/a/x.png.
        if (next.is_relative()) next = target.parent_path() / next;
        for (const auto& part : next)
            if (part == "..") next = fs::weakly_canonical(next, ec);
        // The last name stays unresolved, so the loop sees it if it is a link too.
        target = fs::weakly_canonical(next.parent_path(), ec) / next.filename();
        if (ec) return refused("ioError", "link '" + requested + "' cannot be resolved: " + ec.message());
    }
    if (fs::is_directory(target, ec))
        return refused("ioError", "screenshot path '" + requested + "' is a folder");
    // Opening a FIFO to write waits for a reader, and a device takes whatever comes:
    // only a regular file is overwritten.
    const fs::file_status existing = fs::status(target, ec);
    if (fs::exists(existing) && !fs::is_regular_file(existing))
        return refused("ioError", "screenshot path '" + requested + "' is not a regular file");

    // target is a real path by now, so the roots must be real too or their elements would not
    // match.
    const fs::path realCwd = realFolder(cwd.string());
    const fs::path realData = realFolder(dataDir);
    if (!isUnder(target, realCwd) && !isUnder(target, realData))
        return refused("badArgument", "screenshot path '" + requested + "' resolves to '" + target.string() +
                                          "', outside the working folder and the data folder");
    // Checked again after the links: a.png may lead to notes.txt.
    std::string realExt = target.extension().string();
    std::transform(realExt.begin(), realExt.end(), realExt.begin(), [](unsigned char c) { return std::tolower(c); });
    if (realExt != ".png")
        return refused("badArgument", "screenshot path '" + requested + "' links to a file that is not a .png");
    // kind keeps its default badArgument here as well, so success shows in the empty error and the
    // filled path.
    OutputPath o;
    o.path = target.string();
    return o;
}

}  // namespace lr
