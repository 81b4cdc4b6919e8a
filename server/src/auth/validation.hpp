#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "text/text.hpp"

namespace vexa::server::auth {

// Trimmed, lower-cased address, or the text explaining why it is not one.
std::variant<std::string, text::Text> normalise_email(std::string_view email);
// Nothing when the password is acceptable for a new account.
std::optional<text::Text> password_problem(std::string_view password);
// Trimmed name (nothing when empty), or why it is refused.
std::variant<std::optional<std::string>, text::Text> normalise_name(const std::optional<std::string>& name);

// Number of Unicode code points in UTF-8 text.
std::size_t code_points(std::string_view utf8);

}  // namespace vexa::server::auth
