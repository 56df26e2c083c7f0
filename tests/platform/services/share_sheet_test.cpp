/*
 * Checks that sharing joins title and text with a line break and passes the result to the record,
 * the log and, once set, a clipboard writer.
 */
#include "platform/services/share_sheet.h"

#include "support/world.h"

namespace lr {
namespace {

class ShareSheetTest : public test::WorldTest {};

TEST_F(ShareSheetTest, SharedTextGoesToTheClipboardWriterTheRecordAndTheLog) {
    // Shared before a writer is set: it is recorded but never reaches the clipboard list.
    ShareSheet::share("Try it", "first");
    std::vector<std::string> clipboard;
    ShareSheet::setClipboardWriter([&](const std::string& t) { clipboard.push_back(t); });
    ShareSheet::share("Lane Rush", "Drive five lanes: https://example.org/app");
    EXPECT_EQ(clipboard, (std::vector<std::string>{"Lane Rush\nDrive five lanes: https://example.org/app"}));
    EXPECT_EQ(ShareSheet::shared().size(), 2u);
    EXPECT_EQ(ShareSheet::shared().front(), "Try it\nfirst");
    EXPECT_TRUE(Log::contains("Drive five lanes"));
}

}  // namespace
}  // namespace lr
