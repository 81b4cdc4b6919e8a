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
add_library(vexa_warnings INTERFACE)
target_compile_options(vexa_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow
  -Wnon-virtual-dtor
  -Woverloaded-virtual
  -Wold-style-cast)
