# The AI assistant: conversations and their store, the answer stream, the data tools over the simulated
# market, the built-in answerer and the model-server adapter. Included by server/CMakeLists.txt after the
# market, which its tools call in process.

set(VEXA_ASSISTANT_ROOT "${CMAKE_CURRENT_LIST_DIR}/src/assistant")

add_library(vexa_assistant STATIC
  ${VEXA_ASSISTANT_ROOT}/assistant.cpp
  ${VEXA_ASSISTANT_ROOT}/conversation_routes.cpp
  ${VEXA_ASSISTANT_ROOT}/routes.cpp
  # answerer: the built-in answerer's pure parts (reading, planning, writing, checking) and its driver
  ${VEXA_ASSISTANT_ROOT}/answerer/builtin_answerer.cpp
  ${VEXA_ASSISTANT_ROOT}/answerer/compose.cpp
  ${VEXA_ASSISTANT_ROOT}/answerer/intent.cpp
  ${VEXA_ASSISTANT_ROOT}/answerer/numbers.cpp
  ${VEXA_ASSISTANT_ROOT}/answerer/plan.cpp
  ${VEXA_ASSISTANT_ROOT}/answerer/provenance.cpp
  ${VEXA_ASSISTANT_ROOT}/answerer/question_text.cpp
  # model: the model-server adapter
  ${VEXA_ASSISTANT_ROOT}/model/chat_completions.cpp
  ${VEXA_ASSISTANT_ROOT}/model/completion_stream.cpp
  ${VEXA_ASSISTANT_ROOT}/model/model_answerer.cpp
  # store: conversations, messages and feedback
  ${VEXA_ASSISTANT_ROOT}/store/message_json.cpp
  ${VEXA_ASSISTANT_ROOT}/store/sqlite_conversation_store.cpp
  # stream: requests, exchanges with their listeners, the wire form of events
  ${VEXA_ASSISTANT_ROOT}/stream/answer_recorder.cpp
  ${VEXA_ASSISTANT_ROOT}/stream/chat_request.cpp
  ${VEXA_ASSISTANT_ROOT}/stream/chat_service.cpp
  ${VEXA_ASSISTANT_ROOT}/stream/exchange.cpp
  ${VEXA_ASSISTANT_ROOT}/stream/faults.cpp
  ${VEXA_ASSISTANT_ROOT}/stream/wire.cpp
  # tools: the registry, the runner that streams their steps, the market tools
  ${VEXA_ASSISTANT_ROOT}/tools/account_tools.cpp
  ${VEXA_ASSISTANT_ROOT}/tools/alert_tools.cpp
  ${VEXA_ASSISTANT_ROOT}/tools/market_tools.cpp
  ${VEXA_ASSISTANT_ROOT}/tools/registry.cpp
  ${VEXA_ASSISTANT_ROOT}/tools/tool_runner.cpp
)
target_link_libraries(vexa_assistant PUBLIC vexa_market vexa_server_core PRIVATE vexa_warnings)
target_precompile_headers(vexa_assistant REUSE_FROM vexa_server_core)

if(VEXA_BUILD_TESTS)
  # The assistant's units (reading, planning, figures, wire form) and the real binary over HTTP, with a
  # scripted stand-in for a model server.
  add_executable(vexa_assistant_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/assistant/personal_answers_service_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/assistant/answer_figures_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/assistant/answerer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/assistant/chat_stream_service_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/assistant/chat_support.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/assistant/conversations_service_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/assistant/model_service_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/assistant/model_standin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/support/api.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/support/http_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/support/stream_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/support/test_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/support/upload.cpp
  )
  target_include_directories(vexa_assistant_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
  # test_server.cpp gets the binary's path from server/CMakeLists.txt (a property of that source file).
  target_link_libraries(vexa_assistant_tests PRIVATE vexa_assistant vexa_test_support GTest::gtest GTest::gtest_main
    vexa_warnings)
  target_precompile_headers(vexa_assistant_tests REUSE_FROM vexa_server_core)
  add_dependencies(vexa_assistant_tests vexa-server)
  gtest_discover_tests(vexa_assistant_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
