::vx::canvas .c -width 300 -height 130 -background white
pack .c
set y 20
foreach {dash cap} {{} butt {8 4} butt {2 6} round {12 4 2 4} butt {0.1 10} round} {
    .c create pline 20 $y 180 $y -strokewidth 4 -strokedasharray $dash \
        -strokelinecap $cap -stroke #2e8b57
    .c create ptext 190 [expr {$y + 4}] -text "{$dash} $cap" -fontsize 11
    incr y 24
}
