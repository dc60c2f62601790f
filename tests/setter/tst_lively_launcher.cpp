// The launcher's orchestration with a scripted runner, real files for the
// candidate paths, and the real runner on a system without Lively.

#include "core/awaiters.h"
#include "core/failure.h"
#include "run_task.h"
#include "setter/lively_launcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tideglass;
using namespace tideglass::setter;
using test::runToEnd;

namespace {

// Compared in full with failureText(), so the prefix, the wording and the line breaks all count.
const QString notFound = "Exception: Could not find `lively.exe` or `livelycu.exe`.\n"
                         "If you installed Lively Wallpaper, add its folder to PATH or install the command "
                         "utility (livelycu.exe).";

// Records every run and answers from a script; an answer may throw.
class ScriptedRunner : public ProcessRunner {
public:
    using Answer = std::function<RunResult(const QString& program, const QStringList& arguments)>;

    explicit ScriptedRunner(Answer answer) : answer_(std::move(answer)) {}

    // The program and arguments are taken by value because a coroutine outlives the call
    // expression: references could dangle after the first suspension.
    Task<RunResult> run(QString program, QStringList arguments, RunMode mode,
                        std::optional<std::chrono::milliseconds> waitAtMost) override
    {
        // Recorded before the answer is asked for, so a run whose answer throws still shows up in
        // the list.
        runs << describe(program, arguments, mode);
        waits << waitAtMost;
        if (arguments.value(0) == keepsRunning) {
            // As the system runner does: given up at the limit, else waited for until the test's own limit.
            co_await SleepFor(waitAtMost ? std::chrono::milliseconds(1) : std::chrono::hours(1));
            // Both cases end in this error. With a limit it comes after a millisecond; without one
            // the sleep lasts an hour, so a caller that forgot the limit makes the test run into
            // its own.
            throw PlatformError(program + " was still running and was left running");
        }
        co_await SleepFor(std::chrono::milliseconds(1)); // complete later, as a process would
        RunResult result = answer_(program, arguments);
        co_return result;
    }

    QStringList runs;
    // Grows together with runs, so the same index means the same run. An empty optional stands for
    // a run waited for without limit.
    QList<std::optional<std::chrono::milliseconds>> waits;
    // The first argument of runs whose process never exits by itself.
    QString keepsRunning;

private:
    // Gives one line per run, such as "direct: where | livelycu.exe"; the bars keep the argument
    // boundaries visible, which spaces inside a path would blur.
    static QString describe(const QString& program, const QStringList& arguments, RunMode mode)
    {
        // Indexed by the integer value of RunMode, so the order here must follow that of the
        // enumerators.
        const char* modes[] = {"direct", "shell", "nested"};
        return QString(modes[int(mode)]) + ": " + program + (arguments.isEmpty() ? "" : " | " + arguments.join(" | "));
    }

