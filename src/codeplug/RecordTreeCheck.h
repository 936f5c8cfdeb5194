#pragma once

#include <cstdint>
#include <vector>

// The structure check a record-tree file passes before anything is loaded from it: starting at the root,
// every node reached through a first-child or next-sibling link has its whole header and its whole data area
// (the data length rounded up to whole 4-byte words) inside the file, every link is 0 or names a header
// inside the file, and no node is reached twice. A file cut short, or one whose links lead outside it or back
// into the tree, fails; nodes the loaders look for and do not find are not the check's concern. The walk
// visits every node once, so it stays linear in the file's size.
bool RecTreeStructureIsSound(const std::vector<uint8_t>& bytes);

// For a file that fails the check only because nodes it links to lie, whole or in part, past its end: the
// length it would need at least (the furthest end of what the reachable nodes name). 0 for a sound file, an
// empty one, and one that fails otherwise (a loop, or a link far beyond what any record file holds).
uint64_t RecTreeLengthNeeded(const std::vector<uint8_t>& bytes);
