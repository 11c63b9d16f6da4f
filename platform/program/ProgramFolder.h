// The program's own folder as its current folder.
//
// The programs' forms name their pictures relative to the current folder
// (".\Res\close.png"), and their pictures lie beside the executable. A program calls
// EnterProgramFolder at the start of its start-up, so it finds its pictures whatever
// folder it was started from.
//
// Decisions:
// - The folder is the one of the running executable (/proc/self/exe), not argv[0],
//   which a shell may give relative to a folder that is no longer current.
// - Called from the program's start-up (inside RunProgram's Start), after RunProgram
//   has made a relative --screenshot FILE absolute, so FILE stays the starting folder's.
// - A folder that cannot be found or entered is reported on stderr and the program
//   goes on in the current folder: the pictures it then misses show as the toolkit
//   reports a missing picture (a file error for a picture loaded directly, nothing
//   drawn for one looked up by name).
#pragma once

namespace program {

// True when the current folder is now the executable's.
bool EnterProgramFolder(const char* Name);

} // namespace program
