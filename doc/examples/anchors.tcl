::vx::canvas .c -width 420 -height 130 -background white
pack .c
foreach {x anchor} {70 start 210 middle 350 end} {
    .c create pline [expr {$x - 60}] 50 [expr {$x + 60}] 50 -stroke #e94e3c
    .c create circle $x 50 -r 3 -fill #e94e3c -stroke ""
    .c create ptext $x 50 -text "Baseline gy" -fontsize 20 -textanchor $anchor
    .c create ptext $x 75 -text "-textanchor $anchor" -fontsize 11 \
        -textanchor middle -fill #555555
}
foreach {x anchor} {70 nw 210 center 350 se} {
    .c create oval [expr {$x - 3}] 102 [expr {$x + 3}] 108 -fill #e94e3c -outline ""
    .c create text $x 105 -text "-anchor $anchor" -anchor $anchor
}