    Answer answer_;
};

RunResult exitWith(int code, std::string out = {}, std::string err = {})
{
    return RunResult{code, std::move(out), std::move(err)};
}

// "where" finds only what the map holds; Lively's own runs answer by verb.
ScriptedRunner::Answer machine(QMap<QString, QString> onPath, int mainExit, int fallbackExit)
{
    // Captured by value, since the returned function is called long after the parameters of
    // machine() are gone.
    return [onPath, mainExit, fallbackExit](const QString& program, const QStringList& arguments) {
        if (program == "where") {
            // A name missing from the map yields an empty string and so exit code 1, the way
            // "where" reports that it found nothing.
            const QString found = onPath.value(arguments.value(0));
            return found.isEmpty() ? exitWith(1, "", "INFO: Could not find files.")
                                   : exitWith(0, (found + "\r\n").toStdString());
        }
        // The nested fallback is the run that names cmd.exe as its program, so it is told apart
        // before the verbs are looked at.
        if (program == "cmd.exe")
            return exitWith(fallbackExit);
        // The preliminary --showApp run ends with 0; only setwp takes the exit code chosen by the
        // test.
        return arguments.value(0) == "setwp" ? exitWith(mainExit) : exitWith(0);
    };
}

// Sets the three variables the candidate paths come from, and restores them.
class LivelyEnvironment {
public:
    // Must stay alive in a named variable while the launcher runs, as the old values return on
    // destruction.
    LivelyEnvironment(const QString& localAppData, const QString& programFiles, const QString& programFilesX86)
    {
        set("LOCALAPPDATA", localAppData);
        set("ProgramFiles", programFiles);
        set("ProgramFiles(x86)", programFilesX86);
    }
    ~LivelyEnvironment()
    {
        // Runs also when a failed check leaves the test early, so a later test does not inherit
        // these folders.
        for (auto it = saved_.begin(); it != saved_.end(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key());
            else
                qputenv(it.key(), it.value());
        }
    }

private:
    void set(const char* name, const QString& value)
    {
        // A variable that was not set is stored as a null array, which the destructor recognises
        // and answers by unsetting it again.
        saved_.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        qputenv(name, value.toUtf8());
    }
    // The keys are compared as pointers, not as text. That works because each name is a string
    // literal, inserted once, that lives as long as the program.
    QMap<const char*, QByteArray> saved_;
};

// An empty file is enough, as the launcher is only expected to find it, not to start it: the
// runner is scripted. The missing folders above it are made first, and QFile closes the file on
// return.
QString createFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

} // namespace

class LivelyLauncherTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    // Holds spaces, an ampersand, a percent sign, parentheses and a non-ASCII letter, so a path
    // changed on its way to the runner shows in the recorded runs.
    const QString file_ = "C:\\Users\\Zoë\\Downloads\\Orvik4kWallpaper\\Rock & Roll 100% (live)-4K.mp4";

    QString at(const QString& relative) const { return root_.filePath(relative); }

