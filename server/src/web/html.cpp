/*
 * Builds the server's own small HTML pages: escape turns the five HTML-special characters into
 * entities, and page wraps an escaped title and ready-made body markup in a fixed document with an
 * inline style block. It then attaches headers that let only that inline style load.
 */
#include "web/html.hpp"

namespace vexa::server::web {

std::string escape(std::string_view text) {
  std::string out;
  // The output is never shorter than the input, so the input size is a lower bound; each escaped
  // character only makes it longer.
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        // A numeric entity for the apostrophe, so the result can also sit inside a single-quoted
        // attribute value without ending it.
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

http::Response page(int status, text::Lang lang, std::string_view title, const std::string& body_html) {
  std::string html =
      "<!doctype html>\n<html lang=\"" + std::string(lang == text::Lang::es ? "es" : "en") +
      "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\"><title>" +
      escape(title) +
      "</title><style>body{font-family:system-ui,sans-serif;background:#0b0e14;color:#e6e6e6;"
      "display:flex;justify-content:center;padding:48px 16px}main{max-width:420px;width:100%}"
      "h1{font-size:22px}label{display:block;margin:14px 0 4px}input{width:100%;padding:8px;"
      "box-sizing:border-box;border-radius:6px;border:1px solid #444;background:#151a23;color:inherit}"
      "button{margin-top:18px;padding:9px 16px;border-radius:6px;border:0;background:#d4a017;"
      "color:#111;font-weight:600;cursor:pointer}button.secondary{background:#333;color:#ddd}"
      ".error{color:#ff6b6b}</style></head><body><main><h1>" +
      escape(title) + "</h1>" + body_html + "</main></body></html>\n";
  http::Response r = http::text_response(status, std::move(html), "text/html; charset=utf-8");
  // default-src 'none' blocks scripts, images and connections; only inline styles such as the
  // <style> block above may load, and no site may frame the page.
  r.headers.set("Content-Security-Policy",
                "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
  r.headers.set("X-Content-Type-Options", "nosniff");
  r.headers.set("Cache-Control", "no-store");
  r.headers.set("Referrer-Policy", "no-referrer");
  return r;
}

}  // namespace vexa::server::web
