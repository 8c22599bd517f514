// merrivan [DIRECTORY | --data DIRECTORY]
// merrivan COMMAND ...   (export, import, due, ...: cli/, run without starting Qt)
// DIRECTORY (default: the current directory) is the working directory :WORK:, where the
// tables live; :PRIV: is a private folder of this run, removed at the end. The product
// files (forms, report layouts, help) are found in the working directory first, then in
// the distribution the program was built into, then in an installed share/merrivan.
//
// For measuring and looking: MERRIVAN_QUIT_AFTER_FIRST_PAINT=1 ends the program as soon
// as the startup form has been painted; MERRIVAN_SCREENSHOT=FILE.png saves the desktop
// window at that moment. MERRIVAN_INPUT_SCRIPT=FILE plays the keys and clicks of FILE into
// the program (app/input_script.h), for the end-to-end tests. MERRIVAN_MAIN_FORM_PAINT_FILE=FILE
// presses Enter on the startup form as soon as it has been painted (as a user at once would) and
// writes FILE at the main form's first paint, with the record it shows, for the start bench.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application_setup.h"
#include "follow_ups_at_start.h"
#include "input_script.h"
#include "merrivan/cli/command_io.h"
#include "merrivan/cli/command_line.h"
#include "merrivan/desktop/main_window.h"
#include "merrivan/desktop/qt_desktop.h"
#include "merrivan/form/keys.h"
#include "merrivan/form/runtime.h"
#include "merrivan/form/unsaved_text.h"
#include "merrivan/forms/main_form.h"
#include "startup_backup.h"
#include "stop_signals.h"

namespace {

constexpr const char* kNoDisplay =
    "merrivan: there is no display to open the desktop on (%s); the commands need none: see "
    "merrivan --help\n";

// Whether the platform Qt will pick needs a display server, and whether one is named. Platforms
// that need none (offscreen, minimal, vnc, ...) are the user's explicit choice.
bool displayNamed() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::string name = platform ? platform : "";
    bool needsServer = name.empty() || name.rfind("xcb", 0) == 0 || name.rfind("wayland", 0) == 0;
    if (!needsServer) {
        return true;
    }
    auto set = [](const char* var) { return std::getenv(var) && *std::getenv(var); };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// While QApplication starts: Qt's own messages are held back, and its fatal end becomes status 1
// (instead of an abort and advice to reinstall) with one line of ours. When the platform plugin
// could not reach its display server, that line says so; when the plugin itself could not be
// loaded (a library of it missing, a platform named that does not exist), Qt's messages, which
// name the plugin and why, come first and the line says the desktop cannot start.
QtMessageHandler gQtDefaultHandler = nullptr;
std::vector<QString> gHeldMessages;

bool displayUnreachable() {
    for (const QString& text : gHeldMessages) {
        if (text.contains(QLatin1String("could not connect to display")) ||
            text.contains(QLatin1String("Failed to create wl_display"))) {
            return true;
        }
    }
    return false;
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        if (displayUnreachable()) {
            const char* display = std::getenv("DISPLAY");
            std::string where = display ? std::string("DISPLAY ") + display + " cannot be reached"
                                        : std::string("no display server answered");
            std::fprintf(stderr, kNoDisplay, where.c_str());
        } else {
            for (const QString& held : gHeldMessages) {
                std::fprintf(stderr, "%s\n", held.toLocal8Bit().constData());
            }
            std::fputs(
                "merrivan: the desktop cannot start: Qt could not load its platform plugin (see "
                "above); the commands need none: see merrivan --help\n",
                stderr);
        }
        std::fflush(stderr);
        ::_exit(1);
    }
    gHeldMessages.push_back(text);
}

// Whether the main form is open (the run's forms, any of them waiting for a dialog).
bool mainFormOpen(const merrivan::form::Runtime& runtime) {
    for (const merrivan::form::FormHandle& form : runtime.openForms()) {
        if (form->moduleName() == "MVMAIN") {
            return true;
        }
    }
    return false;
}

// "record 1 of 1000000: Acme" for the main form's first paint.
std::string paintedRecord(merrivan::form::Form& form) {
    std::string shown = "record";
    for (const char* name : {"Record_Number", "Number_of_Records", "Company_Name"}) {
        if (const merrivan::form::FormObject* object = form.object(name)) {
            shown += std::string(" ") + name + "=" + object->value();
        }
    }
    return shown;
}

