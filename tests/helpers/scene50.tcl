# A thumbnail of 50 shapes on a 200x200 surface, drawn the same with and
# without Tk: every drawing command, colour forms, a gradient, a style,
# opacity, dashes and text. drawScene50 returns the surface.
proc drawScene50 {} {
    set s [::vx::surface new 200 200]
    set g [::vx::gradient create linear -stops {{0 #4a90d9} {0.5 "light blue"} {1 #e94e3c 0.7}}]
    set r [::vx::gradient create radial -radialtransition {0.4 0.4 0.6} \
        -stops {{0 white} {1 navy}}]
    set st [vx::style create -stroke "#2e8b57" -strokewidth 3 -strokedasharray {6 3}]
    $s create prect 4 4 196 196 -rx 10 -fill $g -stroke black -strokewidth 2
    set colours {red #0f0 #00f #abc #ffaa00 "dark orange" SeaGreen #fff000000 purple #123456}
    for {set i 0} {$i < 10} {incr i} {
        set x [expr {20 + $i * 17}]
        set c [lindex $colours $i]
        $s create circle $x 30 -r 7 -fill $c -fillopacity 0.8 -stroke ""
        $s create ellipse $x 55 -rx 5 -ry 9 -fill "" -stroke $c -strokewidth 1.5
        $s create pline $x 75 [expr {$x + 12}] 90 -stroke $c -strokewidth 2 \
            -strokelinecap round
        $s create prect $x 100 [expr {$x + 12}] 112 -rx 3 -fill $c -stroke ""
    }
    $s create path "M 20 130 C 60 100 140 160 180 130" -style $st
    $s create polyline 20 150 60 140 100 160 140 140 180 150 -stroke "#800080" \
        -strokewidth 2 -strokelinejoin miter
    $s create ppolygon 30 190 60 160 90 190 -fill $r -stroke white
    $s create circle 150 175 -r 18 -fill $r -stroke "" -matrix {{1 0} {0.3 1} {-50 0}}
    $s create ptext 100 195 -text "vexa 50" -fontsize 14 -textanchor middle -fill white
    for {set i 0} {$i < 5} {incr i} {
        $s create pline 100 [expr {120 + $i * 3}] 190 [expr {120 + $i * 3}] \
            -stroke black -strokeopacity 0.3
    }
    ::vx::gradient delete $g
    ::vx::gradient delete $r
    vx::style delete $st
    return $s
}
