#pragma once
// The operating system's share sheet, simulated: the shared text goes to the
// clipboard through an injectable writer (the window installs the desktop clipboard;
// by default it is only recorded) and to the log. State belongs to the live Engine.
#include <functional>
#include <string>
#include <vector>

namespace lr {

class ShareSheet {
public:
    /// Puts "subject\ntext" on the clipboard at once.
    static void share(const std::string& subject, const std::string& text);
    /// The writer every later share goes through; an empty one restores recording only.
    static void setClipboardWriter(std::function<void(const std::string&)> writer);
    /// Every shared clipboard text, oldest first (kept whichever writer is installed).
    static const std::vector<std::string>& shared();
};

}  // namespace lr
