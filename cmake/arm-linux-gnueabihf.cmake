# Cross-builds for 32-bit ARM with hard float.
#
#   ZEK_SYSROOT        the receiver's root, with headers and pkg-config files
#   ZEK_CROSS_PREFIX   what stands before "g++" in the compiler's name
#
# The 64-bit file offsets and time are set for every target, in Compiler.cmake.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(ZEK_CROSS_PREFIX arm-linux-gnueabihf- CACHE STRING "What stands before g++ in the compiler's name")
if(NOT IS_DIRECTORY "${ZEK_SYSROOT}")
  message(FATAL_ERROR "Name the receiver's root with -DZEK_SYSROOT=<folder>.")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZEK_SYSROOT ZEK_CROSS_PREFIX)

set(CMAKE_CXX_COMPILER ${ZEK_CROSS_PREFIX}g++)
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mthumb -mfpu=vfpv3-d16 -mfloat-abi=hard")
set(CMAKE_SYSROOT "${ZEK_SYSROOT}")

# Debian's cross compiler would prefer the C library that came with it to the one in the root.
set(multiarch "${ZEK_SYSROOT}/usr/lib/arm-linux-gnueabihf")
if(IS_DIRECTORY "${multiarch}")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-B${multiarch} -L${multiarch} -Wl,-rpath-link,${multiarch}")
  set(CMAKE_MODULE_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${ZEK_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${multiarch}/pkgconfig:${ZEK_SYSROOT}/usr/lib/pkgconfig:${ZEK_SYSROOT}/usr/share/pkgconfig")
