# SVG documents in: import of a document of 10,000 elements plus drawing it
# to a PNG, against rsvg-convert (librsvg) rendering the same file to PNG,
# measured side by side in this run; and the memory of an imported icon set
# against the same shapes created by script.
#   TCLLIBPATH=build tests/with-xvfb wish bench/import.tcl ?-n elements? ?-reps n?
package require Tk
package require vexa
source [file join [file dirname [info script]] lib benchlib.tcl]

array set opt {-n 10000 -reps 3 -mem {}}
array set opt $argv
wm withdraw .

# A document of n elements: rects, circles, ellipses, paths, polygons,
# lines and text in groups with transforms, classes from a style sheet,
# and gradients.
proc document {n} {
    expr {srand(7)}
    set out "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='800'>\n"
    append out "<style>.a { fill: #4a90d9; stroke: #123 } .b { fill: tomato } g.k > * { stroke-width: 2 }</style>\n"
    append out "<defs><linearGradient id='lg'><stop offset='0' stop-color='gold'/><stop offset='1' stop-color='navy'/></linearGradient>"
    append out "<radialGradient id='rg' href='#lg' fx='0.3'/></defs>\n"
    set i 0
    while {$i < $n} {
        set gx [expr {int(rand() * 900)}]
        set gy [expr {int(rand() * 700)}]
        append out "<g class='k' transform='translate($gx $gy) rotate([expr {int(rand() * 90)}])'>\n"
        for {set j 0} {$j < 20 && $i < $n} {incr j; incr i} {
            set x [expr {rand() * 80}]
            set y [expr {rand() * 80}]
            switch [expr {$i % 7}] {
                0 { append out "<rect class='a' x='$x' y='$y' width='12' height='8' rx='2'/>\n" }
                1 { append out "<circle class='b' cx='$x' cy='$y' r='5' fill-opacity='0.7'/>\n" }
                2 { append out "<ellipse cx='$x' cy='$y' rx='7' ry='3' fill='url(#lg)'/>\n" }
                3 { append out "<path d='M $x $y c 5 -8 10 8 15 0 s 10 -8 15 0' fill='none' stroke='green'/>\n" }
                4 { append out "<polygon points='$x,$y [expr {$x + 8}],[expr {$y + 2}] [expr {$x + 3}],[expr {$y + 9}]' fill='url(#rg)'/>\n" }
                5 { append out "<line x1='$x' y1='$y' x2='[expr {$x + 10}]' y2='[expr {$y + 10}]' stroke='purple' stroke-dasharray='3 2'/>\n" }
                6 { append out "<text x='$x' y='$y' font-family='sans-serif' font-size='9'>t$i</text>\n" }
            }
        }
        append out "</g>\n"
    }
    append out "</svg>\n"
    return $out
}

# Memory: 2,000 icons of five shapes, imported, against the same shapes
# made by script with the same options.
set icon {<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24'>
  <circle cx='12' cy='12' r='10' fill='gold' stroke='#333' stroke-width='1.5'/>
  <circle cx='8' cy='9' r='1.5'/><circle cx='16' cy='9' r='1.5'/>
  <path d='M 7 14 Q 12 19 17 14' fill='none' stroke='#333' stroke-width='1.5'/>
  <rect x='2' y='2' width='20' height='20' rx='3' fill='none' stroke='gray'/></svg>}
# The heap in use (the test helper's count, which leaves out what reading
# freed again), else resident memory, in kB.
catch {load [file join [lindex $env(TCLLIBPATH) 0] \
    libvxtesthelp[info sharedlibextension]] Vxtesthelp}
proc inuse {} {
    if {[info commands vxtest::heap] ne ""} {
        return [expr {[vxtest::heap] / 1024}]
    }
    rss
}
proc memory {script} {
    destroy .c
    ::vx::canvas .c
    update
    set before [inuse]
    uplevel 1 $script
    update
    expr {[inuse] - $before}
}
set k 2000
set importIcons {
    for {set i 0} {$i < $k} {incr i} {
        .c import -data $icon -x [expr {$i % 50 * 24}] -y [expr {$i / 50 * 24}]
    }
}
set scriptIcons {
    for {set i 0} {$i < $k} {incr i} {
        set g [.c create group -matrix [list {1 0} {0 1} [list [expr {$i % 50 * 24}] [expr {$i / 50 * 24}]]]]
        .c create circle 12 12 -r 10 -parent $g -fill #ffd700 -fillopacity 1 -fillrule nonzero \
            -stroke #333333 -strokewidth 1.5 -strokeopacity 1 -strokelinecap butt \
            -strokelinejoin miter -strokemiterlimit 4
        foreach x {8 16} {
            .c create circle $x 9 -r 1.5 -parent $g -fill #000000 -fillopacity 1 -fillrule nonzero \
                -stroke "" -strokeopacity 1 -strokewidth 1 -strokelinecap butt \
                -strokelinejoin miter -strokemiterlimit 4
        }
        .c create path "M 7 14 Q 12 19 17 14" -parent $g -fill "" -fillopacity 1 -fillrule nonzero \
            -stroke #333333 -strokewidth 1.5 -strokeopacity 1 -strokelinecap butt \
            -strokelinejoin miter -strokemiterlimit 4
        .c create prect 2 2 22 22 -rx 3 -ry 3 -parent $g -fill "" -fillopacity 1 -fillrule nonzero \
            -stroke #808080 -strokewidth 1 -strokeopacity 1 -strokelinecap butt \
            -strokelinejoin miter -strokemiterlimit 4
    }
}
if {$opt(-mem) eq ""} {
set file [file join [pwd] bench-import.svg]
set f [open $file w]
puts -nonewline $f [document $opt(-n)]
close $f
set png [file join [pwd] bench-import.png]

proc median {l} {
    set l [lsort -real $l]
    lindex $l [expr {[llength $l] / 2}]
}

set tv {}
set tr {}
set ti {}
for {set r 0} {$r < $opt(-reps)} {incr r} {
    lappend tr [timeit {exec rsvg-convert -o $png $file}]
    destroy .c
    ::vx::canvas .c -width 1000 -height 800
    lappend tv [timeit {
        set t [timeit {.c import -file $file}]
        .c export -file $png -x 0 -y 0 -width 1000 -height 800 -background white
    }]
    lappend ti $t
}
set items [llength [.c find all]]
puts [format "import + export png of %d elements (%d items): %.1f ms (import alone %.1f ms)" \
    $opt(-n) $items [median $tv] [median $ti]]
puts [format "rsvg-convert of the same file to png:        %.1f ms" [median $tr]]
puts [format "ratio vexa/rsvg: %.2f" [expr {[median $tv] / [median $tr]}]]
file delete $file $png

}
# Each count in a process of its own, so that neither reuses the other's
# freed memory.
# A first round, thrown away, leaves the heap the room that reading takes
# for a while (the parser's tree and text), so that the second measures
# what the items keep.
if {$opt(-mem) ne ""} {

    puts [memory [set $opt(-mem)Icons]]
    exit
}
set run [list [info nameofexecutable] [info script]]
set mi [exec {*}$run -mem import]
set ms [exec {*}$run -mem script]
puts [format "memory of %d icons: imported %d kB, by script %d kB (%.0f and %.0f bytes an icon)" \
    $k $mi $ms [expr {$mi * 1024.0 / $k}] [expr {$ms * 1024.0 / $k}]]
exit
