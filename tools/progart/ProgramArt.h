// The pictures of the programs' folders, painted procedurally and deterministically:
// the buttons, glyphs, avatars and backgrounds a program names by file.
//
// Decisions:
// - Every file is produced whole in memory (its name relative to the program folder
//   and its encoded bytes), so the writer and the tests see the same bytes.
// - Strips of frames lie side by side, as the picture lists cut them.
// - Nothing is ever named "null": that name must resolve to no picture at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace progart {

struct TProgramFile {
    std::string Name; // relative to the program folder, with '/'
    std::vector<uint8_t> Bytes;
};

// The files of the friend-list program (ZumList).
std::vector<TProgramFile> ZumListFiles();
// The files of the control gallery (KelSkinDemo); the skin editor's are ZumList's.
std::vector<TProgramFile> KelSkinDemoFiles();
// The files of the search program (KelSearchDemo), painted in SearchArt.cpp.
std::vector<TProgramFile> KelSearchDemoFiles();
// The gallery's logo, which its main form stores: compiled into the program, not a file.
std::vector<uint8_t> KelSkinDemoLogoPng();

} // namespace progart
