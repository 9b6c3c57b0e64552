# -DMASCOT_HEADER_CHECK=ON: every header compiles on its own, each in a
# source file that includes only it, against the libraries of the code it
# belongs to (its layer, the program, the tests' or tools' own).
function(mascot_check_headers name root subdir)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${root}/${subdir}*.h)
  set(sources)
  foreach(header ${headers})
    file(RELATIVE_PATH rel ${root} ${header})
    string(MAKE_C_IDENTIFIER ${rel} id)
    set(source ${CMAKE_BINARY_DIR}/header-check/${name}/${id}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${rel}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${name}_headers OBJECT ${sources})
  target_link_libraries(${name}_headers PRIVATE ${ARGN})
endfunction()

mascot_check_headers(runtime ${PROJECT_SOURCE_DIR}/platform runtime/ runtime)
# lime keeps FreeType private, but its handle owners header names FreeType types.
mascot_check_headers(lime ${PROJECT_SOURCE_DIR}/platform lime/ lime PkgConfig::FREETYPE)
mascot_check_headers(openfl ${PROJECT_SOURCE_DIR}/platform openfl/ openfl)
mascot_check_headers(mascot_core ${PROJECT_SOURCE_DIR}/src "" mascot_core)
mascot_check_headers(demo_pack ${PROJECT_SOURCE_DIR}/tools/demo-pack "" demo_pack)
# The tests' and benchmarks' helpers include each other from their own roots.
if(MASCOT_TESTS)
  find_package(GTest REQUIRED)
  mascot_check_headers(tests ${PROJECT_SOURCE_DIR}/tests support/ demo_pack GTest::gtest GTest::gmock)
  target_include_directories(tests_headers PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()
if(MASCOT_BENCH)
  find_package(benchmark REQUIRED)
  mascot_check_headers(bench ${PROJECT_SOURCE_DIR}/bench "" mascot_core benchmark::benchmark)
  target_include_directories(bench_headers PRIVATE ${PROJECT_SOURCE_DIR}/bench)
endif()
