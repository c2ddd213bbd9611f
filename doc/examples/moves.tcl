::vx::canvas .c -width 420 -height 150 -background white
pack .c
# The same layer twice: a grey one where it was, and one moved and scaled.
foreach {colour fill} {#bbbbbb #eeeeee navy #4a90d9} {
    set layer [.c create group -matrix {{1.5 0} {0 1.5} {10 10}}]
    .c create prect 10 10 50 40 -parent $layer -fill $fill -stroke $colour \
        -matrix [::vx::matrix rotate 30 30 25]
    .c create circle 80 25 -r 12 -parent $layer -fill $fill -stroke $colour \
        -matrix {{2 0} {0 1} {-80 0}}
    .c create ptext 10 75 -parent $layer -text "layer" -fill $colour
}
# Moved 200 pixels right on the canvas, whatever the matrices, then
# scaled by 0.8 about its left edge.
.c move $layer 200 0
.c scale $layer 215 20 0.8 0.8
.c create pline 150 75 205 75 -stroke #e94e3c -strokewidth 2
.c create ppolygon 205 70 215 75 205 80 -fill #e94e3c -stroke ""
