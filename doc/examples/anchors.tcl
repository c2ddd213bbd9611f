::vx::canvas .c -width 480 -height 130 -background white
pack .c
foreach {x anchor} {90 start 240 middle 390 end} {
    .c create pline [expr {$x - 70}] 50 [expr {$x + 70}] 50 -stroke #e94e3c
    .c create circle $x 50 -r 3 -fill #e94e3c -stroke ""
    .c create ptext $x 50 -text "Baseline gy" -fontsize 16 -textanchor $anchor
    .c create ptext $x 75 -text "-textanchor $anchor" -fontsize 11 \
        -textanchor middle -fill #555555
}
foreach {x anchor} {90 nw 240 center 390 se} {
    .c create oval [expr {$x - 3}] 102 [expr {$x + 3}] 108 -fill #e94e3c -outline ""
    .c create text $x 105 -text "-anchor $anchor" -anchor $anchor
}
