# The source folders under src/ as layers, from the bottom up. A folder uses only the folders
# before it in this list: src/CMakeLists.txt links each folder's library to the libraries of the
# folders beneath it, and scripts/check-layers.cmake refuses an include of a folder above.
set(PEMBERIC_LAYERS
  platform
  resources
  engine/text
  engine/graphics
  engine/boxes
  records
  lesson
  lessons/unit1 lessons/unit2 lessons/unit3 lessons/unit4 lessons/unit5 lessons/unit6
  lessons/unit7
  devtools
  shell
  app)

# The teacher's class tool, pemberic-class, judges the program's folder before the program is
# built (scripts/run.sh), so it is built from these parts of the records layer alone, on the
# platform layer: the class tools, and the record routines they share with the program (the
# fields of the record layouts, what an activity record is). They use nothing of the resources,
# the engine or the rest of the records, so that a first build names a refused folder within about
# a minute. src/CMakeLists.txt makes them a library of their own, which the records' library
# links; scripts/check-layers.cmake refuses an include in them of a header above the platform
# layer outside them, but records/record_files.h, which declares the layouts and fields. Each part
# is a path under src/ that a file's path starts with.
set(PEMBERIC_CLASS_TOOL_PARTS
  records/class_tools/
  records/activity_record.
  records/record_fields.)
