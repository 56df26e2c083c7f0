// Texts that screens refresh several times a second: formatted on the stack and written
// only when they change, so a warm frame leaves the heap alone.
#include "platform/ui/ui.h"

#include "platform/core/number_text.h"

#include <fmt/format.h>

namespace lr {

void UiText::setText(std::string_view s) {
    if (text != s) text.assign(s);
}

void UiText::setFixed(double v, int decimals) {
    FixedTextBuffer buf;
    setText(fixedTextInto(buf, v, decimals));
}

void UiText::setNumber(long long v) {
    char buf[24];
    const auto out = fmt::format_to_n(buf, sizeof buf, "{}", v);
    setText({buf, out.size});
}

}  // namespace lr
