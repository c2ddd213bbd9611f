# Empty compiler generated dependencies file for vexa_core.
# This may be replaced when dependencies are built.
