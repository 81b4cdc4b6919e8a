#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "text/text.hpp"
#include "util/result.hpp"

// The data tools the assistant may call: each has a name, a description and parameters a model can read
// (JSON schema), and a function over the server's own data. Tools only ever see the caller's data.
namespace vexa::server::assistant {

using Json = nlohmann::json;

struct ToolContext {
  std::string user_id;
  text::Lang lang = text::Lang::en;
  // Where clients reach this server: links in tool results point here.
  std::string base_url;
};

struct Tool {
  std::string name;
  std::string description;
  Json parameters;  // JSON schema of the arguments object
  // The label of a call in the answer's steps, from its arguments ("Pulling live price · AAPL").
  std::function<std::string(const Json& args)> label;
  std::function<util::Result<Json>(const Json& args, const ToolContext& context)> run;
};

class ToolRegistry {
 public:
  void add(Tool tool);
  const Tool* find(const std::string& name) const;
  const std::vector<Tool>& all() const { return tools_; }

 private:
  std::vector<Tool> tools_;
  std::map<std::string, std::size_t> by_name_;
};

// Schema helpers for the tool definitions.
Json object_schema(Json properties, const std::vector<std::string>& required = {});
Json string_param(std::string description);
Json integer_param(std::string description, int minimum, int maximum);
Json string_list_param(std::string description);

}  // namespace vexa::server::assistant
