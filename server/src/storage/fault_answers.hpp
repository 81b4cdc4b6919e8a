/*
 * Maps each storage fault kind to the answer a client receives: an HTTP status, a machine-readable
 * code, an English and a Spanish message, and a Retry-After hint. Only busy gets a non-zero retry
 * time (2 seconds). The disk, permission and damage cases carry 0 because they need the operator
 * to act before a retry can succeed.
 */
#pragma once

#include <string_view>

#include "storage/sqlite.hpp"
#include "text/text.hpp"

namespace vexa::server::storage {

// What a caller hears when a request met a storage fault. Nothing was half-written (every write is a
// transaction), so each answer says whether trying again can help and what the operator must do.
struct FaultAnswer {
  int status;
  std::string_view code;
  text::Text message;
  int retry_after_seconds;  // 0: no Retry-After
};

// The function is constexpr, so a kind known at compile time gives its answer with no runtime
// work. For example, answer_for(Kind::no_space) yields status 507 with code "storage_full".
constexpr FaultAnswer answer_for(StorageError::Kind kind) {
  switch (kind) {
    case StorageError::Kind::busy:
      return {503, "storage_busy",
              {"The server's database is busy. Please try again in a moment.",
               "La base de datos del servidor está ocupada. Inténtalo de nuevo en un momento."},
              2};
    case StorageError::Kind::no_space:
      return {507, "storage_full",
              {"The server could not save this because its disk is full or failing. Nothing was changed; "
               "free some space on the server, then try again.",
               "El servidor no pudo guardar esto porque su disco está lleno o falla. No se cambió nada; libera "
               "espacio en el servidor e inténtalo de nuevo."},
              0};
    case StorageError::Kind::read_only:
      return {503, "storage_read_only",
              {"The server cannot write to its data folder. Nothing was changed; check the folder's "
               "permissions on the server, then try again.",
               "El servidor no puede escribir en su carpeta de datos. No se cambió nada; revisa los permisos "
               "de la carpeta en el servidor e inténtalo de nuevo."},
              0};
    case StorageError::Kind::corrupt:
      return {503, "storage_damaged",
              {"The server's database is damaged. Nothing was changed; the server needs its database restored "
               "from a backup.",
               "La base de datos del servidor está dañada. No se cambió nada; hay que restaurarla desde una "
               "copia de seguridad."},
              0};
    // Kind::other, and any value the switch does not list, falls through to the generic 500
    // "internal" answer after the switch.
    case StorageError::Kind::other:
      break;
  }
  return {500, "internal", {"Internal server error", "Error interno del servidor"}, 0};
}

}  // namespace vexa::server::storage
