# Cost of compositing: the same 1,000 stroked prects in one group on three
# vexa canvases: a plain group, the group clipped to a rounded outline that
# leaves most of them in view, and the group at -opacity 0.5 (drawn into a
# layer). Measures full redraws of each and prints the times and the
# ratios to the plain group; the same for 1,000 items each at -opacity 0.5
# of their own (a layer apiece), and a clipped group at opacity 0.5.
#
#   TCLLIBPATH=build xvfb-run -a wish bench/composite.tcl ?items? ?rounds?
package require vexa
source [file join [file dirname [info script]] lib benchlib.tcl]

set numItems [expr {[llength $argv] > 0 ? [lindex $argv 0] : 1000}]
set rounds [expr {[llength $argv] > 1 ? [lindex $argv 1] : 15}]
set size 500

wm geometry . +0+0
set kinds {plain clipped faded both own}
foreach k $kinds {
    ::vx::canvas .$k -width $size -height $size -highlightthickness 0 \
        -borderwidth 0 -background white
    pack .$k -side left
}

set rects [scatteredRects $numItems $size 11]
set r 60
set e [expr {$size - $r}]
set clip [list M $r 0 L $e 0 A $r $r 0 0 1 $size $r L $size $e \
    A $r $r 0 0 1 $e $size L $r $size A $r $r 0 0 1 0 $e L 0 $r \
    A $r $r 0 0 1 $r 0 Z]
set groupOpts [dict create plain {} clipped [list -clippath $clip] \
    faded {-opacity 0.5} both [list -clippath $clip -opacity 0.5] own {}]
foreach k $kinds {
    set g [.$k create group {*}[dict get $groupOpts $k]]
    set itemOpts [expr {$k eq "own" ? {-opacity 0.5} : {}}]
    foreach rect $rects {
        .$k create prect {*}$rect -fill "#4a90d9" -stroke black \
            -parent $g {*}$itemOpts
    }
}
tkwait visibility .own
update

# A change of the background repaints the whole window.
proc redraw {c} {
    set t0 [clock microseconds]
    $c configure -background white
    update idletasks
    winfo pointerxy $c
    return [expr {[clock microseconds] - $t0}]
}
proc median {values} {
    set values [lsort -real $values]
    return [lindex $values [expr {[llength $values] / 2}]]
}

set times [dict create]
for {set i 0} {$i < $rounds} {incr i} {
    foreach k $kinds {
        dict lappend times $k [redraw .$k]
    }
    update
}
puts "$numItems stroked prects in a group, full redraw of a ${size}x$size\
    window, median of $rounds rounds, [exec nproc] cores"
set base [expr {[median [dict get $times plain]] / 1000.0}]
foreach {k label} {plain "plain group" clipped "group with -clippath"
        faded "group at -opacity 0.5" both "clipped group at 0.5"
        own "each item at -opacity 0.5"} {
    set t [expr {[median [dict get $times $k]] / 1000.0}]
    puts [format "%-28s %8.2f ms   ratio %.3f" $label $t [expr {$t / $base}]]
}
exit
