# Scaling: what small work costs on a big canvas, Tk's canvas against
# ::vx::canvas in one process, for several item counts. Items are random
# 5-30 px rectangles at a constant density (about 4 deep, as 10,000 of them
# on the 1000x800 window), so a bigger canvas is a bigger map of which the
# window shows one part, and the answer of each small operation stays the
# same size: an operation that grows with N is paying for the items it
# does not need.
#   TCLLIBPATH=build tests/with-xvfb wish bench/scale.tcl ?-sizes {10000 100000 1000000}?
# Each per-call figure is the median of up to -calls calls, stopped after
# -budget ms, so a million items stay affordable. Memory per item is
# measured in a child process per widget and size (Tcl keeps freed blocks
# for reuse, which would flatter whichever canvas came second).
package require Tk
package require vexa

array set opt {-sizes {10000 100000} -calls 15 -budget 1500 -width 1000
    -height 800 -child {} -memory {}}
array set opt $argv
wm geometry . +0+0

source [file join [file dirname [info script]] lib benchlib.tcl]

# Random rectangles over a region scaled to keep the density of n items.
proc makeCoords {n} {
    global opt
    set f [expr {sqrt($n / 10000.0)}]
    squareBoxes $n [expr {$opt(-width) * $f}] [expr {$opt(-height) * $f}]
}

proc newCanvas {cmd} {
    global opt
    destroy .c
    $cmd .c -width $opt(-width) -height $opt(-height) -background white \
        -highlightthickness 0 -borderwidth 0
    pack .c
    tkwait visibility .c
    sync .c
}

proc create {c coords} {
    set i 0
    foreach xy $coords {
        $c create rectangle {*}$xy -fill red -outline blue -tags [list r$i]
        incr i
    }
}

proc workload {cmd n coords} {
    global opt
    newCanvas $cmd
    set c .c
    set W $opt(-width)
    set H $opt(-height)
    # Items in view, so every change is redrawn; points in the window.
    set visible {}
    for {set i 0} {$i < $n && [llength $visible] < 200} {incr i} {
        lassign [lindex $coords $i] x1 y1
        if {$x1 < $W - 40 && $y1 < $H - 40} {
            lappend visible [expr {$i + 1}]
        }
    }
    set points {}
    for {set i 0} {$i < 200} {incr i} {
        lappend points [list [expr {rand() * ($W - 20)}] \
            [expr {rand() * ($H - 20)}]]
    }
    set t(create) [expr {[timeit {create $c $coords}] * 1000.0 / $n}]
    set t(redraw) [timeit {sync $c}]
    set t(fullredraw) [percall {$c configure -background white; sync $c}]
    set t(move) [percall {$c move [lindex $visible $k] 2 2; sync $c}]
    set t(configure) [percall {
        $c itemconfigure [lindex $visible $k] -fill green; sync $c
    }]
    set t(raise) [percall {$c raise [lindex $visible $k]; sync $c}]
    set t(overlapping) [percall {
        lassign [lindex $points $k] x y
        $c find overlapping $x $y [expr {$x + 20}] [expr {$y + 20}]
    }]
    set t(point) [percall {
        lassign [lindex $points $k] x y
        $c find overlapping $x $y $x $y
    }]
    set t(closest) [percall {
        lassign [lindex $points $k] x y
        $c find closest $x $y
    }]
    set t(withtag) [percall {
        $c addtag flip withtag [lindex $visible $k]
        $c find withtag r[expr {($k * 7919) % $n}]
    }]
    $c bind all <Enter> {incr ::entered}
    event generate $c <Motion> -x 1 -y 1
    set t(motion) [percall {
        lassign [lindex $points $k] x y
        event generate $c <Motion> -x [expr {int($x)}] -y [expr {int($y)}]
        update idletasks
    }]
    set t(moveall) [timeit {$c move all 1 1; sync $c}]
    set t(delete) [timeit {$c delete all; sync $c}]
    destroy $c
    return [array get t]
}

# Child: the memory one widget takes per item at one size.
if {$opt(-memory) ne ""} {
    set coords [makeCoords $opt(-child)]
    newCanvas $opt(-memory)
    set before [rss]
    create .c $coords
    sync .c
    puts [expr {([rss] - $before) * 1024.0 / $opt(-child)}]
    exit
}

proc memoryPerItem {cmd n} {
    global argv0
    exec [info nameofexecutable] $argv0 -child $n -memory $cmd
}

set labels {
    move "move one item + redraw (ms)"
    configure "configure one item + redraw (ms)"
    raise "raise one item + redraw (ms)"
    overlapping "find overlapping 20x20 (ms)"
    point "find overlapping x y x y (ms)"
    closest "find closest x y, same points (ms)"
    withtag "find withtag after tag change (ms)"
    motion "pointer motion, <Enter> bound (ms)"
    fullredraw "full redraw (ms)"
    create "create (us per item)"
    moveall "move all + redraw (ms)"
    delete "delete all + redraw (ms)"
    memory "memory (bytes per item)"
}
foreach n $opt(-sizes) {
    set coords [makeCoords $n]
    foreach {kind cmd} {tk canvas vx ::vx::canvas} {
        foreach {op ms} [workload $cmd $n $coords] {
            set res($n,$kind,$op) $ms
        }
        set res($n,$kind,memory) [memoryPerItem $cmd $n]
    }
    puts [format "%-36s %10s %10s %7s" "$n items" tk vx vx/tk]
    foreach {op label} $labels {
        set tk $res($n,tk,$op)
        set vx $res($n,vx,$op)
        puts [format "%-36s %10.3f %10.3f %7.3f" $label $tk $vx \
            [expr {$tk > 0 ? $vx / $tk : 0}]]
    }
    puts ""
    flush stdout
}

# Growth of each cost from one size to the next (1.0: independent of N).
set sizes $opt(-sizes)
for {set i 1} {$i < [llength $sizes]} {incr i} {
    set a [lindex $sizes [expr {$i - 1}]]
    set b [lindex $sizes $i]
    puts [format "%-36s %10s %10s" "growth $a -> $b" tk vx]
    foreach {op label} $labels {
        set g {}
        foreach kind {tk vx} {
            set x $res($a,$kind,$op)
            lappend g [expr {$x > 0 ? $res($b,$kind,$op) / $x : 0}]
        }
        puts [format "%-36s %10.2f %10.2f" $label {*}$g]
    }
    puts ""
}
exit
