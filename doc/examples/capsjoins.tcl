::vx::canvas .c -width 420 -height 160 -background white
pack .c
set x 40
foreach cap {butt round projecting} {
    .c create pline $x 25 [expr {$x + 80}] 25 -strokewidth 14 \
        -strokelinecap $cap -stroke #4a90d9
    .c create pline $x 25 [expr {$x + 80}] 25 -stroke #e94e3c
    .c create ptext [expr {$x + 40}] 55 -text $cap -textanchor middle -fontsize 12
    incr x 130
}
set x 40
foreach join {miter round bevel} {
    .c create polyline $x 120 [expr {$x + 40}] 75 [expr {$x + 80}] 120 \
        -strokewidth 14 -strokelinejoin $join -stroke #4a90d9
    .c create ptext [expr {$x + 40}] 150 -text $join -textanchor middle -fontsize 12
    incr x 130
}
