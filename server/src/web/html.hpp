#pragma once

#include <string>
#include <string_view>

#include "http/message.hpp"
#include "text/text.hpp"

namespace vexa::server::web {

// Text made safe to place in HTML content and attribute values.
std::string escape(std::string_view text);

// A small self-contained page (no scripts, no outside resources) with the given title and body markup.
// `body_html` must already be escaped where it holds outside text.
http::Response page(int status, text::Lang lang, std::string_view title, const std::string& body_html);

}  // namespace vexa::server::web
