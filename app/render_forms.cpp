// merrivan-render OUTDIR FORM.FDL...
// Draws each form's page as the desktop shows it when the form opens, into
// OUTDIR/NAME.png, so that a form can be looked at without running the program.

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "merrivan/desktop/form_view.h"
#include "merrivan/form/fdl.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("Usage: merrivan-render OUTDIR FORM.FDL...\n", stderr);
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path fdl = argv[i];
        std::ifstream in(fdl, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        merrivan::Result<merrivan::form::FormDescription> form =
            merrivan::form::parseFdl(text.str(), fdl.filename().string());
        if (!in || !form) {
            std::fprintf(stderr, "merrivan-render: %s\n",
                         form ? ("cannot read " + fdl.string()).c_str()
                              : form.status().message().c_str());
            ++failures;
            continue;
        }
        merrivan::desktop::FormView view(form.value());
        view.page()->show();
        QApplication::processEvents();
        std::filesystem::path png = out / (fdl.stem().string() + ".png");
        if (!view.page()->grab().save(QString::fromStdString(png.string()), "PNG")) {
            std::fprintf(stderr, "merrivan-render: cannot write %s\n", png.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%s\n", png.string().c_str());
    }
    return failures == 0 ? 0 : 1;
}
