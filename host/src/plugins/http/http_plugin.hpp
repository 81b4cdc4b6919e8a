#pragma once

#include "plugins/host_services.hpp"
#include "security/url_scope.hpp"

namespace vexa::host::plugins::http {

// HTTP requests run natively for the page, within the URL scope, with the body streamed back in pieces.
class HttpPlugin : public Plugin {
 public:
  std::string_view name() const override { return "http"; }
  void attach(channel::Router& router, HostServices& host) override;
};

}  // namespace vexa::host::plugins::http
