/*
 * Writes the settings files a test game folder needs, through the kvxtools writers. The definition
 * and information files are written as given, and the user file is written either with empty
 * blocks or with the default environment block carrying the chosen thread mode.
 */
#include "support/game_settings_files.h"

#include <string_view>
#include <vector>

#include "base/settings/framework_settings.h"

namespace test_support {
namespace {

void Write(const TempGameFolder& game, std::string_view name, const std::vector<std::uint8_t>& bytes) {
  // Views the bytes as characters without copying them.
  game.WriteFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

kvxtools::AppDefinitionFile ReadOnlySettingsDefinition() {
  kvxtools::AppDefinitionFile definition;
  // Only the save-folder mode is set; every other field keeps the definition's defaults.
  definition.save_folder_mode = 5;
  return definition;
}

void WriteUserSettings(const TempGameFolder& game, bool threaded) {
  // Starts from the program's defaults so that only the threaded entry differs; the other three
  // blocks stay empty.
  EnvironmentBlock environment = DefaultEnvironmentBlock();
  environment[kEnvThreadedMode] = threaded ? 1 : 0;
  Write(game, "USER.CFG",
        kvxtools::WriteUserConfigFile(kvxtools::UserConfigFile{{environment.begin(), environment.end()}, {}, {}, {}}));
}

void WriteGameSettingsFiles(const TempGameFolder& game, const kvxtools::AppDefinitionFile& definition,
                            const kvxtools::AppInformationFile& information) {
  // Both files go into the game's SCRIPT folder, while the user file sits at its top level.
  Write(game, "SCRIPT/DL_APP.SYS", kvxtools::WriteAppDefinition(definition));
  Write(game, "SCRIPT/DL_APP.INF", kvxtools::WriteAppInformation(information));
  // Empty blocks: the program's defaults stand.
  kvxtools::UserConfigFile user{{}, {}, {}, {}};
  Write(game, "USER.CFG", kvxtools::WriteUserConfigFile(user));
}

}  // namespace test_support
