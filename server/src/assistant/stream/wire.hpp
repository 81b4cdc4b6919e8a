#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// What an answer's events carry on the wire, worked out without I/O: tool arguments safe to show, the
// preview of a tool's output, and the answer text cut into the pieces it streams in.
namespace vexa::server::assistant::wire {

using Json = nlohmann::json;

// Longest output preview sent with a tool step.
inline constexpr std::size_t preview_limit = 4000;

// Arguments without anything secret-named (apiKey, token, key, secret, password, in any case and inside
// longer names such as "access_token") and without private keys (a leading "_"), at any depth.
Json public_args(const Json& args);

// The tool result as JSON text; when longer than `limit`, its start and then, on a line of its own,
// "... [truncated: <reason>".
std::string output_preview(const Json& result, std::size_t limit = preview_limit);

// The text in pieces of about `size` characters, cut after a blank or a line break where there is one and
// never inside a UTF-8 sequence. Joined, the pieces are the text.
std::vector<std::string> pieces(std::string_view text, std::size_t size = 48);

}  // namespace vexa::server::assistant::wire
