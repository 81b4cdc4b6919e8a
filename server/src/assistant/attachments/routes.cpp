/*
 * Registers the signed-in endpoints that upload, read and delete attachments, and turns each
 * outcome into JSON or a two-language error. An upload is parsed as a multipart form and must have
 * exactly one "file" part. That part is checked for size, emptiness, declared type and sniffed
 * content, and the user's capacity is checked before Attachments::add stores it. GET and DELETE
 * pass the caller's user id along with the path id, and an empty answer becomes 404. Every record
 * leaves through to_json, which puts a FAILED record's error code into words in the request's
 * language.
 */
#include "assistant/attachments/routes.hpp"

#include "http/json.hpp"
#include "http/multipart.hpp"
#include "util/clock.hpp"

namespace vexa::server::assistant::attachments {

using http::Json;
using http::Request;
using http::Response;

namespace {

// Each text holds the English wording first and the Spanish second.
constexpr text::Text not_multipart{"Send the file as a multipart form (multipart/form-data).",
                                   "Envía el archivo como formulario multipart (multipart/form-data)."};
constexpr text::Text broken_form{
    "The upload form is damaged or incomplete. Try the upload again.",
    "El formulario de subida está dañado o incompleto. Vuelve a subir el archivo."};
constexpr text::Text no_file{"The form has no \"file\" field. Choose a file to upload.",
                             "El formulario no tiene el campo \"file\". Elige un archivo para subir."};
constexpr text::Text two_files{"Upload one file at a time.", "Sube los archivos de uno en uno."};
constexpr text::Text empty_file{"The file is empty. Choose a file with content.",
                                "El archivo está vacío. Elige un archivo con contenido."};
// The "20 MB" here matches the default Limits::max_bytes of 20 * 1024 * 1024; if the limit
// changes, this wording stays as it is.
constexpr text::Text too_large{"File too large. Max 20 MB.", "Archivo demasiado grande. Máximo 20 MB."};
constexpr text::Text unsupported{"Unsupported file type. Use PDF, PNG, JPG, WEBP, or AVIF.",
                                 "Tipo de archivo no admitido. Usa PDF, PNG, JPG, WEBP o AVIF."};
constexpr text::Text mismatch{
    "The file's content does not match its type. Use a real PDF, PNG, JPG, WEBP, or AVIF file.",
    "El contenido del archivo no corresponde a su tipo. Usa un archivo PDF, PNG, JPG, WEBP o AVIF "
    "auténtico."};
constexpr text::Text bad_conversation{"conversationId is not a valid id",
                                      "conversationId no es un id válido"};
constexpr text::Text too_many{"You have too many attached files. Remove some and try again.",
                              "Tienes demasiados archivos adjuntos. Quita algunos y vuelve a intentarlo."};
constexpr text::Text store_failed{"The file could not be stored. Try again in a moment.",
                                  "No se pudo guardar el archivo. Vuelve a intentarlo en un momento."};

// Why a file FAILED, in the reader's language.
text::Text failure_text(std::string_view code) {
  if (code == "encrypted")
    return {"This PDF is password-protected. Remove the password and upload it again.",
            "Este PDF está protegido con contraseña. Quita la contraseña y vuelve a subirlo."};
  if (code == "no_pages") return {"This PDF has no pages.", "Este PDF no tiene páginas."};
  if (code == "file_missing")
    return {"The file is no longer available. Upload it again.",
            "El archivo ya no está disponible. Vuelve a subirlo."};
  // Every other code falls through to the damaged-file message, including "unreadable" and a
  // missing code (value_or("") in to_json).
  return {"This file could not be read; it may be damaged. Save or export it again and upload the new copy.",
          "No se pudo leer este archivo; puede estar dañado. Vuelve a guardarlo o exportarlo y sube la copia "
          "nueva."};
}

// Accepts 1 to 128 ASCII letters, digits, hyphens or underscores. For example, "conv_42" passes,
// while "a/b", "a b" and an empty string fail.
bool id_like(std::string_view t) {
  if (t.empty() || t.size() > 128) return false;
  for (char c : t) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Absent page count and conversation id become JSON null rather than being left out, so clients
// always see the same keys.
Json to_json(const AttachmentRecord& r, text::Lang lang) {
  Json j = {{"id", r.id},
            {"filename", r.filename},
            {"mimeType", r.mime_type},
            {"sizeBytes", r.size_bytes},
            {"status", r.status},
            {"pageCount", r.page_count ? Json(*r.page_count) : Json(nullptr)},
            {"errorMessage", nullptr},
            {"conversationId", r.conversation_id ? Json(*r.conversation_id) : Json(nullptr)},
            {"createdAt", util::iso8601(r.created_at)},
            {"expiresAt", util::iso8601(r.expires_at)}};
  // errorMessage stays null unless the status is exactly "FAILED".
  if (r.status == "FAILED") j["errorMessage"] = std::string(failure_text(r.error_code.value_or("")).in(lang));
  return j;
}

Response upload(Request& request, const api::Caller& caller, Attachments& attachments) {
  // A request without a Content-Type header is parsed against "", so it fails as a form problem
  // instead of throwing.
  auto parsed = http::multipart::parse(request.headers.get("Content-Type").value_or(""), request.body);
  if (auto* problem = std::get_if<http::multipart::Problem>(&parsed)) {
    // A missing or boundary-less multipart type means the client did not send a form at all. Every
    // other parse problem is reported as a damaged form.
    bool form = *problem == http::multipart::Problem::not_multipart ||
                *problem == http::multipart::Problem::no_boundary;
    return http::error_response(request, 400, form ? "not_multipart" : "malformed_multipart",
                                form ? not_multipart : broken_form);
  }
  const auto& parts = std::get<std::vector<http::multipart::Part>>(parsed);
  const http::multipart::Part* file = nullptr;
  std::optional<std::string> conversation_id;
  // Parts with other names are ignored. An empty conversationId field counts as absent, so
  // conversation_id stays nullopt.
  for (const auto& part : parts) {
    if (part.name == "file") {
      // A second "file" part rejects the whole request rather than silently keeping one of them.
      if (file) return http::error_response(request, 400, "too_many_files", two_files);
      file = &part;
    } else if (part.name == "conversationId" && !part.data.empty()) {
      if (!id_like(part.data)) return http::error_response(request, 400, "invalid_field", bad_conversation);
      conversation_id = std::string(part.data);
    }
  }
  if (!file) return http::error_response(request, 400, "no_file", no_file);
  // The route body limit allows some bytes beyond max_bytes for form framing, so a file of
  // 20,971,521 bytes can still arrive and is refused here with 413.
  if (static_cast<std::int64_t>(file->data.size()) > attachments.limits().max_bytes)
    return http::error_response(request, 413, "file_too_large", too_large);
  if (file->data.empty()) return http::error_response(request, 400, "empty_file", empty_file);

  // The declared type must be one we take, and the content must be what it claims: a program or an image
  // named ".pdf" is refused here rather than handed to a reader that expects a PDF.
  auto actual = sniff(file->data);
  std::optional<FileKind> declared;
  // With no declared type, or the generic octet-stream, the sniffed kind stands in for the
  // declared one. PNG bytes sent as octet-stream are therefore taken as png, while bytes of no
  // known kind leave declared empty and get 415.
  if (file->content_type.empty() || file->content_type == "application/octet-stream") {
    declared = actual;
  } else {
    declared = kind_of_media_type(file->content_type);
  }
  if (!declared) return http::error_response(request, 415, "unsupported_type", unsupported);
  // A named type must agree with the content. "image/jpeg" carrying PNG bytes gives jpeg against
  // png. "application/pdf" on unrecognised bytes gives pdf against nothing. Both end as
  // content_mismatch.
  if (actual != declared) return http::error_response(request, 415, "content_mismatch", mismatch);

  // Capacity is checked only after all format checks pass, so a bad file gets its own error even
  // when the user is full.
  if (attachments.at_capacity(caller.user_id()))
    return http::error_response(request, 429, "too_many_attachments", too_many);
  // A part without a file name is stored under "file". *declared is set here, and by now it equals
  // the sniffed kind.
  auto added = attachments.add(caller.user_id(), conversation_id, file->filename.value_or("file"), *declared,
                               file->data);
  if (!added) return http::error_response(request, 507, "store_failed", store_failed);
  return http::json_response(200, to_json(*added, request.lang()));
}

}  // namespace

void add_routes(api::RouteTable& routes, Attachments& attachments) {
  http::RouteOptions upload_options;
  // The form's own framing and fields come on top of the largest file.
  upload_options.body_limit = static_cast<std::size_t>(attachments.limits().max_bytes) + 64 * 1024;
  routes.add(
      api::Access::signed_in, "POST", "/attachments/upload",
      [&attachments](Request& request, const api::Caller& caller) {
        return upload(request, caller, attachments);
      },
      upload_options);

  routes.add(api::Access::signed_in, "GET", "/attachments/{id}",
             [&attachments](Request& request, const api::Caller& caller) {
               auto record = attachments.find(caller.user_id(), request.param("id").value_or(""));
               if (!record) return http::error_response(request, 404, "not_found", http::errors::not_found);
               return http::json_response(200, to_json(*record, request.lang()));
             });

  routes.add(api::Access::signed_in, "DELETE", "/attachments/{id}",
             [&attachments](Request& request, const api::Caller& caller) {
               if (!attachments.remove(caller.user_id(), request.param("id").value_or("")))
                 return http::error_response(request, 404, "not_found", http::errors::not_found);
               // Deletion answers a fixed body; the removed record is not echoed.
               return http::json_response(200, Json{{"deleted", true}});
             });
}

}  // namespace vexa::server::assistant::attachments
