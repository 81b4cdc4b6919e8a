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
  ${VEXA_MARKET_ROOT}/src/market/catalogue.cpp
  ${VEXA_MARKET_ROOT}/src/market/civil_time.cpp
  ${VEXA_MARKET_ROOT}/src/market/clock.cpp
  ${VEXA_MARKET_ROOT}/src/market/corporate.cpp
  ${VEXA_MARKET_ROOT}/src/market/csv.cpp
  ${VEXA_MARKET_ROOT}/src/market/engine.cpp
  ${VEXA_MARKET_ROOT}/src/market/model.cpp
  ${VEXA_MARKET_ROOT}/src/market/schedule.cpp
  ${VEXA_MARKET_ROOT}/src/market/time_zone.cpp
  "${VEXA_MARKET_EMBEDDED}"
)
target_include_directories(vexa_market PUBLIC "${VEXA_MARKET_ROOT}/src")
target_link_libraries(vexa_market PUBLIC nlohmann_json::nlohmann_json)

if(VEXA_BUILD_TESTS)
  add_executable(vexa_market_tests
    ${VEXA_MARKET_ROOT}/tests/market/calendar_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/catalogue_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/clock_test.cpp
    ${VEXA_MARKET_ROOT}/tests/market/engine_test.cpp
  )
  target_include_directories(vexa_market_tests PRIVATE "${VEXA_MARKET_ROOT}/tests")
  target_link_libraries(vexa_market_tests PRIVATE vexa_market GTest::gtest GTest::gtest_main)
  gtest_discover_tests(vexa_market_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
