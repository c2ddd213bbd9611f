# Runs one workload on Tk's canvas and on ::vx::canvas in the same process
# and prints the time of each operation and the ratio vx/tk (lower is
# better; the goal is at most 1.0).
#   TCLLIBPATH=build tests/with-xvfb wish bench/canvas_ops.tcl ?-n items? ?-reps reps?
package require Tk
package require vexa

array set opt {-n 20000 -reps 3 -width 800 -height 600}
array set opt $argv
wm geometry . +0+0

# Redraws are timed honestly: `update` runs the idle repaint, which queues
# the drawing requests; the pointer query is a round trip, and the server
# handles one client's requests in order, so its reply comes only after all
# drawing is done.
proc sync {w} {
    update
    winfo pointerxy $w
}

proc timeit {script} {
    set t0 [clock microseconds]
    uplevel 1 $script
    expr {([clock microseconds] - $t0) / 1000.0}
}

proc workload {cmd} {
    global opt
    set c .c
    destroy $c
    $cmd $c -width $opt(-width) -height $opt(-height) -background white \
        -highlightthickness 0 -borderwidth 0
    pack $c
    tkwait visibility $c
    sync $c
    expr {srand(42)}
    set n $opt(-n)
    set W $opt(-width)
    set H $opt(-height)
    set coords {}
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {rand() * ($W - 30)}]
        set y [expr {rand() * ($H - 30)}]
        set s [expr {5 + rand() * 25}]
        lappend coords [list $x $y [expr {$x + $s}] [expr {$y + $s}]]
    }
    set points {}
    set ids {}
    for {set i 0} {$i < 1000} {incr i} {
        lappend points [expr {rand() * $W}] [expr {rand() * $H}]
        lappend ids [expr {int(rand() * $n)}]
    }
    set t(create) [timeit {
        set i 0
        foreach xy $coords {
            $c create rectangle {*}$xy -fill red -outline blue \
                -tags [list r$i group]
            incr i
        }
    }]
    set t(redraw) [timeit {sync $c}]
    set t(move) [timeit {$c move group 1 1; sync $c}]
    set t(itemconfigure) [timeit {$c itemconfigure group -fill green; sync $c}]
    set t(overlapping) [timeit {
        foreach {x y} $points {
            $c find overlapping $x $y [expr {$x + 4}] [expr {$y + 4}]
        }
    }]
    set t(closest) [timeit {
        foreach {x y} $points {$c find closest $x $y}
    }]
    set t(coords) [timeit {
        foreach i $ids {$c coords r$i}
    }]
    set t(delete) [timeit {$c delete all; sync $c}]
    destroy $c
    return [array get t]
}

set ops {create redraw move itemconfigure overlapping closest coords delete}
foreach op $ops {
    set best(tk,$op) Inf
    set best(vx,$op) Inf
}
for {set r 0} {$r < $opt(-reps)} {incr r} {
    foreach {kind cmd} {tk canvas vx ::vx::canvas} {
        foreach {op ms} [workload $cmd] {
            if {$ms < $best($kind,$op)} {set best($kind,$op) $ms}
        }
    }
}

puts [format "%-28s %10s %10s %7s" "operation ($opt(-n) items)" "tk ms" "vx ms" ratio]
set labels {
    create "create rectangles"
    redraw "first full redraw"
    move "move by tag + redraw"
    itemconfigure "itemconfigure + redraw"
    overlapping "1000 x find overlapping"
    closest "1000 x find closest"
    coords "1000 x coords by tag"
    delete "delete all + redraw"
}
foreach {op label} $labels {
    set tk $best(tk,$op)
    set vx $best(vx,$op)
    puts [format "%-28s %10.2f %10.2f %7.2f" $label $tk $vx \
        [expr {$tk > 0 ? $vx / $tk : 0}]]
}
exit
