#pragma once
// The menu's share button: hands a subject and a link to the platform share sheet.
#include "platform/core/object.h"

#include <string>
#include <string_view>

namespace lr {

class ShareNetwork final : public Component {
public:
    std::string subject = "Lane Rush";
    std::string link = "https://play.google.com/store/apps/details?id=com.lanerush.game";

    /// Opens the share sheet with `subject` and a text carrying `link`.
    void shareText();

    std::string_view typeName() const override { return "ShareNetwork"; }
};

}  // namespace lr
