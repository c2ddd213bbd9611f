file(REMOVE_RECURSE
  "libvexa0.3.2.pdb"
  "libvexa0.3.2.so"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vexa.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
