# Helpers of the Tcl benchmark drivers (kept out of bench/*.tcl, which
# make bench runs one by one): sourced, they read the driver's
# opt(-calls) and opt(-budget).

# `update` runs the idle repaint; the pointer query is a round trip that
# the server answers only after the drawing requests before it.
proc sync {w} {
    update
    winfo pointerxy $w
}

# Resident memory of this process in kB.
proc rss {} {
    set f [open /proc/self/status]
    set kb 0
    foreach line [split [read $f] \n] {
        if {[string match VmRSS:* $line]} {
            set kb [lindex $line 1]
        }
    }
    close $f
    return $kb
}

# The median time in ms of script, run with k = 0, 1, ... as the call
# number, within the call and time budget.
proc percall {script} {
    global opt
    set times {}
    set start [clock milliseconds]
    for {set k 0} {$k < $opt(-calls)} {incr k} {
        set t0 [clock microseconds]
        uplevel 1 [list set k $k]
        uplevel 1 $script
        lappend times [expr {([clock microseconds] - $t0) / 1000.0}]
        if {$k >= 2 && [clock milliseconds] - $start > $opt(-budget)} {
            break
        }
    }
    set times [lsort -real $times]
    lindex $times [expr {[llength $times] / 2}]
}

proc timeit {script} {
    set t0 [clock microseconds]
    uplevel 1 $script
    expr {([clock microseconds] - $t0) / 1000.0}
}

# n rectangles of 4 to 40 pixels scattered over a size x size window, the
# same for a seed: {x1 y1 x2 y2} each.
proc scatteredRects {n size seed} {
    expr {srand($seed)}
    set rects {}
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {rand() * ($size - 40)}]
        set y [expr {rand() * ($size - 40)}]
        set w [expr {4 + rand() * 36}]
        set h [expr {4 + rand() * 36}]
        lappend rects [list $x $y [expr {$x + $w}] [expr {$y + $h}]]
    }
    return $rects
}

# A fresh ::vx::canvas .c of width x height, white, without border or
# highlight, shown and drawn.
proc benchCanvas {width height} {
    destroy .c
    ::vx::canvas .c -width $width -height $height \
        -background white -highlightthickness 0 -borderwidth 0
    pack .c
    tkwait visibility .c
    sync .c
    return .c
}

# n squares of 5 to 30 pixels scattered over width x height, the same for a
# seed: {x1 y1 x2 y2} each.
proc squareBoxes {n width height {seed 42}} {
    expr {srand($seed)}
    set boxes {}
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {rand() * ($width - 30)}]
        set y [expr {rand() * ($height - 30)}]
        set s [expr {5 + rand() * 25}]
        lappend boxes [list $x $y [expr {$x + $s}] [expr {$y + $s}]]
    }
    return $boxes
}
