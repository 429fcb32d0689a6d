# Sourced by the scripts that read a class folder's files (scripts/make-class-files.sh,
# scripts/copy-network-class.sh).

# The names in the folder that equal the name given without regard to case, as the program
# matches them, sorted, in the array `spellings`; and, in `spellings_shown`, those names joined by
# ", " for a message. More than one is a folder the program reads none of the names from.
spellings_of() {
  spellings=()
  mapfile -d '' -t spellings < <(find "$1" -mindepth 1 -maxdepth 1 -iname "$2" -printf '%f\0' |
    sort -z)
  spellings_shown=$(printf ', %s' "${spellings[@]}")
  spellings_shown=${spellings_shown#, }
}
