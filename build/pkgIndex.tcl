package ifneeded vexa 0.3.2 [list load [file join $dir libvexa0.3.2.so] Vexa]
