# Vector graphics to a PNG file: draw on an offscreen surface, copy it into
# a Tk photo and let the photo write the file. No window is ever shown.
#
#   wish demos/render.tcl ?file.png?        (default: render.png)
#
# Before installing, point Tcl at the build: TCLLIBPATH=$PWD/build wish ...
package require Tk
package require vexa
wm withdraw .

set file [expr {$argc > 0 ? [lindex $argv 0] : "render.png"}]
set width 480
set height 300
set s [::vx::surface new $width $height]

# Surfaces use the global gradients and styles. A gradient's geometry is
# given in the shape's box: 0 0 0 1 runs from the top to the bottom.
set sky [::vx::gradient create linear -lineartransition {0 0 0 1} \
    -stops {{0 "#141e46"} {0.55 "#c8587a"} {0.85 "#f6a46a"} {1 "#fcd9a0"}}]
set sun [::vx::gradient create radial \
    -stops {{0 "#fffbe6"} {0.35 "#ffe27a"} {0.7 "#ffb347" 0.6} {1 "#ff8c3a" 0}}]
set ridge [vx::style create -stroke ""]   ;# a named style: no outline

$s create prect 0 0 $width $height -fill $sky -stroke ""

# A few stars, fainter towards the horizon.
expr {srand(7)}
for {set i 0} {$i < 40} {incr i} {
    set y [expr {rand() * 120}]
    $s create circle [expr {rand() * $width}] $y -r [expr {0.6 + rand()}] \
        -fill white -fillopacity [expr {0.9 - $y / 150.0}] -stroke ""
}

# The sun: a radial gradient that fades out at its rim.
$s create circle 330 205 -r 90 -fill $sun -stroke ""

# Two ridges of hills, drawn as SVG path data.
$s create path "M 0 225 Q 90 175 190 215 T 380 205 T 480 200 V 300 H 0 Z" \
    -fill "#3f5f55" -style $ridge
$s create path "M 0 262 Q 140 218 290 255 T 480 245 V 300 H 0 Z" \
    -fill "#1f3330" -style $ridge

# Birds: open polylines with round ends and joins.
foreach {x y k} {110 120 1.0 140 104 0.8 158 130 0.6} {
    $s create polyline 0 0 6 -4 12 0 18 -4 24 0 -stroke "#1b1b2f" \
        -strokewidth 2 -strokelinecap round -strokelinejoin round \
        -matrix [list [list $k 0] [list 0 $k] [list $x $y]]
}

# A title on a translucent rounded card.
$s create prect 120 28 360 88 -rx 14 -fill white -fillopacity 0.15 \
    -stroke white -strokeopacity 0.5 -strokewidth 1.5
$s create ptext 240 70 -text "Hello, vexa" -fontfamily "DejaVu Sans" \
    -fontsize 34 -textanchor middle -fill white

# Into a photo, and out through the photo's own PNG writer.
image create photo picture
$s copy picture
picture write $file -format png
puts "wrote $file ([image width picture] x [image height picture])"

$s destroy
exit
