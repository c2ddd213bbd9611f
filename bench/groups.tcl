# Deep groups: what the depth of the tree costs. A chain of nested groups,
# each with a small translation matrix and every tenth one with a stroke
# width, holds the leaves (circles, rectangles and curved paths in the
# window) in its deepest group. Every operation below touches or looks at
# the leaves; one whose cost grows with the depth walks the chain per leaf
# instead of once. Depth 0 puts the leaves in the root.
#   TCLLIBPATH=build tests/with-xvfb wish bench/groups.tcl ?-depths {0 10 100 1000}? ?-leaves 2000?
# Each per-call figure is the median of up to -calls calls, stopped after
# -budget ms.
package require Tk
package require vexa

array set opt {-depths {0 10 100 1000} -leaves 2000 -calls 15 -budget 1500
    -width 800 -height 600}
array set opt $argv
wm geometry . +0+0
source [file join [file dirname [info script]] lib benchlib.tcl]

# The chain of groups; returns the deepest (the root for depth 0).
proc makeChain {c depth} {
    set parent 0
    for {set d 1} {$d <= $depth} {incr d} {
        set opts [list -parent $parent -matrix {{1 0} {0 1} {0.01 0.005}}]
        if {$d % 10 == 0} {
            lappend opts -strokewidth [expr {1 + ($d / 10) % 3}]
        }
        set parent [$c create group {*}$opts -tags g$d]
    }
    return $parent
}

proc makeLeaves {c parent n} {
    global opt
    expr {srand(11)}
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {20 + rand() * ($opt(-width) - 60)}]
        set y [expr {20 + rand() * ($opt(-height) - 60)}]
        set s [expr {5 + rand() * 20}]
        switch [expr {$i % 3}] {
            0 {
                $c create circle $x $y -r [expr {$s / 2}] -parent $parent \
                    -fill gold -stroke navy
            }
            1 {
                $c create prect $x $y [expr {$x + $s}] [expr {$y + $s}] \
                    -rx 3 -parent $parent -fill pink -stroke black
            }
            2 {
                $c create path [format "M %g %g q %g %g %g 0 a %g %g 0 0 1 0 %g z" \
                    $x $y [expr {$s / 2}] [expr {-$s}] $s [expr {$s / 2}] \
                    [expr {$s / 2}] $s] -parent $parent -fill lightblue \
                    -stroke blue
            }
        }
    }
}

proc workload {depth} {
    global opt
    destroy .c
    ::vx::canvas .c -width $opt(-width) -height $opt(-height) \
        -background white -highlightthickness 0 -borderwidth 0
    pack .c
    tkwait visibility .c
    sync .c
    set c .c
    set deep [makeChain $c $depth]
    set n $opt(-leaves)
    set t(create) [expr {[timeit {makeLeaves $c $deep $n}] * 1000.0 / $n}]
    sync $c
    expr {srand(5)}
    set points {}
    for {set i 0} {$i < 200} {incr i} {
        lappend points [list [expr {rand() * ($opt(-width) - 20)}] \
            [expr {rand() * ($opt(-height) - 20)}]]
    }
    set t(fullredraw) [percall {$c configure -background white; sync $c}]
    set t(movedeep) [percall {$c move $deep 1 0; sync $c}]
    # The commands alone: the repaint they ask for waits for idle time.
    set t(movecmd) [percall {$c move $deep 1 0}]
    sync $c
    if {$depth > 0} {
        set t(matrixdeep) [percall {
            $c itemconfigure $deep -matrix [list {1 0} {0 1} [list [expr {$k % 2}] 0]]
            sync $c
        }]
        set t(strokeroot) [percall {
            $c itemconfigure g1 -strokewidth [expr {1 + $k % 2}]
            sync $c
        }]
        set t(matrixcmd) [percall {
            $c itemconfigure $deep -matrix [list {1 0} {0 1} [list [expr {$k % 2}] 0]]
        }]
        sync $c
    } else {
        set t(matrixdeep) 0
        set t(strokeroot) 0
        set t(matrixcmd) 0
    }
    set t(overlapping) [percall {
        lassign [lindex $points $k] x y
        $c find overlapping $x $y [expr {$x + 20}] [expr {$y + 20}]
    }]
    set t(closest) [percall {
        lassign [lindex $points $k] x y
        $c find closest $x $y
    }]
    set t(bboxall) [percall {$c bbox all}]
    # Every leaf painted with what it inherits, without the rasterizing
    # that dominates a repaint.
    set t(postscript) [percall {$c postscript}]
    $c bind all <Enter> {incr ::entered}
    event generate $c <Motion> -x 1 -y 1
    set t(motion) [percall {
        lassign [lindex $points $k] x y
        event generate $c <Motion> -x [expr {int($x)}] -y [expr {int($y)}]
        update idletasks
    }]
    set t(delete) [timeit {$c delete all; sync $c}]
    destroy $c
    return [array get t]
}

set labels {
    create "create a leaf (us)"
    fullredraw "full redraw (ms)"
    movedeep "move the deepest group + redraw (ms)"
    movecmd "move the deepest group, command (ms)"
    matrixdeep "-matrix of the deepest group (ms)"
    strokeroot "-strokewidth of the top group (ms)"
    matrixcmd "-matrix of the deepest group, command (ms)"
    overlapping "find overlapping 20x20 (ms)"
    closest "find closest (ms)"
    bboxall "bbox all (ms)"
    postscript "postscript of the whole canvas (ms)"
    motion "pointer motion, <Enter> bound (ms)"
    delete "delete all + redraw (ms)"
}
set head [format "%-40s" "$opt(-leaves) leaves, depth"]
foreach depth $opt(-depths) {
    append head [format " %9d" $depth]
    foreach {op ms} [workload $depth] {
        set res($depth,$op) $ms
    }
}
puts $head
foreach {op label} $labels {
    set line [format "%-40s" $label]
    foreach depth $opt(-depths) {
        append line [format " %9.3f" $res($depth,$op)]
    }
    puts $line
}
flush stdout
exit
