find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)

# pkg-config, because it works alike on this machine and in any sysroot.
find_package(PkgConfig REQUIRED)
pkg_check_modules(curl REQUIRED IMPORTED_TARGET libcurl>=7.80)
pkg_check_modules(pictures REQUIRED IMPORTED_TARGET libjpeg libpng libswscale)
pkg_check_modules(uchardet REQUIRED IMPORTED_TARGET uchardet)

if(CMAKE_CROSSCOMPILING)
  pkg_check_modules(python REQUIRED IMPORTED_TARGET python-3.13)
  add_library(Python::Module ALIAS PkgConfig::python)
else()
  set(python_parts Interpreter Development.Module)
  if(ZEK_FUZZ)
    list(APPEND python_parts Development.Embed)  # for the targets that run the interpreter
  endif()
  find_package(Python 3.13 EXACT REQUIRED COMPONENTS ${python_parts})
endif()
