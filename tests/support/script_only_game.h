// A game folder whose whole game is one main script assembled from source, with settings that
// are only read and no single-instance lock (games of other test runs on the machine may hold it).
#pragma once

#include <string>
#include <string_view>

#include "sob_assembler.h"
#include "support/temp_game_folder.h"

namespace test_support {

// Assembles `source` into the game's SCRIPT/MAIN.SOB (a source that does not assemble fails the
// test): the assembly, its labels with it.
kvxtools::SobAssembly WriteMainScript(const TempGameFolder& game, std::string_view source);

// False, with the assembler's message in `error`, when the source does not assemble.
bool WriteScriptOnlyGame(const TempGameFolder& game, const char* main_source, std::string& error);

}  // namespace test_support