bool hasScreen() {
    QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Says why the program cannot start: on standard error, and in a box when there is a
// screen to show one on.
int fail(const std::string& message) {
    std::fprintf(stderr, "merrivan: %s\n", message.c_str());
    if (hasScreen()) {
        QMessageBox::critical(nullptr, QStringLiteral("Merrivan"), QString::fromStdString(message));
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::error_code ec;
    const std::filesystem::path currentDir = std::filesystem::current_path(ec);
    // The whole line is sorted out before Qt starts: a slip says so on standard error and
    // never needs a display.
    const merrivan::cli::ProgramStart start = merrivan::cli::programStart(arguments, currentDir);
    if (start.kind == merrivan::cli::ProgramStart::Kind::kCommandLine) {
        merrivan::cli::CommandIo io{std::cout, std::cerr, currentDir, merrivan::cli::systemToday,
                                    merrivan::cli::systemNow};
        io.checkStamps = merrivan::cli::userCheckStampFolder();
        return merrivan::cli::runCommandLine(arguments, io);
    }
    if (start.kind == merrivan::cli::ProgramStart::Kind::kUsageError) {
        std::fputs(start.message.c_str(), stderr);
        return 2;
    }
    if (!displayNamed()) {
        std::fprintf(stderr, kNoDisplay, "DISPLAY is not set");
        return 1;
    }
    gQtDefaultHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(gQtDefaultHandler);
    for (const QString& text : gHeldMessages) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    gHeldMessages.clear();
    QApplication::setApplicationName(QStringLiteral("Merrivan"));
    QApplication::setOrganizationName(QStringLiteral("Merrivan"));  // the settings' folder
    // The installed menu entry's name and icon: a desktop shows the window as that entry's, under
    // its icon, instead of as an unknown program. Run from a build, no icon theme holds the icon
    // and the window keeps the platform's own.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.merrivan.Merrivan"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.merrivan.Merrivan")));

    std::filesystem::path workDir = std::filesystem::canonical(start.directory, ec);
    if (ec) {
        return fail("The folder " + start.directory.string() + " does not exist.");
    }

    // The tables' check stamps live in the user's cache folder, so that a later start on an
    // unchanged table hashes it instead of checking it whole.
    const std::filesystem::path checkStamps = merrivan::cli::userCheckStampFolder();
    merrivan::Result<std::unique_ptr<merrivan::app::ApplicationSetup>> setup =
        merrivan::app::prepareApplication(workDir, checkStamps);
    if (!setup) {
        return fail(setup.status().message());
    }
    merrivan::app::ApplicationSetup& ready = *setup.value();
    merrivan::Result<merrivan::app::StartupBackup> dataDir =
        merrivan::app::prepareDataDirectory(workDir);
    if (!dataDir) {
        return fail("Merrivan cannot start: " + dataDir.status().message());
    }
    // The main form's first status text: the follow-ups `merrivan due` would list, counted beside
    // the startup form.
    // When the count is not done as the main form shows, it is said once it is (the watch below).
    merrivan::app::FollowUpsDueAtStart followUpsDue(workDir, merrivan::cli::systemToday(),
                                                    checkStamps);
    bool followUpsLeftToSay = false;
    merrivan::forms::sayFollowUpsDueOnOpening(
        ready.modules,
        [&](merrivan::db::Session&) -> std::optional<merrivan::Result<std::int64_t>> {
            if (!followUpsDue.ready()) {
                followUpsLeftToSay = true;
                return std::nullopt;
            }
            return followUpsDue.get();
        });

    merrivan::desktop::QtDesktopOptions options;
    options.productDirs = ready.productDirs;
    options.pdfDirectory = workDir;
    options.session = &*ready.session;
    options.boxesToStandardError = !hasScreen();
    options.rememberPlacement = hasScreen();
    merrivan::desktop::QtDesktop desktop(std::move(options));

    bool quitAfterPaint = qEnvironmentVariableIntValue("MERRIVAN_QUIT_AFTER_FIRST_PAINT") != 0;
    QString screenshot = qEnvironmentVariable("MERRIVAN_SCREENSHOT");
    QString paintedFile = qEnvironmentVariable("MERRIVAN_FIRST_PAINT_FILE");
    QString mainPaintedFile = qEnvironmentVariable("MERRIVAN_MAIN_FORM_PAINT_FILE");
    bool quitting = false;
    bool firstPainted = false;
    merrivan::form::Runtime* running = nullptr;  // the runtime, once there is one
    if (quitAfterPaint || !screenshot.isEmpty() || !paintedFile.isEmpty() ||
        !mainPaintedFile.isEmpty()) {
        desktop.setFirstPaintHook([&](merrivan::form::Form& form) {
            if (!mainPaintedFile.isEmpty() && form.moduleName() == "MVMAIN") {
                // The main form's first paint shows its first record: say which, for the bench.
                std::ofstream(mainPaintedFile.toStdString()) << paintedRecord(form) << "\n";
            }
            if (firstPainted) {
                return;
            }
            firstPainted = true;
            if (!mainPaintedFile.isEmpty()) {
                merrivan::form::Form* startup = &form;
                QTimer::singleShot(0, [&running, startup] {
                    if (running == nullptr) {
                        return;
                    }
                    for (const merrivan::form::FormHandle& open : running->openForms()) {
                        if (open.get() == startup) {
                            running->input().keyPressed(*startup, merrivan::form::vk::kReturn, 0,
                                                        "");
                            return;
                        }
                    }
                });
            }
            if (!paintedFile.isEmpty()) {
                std::ofstream(paintedFile.toStdString()) << "painted\n";
            }
            if (!screenshot.isEmpty()) {
                desktop.mainWindow().grab().save(screenshot, "PNG");
            }
            if (quitAfterPaint) {
                quitting = true;
                desktop.quit();
            }
        });
    }

    std::unique_ptr<merrivan::app::InputScript> script;
    if (QString scriptFile = qEnvironmentVariable("MERRIVAN_INPUT_SCRIPT"); !scriptFile.isEmpty()) {
        std::string error;
        script = std::make_unique<merrivan::app::InputScript>(scriptFile, error);
        if (!error.empty()) {
            return fail(error);
        }
        script->holdWhile([&desktop] { return desktop.isPrinting(); });
        script->start();
    }

    merrivan::form::Runtime runtime(desktop, *ready.session, ready.modules, ready.formDir);
    running = &runtime;
    // What runs beside the forms is said once it is known: the day's backup's failure, the
    // follow-ups due when they were not counted as the main form showed, and the answer of the
    // whole check of MERRIVAN.DB, which the main form does not wait for (a damaged table ends
    // the run as at the form's opening).
    QTimer besideWatch;
    besideWatch.setInterval(50);
    bool backupSaid = false;
    bool contactsChecked = false;
    QObject::connect(&besideWatch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != nullptr) {
            return;  // a box is up: its answer first
        }
        if (!backupSaid && dataDir->problem.valid() &&
            dataDir->problem.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            backupSaid = true;
            const std::string problem = dataDir->problem.get();
            if (!problem.empty()) {
                std::fprintf(stderr, "merrivan: %s\n", problem.c_str());
                runtime.setStatus(problem);
            }
        }
        if (!mainFormOpen(runtime)) {
            return;
        }
        if (followUpsLeftToSay && followUpsDue.ready()) {
            followUpsLeftToSay = false;
            merrivan::forms::sayFollowUpsDue(runtime, followUpsDue.get());
        }
        if (!contactsChecked) {
            const merrivan::forms::ContactCheck check =
                merrivan::forms::takeContactCheckAnswer(runtime);
            contactsChecked = check != merrivan::forms::ContactCheck::kRunning;
            if (check == merrivan::forms::ContactCheck::kRefused) {
                desktop.quit();
            }
        }
    });
    besideWatch.start();
    merrivan::app::StopSignals stopSignals([&] { desktop.quit(); });
    if (std::optional<std::string> unsaved = merrivan::form::takeUnsavedText(workDir)) {
        // What the tables did not take when the program was last stopped (unsaved_text.h).
        desktop.messageBox("Typing not stored",
                           "When Merrivan was last stopped it could not store this typing. It is "
                           "kept in " +
                               std::string(merrivan::form::kShownUnsavedTextFile) +
                               " in the data folder.\n\n" + *unsaved);
    }
    merrivan::Status run = runtime.run("MERRIVAN");
    besideWatch.stop();
    if (dataDir->problem.valid()) {
        // The forms closed before the backup was done: it is waited for, and a failure still said.
        const std::string problem = dataDir->problem.get();
        if (!problem.empty()) {
            std::fprintf(stderr, "merrivan: %s\n", problem.c_str());
        }
    }
    if (quitting) {
        return 0;
    }
    if (!run && run.code() != merrivan::ErrorCode::kState) {
        // The first form could not be opened; the runtime has already shown why in a box.
        std::fprintf(stderr, "merrivan: Merrivan cannot start: %s\n", run.message().c_str());
        return 1;
    }
    if (const merrivan::Status& failed = runtime.runFailure(); !failed) {
        // The main form could not be opened; its boxes have said why.
        std::fprintf(stderr, "merrivan: Merrivan cannot start: %s\n", failed.message().c_str());
        return 1;
    }
    return 0;
}
