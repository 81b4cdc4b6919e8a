#pragma once

#include <filesystem>
#include <string_view>

namespace vexa::host::notify {

// The user's answer to "may this application show notifications?", asked once and kept in a small file of
// its own beside the host's other data, so the page's permission is the same at every start.
enum class Choice { unknown, allowed, denied };

Choice read_choice(const std::filesystem::path& file);
// Writes "granted" or "denied"; an unknown choice is never written. False when the file cannot be written.
bool write_choice(const std::filesystem::path& file, Choice choice);

std::string_view choice_text(Choice choice);
Choice choice_of(std::string_view text);

}  // namespace vexa::host::notify
