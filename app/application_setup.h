#pragma once
// What the program and merrivan-render both need before the first form can open: where the
// product files are, the folder the startup form was found in, a private folder for :PRIV:
// (removed with the setup), the table session on the working directory, and the application's
// form modules.

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "merrivan/db/session.h"
#include "merrivan/form/module.h"
#include "merrivan/status.h"

namespace merrivan::app {

struct ApplicationSetup {
    std::vector<std::filesystem::path> productDirs;  // searched in this order
    std::filesystem::path formDir;                   // the folder MERRIVAN.FDL was found in
    std::unique_ptr<QTemporaryDir> privateDir;
    std::optional<db::Session> session;  // always set in a setup that prepareApplication gave
    form::ModuleRegistry modules;
};

// Prepares a run on `workDir`, an existing folder. The failures are whole sentences starting
// "Merrivan cannot start: ": the product files not found (naming where it looked), no private
// folder could be made, the session could not be opened. Needs a QCoreApplication (for the
// program's own folder, where the built or installed distribution is looked for).
// `checkStamps`: where the session keeps the stamps of the tables that passed the whole check
// (db::SessionPaths::checkStamps); the program gives the user's cache folder.
Result<std::unique_ptr<ApplicationSetup>> prepareApplication(
    const std::filesystem::path& workDir, const std::filesystem::path& checkStamps = {});

}  // namespace merrivan::app
