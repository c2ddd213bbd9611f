# Prints 20,000 rectangles to a channel: Tk's canvas, ::vx::canvas with
# classic rectangles and ::vx::canvas with prect path items, in the same
# process. Reports the time and the document size of each and the ratios to
# Tk (lower is better; classic at most 1.0, prect at most 2.0).
#   TCLLIBPATH=build tests/with-xvfb wish bench/postscript.tcl ?-n items? ?-reps reps?
package require Tk
package require vexa

array set opt {-n 20000 -reps 5 -width 800 -height 600}
array set opt $argv
wm geometry . +0+0

proc scene {cmd type} {
    global opt
    set c .c
    destroy $c
    $cmd $c -width $opt(-width) -height $opt(-height) -background white \
        -highlightthickness 0 -borderwidth 0
    pack $c
    tkwait visibility $c
    expr {srand(42)}
    for {set i 0} {$i < $opt(-n)} {incr i} {
        set x [expr {rand() * ($opt(-width) - 30)}]
        set y [expr {rand() * ($opt(-height) - 30)}]
        set s [expr {5 + rand() * 25}]
        if {$type eq "prect"} {
            $c create prect $x $y [expr {$x + $s}] [expr {$y + $s}] \
                -fill red -stroke blue
        } else {
            $c create rectangle $x $y [expr {$x + $s}] [expr {$y + $s}] \
                -fill red -outline blue
        }
    }
    update
    return $c
}

# The best of several runs: the document goes to /dev/null through a channel.
proc measure {c} {
    global opt
    set best 1e9
    for {set r 0} {$r < $opt(-reps)} {incr r} {
        set ch [open /dev/null w]
        set t0 [clock microseconds]
        $c postscript -channel $ch
        set ms [expr {([clock microseconds] - $t0) / 1000.0}]
        close $ch
        if {$ms < $best} {set best $ms}
    }
    list $best [string length [$c postscript]]
}

set results {}
foreach {label cmd type} {
    tk-rectangle canvas rectangle
    vx-rectangle ::vx::canvas rectangle
    vx-prect ::vx::canvas prect
} {
    set c [scene $cmd $type]
    if {[catch {measure $c} r]} {
        puts [format "%-14s failed: %s" $label $r]
        continue
    }
    set res($label) $r
}
destroy .c
puts [format "%-14s %10s %12s %8s %8s" case ms bytes time/tk size/tk]
foreach label {tk-rectangle vx-rectangle vx-prect} {
    if {![info exists res($label)]} continue
    lassign $res($label) ms bytes
    lassign $res(tk-rectangle) tkms tkbytes
    puts [format "%-14s %10.1f %12d %8.2f %8.2f" $label $ms $bytes \
        [expr {$ms / $tkms}] [expr {double($bytes) / $tkbytes}]]
}
exit
