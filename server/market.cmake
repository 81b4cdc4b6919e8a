# The simulated market: reference catalogue (server/data, compiled in), price engine, derived data and the
# market endpoints. Included by server/CMakeLists.txt after vexa_server_core is defined.

set(VEXA_MARKET_ROOT "${CMAKE_CURRENT_LIST_DIR}")
set(VEXA_MARKET_DATA_DIR "${VEXA_MARKET_ROOT}/data")
set(VEXA_MARKET_EMBEDDED "${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_catalogue.cpp")
file(GLOB VEXA_MARKET_DATA_FILES CONFIGURE_DEPENDS "${VEXA_MARKET_DATA_DIR}/*.csv" "${VEXA_MARKET_DATA_DIR}/*.json")
add_custom_command(
  OUTPUT "${VEXA_MARKET_EMBEDDED}"
  COMMAND ${CMAKE_COMMAND} -DDATA_DIR=${VEXA_MARKET_DATA_DIR} -DOUTPUT=${VEXA_MARKET_EMBEDDED}
          -P ${VEXA_MARKET_ROOT}/src/market/catalogue/embed_catalogue.cmake
  DEPENDS ${VEXA_MARKET_DATA_FILES} ${VEXA_MARKET_ROOT}/src/market/catalogue/embed_catalogue.cmake
  COMMENT "Embedding the market catalogue"
  VERBATIM)

# Each layer includes only the ones above it.
add_library(vexa_market STATIC
  # time: civil dates, time zones and the market clock
  ${VEXA_MARKET_ROOT}/src/market/time/civil_time.cpp
  ${VEXA_MARKET_ROOT}/src/market/time/clock.cpp
  ${VEXA_MARKET_ROOT}/src/market/time/time_zone.cpp
  # catalogue: the reference instruments, exchanges and their trading schedules
  ${VEXA_MARKET_ROOT}/src/market/catalogue/catalogue.cpp
  ${VEXA_MARKET_ROOT}/src/market/catalogue/csv.cpp
  ${VEXA_MARKET_ROOT}/src/market/catalogue/schedule.cpp
  ${VEXA_MARKET_ROOT}/src/market/catalogue/search.cpp
  ${VEXA_MARKET_ROOT}/src/market/catalogue/sectors.cpp
  # sim: the deterministic price engine and the service that holds it
  ${VEXA_MARKET_ROOT}/src/market/sim/corporate.cpp
  ${VEXA_MARKET_ROOT}/src/market/sim/engine.cpp
  ${VEXA_MARKET_ROOT}/src/market/sim/model.cpp
  ${VEXA_MARKET_ROOT}/src/market/sim/service.cpp
  # data: what the views read, derived from the engine
  ${VEXA_MARKET_ROOT}/src/market/data/bars.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/commodity.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/company.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/crypto.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/dashboard.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/events.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/flow.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/format.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/heatmaps.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/hours.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/movers.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/news.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/outlook.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/panels.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/quotes.cpp
  ${VEXA_MARKET_ROOT}/src/market/data/technicals.cpp
  # routes: the HTTP endpoints
  ${VEXA_MARKET_ROOT}/src/market/routes/feeds.cpp
  ${VEXA_MARKET_ROOT}/src/market/routes/news.cpp
  ${VEXA_MARKET_ROOT}/src/market/routes/quotes.cpp
  ${VEXA_MARKET_ROOT}/src/market/routes/routes.cpp
  ${VEXA_MARKET_ROOT}/src/market/routes/support.cpp
  "${VEXA_MARKET_EMBEDDED}"
)
target_include_directories(vexa_market PUBLIC "${VEXA_MARKET_ROOT}/src")
# The handlers answer through the server's route table and JSON helpers.
target_link_libraries(vexa_market PUBLIC vexa_server_core nlohmann_json::nlohmann_json PRIVATE vexa_warnings)

if(VEXA_BUILD_TESTS)
  add_executable(vexa_market_tests
    ${VEXA_MARKET_ROOT}/tests/market/calendar_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/catalogue_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/clock_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/engine_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/routes_test.cpp
  )
  target_include_directories(vexa_market_tests PRIVATE "${VEXA_MARKET_ROOT}/tests")
  target_link_libraries(vexa_market_tests PRIVATE vexa_market GTest::gtest GTest::gtest_main vexa_warnings)
  gtest_discover_tests(vexa_market_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

  # Against the real binary: the server's test harness starts it on an ephemeral port.
  add_executable(vexa_market_service_tests
    ${VEXA_MARKET_ROOT}/tests/market/service_test.cpp
    ${VEXA_MARKET_ROOT}/tests/support/http_client.cpp
    ${VEXA_MARKET_ROOT}/tests/support/test_server.cpp
  )
  target_include_directories(vexa_market_service_tests PRIVATE "${VEXA_MARKET_ROOT}/tests")
  target_compile_definitions(vexa_market_service_tests PRIVATE VEXA_SERVER_BINARY="$<TARGET_FILE:vexa-server>")
  target_link_libraries(vexa_market_service_tests PRIVATE vexa_test_support nlohmann_json::nlohmann_json GTest::gtest
    GTest::gtest_main vexa_warnings)
  add_dependencies(vexa_market_service_tests vexa-server)
  gtest_discover_tests(vexa_market_service_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endif()
