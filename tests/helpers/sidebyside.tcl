# Side-by-side comparison with Tk's own canvas: .tk is a Tk canvas, .vx a
# ::vx::canvas of the same size and options; `both` runs one canvas command
# on each, and `samepixels` counts the pixels in which the two differ.
load [file join [lindex $::env(TCLLIBPATH) 0] libvxtesthelp[info sharedlibextension]] Vxtesthelp

proc pair {{w 200} {h 200} args} {
    destroy .tk .vx
    canvas .tk -width $w -height $h -background white -highlightthickness 0 \
        -borderwidth 0 {*}$args
    ::vx::canvas .vx -width $w -height $h -background white \
        -highlightthickness 0 -borderwidth 0 {*}$args
    pack .tk .vx -side left
    tkwait visibility .vx
    update
}
# The results of both canvases, which a test may compare.
proc both {args} {
    list [.tk {*}$args] [.vx {*}$args]
}
# {0} when the two canvases show the same pixels, else {count x y} of the
# first difference.
proc samepixels {} {
    update idletasks
    update
    vxtest::sync .vx
    vxtest::diff .tk .vx 0 0 [winfo width .tk] [winfo height .tk]
}
# Runs a script once for each canvas, with $c naming it, after clearing it.
proc eachcanvas {script} {
    foreach w {.tk .vx} {
        $w delete all
        uplevel 1 [list set c $w]
        uplevel 1 $script
    }
}
