# The vexa gallery: a few path items on a ::vx::canvas.
#   make demo                      opens the window (needs a DISPLAY)
#   VEXA_SCREENSHOT=out.png ...    draws, saves a PNG of the window, exits
package require Tk
package require vexa
source [file join [file dirname [file normalize [info script]]] screenshot.tcl]

wm title . "vexa gallery"
::vx::canvas .c -width 480 -height 320 -background white -highlightthickness 0
pack .c -fill both -expand 1

# Each exhibit is drawn on its own, so one missing item type does not hide
# the rest; what could not be drawn is said on stderr.
foreach {what script} {
    "rounded rectangle" {
        .c create prect 20 20 160 120 -rx 12 -fill "#4a90d9" \
            -stroke "#1d3c5e" -strokewidth 3
    }
    "translucent circle" {
        .c create circle 250 70 -r 50 -fill "#e94e3c" -fillopacity 0.7 \
            -stroke black
    }
    "path" {
        .c create path "M 330 120 Q 395 0 460 120 Z" -fill "#f5c242" \
            -stroke "#7a5a00" -strokewidth 2
    }
    "dashed polyline" {
        .c create polyline 20 240 120 170 220 250 320 180 460 230 \
            -stroke "#2e8b57" -strokewidth 4 -strokedasharray {8 4} \
            -strokelinecap round
    }
    "text" {
        .c create ptext 240 300 -text "vexa" -fontfamily "DejaVu Sans" \
            -fontsize 28 -textanchor middle -fill "#333333"
    }
} {
    if {[catch $script err]} {
        puts stderr "gallery: $what not shown: $err"
    }
}

vxdemo::screenshotOnRequest .
