/*
 * Turns the page's request description into a net::Request, failing with a message at the first
 * member of the wrong type or value. Only method, url, headers and data are read; other members
 * are ignored.
 */
#include "plugins/http/request_config.hpp"

namespace vexa::host::plugins::http {

Result<net::Request> parse_client_config(const Json& config) {
  if (!config.is_object()) return Error{"clientConfig must be an object"};
  net::Request request;
  // A missing or null method keeps the request's default; a given one is upper-cased before
  // validation, so "post" becomes "POST".
  if (const auto method = config.find("method"); method != config.end() && !method->is_null()) {
    if (!method->is_string()) return Error{"method must be a text"};
    request.method = method->get<std::string>();
    for (auto& c : request.method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (!net::valid_method(request.method)) return Error{"invalid request method \"" + request.method + "\""};
  const auto url = config.find("url");
  // The url is only type-checked here; the fetch command checks it against the scope.
  if (url == config.end() || !url->is_string()) return Error{"url must be a text"};
  request.url = url->get<std::string>();

  if (const auto headers = config.find("headers"); headers != config.end() && !headers->is_null()) {
    // A pair list keeps order and repeated names; an object gives one header per member.
    if (headers->is_array()) {
      for (const auto& pair : *headers) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
          return Error{"headers must be [name, value] pairs of texts"};
        }
        request.headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
      }
    } else if (headers->is_object()) {
      for (const auto& [name, value] : headers->items()) {
        if (!value.is_string()) return Error{"header " + name + " must be a text"};
        request.headers.emplace_back(name, value.get<std::string>());
      }
    } else {
      return Error{"headers must be a list of [name, value] pairs"};
    }
  }

  if (const auto data = config.find("data"); data != config.end() && !data->is_null()) {
    // A missing or null data member leaves the body untouched; a text is sent as its bytes, and a
    // byte list is copied byte by byte, so [72, 105] becomes "Hi".
    if (data->is_string()) {
      request.body = data->get<std::string>();
    } else if (data->is_array()) {
      request.body.reserve(data->size());
      for (const auto& byte : *data) {
        if (!byte.is_number_integer() || byte.get<int>() < 0 || byte.get<int>() > 255) {
          return Error{"data must be a list of bytes (0 to 255)"};
        }
        request.body.push_back(static_cast<char>(byte.get<int>()));
      }
    } else {
      return Error{"data must be a list of bytes, a text or null"};
    }
  }
  return request;
}

}  // namespace vexa::host::plugins::http
