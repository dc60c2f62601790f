/*
 * Checks, against exact strings, how a program and its arguments become Windows command lines, how
 * the output of "where" is read and how a failed attempt is reported. Most checks are Qt data
 * tables: the slot ending in _data adds rows, and the slot of the same name without the suffix
 * runs once per row and fetches the columns by name. Inputs pass through q() into the std::string
 * functions, and results come back through fromStdString for comparison. No process is started,
 * and the tests share no state.
 */
#include "setter/command_lines.h"

#include <QTest>

using namespace tideglass::setter;

namespace {

// toStdString encodes as UTF-8, which is also what fromStdString expects on the way back.
std::string q(const QString& text)
{
    return text.toStdString();
}

} // namespace

class CommandLinesTest : public QObject {
    Q_OBJECT

private slots:
    void quoteArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "setwp"
                               << "setwp";
        QTest::newRow("empty") << ""
                               << "\"\"";
        QTest::newRow("space") << "C:\\a b.mp4"
                               << "\"C:\\a b.mp4\"";
        QTest::newRow("tab") << "a\tb"
                             << "\"a\tb\"";
        QTest::newRow("inner quote") << "say \"hi\""
                                     << "\"say \\\"hi\\\"\"";
        // The inner quote alone forces quoting here, as there is no space. The two backslashes
        // become four and the quote gets one more of its own, so five stand before it.
        QTest::newRow("backslashes before a quote doubled") << "a\\\\\"b"
                                                            << "\"a\\\\\\\\\\\"b\"";
        // A single backslash at the end would escape the closing quote, and the argument would run
        // on into the next one.
        QTest::newRow("backslash before the closing quote doubled") << "C:\\a b\\"
                                                                    << "\"C:\\a b\\\\\"";
        QTest::newRow("other backslashes stay") << "C:\\x y\\z"
                                                << "\"C:\\x y\\z\"";
        // Characters special to cmd.exe do not matter at this stage; escapeForShell deals with
        // them in a later step.
        QTest::newRow("no quoting without space") << "C:\\x\\&%PATH%^!.mp4"
                                                  << "C:\\x\\&%PATH%^!.mp4";
    }

    void quoteArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        // The full qualification is needed: inside the class the plain name finds this slot, not
        // the function under test. The other slots named after their function do the same.
        QCOMPARE(QString::fromStdString(tideglass::setter::quoteArgument(q(argument))), quoted);
    }

    void quoteProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("no space") << "where"
                                  << "where";
        QTest::newRow("space") << "C:\\Program Files\\Lively Wallpaper\\lively.exe"
                               << "\"C:\\Program Files\\Lively Wallpaper\\lively.exe\"";
        // Text that already holds a quote is left as it is, so a quoted program is not quoted
        // twice.
        QTest::newRow("space and quote") << "\"C:\\a b\\x.exe\""
                                         << "\"C:\\a b\\x.exe\"";
    }

    void quoteProgram()
    {
        QFETCH(QString, program);
        QFETCH(QString, quoted);
        QCOMPARE(QString::fromStdString(tideglass::setter::quoteProgram(q(program))), quoted);
    }

    void escapeForShellEscapesEverySpecialCharacter()
    {
        // Each of the ten characters gets its own caret, the caret itself included.
        QCOMPARE(escapeForShell("()%!^\"<>&|"), std::string("^(^)^%^!^^^\"^<^>^&^|"));
        // Backslashes, spaces and the UTF-8 bytes of a non-ASCII letter pass through unchanged.
        QCOMPARE(escapeForShell("C:\\Users\\Zoë\\a b.mp4"), std::string("C:\\Users\\Zoë\\a b.mp4"));
    }

    void commandLines()
    {
        const std::vector<std::string> arguments{"setwp", "--file", "C:\\W\\Rock & Roll (1) 100%!.mp4"};
        const std::string program = "C:\\Program Files\\Lively Wallpaper\\livelycu.exe";
        QCOMPARE(directCommandLine("where", {"livelycu.exe"}), std::string("where livelycu.exe"));
        // With no arguments, no space may trail after the program.
        QCOMPARE(directCommandLine(program, {}), "\"" + program + "\"");
        // Quoting comes first and escaping second, so the added quotes get carets too. cmd.exe
        // then sees no quoted section, in which carets would be kept as plain text.
        QCOMPARE(shellCommandLine(program, arguments),
                 std::string("cmd.exe /c ^\"C:\\Program Files\\Lively Wallpaper\\livelycu.exe^\" setwp --file "
                             "^\"C:\\W\\Rock ^& Roll ^(1^) 100^%^!.mp4^\""));
        // The text is already a command line, so its inner quotes get no backslashes. It is
        // wrapped in one more pair of quotes and then escaped as a whole: the outer cmd.exe uses
        // up the carets, and the inner one receives the quoted text.
        QCOMPARE(fallbackCommandLine("\"C:\\L W\\lively.exe\" setwp --file \"C:\\a b.mp4\""),
                 std::string("cmd.exe /c cmd.exe /c ^\"^\"C:\\L W\\lively.exe^\" setwp --file ^\"C:\\a b.mp4^\"^\""));
    }

    void quoteIfNeeded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("plain") << "setwp"
                               << "setwp";
        QTest::newRow("option") << "--file"
                                << "--file";
        QTest::newRow("space") << "C:\\a b.mp4"
                               << "\"C:\\a b.mp4\"";
        // Unlike in quoteArgument, an ampersand or a parenthesis is reason enough for quotes, even
        // without a space.
        QTest::newRow("ampersand") << "C:\\a&b.mp4"
                                   << "\"C:\\a&b.mp4\"";
        QTest::newRow("parentheses") << "C:\\a(1).mp4"
                                     << "\"C:\\a(1).mp4\"";
        QTest::newRow("percent and caret stay bare") << "C:\\%PATH%^x.mp4"
                                                     << "C:\\%PATH%^x.mp4";
        QTest::newRow("space and quote") << "a \"b\""
                                         << "\"a \\\"b\\\"\"";
        // quoteArgument would double this last backslash; here the text is only wrapped.
        QTest::newRow("backslashes not doubled") << "C:\\a b\\"
                                                 << "\"C:\\a b\\\"";
    }

    void quoteIfNeeded()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(QString::fromStdString(tideglass::setter::quoteIfNeeded(q(text))), result);
    }

    void fallbackCommandTextQuotesTheProgramAlways()
    {
        // The program has no space and is quoted all the same, while the arguments follow the
        // quoteIfNeeded rules: the path is quoted for its ampersand.
        QCOMPARE(fallbackCommandText("C:\\L\\lively.exe", {"setwp", "--file", "C:\\a&b.mp4"}),
                 std::string("\"C:\\L\\lively.exe\" setwp --file \"C:\\a&b.mp4\""));
    }

    void firstPathInWhereOutput_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("path"); // empty: nothing
        QTest::newRow("one line") << "C:\\L\\lively.exe\r\n"
                                  << "C:\\L\\lively.exe";
        QTest::newRow("several") << "C:\\A\\lively.exe\r\nC:\\B\\lively.exe\r\n"
                                 << "C:\\A\\lively.exe";
        // Only the blanks around the line go; the space inside "A b" belongs to the path.
        QTest::newRow("blank lines first") << "\r\n   \r\n\t C:\\A b\\lively.exe  \r\n"
                                           << "C:\\A b\\lively.exe";
        QTest::newRow("no line end") << "C:\\A\\lively.exe"
                                     << "C:\\A\\lively.exe";
        QTest::newRow("bare line feeds") << "\nC:\\A\\lively.exe\n"
                                         << "C:\\A\\lively.exe";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only blanks") << "\r\n \r\n"
                                     << "";
    }

    void firstPathInWhereOutput()
    {
        QFETCH(QString, output);
        QFETCH(QString, path);
        const std::optional<std::string> found = tideglass::setter::firstPathInWhereOutput(q(output));
        QCOMPARE(QString::fromStdString(found.value_or("")), path);
        // value_or("") makes "nothing" and an empty path look alike, so this second check demands
        // that no value is returned.
        QCOMPARE(found.has_value(), !path.isEmpty());
    }

    void failureReport_data()
    {
        QTest::addColumn<QString>("mainOut");
        QTest::addColumn<QString>("mainErr");
        QTest::addColumn<QString>("fallbackOut");
        QTest::addColumn<QString>("fallbackErr");
        QTest::addColumn<QString>("report");
        // The command is shown with its parts joined by spaces and without quotes, even though
        // both paths contain a space.
        const QString head = "Failed to set wallpaper with Lively.\n"
                             "Command: C:\\L W\\livelycu.exe setwp --file C:\\a b.mp4\n"
                             "Exit: 2\n";
        // Error output of blanks only is empty after trimming, so its line is left out altogether.
        QTest::newRow("no outputs") << ""
                                    << "  \r\n"
                                    << ""
                                    << "" << head + "Fallback exit: 1\n";
        QTest::newRow("all outputs, trimmed")
            << " out\r\n"
            << "\terr "
            << "\nfout"
            << "ferr\n"
            << head + "STDOUT: out\nSTDERR: err\nFallback exit: 1\nFallback STDOUT: fout\nFallback STDERR: ferr\n";
        QTest::newRow("only errors") << ""
                                     << "bad"
                                     << ""
                                     << "worse" << head + "STDERR: bad\nFallback exit: 1\nFallback STDERR: worse\n";
    }

    void failureReport()
    {
        QFETCH(QString, mainOut);
        QFETCH(QString, mainErr);
        QFETCH(QString, fallbackOut);
        QFETCH(QString, fallbackErr);
        QFETCH(QString, report);
        // The exit codes 2 and 1 are written into the expected reports above, so they must change
        // together.
        const RunResult mainRun{2, q(mainOut), q(mainErr)};
        const RunResult fallbackRun{1, q(fallbackOut), q(fallbackErr)};
        QCOMPARE(QString::fromStdString(tideglass::setter::failureReport("C:\\L W\\livelycu.exe",
                                                                         {"setwp", "--file", "C:\\a b.mp4"}, mainRun,
                                                                         fallbackRun)),
                 report);
    }
};

QTEST_GUILESS_MAIN(CommandLinesTest)
#include "tst_command_lines.moc"
