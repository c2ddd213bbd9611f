# move and scale of many items, on Tk's canvas and on ::vx::canvas in one
# process (rectangles, which both have), and on ::vx::canvas alone for path
# items in the root and under a layer group with a matrix, where every item
# turns the canvas distance into its own coordinates. Per-call figures are
# the median of up to -calls calls, stopped after -budget ms; no redraw is
# timed (the change alone).
#   TCLLIBPATH=build tests/with-xvfb wish bench/layout.tcl ?-n 100000?
package require Tk
package require vexa

array set opt {-n 100000 -calls 9 -budget 3000}
array set opt $argv
wm geometry . +0+0
source [file join [file dirname [info script]] lib benchlib.tcl]

proc fill {c type parent} {
    global opt
    set extra [expr {$parent eq "" ? {} : [list -parent $parent]}]
    for {set i 0} {$i < $opt(-n)} {incr i} {
        set x [expr {$i % 300}]
        set y [expr {($i / 300) % 300}]
        switch $type {
            rectangle {$c create rectangle $x $y [expr {$x + 5}] [expr {$y + 5}] -tags t}
            prect {$c create prect $x $y [expr {$x + 5}] [expr {$y + 5}] -tags t {*}$extra}
            circle {$c create circle $x $y -r 3 -tags t {*}$extra}
        }
    }
}

proc measure {c} {
    list [percall {$c move t 0.5 0.25}] \
        [percall {$c scale t 10 10 [expr {$k % 2 ? 1.25 : 0.8}] 0.9}]
}

puts [format "%-44s %9s %9s %7s" "operation ($opt(-n) items)" "tk ms" "vx ms" ratio]
foreach {w cmd} {.tk canvas .vx ::vx::canvas} {
    $cmd $w -width 400 -height 400
    fill $w rectangle ""
    set t($w) [measure $w]
    destroy $w
}
foreach op {move scale} i {0 1} {
    set a [lindex $t(.tk) $i]
    set b [lindex $t(.vx) $i]
    puts [format "%-44s %9.2f %9.2f %7.2f" "rectangle: $op by tag" $a $b \
        [expr {$b / $a}]]
}

puts [format "%-44s %9s %9s %7s" "path items ($opt(-n))" "root ms" "layer ms" ratio]
foreach type {prect circle} {
    ::vx::canvas .c -width 400 -height 400
    fill .c $type ""
    set plain [measure .c]
    destroy .c
    ::vx::canvas .c -width 400 -height 400
    set layer [.c create group -matrix [::vx::matrix multiply \
        [::vx::matrix scale 1.5] [::vx::matrix rotate 20 100 100]]]
    fill .c $type $layer
    set inLayer [measure .c]
    destroy .c
    foreach op {move scale} i {0 1} {
        set a [lindex $plain $i]
        set b [lindex $inLayer $i]
        puts [format "%-44s %9.2f %9.2f %7.2f" "$type: $op by tag" $a $b \
            [expr {$b / $a}]]
    }
}
exit
