// merrivan-render OUTDIR FORM.FDL...
//   Draws each form's page as designed (from its form description) into OUTDIR/NAME.png.
// merrivan-render --live OUTDIR DATADIR MODULE...
//   Opens each form module through the form runtime on the tables in DATADIR, with its
//   handlers, exactly as the program shows it, and saves the desktop window into
//   OUTDIR/MODULE.png. Product files are found as the program finds them.
// Either way a form can be looked at without a screen.

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "application_setup.h"
#include "merrivan/desktop/form_view.h"
#include "merrivan/desktop/qt_desktop.h"
#include "merrivan/form/fdl.h"
#include "merrivan/form/runtime.h"

namespace {

// Returns how many forms failed; one that fails is reported and the rest are still drawn.
int renderDescriptions(const std::filesystem::path& out, int argc, char** argv, int first) {
    int failures = 0;
    for (int i = first; i < argc; ++i) {
        std::filesystem::path fdl = argv[i];
        std::ifstream in(fdl, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        merrivan::Result<merrivan::form::FormDescription> form =
            merrivan::form::parseFdl(text.str(), fdl.filename().string());
        // Copying through rdbuf() leaves the state of `in` as opening set it, so `!in` here means
        // the file could not be opened. An empty file passes that test and is left to the parser.
        if (!in || !form) {
            std::fprintf(
                stderr, "merrivan-render: %s\n",
                form ? ("cannot read " + fdl.string()).c_str() : form.status().message().c_str());
            ++failures;
            continue;
        }
        merrivan::desktop::FormView view(form.value());
        view.page()->show();
        // Runs the events that showing the page has queued before the picture is taken.
        QApplication::processEvents();
        std::filesystem::path png = out / (fdl.stem().string() + ".png");
        if (!view.page()->grab().save(QString::fromStdString(png.string()), "PNG")) {
            std::fprintf(stderr, "merrivan-render: cannot write %s\n", png.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s\n", png.string().c_str());
    }
    return failures;
}

int renderLive(const std::filesystem::path& out, const std::filesystem::path& data, int argc,
               char** argv, int first) {
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (!std::filesystem::is_directory(data, ec)) {
        std::fprintf(stderr, "merrivan-render: The folder %s could not be made.\n",
                     data.string().c_str());
        // Without a setup no module can be opened, so each one named counts as failed: with
        // modules A and B, argc is 6 and `first` is 4, which gives 2.
        return argc - first;
    }
    merrivan::Result<std::unique_ptr<merrivan::app::ApplicationSetup>> setup =
        merrivan::app::prepareApplication(std::filesystem::canonical(data));
    if (!setup) {
        std::fprintf(stderr, "merrivan-render: %s\n", setup.status().message().c_str());
        return argc - first;
    }
    // The desktop and the runtime use what `setup` owns. They are declared after it and so are
    // destroyed before it.
    merrivan::app::ApplicationSetup& ready = *setup.value();
    merrivan::desktop::QtDesktopOptions options;
    options.productDirs = ready.productDirs;
    options.pdfDirectory = data;
    options.session = &*ready.session;
    options.boxesToStandardError = true;
    merrivan::desktop::QtDesktop desktop(options);
    merrivan::form::Runtime runtime(desktop, *ready.session, ready.modules, ready.formDir);

    int failures = 0;
    for (int i = first; i < argc; ++i) {
        std::string module = argv[i];
        merrivan::Result<merrivan::form::FormHandle> form = runtime.openForm(module);
        if (!form) {
            std::fprintf(stderr, "merrivan-render: %s\n", form.status().message().c_str());
            ++failures;
            continue;
        }
        // Handling events can queue more of them, so several passes run before the picture is
        // taken. The fixed count ends the loop even if events keep coming.
        for (int k = 0; k < 5; ++k) {
            QApplication::processEvents();
        }
        std::filesystem::path png = out / (module + ".png");
        if (!desktop.mainWindow().grab().save(QString::fromStdString(png.string()), "PNG")) {
            ++failures;
        } else {
            std::printf("%s\n", png.string().c_str());
        }
        // Empties the desktop so that the next module's picture does not show this one's forms.
        // The list is read afresh each turn because closing changes it, and a form that refuses to
        // close ends the loop, which would otherwise never finish.
        while (!runtime.openForms().empty()) {
            if (!runtime.openForms().back()->close()) {
                break;
            }
        }
        QApplication::processEvents();
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, since that is when Qt picks its platform. A
    // value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt removes its own options from argc and argv here, so the arguments are counted and indexed
    // only afterwards.
    QApplication app(argc, argv);
    bool live = argc > 1 && std::string(argv[1]) == "--live";
    // The smallest counts include the program's name: five for --live with one module, three for
    // one form description.
    if (argc < (live ? 5 : 3)) {
        std::fputs(
            "Usage: merrivan-render OUTDIR FORM.FDL...\n"
            "       merrivan-render --live OUTDIR DATADIR MODULE...\n",
            stderr);
        return 2;
    }
    std::filesystem::path out = argv[live ? 2 : 1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    int failures =
        live ? renderLive(out, argv[3], argc, argv, 4) : renderDescriptions(out, argc, argv, 2);
    // The count is reduced to 0 or 1 because an exit status keeps only eight bits: 256 failures
    // would read as success.
    return failures == 0 ? 0 : 1;
}
