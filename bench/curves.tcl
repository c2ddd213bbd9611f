# Hit tests of curved items: paths of arcs and Béziers and prects with
# round corners, crowded so that every point lies over several of them and
# their outlines are flattened and measured; and their full redraw. Also
# the memory an item takes, made and drawn, and then once hit-tested
# everywhere (what cached geometry costs), measured in a child process per
# case.
#   TCLLIBPATH=build tests/with-xvfb wish bench/curves.tcl ?-items 5000?
# Each per-call figure is the median of up to -calls calls, stopped after
# -budget ms.
package require Tk
package require vexa

array set opt {-items 5000 -calls 41 -budget 1500 -width 800 -height 600
    -child {} -kind {}}
array set opt $argv
wm geometry . +0+0
source [file join [file dirname [info script]] lib benchlib.tcl]

proc newCanvas {} {
    global opt
    destroy .c
    ::vx::canvas .c -width $opt(-width) -height $opt(-height) \
        -background white -highlightthickness 0 -borderwidth 0
    pack .c
    tkwait visibility .c
    sync .c
}

# kind: path (an arc, a quadratic and a cubic per item), prect (round
# corners), rotated (the paths under a rotating group matrix), or arcs
# (four half circles per path).
proc make {kind n} {
    global opt
    expr {srand(3)}
    set parent 0
    if {$kind eq "rotated"} {
        set parent [.c create group -matrix {{0.996 0.087} {-0.087 0.996} {30 -30}}]
    }
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {10 + rand() * ($opt(-width) - 60)}]
        set y [expr {10 + rand() * ($opt(-height) - 60)}]
        set s [expr {15 + rand() * 30}]
        if {$kind eq "prect"} {
            .c create prect $x $y [expr {$x + $s}] [expr {$y + $s * 0.7}] \
                -rx [expr {$s / 4}] -fill "" -stroke black -strokewidth 2
        } elseif {$kind eq "arcs"} {
            set h [expr {$s / 2}]
            .c create path [format \
                "M %g %g A %g %g 0 0 1 %g %g A %g %g 0 0 1 %g %g A %g %g 0 0 1 %g %g A %g %g 0 0 1 %g %g Z" \
                $x $y $h $h [expr {$x + $s}] $y $h $h [expr {$x + $s}] [expr {$y + $s}] \
                $h $h $x [expr {$y + $s}] $h $h $x $y] \
                -fill "" -stroke navy -strokewidth 1.5
        } else {
            set h [expr {$s / 2}]
            .c create path [format \
                "M %g %g A %g %g 0 0 1 %g %g Q %g %g %g %g C %g %g %g %g %g %g Z" \
                $x $y $h $h [expr {$x + $s}] $y \
                [expr {$x + $s}] [expr {$y + $s}] [expr {$x + $h}] [expr {$y + $s}] \
                $x [expr {$y + $s}] [expr {$x - $h}] [expr {$y + $h}] $x $y] \
                -fill "" -stroke navy -strokewidth 3 -parent $parent
        }
    }
}

proc touchAll {} {
    global opt
    .c find overlapping 0 0 $opt(-width) $opt(-height)
    for {set y 5} {$y < $opt(-height)} {incr y 40} {
        for {set x 5} {$x < $opt(-width)} {incr x 40} {
            .c find closest $x $y
        }
    }
}

# Child: bytes per item of one kind, made, then hit-tested everywhere.
if {$opt(-kind) ne ""} {
    newCanvas
    set before [rss]
    make $opt(-kind) $opt(-items)
    sync .c
    set made [rss]
    touchAll
    set touched [rss]
    puts [list [expr {($made - $before) * 1024.0 / $opt(-items)}] \
        [expr {($touched - $made) * 1024.0 / $opt(-items)}]]
    exit
}

proc workload {kind} {
    global opt
    newCanvas
    make $kind $opt(-items)
    sync .c
    set c .c
    expr {srand(9)}
    set points {}
    for {set i 0} {$i < 400} {incr i} {
        lappend points [list [expr {rand() * ($opt(-width) - 20)}] \
            [expr {rand() * ($opt(-height) - 20)}]]
    }
    set t(closest) [percall {
        lassign [lindex $points $k] x y
        $c find closest $x $y
    }]
    set t(overlapping) [percall {
        lassign [lindex $points $k] x y
        $c find overlapping $x $y [expr {$x + 20}] [expr {$y + 20}]
    }]
    set t(overlappingbig) [percall {
        lassign [lindex $points $k] x y
        $c find overlapping $x $y [expr {$x + 150}] [expr {$y + 150}]
    }]
    $c bind all <Enter> {incr ::entered}
    event generate $c <Motion> -x 1 -y 1
    set t(motion) [percall {
        foreach p [lrange $points [expr {$k * 10 % 390}] [expr {$k * 10 % 390 + 9}]] {
            lassign $p x y
            event generate $c <Motion> -x [expr {int($x)}] -y [expr {int($y)}]
        }
        update idletasks
    }]
    set t(fullredraw) [percall {$c configure -background white; sync $c}]
    destroy $c
    lassign [exec [info nameofexecutable] [info script] -kind $kind \
        -items $opt(-items)] t(memory) t(memtouched)
    return [array get t]
}

set labels {
    closest "find closest (ms)"
    overlapping "find overlapping 20x20 (ms)"
    overlappingbig "find overlapping 150x150 (ms)"
    motion "10 pointer motions, <Enter> bound (ms)"
    fullredraw "full redraw (ms)"
    memory "memory made and drawn (bytes per item)"
    memtouched "memory after hit tests (bytes per item)"
}
set kinds {path prect rotated arcs}
set head [format "%-42s" "$opt(-items) items"]
foreach kind $kinds {
    append head [format " %10s" $kind]
    foreach {op v} [workload $kind] {
        set res($kind,$op) $v
    }
}
puts $head
foreach {op label} $labels {
    set line [format "%-42s" $label]
    foreach kind $kinds {
        append line [format " %10.3f" $res($kind,$op)]
    }
    puts $line
}
flush stdout
exit
