/*
 * Builds the setup step by step: it finds the startup form through the product folders, makes the
 * private folder, opens the table session on the working and private folders, and registers the
 * form modules last. A step that fails returns its error at once; the half-built setup is
 * destroyed then, and a private folder already made is removed with it.
 */
#include "application_setup.h"

#include <QCoreApplication>
#include <QDir>

#include <string>
#include <utility>

#include "merrivan/desktop/product_files.h"
#include "merrivan/forms/application_forms.h"

namespace merrivan::app {

Result<std::unique_ptr<ApplicationSetup>> prepareApplication(
    const std::filesystem::path& workDir, const std::filesystem::path& checkStamps) {
    auto setup = std::make_unique<ApplicationSetup>();
    setup->productDirs =
        desktop::productSearchPath(workDir, QCoreApplication::applicationDirPath().toStdString());
    Result<std::filesystem::path> startup =
        desktop::findProductFile("MERRIVAN.FDL", setup->productDirs, "startup form");
    if (!startup) {
        return Status::error(ErrorCode::kNotFound,
                             "Merrivan cannot start: the product files were not found. " +
                                 startup.status().message());
    }
    setup->formDir = startup->parent_path();

    // The private folder is made where the system keeps temporary files, under a name of ours.
    setup->privateDir =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/merrivan-XXXXXX"));
    if (!setup->privateDir->isValid()) {
        return Status::error(ErrorCode::kIo,
                             "Merrivan cannot start: no private folder could be made in " +
                                 QDir::tempPath().toStdString() + ".");
    }
    // The session gets the private folder as a plain path, so the setup must keep the
    // QTemporaryDir for as long. Members are destroyed in reverse order, which ends the session
    // before the folder is removed.
    db::SessionPaths paths{workDir, setup->privateDir->path().toStdString()};
    paths.checkStamps = checkStamps;
    Result<db::Session> session = db::Session::open(std::move(paths));
    if (!session) {
        return Status::error(session.status().code(),
                             "Merrivan cannot start: " + session.status().message());
    }
    setup->session.emplace(std::move(session).value());
    forms::registerApplicationForms(setup->modules);
    return setup;
}

}  // namespace merrivan::app
