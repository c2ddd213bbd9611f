# Cost of a ptext item with many lines: creating it, redrawing it (the
# layout must be kept with the item, not made again per redraw), changing
# its colour (no new layout) and its text (a new one), and hit tests on it.
#
#   TCLLIBPATH=build xvfb-run -a wish bench/ptext_lines.tcl ?lines ...?
package require vexa
load [file join [lindex $env(TCLLIBPATH) 0] libvxtesthelp[info sharedlibextension]] Vxtesthelp

set counts [expr {[llength $argv] ? $argv : {1000 16000 64000}}]
wm geometry . +0+0
::vx::canvas .c -width 400 -height 300 -highlightthickness 0
pack .c
update

proc ms {script} {
    set t [clock microseconds]
    uplevel 1 $script
    return [format %.1f [expr {([clock microseconds] - $t) / 1000.0}]]
}
proc redraw {} {
    .c itemconfigure $::p -state normal   ;# damages the item's box
    .c create prect 0 0 400 300 -stroke "" -fill "" -tags damage
    .c delete damage
    update
    vxtest::sync .c
}

foreach n $counts {
    set text [string repeat "line of text\n" $n]
    set create [ms {set p [.c create ptext 10 20 -text $text -fontsize 10]; update}]
    set draw [ms {for {set i 0} {$i < 5} {incr i} {redraw}}]
    set fill [ms {.c itemconfigure $p -fill red; update}]
    set hit [ms {for {set i 0} {$i < 100} {incr i} {.c find closest 50 50}}]
    set newText [ms {.c itemconfigure $p -text "x$text"; update}]
    puts [format "%7d lines: create %8s ms, redraw %8s ms, -fill %8s ms, 100 closest %7s ms, new text %8s ms" \
        $n $create [format %.1f [expr {$draw / 5.0}]] $fill $hit $newText]
    .c delete $p
}
exit
