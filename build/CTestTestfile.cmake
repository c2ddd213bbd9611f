# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test(unit "/work/main/tests/with-xvfb" "/work/main/build/vexa_unit")
set_tests_properties(unit PROPERTIES  _BACKTRACE_TRIPLES "/work/main/CMakeLists.txt;57;add_test;/work/main/CMakeLists.txt;0;")
