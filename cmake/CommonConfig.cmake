# One place for the settings every target of the project shares: the language
# level, strict Qt defines and warnings. Targets link paydove_common instead of
# repeating them.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_library(paydove_common INTERFACE)
target_compile_features(paydove_common INTERFACE cxx_std_20)
target_compile_definitions(paydove_common INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  # The SQLCipher header declares sqlite3_key only with this defined.
  SQLITE_HAS_CODEC)
if(MSVC)
  # Sources hold Chinese texts in UTF-8.
  target_compile_options(paydove_common INTERFACE /W4 /utf-8 /permissive-)
else()
  target_compile_options(paydove_common INTERFACE -Wall -Wextra -Wpedantic
    -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wconversion -Wno-sign-conversion)
endif()

# CI builds with every warning an error (make test WERROR=1): the tree builds
# clean, and a new warning fails the build that brought it.
option(PAYDOVE_WERROR "Treat the project's warnings as errors" OFF)
if(PAYDOVE_WERROR)
  if(MSVC)
    target_compile_options(paydove_common INTERFACE /WX)
  else()
    target_compile_options(paydove_common INTERFACE -Werror)
  endif()
endif()

# make test SANITIZE=1 builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer in its own build folder; any report fails the test.
option(PAYDOVE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# make fuzz: the libFuzzer targets in fuzz/, with clang; the libraries they
# test are built for coverage-guided fuzzing, under the same sanitizers.
option(PAYDOVE_BUILD_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(PAYDOVE_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if((PAYDOVE_SANITIZE OR PAYDOVE_BUILD_FUZZ) AND NOT MSVC)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The programs are built hardened as Debian builds its packages: position
# independent (so that the loader can place them anywhere), every relocation
# resolved at start and then made read-only, buffers on the stack guarded,
# string and memory functions checked where the size is known, stack clashes
# probed and indirect jumps marked. Not for the sanitizer and fuzzing builds,
# whose own checks go deeper; fortify needs the optimiser, so not in Debug.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT PAYDOVE_SANITIZE AND NOT PAYDOVE_BUILD_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  include(CheckCXXCompilerFlag)
  target_compile_options(paydove_common INTERFACE -fstack-protector-strong
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  foreach(_flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "PAYDOVE_HAS${_flag}" _known)
    check_cxx_compiler_flag(${_flag} ${_known})
    if(${_known})
      target_compile_options(paydove_common INTERFACE ${_flag})
    endif()
  endforeach()
  target_link_options(paydove_common INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
