# Cost of pointer motion over a crowded canvas: 1,000 motion events over
# 20,000 rectangles on a vexa canvas and on Tk's own canvas, then over 20,000
# prect path items on the vexa canvas against the same Tk rectangles, all in
# the same run. Prints both times and their ratio (vexa / Tk).
#
#   TCLLIBPATH=build xvfb-run -a wish bench/picking.tcl ?items? ?events? ?rounds?
package require vexa
source [file join [file dirname [info script]] lib benchlib.tcl]

set numItems [expr {[llength $argv] > 0 ? [lindex $argv 0] : 20000}]
set numEvents [expr {[llength $argv] > 1 ? [lindex $argv 1] : 1000}]
set rounds [expr {[llength $argv] > 2 ? [lindex $argv 2] : 7}]
set size 800

wm geometry . +0+0
canvas .tk -width $size -height $size -highlightthickness 0 -borderwidth 0
::vx::canvas .vx -width $size -height $size -highlightthickness 0 \
    -borderwidth 0
pack .tk .vx -side left

# The same scene on both: rectangles of 4 to 40 pixels scattered over the
# window, so every point lies in a few boxes and the distance procedures run.
set rects [scatteredRects $numItems $size 7]
foreach c {.tk .vx} {
    foreach r $rects {
        $c create rectangle {*}$r -fill gray -outline black
    }
}
set path {}
for {set i 0} {$i < $numEvents} {incr i} {
    lappend path [expr {int(rand() * $size)}] [expr {int(rand() * $size)}]
}
tkwait visibility .vx
update

proc run {c} {
    set t0 [clock microseconds]
    foreach {x y} $::path {
        event generate $c <Motion> -x $x -y $y
    }
    return [expr {[clock microseconds] - $t0}]
}
proc median {values} {
    set values [lsort -real $values]
    return [lindex $values [expr {[llength $values] / 2}]]
}
proc measure {label} {
    set tk {}
    set vx {}
    # Interleaved rounds, so drifts of the machine hit both alike.
    for {set i 0} {$i < $::rounds} {incr i} {
        lappend tk [run .tk]
        lappend vx [run .vx]
        update
    }
    set tkMs [expr {[median $tk] / 1000.0}]
    set vxMs [expr {[median $vx] / 1000.0}]
    puts [format "%-28s Tk %8.2f ms   vexa %8.2f ms   ratio %.3f" $label \
        $tkMs $vxMs [expr {$vxMs / $tkMs}]]
}

puts "$numItems rectangles, $numEvents motion events, median of $rounds rounds"
measure "no bindings"
foreach c {.tk .vx} {
    $c bind all <Enter> {incr ::enters}
    $c bind all <Leave> {incr ::leaves}
    $c bind all <Motion> {incr ::motions}
}
measure "enter/leave/motion on all"

# The same scene with path items on the vexa canvas: filled and stroked
# prects in place of the rectangles, against Tk's rectangles.
.vx delete all
foreach r $rects {
    .vx create prect {*}$r -fill gray -stroke black
}
update
puts "vexa canvas now holds $numItems prect path items"
measure "prects, bindings on all"
.vx bind all <Enter> {}
.vx bind all <Leave> {}
.vx bind all <Motion> {}
.tk bind all <Enter> {}
.tk bind all <Leave> {}
.tk bind all <Motion> {}
measure "prects, no bindings"
exit
