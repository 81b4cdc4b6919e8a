#pragma once

#include <string>
#include <string_view>

// The server's log: standard error, one line per event. Callers never pass a token, password, code or nonce;
// a value that came from a request is kept on its line (see `single_line`).
namespace vexa::server::log {

// Writes one event (serialised across threads).
void write(std::string_view event);

// `text` with every control character replaced by '?', so that nothing a client sends can start a line of its
// own or forge one.
std::string single_line(std::string_view text);

}  // namespace vexa::server::log
