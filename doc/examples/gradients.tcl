::vx::canvas .c -width 320 -height 110 -background white
pack .c
set x 10
foreach method {pad repeat reflect} {
    set g [.c gradient create linear -method $method \
        -lineartransition {0.4 0 0.6 0} -stops {{0 navy} {1 gold}}]
    .c create prect $x 10 [expr {$x + 90}] 100 -fill $g -stroke ""
    incr x 105
}
