# Every library and program of the project compiles with these warnings; with
# TALLYREEL_WERROR (on for `make test`, so CI) a new warning fails the build.
option(TALLYREEL_WERROR "Treat compiler warnings as errors" OFF)
add_library(tallyreel_warnings INTERFACE)
target_compile_options(tallyreel_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  $<$<BOOL:${TALLYREEL_WERROR}>:-Werror>)

# One library per layer. Logic files sit in the subsystem folder and never include
# a widget header; windows sit in its forms/ folder and link the logic.
#
#   tallyreel_layer(NAME dir LIBS deps... FORMS_LIBS deps...)
#
# makes tr_NAME from dir/*.cpp and, when dir/forms has sources, tr_NAME_forms.
# Each lists the libraries whose headers it includes, nothing more.
function(tallyreel_layer name dir)
  cmake_parse_arguments(L "RECURSE" "" "LIBS;FORMS_LIBS" ${ARGN})
  if(L_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(FILTER srcs EXCLUDE REGEX "/forms/")
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  endif()
  add_library(tr_${name} STATIC ${srcs})
  target_include_directories(tr_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tr_${name} PUBLIC ${L_LIBS} PRIVATE tallyreel_warnings)
  if(L_RECURSE)
    file(GLOB_RECURSE fsrcs CONFIGURE_DEPENDS ${dir}/forms/*.cpp ${dir}/forms/*.h ${dir}/*/forms/*.cpp ${dir}/*/forms/*.h)
  else()
    file(GLOB fsrcs CONFIGURE_DEPENDS ${dir}/forms/*.cpp ${dir}/forms/*.h)
  endif()
  if(NOT fsrcs)
    return()
  endif()
  add_library(tr_${name}_forms STATIC ${fsrcs})
  target_include_directories(tr_${name}_forms PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tr_${name}_forms PUBLIC tr_${name} Qt6::Widgets ${L_FORMS_LIBS} PRIVATE tallyreel_warnings)
endfunction()

# One test program per tests/ folder, from every .cpp in it.
function(tallyreel_tests name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE tr_test_support ${ARGN} GTest::gtest GTest::gmock tallyreel_warnings)
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    # One variable only: the discovered tests' properties take a list as
    # separate words, so a second NAME=VALUE would never reach the test. The
    # shared test main turns the pauses off itself.
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
    DISCOVERY_TIMEOUT 60)
endfunction()

# The distribution's hardening, as it builds its own packages: the program
# reads files from other computers. dpkg-buildflags gives the flags (with
# every hardening feature asked for: fortified functions, the stack
# protector, full RELRO with bind-now); the build type keeps its own
# optimisation and debug information. Fortified functions need optimisation,
# so a Debug build goes without them.
option(TALLYREEL_HARDENING "Compile and link with the distribution's hardening flags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(TALLYREEL_HARDENING AND DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation, debug information and path mapping are the build type's.
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    set(TALLYREEL_HARDENING_${kind} ${flags})
  endforeach()
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  foreach(flag IN LISTS TALLYREEL_HARDENING_CPPFLAGS)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
      add_compile_options($<${optimised}:${flag}>)
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options(${TALLYREEL_HARDENING_CXXFLAGS})
  add_link_options(${TALLYREEL_HARDENING_LDFLAGS})
endif()
