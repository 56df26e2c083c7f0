#pragma once
// What the game may hand to the system's link opener: a web page (http, https) or the
// store's own scheme, and nothing else (no file:, javascript:, intent: or a bare
// command). Every opener of the game goes through openCheckedLink.
#include <string>
#include <string_view>

namespace lr {

/// True for http://, https:// or market:// followed by a non-empty rest with no
/// spaces or control characters.
bool isOpenableLink(std::string_view url);
/// True for a plain package identifier: letters, digits, '.' and '_', not empty.
bool isPlainPackageName(std::string_view name);
/// Opens url through Application::openURL when isOpenableLink, else logs who refused
/// what and opens nothing. Returns whether it opened.
bool openCheckedLink(std::string_view who, const std::string& url);

}  // namespace lr
