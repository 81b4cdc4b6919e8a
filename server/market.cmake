# The simulated market: reference catalogue (server/data, compiled in), price engine, derived data and the
# market endpoints. Included by server/CMakeLists.txt after vexa_server_core is defined.

set(VEXA_MARKET_ROOT "${CMAKE_CURRENT_LIST_DIR}")
set(VEXA_MARKET_DATA_DIR "${VEXA_MARKET_ROOT}/data")
set(VEXA_MARKET_EMBEDDED "${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_catalogue.cpp")
file(GLOB VEXA_MARKET_DATA_FILES CONFIGURE_DEPENDS "${VEXA_MARKET_DATA_DIR}/*.csv" "${VEXA_MARKET_DATA_DIR}/*.json")
add_custom_command(
  OUTPUT "${VEXA_MARKET_EMBEDDED}"
  COMMAND ${CMAKE_COMMAND} -DDATA_DIR=${VEXA_MARKET_DATA_DIR} -DOUTPUT=${VEXA_MARKET_EMBEDDED}
          -P ${VEXA_MARKET_ROOT}/src/market/embed_catalogue.cmake
  DEPENDS ${VEXA_MARKET_DATA_FILES} ${VEXA_MARKET_ROOT}/src/market/embed_catalogue.cmake
  COMMENT "Embedding the market catalogue"
  VERBATIM)

add_library(vexa_market STATIC
  ${VEXA_MARKET_ROOT}/src/market/bars.cpp
  ${VEXA_MARKET_ROOT}/src/market/catalogue.cpp
  ${VEXA_MARKET_ROOT}/src/market/civil_time.cpp
  ${VEXA_MARKET_ROOT}/src/market/clock.cpp
  ${VEXA_MARKET_ROOT}/src/market/commodity.cpp
  ${VEXA_MARKET_ROOT}/src/market/company.cpp
  ${VEXA_MARKET_ROOT}/src/market/corporate.cpp
  ${VEXA_MARKET_ROOT}/src/market/crypto.cpp
  ${VEXA_MARKET_ROOT}/src/market/csv.cpp
  ${VEXA_MARKET_ROOT}/src/market/dashboard.cpp
  ${VEXA_MARKET_ROOT}/src/market/engine.cpp
  ${VEXA_MARKET_ROOT}/src/market/events.cpp
  ${VEXA_MARKET_ROOT}/src/market/flow.cpp
  ${VEXA_MARKET_ROOT}/src/market/format.cpp
  ${VEXA_MARKET_ROOT}/src/market/heatmaps.cpp
  ${VEXA_MARKET_ROOT}/src/market/hours.cpp
  ${VEXA_MARKET_ROOT}/src/market/model.cpp
  ${VEXA_MARKET_ROOT}/src/market/movers.cpp
  ${VEXA_MARKET_ROOT}/src/market/news.cpp
  ${VEXA_MARKET_ROOT}/src/market/outlook.cpp
  ${VEXA_MARKET_ROOT}/src/market/panels.cpp
  ${VEXA_MARKET_ROOT}/src/market/quotes.cpp
  ${VEXA_MARKET_ROOT}/src/market/route_support.cpp
  ${VEXA_MARKET_ROOT}/src/market/routes.cpp
  ${VEXA_MARKET_ROOT}/src/market/routes_feeds.cpp
  ${VEXA_MARKET_ROOT}/src/market/routes_quotes.cpp
  ${VEXA_MARKET_ROOT}/src/market/schedule.cpp
  ${VEXA_MARKET_ROOT}/src/market/search.cpp
  ${VEXA_MARKET_ROOT}/src/market/sectors.cpp
  ${VEXA_MARKET_ROOT}/src/market/service.cpp
  ${VEXA_MARKET_ROOT}/src/market/technicals.cpp
  ${VEXA_MARKET_ROOT}/src/market/time_zone.cpp
  "${VEXA_MARKET_EMBEDDED}"
)
target_include_directories(vexa_market PUBLIC "${VEXA_MARKET_ROOT}/src")
# The handlers answer through the server's router and JSON helpers.
target_link_libraries(vexa_market PUBLIC vexa_server_core nlohmann_json::nlohmann_json)

if(VEXA_BUILD_TESTS)
  add_executable(vexa_market_tests
    ${VEXA_MARKET_ROOT}/tests/market/calendar_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/catalogue_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/clock_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/engine_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/routes_test.cpp
  )
  target_include_directories(vexa_market_tests PRIVATE "${VEXA_MARKET_ROOT}/tests")
  target_link_libraries(vexa_market_tests PRIVATE vexa_market GTest::gtest GTest::gtest_main)
  gtest_discover_tests(vexa_market_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

  # Against the real binary: the server's test harness starts it on an ephemeral port.
  add_executable(vexa_market_service_tests
    ${VEXA_MARKET_ROOT}/tests/market/service_test.cpp
    ${VEXA_MARKET_ROOT}/tests/support/http_client.cpp
    ${VEXA_MARKET_ROOT}/tests/support/test_server.cpp
  )
  target_include_directories(vexa_market_service_tests PRIVATE "${VEXA_MARKET_ROOT}/tests")
  target_compile_definitions(vexa_market_service_tests PRIVATE VEXA_SERVER_BINARY="$<TARGET_FILE:vexa-server>")
  target_link_libraries(vexa_market_service_tests PRIVATE vexa_test_support nlohmann_json::nlohmann_json GTest::gtest GTest::gtest_main)
  add_dependencies(vexa_market_service_tests vexa-server)
  gtest_discover_tests(vexa_market_service_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endif()
