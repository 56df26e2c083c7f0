/*
 * Joins subject and text into one string, passes it to the installed writer if there is one, and
 * keeps it in a list held by a system of the current engine.
 */
#include "platform/services/share_sheet.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace lr {
namespace {

class ShareSheetSystem final : public EngineSystem {
public:
    std::function<void(const std::string&)> writer;
    std::vector<std::string> shared;
};

ShareSheetSystem& sheet() { return Engine::current().system<ShareSheetSystem>(); }

}  // namespace

void ShareSheet::share(const std::string& subject, const std::string& text) {
    auto& s = sheet();
    std::string clip = subject + "\n" + text;
    Log::info("Share sheet: subject \"{}\", text \"{}\"", subject, text);
    if (s.writer) s.writer(clip);
    // Recorded last, because the move gives up clip's contents and the writer needs them first.
    s.shared.push_back(std::move(clip));
}

void ShareSheet::setClipboardWriter(std::function<void(const std::string&)> writer) { sheet().writer = std::move(writer); }

const std::vector<std::string>& ShareSheet::shared() { return sheet().shared; }

}  // namespace lr
