# Empty dependencies file for vexa_unit.
# This may be replaced when dependencies are built.
