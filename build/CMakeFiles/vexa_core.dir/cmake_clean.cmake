file(REMOVE_RECURSE
  "CMakeFiles/vexa_core.dir/src/generic/vexaInit.cpp.o"
  "CMakeFiles/vexa_core.dir/src/generic/vexaInit.cpp.o.d"
  "CMakeFiles/vexa_core.dir/src/generic/vxPending.cpp.o"
  "CMakeFiles/vexa_core.dir/src/generic/vxPending.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vexa_core.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
