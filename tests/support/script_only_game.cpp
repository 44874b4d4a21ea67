/*
 * Assembles a main script from source and writes it as the game folder's SCRIPT/MAIN.SOB.
 * WriteScriptOnlyGame also writes settings files from the read-only definition, with
 * single_instance cleared.
 */
#include "support/script_only_game.h"

#include "support/game_settings_files.h"
#include "support/sob_test_files.h"

namespace test_support {

kvxtools::SobAssembly WriteMainScript(const TempGameFolder& game, std::string_view source) {
  kvxtools::SobAssembly main = sob_test::Assemble(source);
  game.WriteFile("SCRIPT/MAIN.SOB", sob_test::AsText(main.bytes));
  return main;
}

bool WriteScriptOnlyGame(const TempGameFolder& game, const char* main_source, std::string& error) {
  kvxtools::SobAssembly main;
  // On failure it returns before writing, so the folder gets neither script nor settings.
  if (!kvxtools::AssembleSob(main_source, nullptr, main, error)) return false;
  game.WriteFile("SCRIPT/MAIN.SOB", sob_test::AsText(main.bytes));
  kvxtools::AppDefinitionFile definition = ReadOnlySettingsDefinition();
  definition.single_instance = 0;
  WriteGameSettingsFiles(game, definition);
  return true;
}

}  // namespace test_support
