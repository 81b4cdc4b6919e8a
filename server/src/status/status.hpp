#pragma once

#include <functional>
#include <string>
#include <vector>

#include "http/json.hpp"
#include "http/message.hpp"

namespace vexa::server::status {

struct Probe {
  std::string name;
  std::string path;  // a GET this server answers, with its query
};

struct Group {
  std::string id;  // the path segment: "dashboard", "movers", "macro", "markets"
  std::vector<Probe> probes;
};

const std::vector<Group>& groups();

// Answers a request inside the process, as the API would over the network.
using Dispatch = std::function<http::Response(http::Request&)>;

// {ok, total, services: [{name, path, ok, error, latencyMs}]}: each probe is asked in turn, marked as a
// status probe (it passes signed-in routes without a user); a service is healthy when it answers 2xx. A
// service that does not exist yet reports "Unavailable".
http::Json check(const Group& group, const Dispatch& dispatch);

}  // namespace vexa::server::status
