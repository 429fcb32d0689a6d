#!/usr/bin/env bash
# Copies one class of a network classroom into a folder of the teacher's own, as a single-computer
# class that the program opens there with Manage Student Records; run again, it brings the same
# copy up to date. The work is the class tool's (pemberic-class copy, built beside the program:
# src/records/class_tools/copy_network_class.cpp), which walks and reads the class folder by the
# program's own rule; this script only starts it.
#
# Usage: scripts/copy-network-class.sh <class folder> <class number 1-98> <copy folder>
exec bash "$(dirname -- "$0")/class-tool.sh" copy "$@"
