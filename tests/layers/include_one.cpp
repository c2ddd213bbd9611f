// Compiled by the layer checks (CMakeLists.txt) with the include path of one
// layer and HEADER naming a header of another: it must build exactly when
// the layering allows that include.
#include HEADER

int main() { return 0; }
