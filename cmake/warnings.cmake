# Compiler warnings for the code of this repository, as one target that each of our targets links PRIVATE.
# Third-party headers come in through imported targets or the system include path, so the compiler treats them
# as system headers and they do not warn; generated sources are ours and are held to the same flags.
#
#   -Wall -Wextra -Wpedantic   the common set, plus what strict ISO C++ refuses (extensions that other compilers
#                              reject)
#   -Wshadow                   a local hiding a member or an outer variable is how a value ends up in the wrong place
#   -Wnon-virtual-dtor         deleting through a base pointer without a virtual destructor leaks or corrupts
#   -Woverloaded-virtual       an overload that hides a base's virtual means the override is never called
#   -Wold-style-cast           C casts pick reinterpret or const casts silently; named casts say which one is meant
#
# VEXA_WERROR turns every warning into an error. It is on in GCC builds that run tests (the default
# configuration, `make build` and `make test`) and in any GCC build where CI is set in the environment, so a
# warning stops the change that brings it. A build without tests, such as a package made with a newer compiler
# that knows more warnings, and a build with another compiler (clang for the fuzzers) keep them as warnings.
# A developer can switch it off for a build: cmake -DVEXA_WERROR=OFF.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND (DEFINED ENV{CI} OR VEXA_BUILD_TESTS))
  set(VEXA_WERROR_DEFAULT ON)
else()
  set(VEXA_WERROR_DEFAULT OFF)
endif()
option(VEXA_WERROR "Treat compiler warnings in our own code as errors" ${VEXA_WERROR_DEFAULT})

add_library(vexa_warnings INTERFACE)
target_compile_options(vexa_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow
  -Wnon-virtual-dtor
  -Woverloaded-virtual
  -Wold-style-cast)
if(VEXA_WERROR)
  target_compile_options(vexa_warnings INTERFACE -Werror)
endif()
message(STATUS "Warnings as errors: ${VEXA_WERROR}")
