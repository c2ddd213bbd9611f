# Anti-aliased painting: full draws and moves of many prects, a plot with
# markers (repaint and hover), many circles; with one paint worker and with
# the default number, and side by side with Qt's Graphics View on the same
# boxes when bench/peers/qtview has been built (build/peers/qtview).
#   TCLLIBPATH=build tests/with-xvfb wish bench/aapaint.tcl ?-sizes {100000 1000000}?
#       ?-points {10000 50000}? ?-qt path? ?-width w? ?-height h?
package require Tk
package require vexa
source [file join [file dirname [info script]] lib benchlib.tcl]

array set opt [list -sizes {100000 1000000} -points {10000 50000} -width 1000 \
    -height 800 -qt [file join [file dirname [info script]] .. build peers qtview] \
    -calls 5 -budget 2000]
array set opt $argv
wm geometry . +0+0

# The number of paint workers when the package has the switch; else "-".
proc workers {{n {}}} {
    if {![info exists ::vx::paintworkers]} {
        return -
    }
    if {$n ne {}} {
        set ::vx::paintworkers $n
    }
    return $::vx::paintworkers
}

proc canvas_new {} {
    global opt
    benchCanvas $opt(-width) $opt(-height)
}

proc boxes {n} {
    global opt
    squareBoxes $n $opt(-width) $opt(-height)
}

proc prects {boxes} {
    global opt
    set c [canvas_new]
    set r(create) [timeit {
        foreach b $boxes {
            $c create prect {*}$b -fill red -stroke blue
        }
    }]
    set r(draw) [timeit {sync $c}]
    set r(moveall) [timeit {$c move all 1 1; sync $c}]
    set mid [lindex [$c find all] [expr {[llength $boxes] / 2}]]
    set r(moveone) [percall {$c move $mid 1 1; sync $c}]
    # Searches at a point of the pile: the items there, and the nearest.
    set W [expr {$opt(-width) - 30}]
    set H [expr {$opt(-height) - 30}]
    set r(point) [percall {
        set x [expr {($k * 7919) % $W}]
        set y [expr {($k * 104729) % $H}]
        $c find overlapping $x $y $x $y
    }]
    set r(closest) [percall {
        set x [expr {($k * 7919) % $W}]
        set y [expr {($k * 104729) % $H}]
        $c find closest $x $y
    }]
    destroy $c
    return [array get r]
}

proc qt {boxes} {
    global opt
    if {![file executable $opt(-qt)]} {
        return {}
    }
    set f [file tempfile name]
    foreach b $boxes {
        puts $f $b
    }
    close $f
    set out [exec $opt(-qt) $name $opt(-width) $opt(-height) 2>/dev/null]
    file delete $name
    return [string map {\n " "} $out]
}

# A line through n points with a marker on each; classic or path items.
proc plot {kind n} {
    global opt
    set c [canvas_new]
    expr {srand(7)}
    set W $opt(-width)
    set H $opt(-height)
    set pts {}
    for {set i 0} {$i < $n} {incr i} {
        lappend pts [expr {10 + ($W - 20.0) * $i / $n}] \
            [expr {$H / 2 + ($H / 2 - 20) * sin($i / 50.0) * rand()}]
    }
    if {$kind eq "classic"} {
        set line [$c create line {*}$pts -fill black]
        foreach {x y} $pts {
            $c create oval [expr {$x - 3}] [expr {$y - 3}] [expr {$x + 3}] \
                [expr {$y + 3}] -fill yellow -outline black -tags marker \
                -activefill red
        }
    } else {
        set line [$c create polyline {*}$pts -stroke black]
        foreach {x y} $pts {
            $c create circle $x $y -r 3 -fill yellow -stroke black \
                -tags marker
        }
        $c bind marker <Enter> {.c itemconfigure current -fill red}
        $c bind marker <Leave> {.c itemconfigure current -fill yellow}
    }
    sync $c
    set width [expr {$kind eq "classic" ? "-width" : "-strokewidth"}]
    set r(repaint) [percall {
        $c itemconfigure $line $width 1
        sync $c
    }]
    # Motions from one marker to the next: a Leave, an Enter and their
    # repaints each time.
    set r(hover) [percall {
        lassign [lrange $pts [expr {2 * (($k * 37) % $n)}] end] x y
        event generate $c <Motion> -x [expr {int($x)}] -y [expr {int($y)}]
        sync $c
    }]
    destroy $c
    return [array get r]
}

proc circles {n} {
    global opt
    set c [canvas_new]
    expr {srand(9)}
    foreach _ [lrepeat $n {}] {
        $c create circle [expr {rand() * $opt(-width)}] \
            [expr {rand() * $opt(-height)}] -r [expr {2 + rand() * 6}] \
            -fill green -stroke black
    }
    set r(draw) [timeit {sync $c}]
    set r(redraw) [percall {
        event generate $c <Expose> -x 0 -y 0 -width $opt(-width) \
            -height $opt(-height)
        sync $c
    }]
    destroy $c
    return [array get r]
}

proc fmt {d} {
    set s {}
    foreach {k v} [lsort -stride 2 $d] {
        append s [format " %s %.2f" $k $v]
    }
    return $s
}

set many [workers]
puts "cores [exec nproc]; paint workers: default $many"
foreach n $opt(-sizes) {
    set boxes [boxes $n]
    puts "prect $n"
    if {$many ne "-"} {
        workers 1
        puts "  vexa 1 worker:[fmt [prects $boxes]]"
        workers $many
    }
    puts "  vexa $many workers:[fmt [prects $boxes]]"
    set q [qt $boxes]
    if {$q ne {}} {
        puts "  qt:[fmt $q]"
    }
}
foreach n $opt(-points) {
    puts "plot $n points"
    puts "  classic:[fmt [plot classic $n]]"
    if {$many ne "-"} {
        workers 1
        puts "  path, 1 worker:[fmt [plot path $n]]"
        workers $many
    }
    puts "  path, $many workers:[fmt [plot path $n]]"
}
puts "circles 10000"
if {$many ne "-"} {
    workers 1
    puts "  1 worker:[fmt [circles 10000]]"
    workers $many
}
puts "  $many workers:[fmt [circles 10000]]"
exit
