// merrivan [DIRECTORY]
// DIRECTORY (default: the current directory) is the working directory :WORK:, where the
// tables live. The product files are found there first, then in the distribution the
// program was built into, then in an installed share/merrivan.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <string>

#include "merrivan/desktop/product_files.h"

namespace {

constexpr const char* kUsage =
    "Usage: merrivan [DIRECTORY]\n"
    "Starts Merrivan on the tables in DIRECTORY (default: the current directory).\n";

// Says why the program cannot start: on standard error, and in a box when there is a
// screen to show one on.
int fail(const std::string& message) {
    std::fprintf(stderr, "merrivan: %s\n", message.c_str());
    QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        QMessageBox::critical(nullptr, QStringLiteral("Merrivan"), QString::fromStdString(message));
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Merrivan"));

    QStringList args = QApplication::arguments().mid(1);
    if (args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() > 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    std::filesystem::path workDir =
        args.isEmpty() ? std::filesystem::current_path(ec)
                       : std::filesystem::path(args[0].toStdString());
    if (!std::filesystem::is_directory(workDir, ec)) {
        return fail("The folder " + workDir.string() + " does not exist.");
    }
    workDir = std::filesystem::canonical(workDir, ec);

    std::vector<std::filesystem::path> productDirs = merrivan::desktop::productSearchPath(
        workDir, QApplication::applicationDirPath().toStdString());
    merrivan::Result<std::filesystem::path> startup =
        merrivan::desktop::findProductFile("MERRIVAN.FDL", productDirs, "startup form");
    if (!startup) {
        return fail("Merrivan cannot start: the product files were not found. " +
                    startup.status().message());
    }
    return fail("Merrivan cannot start: the form runtime is not part of this build.");
}
