# Cost of groups as layers: the same 20,000 prect items on two vexa canvases,
# flat under the root on one and three groups deep (10 x 10 x 10 groups) on
# the other. Measures 1,000 motion events (the pick reads every candidate's
# effective state through its groups), the same with bindings on every
# group and on "all" (each event is offered to the groups above the item),
# 200 area searches and a full redraw. Prints both times and their ratio
# (nested / flat).
#
#   TCLLIBPATH=build xvfb-run -a wish bench/layers.tcl ?items? ?events? ?rounds?
package require vexa
source [file join [file dirname [info script]] lib benchlib.tcl]

set numItems [expr {[llength $argv] > 0 ? [lindex $argv 0] : 20000}]
set numEvents [expr {[llength $argv] > 1 ? [lindex $argv 1] : 1000}]
set rounds [expr {[llength $argv] > 2 ? [lindex $argv 2] : 7}]
set size 600

wm geometry . +0+0
foreach c {.flat .nested} {
    ::vx::canvas $c -width $size -height $size -highlightthickness 0 \
        -borderwidth 0
    pack $c -side left
}

set rects [scatteredRects $numItems $size 7]
set leafGroups {}
for {set a 0} {$a < 10} {incr a} {
    set ga [.nested create group -tags layer]
    for {set b 0} {$b < 10} {incr b} {
        set gb [.nested create group -parent $ga -tags layer]
        for {set c 0} {$c < 10} {incr c} {
            lappend leafGroups [.nested create group -parent $gb -tags layer]
        }
    }
}
set i 0
foreach r $rects {
    .flat create prect {*}$r -fill gray -stroke black
    .nested create prect {*}$r -fill gray -stroke black \
        -parent [lindex $leafGroups [expr {$i % [llength $leafGroups]}]]
    incr i
}
set path {}
for {set i 0} {$i < $numEvents} {incr i} {
    lappend path [expr {int(rand() * $size)}] [expr {int(rand() * $size)}]
}
set areas {}
for {set i 0} {$i < 200} {incr i} {
    set x [expr {rand() * ($size - 50)}]
    set y [expr {rand() * ($size - 50)}]
    lappend areas [list $x $y [expr {$x + 50}] [expr {$y + 50}]]
}
tkwait visibility .nested
update

proc motions {c} {
    set t0 [clock microseconds]
    foreach {x y} $::path {
        event generate $c <Motion> -x $x -y $y
    }
    return [expr {[clock microseconds] - $t0}]
}
proc searches {c} {
    set t0 [clock microseconds]
    foreach a $::areas {
        $c find overlapping {*}$a
    }
    return [expr {[clock microseconds] - $t0}]
}
proc redraw {c} {
    set t0 [clock microseconds]
    $c itemconfigure 0 -fillopacity 1.0
    update idletasks
    return [expr {[clock microseconds] - $t0}]
}
proc median {values} {
    set values [lsort -real $values]
    return [lindex $values [expr {[llength $values] / 2}]]
}
proc measure {label what} {
    set flat {}
    set nested {}
    for {set i 0} {$i < $::rounds} {incr i} {
        lappend flat [$what .flat]
        lappend nested [$what .nested]
        update
    }
    set f [expr {[median $flat] / 1000.0}]
    set n [expr {[median $nested] / 1000.0}]
    puts [format "%-34s flat %8.2f ms   nested %8.2f ms   ratio %.3f" $label \
        $f $n [expr {$n / $f}]]
}

puts "$numItems prects, $numEvents motion events, median of $rounds rounds"
measure "motion, no bindings" motions
foreach c {.flat .nested} {
    $c bind all <Enter> {incr ::enters}
    $c bind all <Leave> {incr ::leaves}
    $c bind layer <Enter> {incr ::groupEnters}
    $c bind layer <Leave> {incr ::groupLeaves}
    $c bind layer <Motion> {incr ::groupMotions}
}
measure "motion, bindings on all and groups" motions
measure "200 x find overlapping 50x50" searches
measure "full redraw" redraw
exit
