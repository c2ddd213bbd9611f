# Thumbnails: a 200x200 surface of 50 shapes written to PNG, in a tclsh
# without Tk or a display (write), against the same in wish under Xvfb:
# written by the surface (write), and the way it took before surfaces could
# write (copy into a photo, the photo writes the PNG). All three in one
# run; the tclsh one in a child process. Then the same without the file
# (data, and a photo's data): what the file system costs is the same for
# all. Reports the median ms a thumbnail and the memory grown over the run
# (flat means nothing is kept).
#   TCLLIBPATH=build tests/with-xvfb wish bench/thumbnails.tcl ?-n thumbnails?
array set opt {-n 2000 -calls 2000 -budget 60000}
array set opt $argv
set opt(-calls) $opt(-n)
source [file join [file dirname [info script]] lib benchlib.tcl]
package require vexa
set out [file join [pwd] vx_bench_thumbnail.png]

proc thumbnail {s} {
    $s create prect 2 2 198 198 -rx 8 -fill vx::gradient0 -stroke black
    for {set i 0} {$i < 40} {incr i} {
        set x [expr {10 + ($i % 8) * 23}]
        set y [expr {15 + ($i / 8) * 30}]
        $s create circle $x $y -r 8 -fill [lindex {red #4a90d9 seagreen #fa0} [expr {$i % 4}]] \
            -fillopacity 0.8 -stroke white
    }
    for {set i 0} {$i < 6} {incr i} {
        $s create pline 10 [expr {160 + $i * 5}] 190 [expr {165 + $i * 5}] \
            -stroke navy -strokewidth 1.5 -strokedasharray {4 2}
    }
    $s create path "M 10 190 C 60 150 140 230 190 190" -stroke purple -strokewidth 2
    $s create ppolygon 150 150 190 150 170 120 -fill orange -stroke ""
    $s create ptext 100 196 -text "thumbnail" -fontsize 10 -textanchor middle
}

# ms a thumbnail and kB grown, drawing and saving with save (a script on $s).
proc run {save} {
    global opt out
    set s [::vx::surface new 200 200]
    set body "\$s erase 0 0 200 200; thumbnail \$s; $save"
    for {set k 0} {$k < 20} {incr k} {eval $body}
    set before [rss]
    set ms [percall $body]
    set grown [expr {[rss] - $before}]
    $s destroy
    list $ms $grown
}

::vx::gradient create linear -stops {{0 #e8f0fe} {1 #4a90d9}}
set cores [exec nproc]
if {[catch {package present Tk}]} {
    # The child: no Tk, no display.
    puts [concat [run {$s write -file $out}] [run {$s data}]]
    exit
}
wm withdraw .
image create photo thumb
lassign [run {$s write -file $out}] writeMs writeKb
lassign [run {$s copy thumb; thumb write $out -format png}] copyMs copyKb
lassign [run {$s copy thumb; thumb data -format png}] copyDataMs copyDataKb
lassign [exec env -u DISPLAY tclsh [info script] -n $opt(-n)] headMs headKb \
    headDataMs headDataKb
file delete $out
puts "thumbnails: 200x200, 50 shapes, PNG; $opt(-n) each, median ms, $cores cores"
puts [format "  tclsh without Tk, write              %6.3f ms   %+6d kB" $headMs $headKb]
puts [format "  wish under Xvfb, write               %6.3f ms   %+6d kB" $writeMs $writeKb]
puts [format "  wish under Xvfb, copy + photo write  %6.3f ms   %+6d kB   (before surfaces wrote)" \
    $copyMs $copyKb]
puts [format "  tclsh without Tk, data               %6.3f ms   %+6d kB   (no file)" \
    $headDataMs $headDataKb]
puts [format "  wish under Xvfb, copy + photo data   %6.3f ms   %+6d kB   (no file)" \
    $copyDataMs $copyDataKb]
puts [format "  tclsh write / copy + photo write: %.2f; data / photo data: %.2f" \
    [expr {$headMs / $copyMs}] [expr {$headDataMs / $copyDataMs}]]
exit