private slots:
    void candidatesInOrder()
    {
        // The order is the order of preference. Two entries differ only in the case of one letter,
        // which makes them different files on a case-sensitive file system.
        QCOMPARE(livelyExeCandidates("L", "P", "X"),
                 (QStringList{"L/Programs/Lively Wallpaper/lively.exe", "L/Microsoft/WindowsApps/lively.exe",
                              "L/Microsoft/WindowsApps/Lively.exe", "P/Lively Wallpaper/lively.exe",
                              "X/Lively Wallpaper/lively.exe"}));
        // An empty folder contributes no candidate, rather than a path starting at the root, and a
        // slash at its end is not doubled.
        QCOMPARE(livelyExeCandidates("", "P/", ""), QStringList{"P/Lively Wallpaper/lively.exe"});
    }

    void commandUtilityIsPreferredForEveryRun()
    {
        const LivelyEnvironment environment(at("local"), at("pf"), at("pf86"));
        const QString application = createFile(at("pf/Lively Wallpaper/lively.exe"));
        // Both the main run (2) and the fallback (1) fail, so the launcher goes through every kind
        // of run it has.
        auto runner = std::make_shared<ScriptedRunner>(machine({{"livelycu.exe", "C:\\L\\livelycu.exe"}}, 2, 1));
        const auto outcome = runToEnd(setAsWallpaperWithLively(runner, file_));
        QVERIFY(outcome.failed());
        // The existing candidate settles the search for the application without a "where" for
        // lively.exe. The utility is still looked for and, once found, replaces the application in
        // all later runs. The nested run passes one single argument, a command text that is
        // already quoted.
        QCOMPARE(runner->runs,
                 (QStringList{"direct: where | livelycu.exe", "shell: C:\\L\\livelycu.exe | --showApp | true",
                              "shell: C:\\L\\livelycu.exe | setwp | --file | " + file_,
                              "nested: cmd.exe | \"C:\\L\\livelycu.exe\" setwp --file \"" + file_ + "\""}));
        // The file only has to exist; its path must not turn up in the runs.
        Q_UNUSED(application);
    }

    void applicationFoundByCandidateServesAllRuns()
    {
        // The first folder is empty and the second is never created, so only the last candidate,
        // below at("pf86"), can be found.
        const LivelyEnvironment environment("", at("pf-none"), at("pf86"));
        const QString application = createFile(at("pf86/Lively Wallpaper/lively.exe"));
        auto runner = std::make_shared<ScriptedRunner>(machine({}, 0, 0));
        QVERIFY(!runToEnd(setAsWallpaperWithLively(runner, file_)).failed());
        // The utility is searched for although the application is known. Its failure leaves the
        // application to serve both runs, and exit code 0 of setwp makes the fallback unnecessary.
        QCOMPARE(runner->runs,
                 (QStringList{"direct: where | livelycu.exe", "shell: " + application + " | --showApp | true",
                              "shell: " + application + " | setwp | --file | " + file_}));
    }

    void firstExistingCandidateWinsAndTheRestAreNotNeeded()
    {
        const LivelyEnvironment environment(at("la"), at("pf2"), "");
        createFile(at("la/Microsoft/WindowsApps/Lively.exe"));
        createFile(at("pf2/Lively Wallpaper/lively.exe"));
        auto runner = std::make_shared<ScriptedRunner>(machine({}, 0, 0));
        const auto found = runToEnd(findLivelyExePath(runner));
        // The outer dereference reaches the result of the finished task, the optional inside it
        // tells whether a path was found. The WindowsApps candidate comes before the one below
        // ProgramFiles, so it wins although both files exist.
        QCOMPARE(*found.value, std::optional<QString>(at("la/Microsoft/WindowsApps/Lively.exe")));
        QVERIFY(runner->runs.isEmpty()); // no "where" once a candidate exists
    }

    void whereOutcomes_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("startFails");
        QTest::addColumn<QString>("found"); // empty: none
        QTest::newRow("several lines, CRLF") << 0 << "\r\n C:\\A\\lively.exe \r\nC:\\B\\lively.exe\r\n"
                                             << false << "C:\\A\\lively.exe";
        // The exit code decides: a path in the output does not count when "where" failed.
        QTest::newRow("non-zero exit with text") << 1 << "C:\\A\\lively.exe\r\n" << false << "";
        QTest::newRow("blank output") << 0 << " \r\n" << false << "";
        QTest::newRow("cannot start") << 0 << "" << true << "";
    }

    void whereOutcomes()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(bool, startFails);
        QFETCH(QString, found);
        // Three empty variables leave no candidate paths, so the search for the application has to
        // ask "where" as well.
        const LivelyEnvironment environment("", "", "");
        // Answers both searches alike, so each row covers the application and the utility.
        auto runner = std::make_shared<ScriptedRunner>([=](const QString&, const QStringList&) {
            if (startFails)
                throw PlatformError("The system cannot find the file specified.");
            return exitWith(exitCode, output.toStdString());
        });
        const auto application = runToEnd(findLivelyExePath(runner));
        const auto utility = runToEnd(findLivelyCommandUtilityPath(runner));
        QCOMPARE(application.value->value_or(""), found);
        QCOMPARE(utility.value->value_or(""), found);
        // Each search asks once and does not try again, also when the start throws; that error
        // ends as "not found" and does not reach the caller.
        QCOMPARE(runner->runs, (QStringList{"direct: where | lively.exe", "direct: where | livelycu.exe"}));
    }

    void outcomesOfTheRuns_data()
    {
        QTest::addColumn<int>("mainExit");
        QTest::addColumn<int>("fallbackExit");
        QTest::addColumn<int>("runCount");
        QTest::addColumn<QString>("failure");
        // The scripted runs print nothing, so the report has no STDOUT or STDERR lines.
        const QString report = "Exception: Failed to set wallpaper with Lively.\n"
                               "Command: C:\\L\\lively.exe setwp --file " +
                               file_ +
                               "\n"
                               "Exit: 5\nFallback exit: 9\n";
        // The four runs are two "where" searches, --showApp and setwp. A failed setwp adds the
        // fallback as the fifth, whose exit code 0 is enough for overall success.
        QTest::newRow("main succeeds") << 0 << 9 << 4 << "";
        QTest::newRow("fallback succeeds") << 5 << 0 << 5 << "";
        QTest::newRow("both fail") << 5 << 9 << 5 << report;
    }

    void outcomesOfTheRuns()
    {
        QFETCH(int, mainExit);
        QFETCH(int, fallbackExit);
        QFETCH(int, runCount);
        QFETCH(QString, failure);
        const LivelyEnvironment environment("", "", "");
        auto runner =
            std::make_shared<ScriptedRunner>(machine({{"lively.exe", "C:\\L\\lively.exe"}}, mainExit, fallbackExit));
        const auto outcome = runToEnd(setAsWallpaperWithLively(runner, file_));
        QCOMPARE(outcome.failureText(), failure);
        QCOMPARE(runner->runs.size(), runCount);
    }

    void reportCarriesEveryOutput()
    {
        const LivelyEnvironment environment("", "", "");
        // Each output has blanks or line ends around it, and the report below must show it trimmed
        // and under the label of its own run.
        auto runner = std::make_shared<ScriptedRunner>([](const QString& program, const QStringList& arguments) {
            if (program == "where")
                return arguments.value(0) == "livelycu.exe" ? exitWith(0, "C:\\L\\livelycu.exe\r\n") : exitWith(1);
            if (program == "cmd.exe")
                return exitWith(1, " fallback said\r\n", "'C:\\L\\livelycu.exe' is not recognized\r\n");
            return arguments.value(0) == "setwp" ? exitWith(3, "\r\nmain said ", "\tmain complained\r\n") : exitWith(0);
        });
        const auto outcome = runToEnd(setAsWallpaperWithLively(runner, "C:\\a b.mp4"));
        QCOMPARE(outcome.failureText(), QString("Exception: Failed to set wallpaper with Lively.\n"
                                                "Command: C:\\L\\livelycu.exe setwp --file C:\\a b.mp4\n"
                                                "Exit: 3\n"
                                                "STDOUT: main said\n"
                                                "STDERR: main complained\n"
                                                "Fallback exit: 1\n"
                                                "Fallback STDOUT: fallback said\n"
                                                "Fallback STDERR: 'C:\\L\\livelycu.exe' is not recognized\n"));
    }

    void preliminaryRunFailuresAreSwallowed_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("cannot start") << true;
        QTest::newRow("non-zero exit") << false;
    }

    void preliminaryRunFailuresAreSwallowed()
    {
        QFETCH(bool, throws);
        const LivelyEnvironment environment("", "", "");
        auto runner = std::make_shared<ScriptedRunner>([throws](const QString& program, const QStringList& arguments) {
            if (program == "where")
                return arguments.value(0) == "lively.exe" ? exitWith(0, "C:\\L\\lively.exe") : exitWith(1);
            // The preliminary run either throws or ends with 7, and neither may stop the main run
            // or appear in the outcome.
            if (arguments.value(0) == "--showApp") {
                if (throws)
                    throw PlatformError("Access is denied.");
                return exitWith(7);
            }
            return exitWith(0);
        });
        QCOMPARE(runToEnd(setAsWallpaperWithLively(runner, file_)).failureText(), QString());
        // setwp being the last run shows both that the launcher went on and that it needed no
        // fallback.
        QCOMPARE(runner->runs.last(), "shell: C:\\L\\lively.exe | setwp | --file | " + file_);
    }

    void preliminaryRunThatKeepsRunningIsLeftRunning_data()
    {
        QTest::addColumn<int>("mainExit");
        QTest::addColumn<bool>("fails");
        QTest::newRow("main run succeeds") << 0 << false;
        QTest::newRow("main run fails") << 5 << true;
    }

    // Lively not running yet: the preliminary run starts the Lively
    // application, which keeps running. Setting the wallpaper waits for it
    // only so long, then ends with the outcome of the main run.
    void preliminaryRunThatKeepsRunningIsLeftRunning()
    {
        QFETCH(int, mainExit);
        QFETCH(bool, fails);
        const LivelyEnvironment environment("", "", "");
        auto runner = std::make_shared<ScriptedRunner>(machine({{"lively.exe", "C:\\L\\lively.exe"}}, mainExit, 9));
        // Only the --showApp run hangs; the searches before it and the setwp run after it are
        // answered as usual.
        runner->keepsRunning = "--showApp";
        const auto outcome = runToEnd(setAsWallpaperWithLively(runner, file_));
        QCOMPARE(outcome.failed(), fails);
        // Indexes 0 and 1 are the two "where" searches, so the preliminary run is at 2 and the
        // main run at 3.
        QCOMPARE(runner->runs.at(2), QString("shell: C:\\L\\lively.exe | --showApp | true"));
        QCOMPARE(runner->waits.at(2), std::optional<std::chrono::milliseconds>(preliminaryRunWait));
        QCOMPARE(runner->runs.at(3), "shell: C:\\L\\lively.exe | setwp | --file | " + file_);
        QVERIFY(!runner->waits.at(3)); // the main run is waited for to its end
    }

    void mainRunThatCannotStartFailsWithItsOwnError()
    {
        const LivelyEnvironment environment("", "", "");
        auto runner = std::make_shared<ScriptedRunner>([](const QString& program, const QStringList& arguments) {
            if (program == "where")
                return arguments.value(0) == "lively.exe" ? exitWith(0, "C:\\L\\lively.exe") : exitWith(1);
            if (arguments.value(0) == "setwp")
                throw PlatformError("The system cannot find the file specified.");
            return exitWith(0);
        });
        // The error text arrives as thrown, without the "Exception: " prefix or the report that
        // follows a non-zero exit.
        QCOMPARE(runToEnd(setAsWallpaperWithLively(runner, file_)).failureText(),
                 QString("The system cannot find the file specified."));
        // Two searches, --showApp and setwp.
        QCOMPARE(runner->runs.size(), 4); // no fallback after a start failure
    }

    void neitherFoundRunsNothing()
    {
        // The folders are named but never created, so candidate paths are built and none of them
        // exists.
        const LivelyEnvironment environment(at("empty1"), at("empty2"), at("empty3"));
        auto runner = std::make_shared<ScriptedRunner>(machine({}, 0, 0));
        QCOMPARE(runToEnd(setAsWallpaperWithLively(runner, file_)).failureText(), notFound);
        // The application is searched for first, then the utility. With neither found, not even
        // --showApp is tried.
        QCOMPARE(runner->runs, (QStringList{"direct: where | lively.exe", "direct: where | livelycu.exe"}));
    }

    void realRunnerWithoutLivelyEndsQuicklyNotFound()
    {
        // This rules out the candidate paths only. PATH stays as it is, so the test needs a
        // machine where neither program is on it. A system on which "where" itself cannot start
        // gives the same outcome.
        const LivelyEnvironment environment("", "", "");
        QElapsedTimer timer;
        timer.start();
        const auto outcome = runToEnd(setAsWallpaperWithLively(std::make_shared<SystemProcessRunner>(), file_),
                                      std::chrono::seconds(10));
        QCOMPARE(outcome.failureText(), notFound);
        // The time is only logged; the bound that counts is the ten seconds given to runToEnd.
        qInfo() << "not found after" << timer.elapsed() << "ms";
    }
};

QTEST_GUILESS_MAIN(LivelyLauncherTest)
#include "tst_lively_launcher.moc"
