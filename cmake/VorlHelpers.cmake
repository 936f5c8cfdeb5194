# vorl_add_library(<name> DIR <folder> [DEPS <targets>...])
# One library per source folder: every .cpp directly inside the folder belongs to it.
function(vorl_add_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vorl_add_test(<name> DIR <folder> [WIDGETS] [DEPS <targets>...])
# One test executable per library: every .cpp directly inside the test folder. WIDGETS starts an offscreen
# QApplication instead of a QCoreApplication.
function(vorl_add_test name)
    cmake_parse_arguments(ARG "WIDGETS" "DIR" "DEPS" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    add_executable(${name} ${_sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_WIDGETS)
        target_link_libraries(${name} PRIVATE vorl_testmain_widgets)
    else()
        target_link_libraries(${name} PRIVATE vorl_testmain_core)
    endif()
    target_link_libraries(${name} PRIVATE vorl_testsupport GTest::gtest GTest::gmock ${ARG_DEPS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORL_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORL_BIN_DIR=${VORL_BIN_DIR}"
        TIMEOUT 600)
endfunction()
