#pragma once
// The access list of a class list (the POSIX access list the system keeps in the extended
// attribute system.posix_acl_access), carried from an old list to the new one that replaces it.

namespace class_tools
{

// Gives the open file `to` the access list of the open file `from`, closed as a class list is: no
// entry grants writing (the write permission is taken off the mask, which bounds every entry but
// the owner's, or off the owning group's entry where there is no mask) and others get nothing,
// from the moment it is set. True when done, or when `from` has none or its file system keeps
// none; false with errno set otherwise (EINVAL: a list in a layout not understood).
bool CopyAccessListClosed(int from, int to);

} // namespace class_tools
