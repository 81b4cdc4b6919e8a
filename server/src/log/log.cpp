/*
 * Writes each event to stderr as one line with control bytes masked, under a lock so threads don't
 * interleave.
 */
#include "log/log.hpp"

#include <cstdio>
#include <mutex>

namespace vexa::server::log {

std::string single_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The cast stops bytes from 0x80 up, as in UTF-8, reading as negative and being masked.
  for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
  return out;
}

void write(std::string_view event) {
  std::string line = single_line(event);
  line.push_back('\n');
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace vexa::server::log
