# One compile policy for every target, and the helpers each folder uses.
add_library(tivra_policy INTERFACE)
target_compile_options(tivra_policy INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(tivra_policy INTERFACE QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER
                                                  QT_NO_KEYWORDS)
target_include_directories(tivra_policy INTERFACE ${CMAKE_SOURCE_DIR}/src)

# tivra_library(<folder> [DEPENDS <targets>...]): static library tivra_<folder> from every .cpp of
# src/<folder> except main.cpp (the entry points of the executables).
function(tivra_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(tivra_${folder} STATIC ${sources})
  target_link_libraries(tivra_${folder} PUBLIC tivra_policy ${ARG_DEPENDS})
endfunction()

# tivra_tests(<folder> [DEPENDS <targets>...]): one GoogleTest program from every *_test.cpp of
# tests/<folder>, plus any helper .cpp there; windows run offscreen.
function(tivra_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_tests ${sources})
  target_link_libraries(${folder}_tests PRIVATE tivra_policy tivra_testsupport ${ARG_DEPENDS}
                        GTest::gtest GTest::gmock)
  target_compile_definitions(${folder}_tests PRIVATE
      TIVRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TIVRA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
      TIVRA_PEERS="${CMAKE_SOURCE_DIR}/tests/peers")
  include(GoogleTest)
  # Parameterised cases are named by gtest (a name generator or the index), never by the bytes
  # of their value.
  gtest_discover_tests(${folder}_tests NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TIVRA_PEERS=${CMAKE_SOURCE_DIR}/tests/peers"
      DISCOVERY_TIMEOUT 60)
endfunction()
