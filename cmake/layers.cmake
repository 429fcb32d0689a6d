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
