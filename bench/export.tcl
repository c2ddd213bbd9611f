# Exports 20,000 prect items (rounded corners, fill and 2-pixel stroke at
# opacity 0.7) to PNG, and compares with the same shapes drawn by plain
# Cairo into an image surface and written as PNG (bench_raw_cairo_redraw
# --png, in this run, the best of as many runs each; goal: at most 1.15
# times). Reports PDF, SVG and PostScript times and sizes as well, and the
# PNG export of as many classic rectangles and ovals (repainted as the
# window is, in pixmaps, and read back).
#   TCLLIBPATH=build tests/with-xvfb wish bench/export.tcl ?-n items? ?-reps reps?
package require Tk
package require vexa

array set opt {-n 20000 -reps 5 -width 800 -height 600}
array set opt $argv
wm withdraw .

::vx::canvas .c -width $opt(-width) -height $opt(-height) -background white \
    -highlightthickness 0 -borderwidth 0
set shapeFile [file join [pwd] vx_bench_export_shapes.txt]
set f [open $shapeFile w]
puts $f "W $opt(-width) $opt(-height)"
expr {srand(7)}
for {set i 0} {$i < $opt(-n)} {incr i} {
    set x [expr {rand() * ($opt(-width) - 30)}]
    set y [expr {rand() * ($opt(-height) - 30)}]
    set s [expr {5 + rand() * 25}]
    .c create prect $x $y [expr {$x + $s}] [expr {$y + $s}] -rx 4 \
        -fill red -fillopacity 0.7 -stroke blue -strokewidth 2 -strokeopacity 0.7
    puts $f "R $x $y [expr {$x + $s}] [expr {$y + $s}] 4"
}
close $f

set out [file join [pwd] vx_bench_export]
set area [list -x 0 -y 0 -width $opt(-width) -height $opt(-height)]
proc measure {format} {
    global opt out area
    set best 1e9
    for {set r 0} {$r < $opt(-reps)} {incr r} {
        set t0 [clock microseconds]
        .c export -file $out.$format {*}$area
        set ms [expr {([clock microseconds] - $t0) / 1000.0}]
        if {$ms < $best} {set best $ms}
    }
    list $best [file size $out.$format]
}

set raw Inf
set rawProg [file join [lindex $env(TCLLIBPATH) 0] bench_raw_cairo_redraw]
if {[file executable $rawProg]} {
    # The best of as many repetitions as the export gets, like for like.
    set lines [exec $rawProg --shapes=$shapeFile --png=$out-raw.png \
        --benchmark_filter=BM_RawCairoPng --benchmark_format=csv \
        --benchmark_repetitions=$opt(-reps) 2>@1]
    foreach line [split $lines \n] {
        if {[string match {"BM_RawCairoPng*} $line]
                && ![regexp {_(mean|median|stddev|cv)"} $line]} {
            set ms [lindex [split $line ,] 2]
            if {$ms < $raw} {set raw $ms}
        }
    }
}
lassign [measure png] png pngSize
lassign [measure pdf] pdf pdfSize
lassign [measure svg] svg svgSize
lassign [measure ps] ps psSize

# The same boxes as classic items, half of them ovals.
::vx::canvas .k -width $opt(-width) -height $opt(-height) -background white \
    -highlightthickness 0 -borderwidth 0
expr {srand(7)}
for {set i 0} {$i < $opt(-n)} {incr i} {
    set x [expr {rand() * ($opt(-width) - 30)}]
    set y [expr {rand() * ($opt(-height) - 30)}]
    set s [expr {5 + rand() * 25}]
    .k create [lindex {rectangle oval} [expr {$i % 2}]] $x $y [expr {$x + $s}] \
        [expr {$y + $s}] -fill red -outline blue -width 2
}
set classic 1e9
for {set r 0} {$r < $opt(-reps)} {incr r} {
    set t0 [clock microseconds]
    .k export -file $out-classic.png {*}$area
    set ms [expr {([clock microseconds] - $t0) / 1000.0}]
    if {$ms < $classic} {set classic $ms}
}

puts [format "%-34s %10s %10s %10s" "export of $opt(-n) prect" "ms" "bytes" "vs raw"]
puts [format "%-34s %10.2f %10d %10s" "raw Cairo: image surface + PNG" $raw \
    [expr {[file exists $out-raw.png] ? [file size $out-raw.png] : 0}] ""]
puts [format "%-34s %10.2f %10d %10.2f" "export -format png (goal 1.15)" $png $pngSize \
    [expr {$raw > 0 ? $png / $raw : 0}]]
puts [format "%-34s %10.2f %10d" "export -format pdf" $pdf $pdfSize]
puts [format "%-34s %10.2f %10d" "export -format svg" $svg $svgSize]
puts [format "%-34s %10.2f %10d" "export -format ps" $ps $psSize]
puts [format "%-34s %10.2f %10d" "$opt(-n) classic items, png" $classic \
    [file size $out-classic.png]]
file delete $out-classic.png $shapeFile $out.png $out.pdf $out.svg $out.ps $out-raw.png
exit
