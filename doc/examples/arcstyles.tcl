::vx::canvas .c -width 330 -height 120 -background white
pack .c
set x 20
foreach style {pieslice chord arc} {
    .c create arc $x 10 [expr {$x + 90}] 100 -start 30 -extent 240 \
        -style $style -fill #f4c542 -outline #8a6d00 -width 2
    .c create text [expr {$x + 45}] 112 -text $style
    incr x 105
}
