/*
 * Reads typed members out of a JSON argument object, treating a member of the wrong type the same
 * as an absent one.
 */
#include "channel/args.hpp"

namespace vexa::host::channel {

const Json& member(const Json& args, std::string_view name) {
  // A static null lets member return a reference in every case, including when the arguments are
  // not an object.
  static const Json kNull;
  if (!args.is_object()) return kNull;
  const auto found = args.find(std::string(name));
  return found == args.end() ? kNull : *found;
}

Result<std::string> string_arg(const Json& args, std::string_view name) {
  const Json& value = member(args, name);
  if (!value.is_string()) return Error{"missing text argument \"" + std::string(name) + "\""};
  return value.get<std::string>();
}

std::optional<std::string> optional_string_arg(const Json& args, std::string_view name) {
  const Json& value = member(args, name);
  // A present member of the wrong type is dropped silently here, where string_arg reports it as an
  // error.
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

Result<std::uint32_t> rid_arg(const Json& args, std::string_view name) {
  const Json& value = member(args, name);
  // Accepts integers from 1 through UINT32_MAX only: 0, negatives, 4294967296 and non-integers
  // such as 1.5 are all rejected.
  if (!value.is_number_integer() || value.get<std::int64_t>() <= 0 ||
      value.get<std::int64_t>() > UINT32_MAX) {
    return Error{"missing resource id argument \"" + std::string(name) + "\""};
  }
  return static_cast<std::uint32_t>(value.get<std::int64_t>());
}

}  // namespace vexa::host::channel
