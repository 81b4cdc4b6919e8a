/*
 * Keeps tools in the order they were added, in a vector with a name-to-index map for lookup, and
 * builds the small JSON-schema fragments that tool definitions use to describe their parameters.
 */
#include "assistant/tools/registry.hpp"

namespace vexa::server::assistant {

// Adding a name that is already present replaces that tool in place, so its position in all() and
// its index in by_name_ stay the same.
void ToolRegistry::add(Tool tool) {
  auto it = by_name_.find(tool.name);
  if (it != by_name_.end()) {
    tools_[it->second] = std::move(tool);
    return;
  }
  by_name_[tool.name] = tools_.size();
  tools_.push_back(std::move(tool));
}

const Tool* ToolRegistry::find(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : &tools_[it->second];
}

Json object_schema(Json properties, const std::vector<std::string>& required) {
  Json schema = {{"type", "object"}, {"properties", std::move(properties)}};
  // The required list is left out of the schema entirely when it is empty.
  if (!required.empty()) schema["required"] = required;
  return schema;
}

Json string_param(std::string description) { return {{"type", "string"}, {"description", std::move(description)}}; }

Json integer_param(std::string description, int minimum, int maximum) {
  return {{"type", "integer"}, {"description", std::move(description)}, {"minimum", minimum}, {"maximum", maximum}};
}

Json string_list_param(std::string description) {
  return {{"type", "array"}, {"items", {{"type", "string"}}}, {"description", std::move(description)}};
}

}  // namespace vexa::server::assistant
