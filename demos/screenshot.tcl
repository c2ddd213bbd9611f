# Captures a toplevel window, decorations excluded, into a PNG file.
# Used by the demos when VEXA_SCREENSHOT is set (make demo without a
# display). Needs ImageMagick's `import` (scripts/install-deps installs it).
#
#   source screenshot.tcl
#   vxdemo::screenshot . /tmp/shot.png

namespace eval ::vxdemo {}

# Waits until $win is drawn, then writes its pixels to $file. Raises an
# error when the capture fails or leaves no file.
proc ::vxdemo::screenshot {win file} {
    if {![winfo ismapped $win]} {
        tkwait visibility $win
    }
    # Flush geometry and redisplay; both are idle callbacks.
    update idletasks
    update
    # The wrapper window holds the toplevel and its menubar.
    set id [winfo id $win]
    if {[winfo toplevel $win] eq $win} {
        set id [wm frame $win]
    }
    file delete $file
    exec import -silent -window $id png:$file
    if {![file exists $file] || [file size $file] == 0} {
        error "screenshot: no image written to $file"
    }
    return $file
}

# Captures $win after $delay ms (so timed drawing has happened) when the
# environment variable VEXA_SCREENSHOT names a file, then exits: status 0
# when the picture was written, 1 otherwise. Without the variable it does
# nothing, and the demo stays open.
proc ::vxdemo::screenshotOnRequest {win {delay 300}} {
    if {![info exists ::env(VEXA_SCREENSHOT)] || $::env(VEXA_SCREENSHOT) eq ""} {
        return
    }
    after $delay [list ::vxdemo::CaptureAndExit $win $::env(VEXA_SCREENSHOT)]
}

proc ::vxdemo::CaptureAndExit {win file} {
    if {[catch {screenshot $win $file} msg]} {
        puts stderr $msg
        exit 1
    }
    puts "screenshot written to $file"
    exit 0
}
