set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Recordings exceed 4 GiB, and receivers outlive 2038.
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
add_compile_options(-Wall -Wextra -Wno-psabi -ffunction-sections -fdata-sections)
add_compile_options(-Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wnull-dereference -Wformat=2
                    -Wimplicit-fallthrough -Woverloaded-virtual -Wcast-qual)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)  # clang has neither
  add_compile_options(-Wduplicated-cond -Wlogical-op)
endif()
add_link_options(LINKER:--gc-sections LINKER:--as-needed)

# The modules parse what comes from the network: a canary in every frame that holds an array, a
# probe in each page of a frame larger than one, so that no frame can step over the guard page below
# the stack into other memory, the standard library's checks of an index, and the C library's
# checked calls where the compiler knows a buffer's size, even one known only when running (level
# 3, where the C library has it, from glibc 2.34; older ones take it for 2). Those need optimisation,
# and the sanitizers check the same calls more closely. All is bound at load, so that the relocated
# data, the table of jumps among it, is read-only from then on. tests/hardening shows each.
add_compile_options(-fstack-protector-strong -fstack-clash-protection)
add_compile_definitions(_GLIBCXX_ASSERTIONS)
if(NOT (ZEK_SANITIZE OR ZEK_TSAN OR ZEK_FUZZ))  # -U first, for compilers that define it already
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)

# GCC 12 sees overlapping copies in std::string's own code (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

if(ZEK_DEVELOPMENT OR ZEK_FUZZ)
  add_compile_options(-Werror)
endif()

if(ZEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZEK_TSAN)
  if(ZEK_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer does not go with AddressSanitizer: choose one of them.")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
