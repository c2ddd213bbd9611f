# Draws one example of the manual and writes its picture:
#   wish doc/examples/run.tcl NAME OUT.png
# The example builds the canvas .c; its picture is the canvas exported.
lassign $argv name out
package require vexa
wm withdraw .
source [file join [file dirname [info script]] $name.tcl]
update
.c export -file $out -format png -x 0 -y 0 \
    -width [.c cget -width] -height [.c cget -height]
exit
