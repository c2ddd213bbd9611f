file(REMOVE_RECURSE
  "CMakeFiles/vexa_unit.dir/tests/unit/unit_main.cpp.o"
  "CMakeFiles/vexa_unit.dir/tests/unit/unit_main.cpp.o.d"
  "vexa_unit"
  "vexa_unit.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vexa_unit.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
