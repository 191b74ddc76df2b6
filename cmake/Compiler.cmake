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
                    -Wimplicit-fallthrough)
add_link_options(LINKER:--gc-sections LINKER:--as-needed)

# GCC 12 sees overlapping copies in std::string's own code (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

if(ZEK_DEVELOPMENT OR ZEK_FUZZ)
  add_compile_options(-Werror)
endif()

if(ZEK_SANITIZE)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
