# The AI assistant: conversations and their store, the answer stream, the data tools over the simulated
# market, the built-in answerer and the model-server adapter. Included by server/CMakeLists.txt after the
# market, which its tools call in process.

set(VEXA_ASSISTANT_ROOT "${CMAKE_CURRENT_LIST_DIR}/src/assistant")

add_library(vexa_assistant STATIC
  ${VEXA_ASSISTANT_ROOT}/conversation_routes.cpp
  ${VEXA_ASSISTANT_ROOT}/routes.cpp
  ${VEXA_ASSISTANT_ROOT}/store/message_json.cpp
  ${VEXA_ASSISTANT_ROOT}/store/sqlite_conversation_store.cpp
)
target_link_libraries(vexa_assistant PUBLIC vexa_market vexa_server_core PRIVATE vexa_warnings)
target_precompile_headers(vexa_assistant REUSE_FROM vexa_server_core)
