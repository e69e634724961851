#pragma once
// Following symbolic links to the file they name, so that a file kept elsewhere (a
// dotfiles folder) and linked into place is rewritten where it lives and the link stays.
#include <string>

namespace tovra_linux::config {

// The path that `path` finally names after following every symbolic link, relative
// link targets taken from the folder of the link. The last path need not exist (a link
// to a file not yet written). 0 and `target` set on success; else the errno of the step
// that failed (ELOOP after 40 links, as the kernel counts).
int link_target(const std::string& path, std::string& target);

}  // namespace tovra_linux::config
